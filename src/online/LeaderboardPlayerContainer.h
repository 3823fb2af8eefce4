// One row of the standings: rank, name, score, and the trophy of the first place.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <string>

// The labels hold the only copy of each value: a getter reads the text back and a setter writes
// straight to it. Without its label a getter returns an empty string and a setter does nothing, so
// a row may leave labels out.
class LeaderboardPlayerContainer final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> rankText;
  eng::ObjectRef<eng::Text> nameText;
  eng::ObjectRef<eng::Text> scoreText;
  // No accessor here touches it, so its visibility is up to whatever uses the row.
  eng::ObjectRef<eng::SceneObject> rewardImage;
  ENG_FIELDS(rankText, nameText, scoreText, rewardImage)

  std::string rank() const { return rankText ? rankText->GetText() : std::string(); }
  void rank(const std::string& v) { if (rankText) rankText->SetText(v); }
  std::string userName() const { return nameText ? nameText->GetText() : std::string(); }
  void userName(const std::string& v) { if (nameText) nameText->SetText(v); }
  std::string score() const { return scoreText ? scoreText->GetText() : std::string(); }
  void score(const std::string& v) { if (scoreText) scoreText->SetText(v); }
};
