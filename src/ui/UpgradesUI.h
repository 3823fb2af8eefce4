// The permanent-upgrade screen: a row per catalogue upgrade (a separator between rows) with its
// current and next step, buying the next step with gold. The hero's controls are off while it is
// open.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/UIPanel.h"

#include <cstdint>
#include <vector>

class AudioDataAsset;

namespace Bravik::UI {

class UIPanel;
class UpgradeUISlot;

class UpgradesUI final : public eng::Component {
 public:
  static UpgradesUI* Instance() { return _instance; }

  eng::TemplateRef _slotTemplate;                  // UpgradeUISlot
  eng::TemplateRef _separator;                     // placed between rows
  eng::ObjectRef<eng::SceneObject> _slotParent;    // where rows are made; this object when not set
  eng::ActionList _onPurchase;
  eng::ActionList _onCannotPurchase;
  eng::AssetRef<AudioDataAsset> _purchaseAudio;
  eng::Vec2 _rowStep{0};  // offset of each further row (and its separator) from the template's place
  ENG_FIELDS(_slotTemplate, _separator, _slotParent, _onPurchase, _onCannotPurchase, _purchaseAudio, _rowStep)

  eng::Event<int32_t> OnPurchaseUpgrade;
  eng::Event<> OnCannotPurchase;

  // Once: a row per upgrade id in order.
  void Setup();
  // False (not-enough-gold notice) when the player stats refuse the purchase.
  bool PurchaseUpgrade(int32_t id);
  void Open(bool open);

  const std::vector<eng::Ref<UpgradeUISlot>>& Slots() const { return _slots; }
  UIPanel* Panel() const { return _uiPanel.Get(); }

  void Awake() override { Setup(); }
  void OnEnable() override { Setup(); }
  void OnDisable() override { Setup(); }
  void OnDestroy() override;

 private:
  static inline UpgradesUI* _instance = nullptr;
  eng::Ref<UIPanel> _uiPanel;
  bool _setup = false;
  std::vector<eng::Ref<UpgradeUISlot>> _slots;
};

}  // namespace Bravik::UI
