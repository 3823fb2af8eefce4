// The home menu's header and tournament button: shows the stored Kelto and the satoshi count
// every frame, opens the tournament (with its first-visit hint), the conversion panel and
// addresses, and copies the standings' reset countdown into its own four texts every second of
// real time.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

#include <string>

class FatchData final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> kelto;
  eng::ObjectRef<eng::Text> sats;
  eng::ObjectRef<eng::SceneObject> tutorailPanel;
  eng::ObjectRef<eng::SceneObject> conversionPanel;
  eng::ObjectRef<eng::Text> daysText;
  eng::ObjectRef<eng::Text> HoursText;
  eng::ObjectRef<eng::Text> MinutesText;
  eng::ObjectRef<eng::Text> SecondsText;
  ENG_FIELDS(kelto, sats, tutorailPanel, conversionPanel, daysText, HoursText, MinutesText, SecondsText)

  void OpenTournament();
  void OpenConversion();
  void OpenURL(const std::string& url);

  void Start() override;
  void Update() override;

 private:
  eng::Routine CopyCountdown();
};
