// The reference loop, in its own source file so that the compiler cannot see the concrete
// type behind the calls (as the managed loop cannot).
#pragma once

#include "core/IUpdateable.h"

#include <vector>

void PlainUpdateLoop(const std::vector<IUpdateable*>& objects);
