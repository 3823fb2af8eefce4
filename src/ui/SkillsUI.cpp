/*
 * Runs the skills screen: it offers random skills, lets the player unlock, learn and equip them,
 * and turns the equipped ones into the hero's attack moves. Awake subscribes to the panel and the
 * player data, builds the slots and draws everything once; after that the player data's events
 * lead back to Refresh. Offer slots, info panel and buttons all follow _selectedSkill, which
 * SelectSkill sets. Equipping changes an active slot first, and SetPlayerSkill then passes the
 * slots' moves to the hero and their icons to the attack buttons.
 */
#include "ui/SkillsUI.h"

#include "audio/records/AudioData.h"
#include "control/AttackSkillButton.h"
#include "core/GameManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "fight/Character.h"
#include "fight/Move.h"
#include "progression/PlayerStats.h"
#include "ui/ActiveSkillSlot.h"
#include "ui/DatabaseSkills.h"
#include "ui/SkillInfo.h"
#include "ui/SkillListElement.h"
#include "ui/SkillRowUI.h"
#include "ui/SkillUISlot.h"
#include "ui/UIPanel.h"

#include <algorithm>

namespace Bravik::UI {

namespace {

// The k-th copy of a template placed k steps from where the template puts it.
void Step(eng::SceneObject& copy, const eng::Vec2& step, size_t k) {
  // Added to the copy's own position, so copy 0 stays on the template's place; with a step of (0,
  // -80), copy 3 is moved by (0, -240). A copy without a RectTransform is not moved.
  if (auto* rect = copy.GetComponent<eng::RectTransform>())
    rect->SetAnchoredPosition(rect->AnchoredPosition() + step * static_cast<float>(k));
}

// Null when there is no game manager or it has no setup; callers then skip the sound.
const GameSetup::AudioSetting* Sounds() {
  const GameManager* game = GameManager::Instance();
  return game && game->Setup() ? &game->Setup()->AudioSettings() : nullptr;
}

std::string MoveName(const FightSystem::Move* move) { return move ? move->Path() : std::string("none"); }

}  // namespace

// A catalogue that was set takes precedence. Otherwise one static object is refilled from the
// current game manager's database on every call, so a replaced manager is picked up. Callers get a
// reference to that shared object, whose content the next call assigns anew.
const SkillScreenCatalogue& SkillsUI::Catalogue() {
  if (_catalogue) return *_catalogue;
  static DatabaseSkills fallback(nullptr);
  const GameManager* game = GameManager::Instance();
  fallback = DatabaseSkills(game ? game->Database() : nullptr);
  return fallback;
}

void SkillsUI::Awake() {
  _instance = this;
  if ((_uiPanel = GetComponent<UIPanel>())) {
    _uiPanel->OnOpenPanel.Subscribe(this, &SkillsUI::OnOpen);
    _uiPanel->OnClosePanel.Subscribe(this, &SkillsUI::OnClose);
  }
  // Remembered so that OnDestroy can tell whether the current player data is still the one holding
  // these handlers.
  if ((_subscribed = GameManager::PlayerData())) {
    _subscribed->OnUnlockSkill.Subscribe(this, &SkillsUI::Refresh);
    _subscribed->OnOwnSkill.Subscribe(this, &SkillsUI::Refresh);
    _subscribed->OnSkillPointsChange.Subscribe(this, &SkillsUI::Refresh);
    if (_rerollOnLevelup) _subscribed->OnLevelUp.Subscribe(this, &SkillsUI::LevelUp);
  }
  // The slots must exist before Refresh, which only updates what it finds.
  SetupSkills();
  Refresh();
}

void SkillsUI::OnDestroy() {
  if (UIPanel* panel = _uiPanel.Get()) {
    panel->OnOpenPanel.Unsubscribe(this, &SkillsUI::OnOpen);
    panel->OnClosePanel.Unsubscribe(this, &SkillsUI::OnClose);
  }
  // The player data outlives the scene; a replaced one no longer holds our handlers.
  if (_subscribed && _subscribed == GameManager::PlayerData()) {
    _subscribed->OnUnlockSkill.Unsubscribe(this, &SkillsUI::Refresh);
    _subscribed->OnOwnSkill.Unsubscribe(this, &SkillsUI::Refresh);
    _subscribed->OnSkillPointsChange.Unsubscribe(this, &SkillsUI::Refresh);
    _subscribed->OnLevelUp.Unsubscribe(this, &SkillsUI::LevelUp);
  }
  _subscribed = nullptr;
  // A later screen may have taken the static pointer already; its entry is left alone.
  if (_instance == this) _instance = nullptr;
}

void SkillsUI::SetupSkills() {
  for (const auto& row : _skillRows)
    if (SkillRowUI* r = row.Get()) r->Setup(*this);
  const GameManager* game = GameManager::Instance();
  // Without UI settings from the game manager, the count is the default of a fresh UISettings.
  const int32_t count = game && game->UISettings() ? game->UISettings()->_unlockableSkills : GameSetup::UISettings{}._unlockableSkills;
  const eng::Template* slotTemplate = _skillSlotTemplate.Get();
  // Slots are made only while there are none, so a second call adds no duplicates; it still
  // rerolls the offer.
  if (slotTemplate && _unlockableSkills.empty()) {
    eng::Transform* parent = _skillSlotParent ? &_skillSlotParent->GetTransform() : &GetTransform();
    for (int32_t i = 0; i < count; ++i) {
      eng::SceneObject& copy = eng::Instantiate(*slotTemplate, parent);
      copy.SetName("Skill " + std::to_string(i + 1));
      Step(copy, _offerStep, static_cast<size_t>(i));
      if (auto* slot = copy.GetComponent<SkillUISlot>()) {
        // Starts empty, and its toggle is cleared without notifying so that it selects nothing;
        // RerollSkills below fills it.
        slot->Setup(*this, -1);
        if (eng::Toggle* toggle = slot->Toggle()) toggle->SetIsOnWithoutNotify(false);
        _unlockableSkills.emplace_back(slot);
      }
    }
  }
  RerollSkills();
  SkillsTab(true);
}

// One tab at a time: showing the active list hides the passive one, and the reverse.
void SkillsUI::SkillsTab(bool active) {
  if (_activeSkillsList) _activeSkillsList->SetActive(active);
  if (_pasiveSkillsList) _pasiveSkillsList->SetActive(!active);
}

// Slots whose object is gone are left out, so an index into the result need not match one in
// _unlockableSkills.
std::vector<SkillUISlot*> SkillsUI::Offer() const {
  std::vector<SkillUISlot*> out;
  for (const auto& slot : _unlockableSkills)
    if (SkillUISlot* s = slot.Get()) out.push_back(s);
  return out;
}

// Prefers skills that are not in the current offer and are neither owned nor unlocked. With 3
// slots showing 0, 1 and 2, a catalogue of 5 and nothing unlocked, the candidates are 3 and 4; one
// old skill is drawn to make up three, and the three are then dealt in random order.
void SkillsUI::RerollSkills() {
  const std::vector<SkillUISlot*> slots = Offer();
  std::vector<int32_t> old;
  for (const SkillUISlot* slot : slots)
    if (slot->HasSkill()) old.push_back(slot->Id());
  const PlayerStats* player = GameManager::PlayerData();
  std::vector<int32_t> candidates;
  const int32_t amount = Catalogue().SkillsAmount();
  for (int32_t id = 0; id < amount; ++id) {
    if (std::find(old.begin(), old.end(), id) != old.end()) continue;
    if (player && (player->SkillIsOwned(id) || player->SkillIsUnlocked(id))) continue;
    candidates.push_back(id);
  }
  // Not enough new skills: some of the last offer come back, picked at random.
  while (candidates.size() < slots.size() && !old.empty()) {
    const int32_t k = eng::Random::Range(0, static_cast<int32_t>(old.size()));
    candidates.push_back(old[static_cast<size_t>(k)]);
    old.erase(old.begin() + k);
  }
  std::vector<int32_t> offer;
  // Each pick is removed from the candidates, so it is dealt once. With 2 candidates for 3 slots,
  // the offer holds two skills.
  for (size_t i = 0; i < slots.size() && !candidates.empty(); ++i) {
    const int32_t k = eng::Random::Range(0, static_cast<int32_t>(candidates.size()));
    offer.push_back(candidates[static_cast<size_t>(k)]);
    candidates.erase(candidates.begin() + k);
  }
  RerollSkills(offer);
}

void SkillsUI::RerollSkills(const std::vector<int32_t>& skills) {
  const std::vector<SkillUISlot*> slots = Offer();
  // Slots beyond the skills given stay empty (hidden): there was nothing left to offer.
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i]->Setup(*this, i < skills.size() ? skills[i] : -1);
    slots[i]->Select(false);
  }
  // The first skill becomes the selection, so the info panel and buttons do not keep showing one
  // from the previous offer. An empty first slot means an empty offer, and -1 clears the
  // selection.
  if (!slots.empty() && slots[0]->HasSkill()) {
    slots[0]->Select(true);
    SelectSkill(slots[0]->Id());
  } else {
    SelectSkill(-1);
  }
  // A reroll behind a closed panel, such as one on level-up, stays silent.
  if (_uiPanel && _uiPanel->Open())
    if (const auto* sounds = Sounds()) Play(sounds->RerollSkillsAudio());
}

// The toggles are set without notifying, because turning one on selects its skill and would lead
// back here. An id outside the offer turns every offer toggle off, and -1 also empties the info
// panel.
void SkillsUI::SelectSkill(int32_t skill) {
  _selectedSkill = skill;
  // One offer slot shows as chosen: the selected one.
  for (SkillUISlot* slot : Offer())
    if (eng::Toggle* toggle = slot->Toggle()) toggle->SetIsOnWithoutNotify(slot->HasSkill() && slot->Id() == skill);
  if (_infoDisplayer) _infoDisplayer->DisplaySkill(skill);
  RefreshButtons();
}

void SkillsUI::RefreshButtons() {
  const PlayerStats* player = GameManager::PlayerData();
  // Both need a point (unlocking asks for one, learning spends it), so at 0 points neither
  // looks usable.
  const bool canSpend = _selectedSkill >= 0 && player && player->SkillPoints() > 0;
  // canSpend is true only with a player, so the pointer is not read when null. With 1 point and a
  // skill that is unlocked but not owned, this button is off and the learn button is on.
  if (_unlockButton) _unlockButton->SetInteractable(canSpend && !player->SkillIsUnlocked(_selectedSkill));
  if (_learnButton) _learnButton->SetInteractable(canSpend && !player->SkillIsOwned(_selectedSkill));
}

void SkillsUI::UnlockSkill() {
  if (_selectedSkill < 0) {
    eng::Log::Info("No skill selected");
    return;
  }
  UnlockSkill(_selectedSkill);
}

// Selects the skill first, so the info panel and buttons match the one being unlocked. The slots
// and lists are not redrawn here; that is left to the OnUnlockSkill handler.
void SkillsUI::UnlockSkill(int32_t id) {
  SelectSkill(id);
  eng::Log::Info("Unlocking skill: ", id);
  if (PlayerStats* player = GameManager::PlayerData()) player->UnlockSkill(id);
}

void SkillsUI::OwnSkill() {
  if (_selectedSkill < 0) {
    eng::Log::Info("No skill selected");
    return;
  }
  PlayerStats* player = GameManager::PlayerData();
  // False without player data as well, so that case also gets the error sound.
  const bool owned = player && player->OwnSkill(_selectedSkill);
  if (const auto* sounds = Sounds()) Play(owned ? sounds->SuccessUnlockSkillAudio() : sounds->ErrorUnlockSkillAudio());
}

// Also the handler of the player data's events, so it reads everything afresh and can run at any
// time. Elements already in the active list are refreshed first; the calls at the end add those
// still missing.
void SkillsUI::Refresh() {
  for (const auto& row : _skillRows)
    if (SkillRowUI* r = row.Get()) r->Refresh();
  for (SkillUISlot* slot : Offer()) slot->Refresh();
  for (const auto& element : _activeList)
    if (SkillListElement* e = element.Get()) e->Refresh();
  RefreshButtons();
  const PlayerStats* player = GameManager::PlayerData();
  if (_skillPoints) _skillPoints->SetText(std::to_string(player ? player->SkillPoints() : 0));
  SetupSkillList(skillType::Passive);
  SetupSkillList(skillType::Active);
}

void SkillsUI::SetupSkillList(skillType type) {
  const PlayerStats* player = GameManager::PlayerData();
  const std::vector<int32_t> unlocked = player ? player->GetAllUnlockedSkillsByType(type) : std::vector<int32_t>{};
  auto& list = type == skillType::Active ? _activeList : _passiveList;
  // Entries whose element was destroyed go first, as they would count as existing elements below.
  std::erase_if(list, [](const eng::Ref<SkillListElement>& e) { return !e.Get(); });
  // Refresh comes here on every change, so a list that already has enough elements is left as it
  // is.
  if (list.size() >= unlocked.size()) return;
  const eng::Template* element =
      (type == skillType::Active ? _activeSkillListElementTemplate : _passiveSkillListElementTemplate).Get();
  eng::SceneObject* parent = (type == skillType::Active ? _activeSkillsList : _pasiveSkillsList).Get();
  if (!element) return;
  while (list.size() < unlocked.size()) {
    eng::SceneObject& copy = eng::Instantiate(*element, parent ? &parent->GetTransform() : &GetTransform());
    // The size before the copy is added is the copy's own index: with 2 elements present, the
    // third is moved by 2 steps.
    Step(copy, _listStep, list.size());
    SkillListElement* e = copy.GetComponent<SkillListElement>();
    if (!e) {
      eng::Log::Error("The skill list element template has no SkillListElement");
      // The stray copy is removed and the work stops: the list would not grow, and the loop would
      // go on making copies.
      eng::Engine::Instance().Destroy(copy);
      return;
    }
    list.emplace_back(e);
  }
  for (size_t i = 0; i < list.size(); ++i) {
    SkillListElement* e = list[i].Get();
    if (i < unlocked.size()) {
      e->Setup(unlocked[i]);
      e->Owner().SetActive(true);
    } else {
      e->Owner().SetActive(false);
    }
  }
}

std::vector<SkillListElement*> SkillsUI::ListElements(skillType type) const {
  std::vector<SkillListElement*> out;
  for (const auto& e : type == skillType::Active ? _activeList : _passiveList)
    if (SkillListElement* element = e.Get()) out.push_back(element);
  return out;
}

// Null both for an index past the end and for an entry with no slot, so callers need one check.
ActiveSkillSlot* SkillsUI::SlotAt(size_t index) const {
  return index < _activeSkillSlots.size() ? _activeSkillSlots[index].Get() : nullptr;
}

// Unknown and passive skills, and one already in a slot, are refused without a sound or a redraw.
// Otherwise the first free slot takes the skill, and the sound at the end tells whether there was
// one.
void SkillsUI::EquipSkill(int32_t skill) {
  const std::optional<SkillScreenCatalogue::Entry> entry = Skill(skill);
  if (skill < 0 || !entry || entry->type != skillType::Active) return;
  for (const auto& slot : _activeSkillSlots)
    if (slot && slot->Skill() == skill) return;
  // With 3 slots the loop tries 0 and 1. Comparing i + 1 with the size also holds for an empty
  // list, where size - 1 would wrap round.
  bool filled = false;
  // The last slot is reserved for the mandatory skill.
  for (size_t i = 0; i + 1 < _activeSkillSlots.size() && !filled; ++i)
    if (ActiveSkillSlot* slot = SlotAt(i); slot && !slot->HaveSkill()) {
      slot->SetupSkill(skill);
      filled = true;
    }
  if (PlayerStats* player = GameManager::PlayerData()) player->OwnSkill(_selectedSkill);
  // Before Refresh, because the list elements choose between their equip and unequip buttons by
  // the moves the hero has.
  SetPlayerSkill();
  Refresh();
  if (const auto* sounds = Sounds()) Play(filled ? sounds->EquipSkillAudio() : sounds->CannotEquipSkillAudio());
}

void SkillsUI::UnequipSkill(int32_t skill) {
  const std::optional<SkillScreenCatalogue::Entry> entry = Skill(skill);
  if (skill < 0 || !entry || entry->type != skillType::Active) return;
  for (const auto& slot : _activeSkillSlots)
    if (slot && slot->Skill() == skill) {
      // EquipSkill refuses a skill that is already in a slot, so the search ends at the first
      // match.
      slot->SetupSkill(-1);
      if (const auto* sounds = Sounds()) Play(sounds->UnequipSkillAudio());
      break;
    }
  SetPlayerSkill();
  Refresh();
}

// Slot 2 is the reserved one and comes first in every call here, followed by slots 0 and 1; the
// hero, the listeners and the attack buttons must agree on that order. A missing slot gives a null
// move.
void SkillsUI::SetPlayerSkill() {
  ActiveSkillSlot* first = SlotAt(0);
  ActiveSkillSlot* second = SlotAt(1);
  ActiveSkillSlot* reserved = SlotAt(2);
  // Set before its move is read below, so the mandatory skill is in place whatever the slot held.
  if (reserved) reserved->SetupSkill(SkillScreenCatalogue::kMandatorySkill);
  const FightSystem::Move* a = reserved ? reserved->Move() : nullptr;
  const FightSystem::Move* b = first ? first->Move() : nullptr;
  const FightSystem::Move* c = second ? second->Move() : nullptr;
  eng::Log::Info("Settings moves: ", MoveName(a), ", ", MoveName(b), ", ", MoveName(c));
  if (GameManager* game = GameManager::Instance())
    if (FightSystem::Character* hero = game->Player()) hero->SetAttackMoves(a, b, c);
  OnSetActiveSkills.Invoke(reserved, first, second);
  const auto entry = [](const ActiveSkillSlot* slot) { return slot ? slot->SkillData() : std::nullopt; };
  // These copies must stay in locals: the icon pointers passed below point into them and end with
  // this call, so a handler that needs an icon later has to copy it. An empty entry gives a null
  // icon.
  const auto skillA = entry(reserved), skillB = entry(first), skillC = entry(second);
  const auto icon = [](const auto& skill) { return skill ? &skill->icon : nullptr; };
  AttackSkillButton::OnActiveSkills.Invoke(icon(skillA), icon(skillB), icon(skillC));
}

// Each opening starts with no active slot chosen and no change pending, then redraws from the
// current player data.
void SkillsUI::OnOpen() {
  _selectedActiveSlot = nullptr;
  if (_removeActiveSkillButton) _removeActiveSkillButton->SetActive(false);
  _activeSkillsChanged = false;
  if (_skillInventoryPanel) _skillInventoryPanel->TryOpen();
  Refresh();
}

void SkillsUI::OnClose() {
  // Slot changes marked while the panel was open reach the hero on closing.
  if (_activeSkillsChanged) SetPlayerSkill();
  _activeSkillsChanged = false;
}

// Null clears the choice and hides the remove button, which is shown only while a slot is chosen.
void SkillsUI::SelectActiveSkill(ActiveSkillSlot* slot) {
  _selectedActiveSlot = slot;
  if (_removeActiveSkillButton) _removeActiveSkillButton->SetActive(slot != nullptr);
}

void SkillsUI::RemoveSelectedActiveSlot() {
  // The chosen slot may have been destroyed since; then only the choice and the button are reset.
  if (ActiveSkillSlot* slot = _selectedActiveSlot.Get()) slot->SetupSkill(-1);
  _selectedActiveSlot = nullptr;
  if (_removeActiveSkillButton) _removeActiveSkillButton->SetActive(false);
}

void SkillsUI::LevelUp(int32_t) { RerollSkills(); }

void SkillsUI::Play(const AudioDataAsset* sound) {
  // A sound that is not configured is neither played nor announced to the OnPlaySound listeners.
  if (!sound) return;
  sound->AudioData().Play();
  OnPlaySound.Invoke(sound);
}

}  // namespace Bravik::UI
