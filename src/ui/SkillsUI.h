// The in-run skills screen. Offers a random choice of skills the player has neither unlocked nor
// owned (rerolled on every level-up), unlocks and owns (one skill point) the selected one, lists
// the unlocked active and passive skills, and places active skills into three slots by buttons
// or drag and drop; the last slot is reserved for the mandatory skill. On closing, changed slots
// become the hero's attack moves. Lives on its own panel's object; one per play scene.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progression/PlayerCatalogue.h"
#include "ui/ActiveSkillSlot.h"
#include "ui/SkillInfo.h"
#include "ui/SkillRowUI.h"
#include "ui/SkillScreenCatalogue.h"
#include "ui/UIPanel.h"

#include <cstdint>
#include <optional>
#include <vector>

class AudioDataAsset;
class PlayerStats;

namespace Bravik::UI {

class ActiveSkillSlot;
class SkillInfo;
class SkillListElement;
class SkillRowUI;
class SkillUISlot;
class UIPanel;

class SkillsUI final : public eng::Component {
 public:
  using skillType = PlayerCatalogue::skillType;

  static SkillsUI* Instance() { return _instance; }
  // Where skills are described: the play scene's catalogue unless another is set. Not owned; it
  // must outlive its use here or be replaced first.
  static void SetCatalogue(const SkillScreenCatalogue* catalogue) { _catalogue = catalogue; }
  static const SkillScreenCatalogue& Catalogue();
  static std::optional<SkillScreenCatalogue::Entry> Skill(int32_t id) { return Catalogue().GetSkill(id); }

  eng::ObjectRef<UIPanel> _skillTreePanel;
  eng::ObjectRef<UIPanel> _skillInventoryPanel;
  std::vector<eng::ObjectRef<SkillRowUI>> _skillRows;
  eng::ObjectRef<SkillInfo> _infoDisplayer;
  eng::ObjectRef<eng::Button> _unlockButton;
  eng::ObjectRef<eng::Button> _learnButton;  // owns the selected skill; clickable with a point to spend
  eng::ObjectRef<eng::Text> _skillPoints;
  eng::ObjectRef<eng::SceneObject> _activeSkillsList;   // tab contents; elements are made under them
  eng::ObjectRef<eng::SceneObject> _pasiveSkillsList;
  eng::TemplateRef _activeSkillListElementTemplate;    // SkillListElement
  eng::TemplateRef _passiveSkillListElementTemplate;   // SkillListElement
  eng::ObjectRef<eng::SceneObject> _removeActiveSkillButton;
  std::vector<eng::ObjectRef<ActiveSkillSlot>> _activeSkillSlots;  // three; the last is reserved
  eng::TemplateRef _skillSlotTemplate;                 // SkillUISlot of the offer
  eng::ObjectRef<eng::SceneObject> _skillSlotParent;   // where offer slots are made
  bool _rerollOnLevelup = true;
  eng::Vec2 _offerStep{0};  // offset of each further offer slot from the template's place
  eng::Vec2 _listStep{0};   // offset of each further list element
  ENG_FIELDS(_skillTreePanel, _skillInventoryPanel, _skillRows, _infoDisplayer, _unlockButton, _learnButton, _skillPoints,
             _activeSkillsList, _pasiveSkillsList, _activeSkillListElementTemplate, _passiveSkillListElementTemplate,
             _removeActiveSkillButton, _activeSkillSlots, _skillSlotTemplate, _skillSlotParent, _rerollOnLevelup,
             _offerStep, _listStep)

  // Slots 2, 0 and 1: the hero's attack moves in that order.
  eng::Event<ActiveSkillSlot*, ActiveSkillSlot*, ActiveSkillSlot*> OnSetActiveSkills;
  // Every screen sound, as it is played (the tutorial and tests listen).
  eng::Event<const AudioDataAsset*> OnPlaySound;

  void EquipSkill(int32_t skill);
  void UnequipSkill(int32_t skill);
  void SelectSkill(int32_t skill);
  void SetupSkills();
  void Refresh();
  void RerollSkills();
  void RerollSkills(const std::vector<int32_t>& skills);
  void SkillsTab(bool active);
  void OnOpen();
  void OnClose();
  void SetPlayerSkill();
  void SetupSkillList(skillType type);
  void UnlockSkill();
  void UnlockSkill(int32_t id);
  void OwnSkill();
  void SelectActiveSkill(ActiveSkillSlot* slot);
  void RemoveSelectedActiveSlot();
  // An active slot took another skill: the hero's moves are set again on closing.
  void ActiveSkillsChange() { _activeSkillsChanged = true; }
  void LevelUp(int32_t levels);

  int32_t SelectedSkill() const { return _selectedSkill; }
  bool ActiveSkillsChanged() const { return _activeSkillsChanged; }
  ActiveSkillSlot* SelectedActiveSlot() const { return _selectedActiveSlot.Get(); }
  std::vector<SkillUISlot*> Offer() const;
  std::vector<SkillListElement*> ListElements(skillType type) const;
  UIPanel* Panel() const { return _uiPanel.Get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Play(const AudioDataAsset* sound);
  void RefreshButtons();
  ActiveSkillSlot* SlotAt(size_t index) const;

  static inline SkillsUI* _instance = nullptr;
  static inline const SkillScreenCatalogue* _catalogue = nullptr;
  eng::Ref<UIPanel> _uiPanel;
  PlayerStats* _subscribed = nullptr;
  int32_t _selectedSkill = -1;
  bool _activeSkillsChanged = false;
  eng::Ref<ActiveSkillSlot> _selectedActiveSlot;
  std::vector<eng::Ref<SkillUISlot>> _unlockableSkills;
  std::vector<eng::Ref<SkillListElement>> _activeList;
  std::vector<eng::Ref<SkillListElement>> _passiveList;
};

}  // namespace Bravik::UI
