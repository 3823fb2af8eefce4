// A menu panel of the online screens that buttons open and close (its own scene object).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class OnlinePanel final : public eng::Component {
 public:
  void Show() { Owner().SetActive(true); }
  void Hide() { Owner().SetActive(false); }
};
