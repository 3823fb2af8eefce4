// The notifications switch: stores the player's choice under "firebase" (1 = on) and shows it
// on an icon. Only the choice is kept; no notification service is reached.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

class NotificationsOFF final : public eng::Component {
 public:
  eng::ObjectRef<eng::SceneObject> offPanel;
  eng::ObjectRef<eng::SceneObject> onPanel;
  eng::ObjectRef<eng::Image> iconImage;
  eng::Sprite onSprite;
  eng::Sprite offSprite;
  ENG_FIELDS(offPanel, onPanel, iconImage, onSprite, offSprite)

  static bool On();
  void ShowPanel();
  void NotificationsTurnedOff();
  void NotificationsTurnedON();

  void Update() override;
};
