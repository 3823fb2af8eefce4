/*
 * Sets the owner active at each update, without testing its present state.
 */
#include "online/EmailActive.h"

#include "engine/core/SceneObject.h"

void EmailActive::Update() { Owner().SetActive(true); }
