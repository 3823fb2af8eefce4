// A header button that pulses (its animator runs) while there are satoshi to cash out, and opens
// the wallet, cash-out, fortune-wheel and share panels. It reaches them through the surviving
// backend controller, so a menu loaded again (whose own online menu copy goes) still opens them.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/UIAnimator.h"

#include <string>

class fetchBalance final : public eng::Component {
 public:
  eng::ObjectRef<eng::UIAnimator> animator;
  ENG_FIELDS(animator)

  void RedeemPanel();
  void WalletPanel();
  void LuckyPanel();
  void SharePanel();
  void OpenLink(const std::string& url);
  void LeaderboardPanel() {}

  void Start() override { Update(); }
  void Update() override;
};
