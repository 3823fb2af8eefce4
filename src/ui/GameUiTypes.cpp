/*
 * Connects the UI classes to code and content that reach them by string name or through an
 * interface. Registration enters the types into the one shared registry, then the member functions
 * that buttons call, keyed by type name and method name. The two providers at the top hold no
 * state: each call looks up the UIManager or MessagesManager instance of that moment, passes the
 * request on and reports a missing one through its return value. Registration has to run before
 * anything looks these names up.
 */
#include "ui/GameUiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "ui/AchievementsUI.h"
#include "ui/ActiveSkillSlot.h"
#include "ui/GeneratedIcon.h"
#include "ui/ChangeCanvasState.h"
#include "ui/CharacterStatsInfo.h"
#include "ui/ControlsUI.h"
#include "ui/DamageNumbers.h"
#include "ui/DragDropSlot.h"
#include "ui/DropDownController.h"
#include "ui/GameLinks.h"
#include "ui/HideRootsWhileShown.h"
#include "ui/DynamicFillBar.h"
#include "ui/DynamicUnitsBar.h"
#include "ui/FloatingHealthbar.h"
#include "ui/HideHeader.h"
#include "ui/ImageFillController.h"
#include "ui/MessagesManager.h"
#include "ui/InventoryItemUI.h"
#include "ui/PlayerDataUI.h"
#include "ui/PlayerStatsUI.h"
#include "ui/PopupHideBehaviour.h"
#include "ui/PopupManager.h"
#include "ui/PopupWindow.h"
#include "ui/ProgressiveNumberText.h"
#include "ui/SaveNotices.h"
#include "ui/SettingsUI.h"
#include "ui/SkillInfo.h"
#include "ui/SkillListElement.h"
#include "ui/SkillRowUI.h"
#include "ui/SkillUISlot.h"
#include "ui/SkillsUI.h"
#include "ui/SliderText.h"
#include "ui/TextAnimation.h"
#include "ui/ThreatMarkers.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelsManager.h"
#include "ui/UpgradeUISlot.h"
#include "ui/UpgradesUI.h"

// The HUD is looked up again at each call, so no pointer to an earlier scene's UIManager is kept
// here. Both a missing UIManager and a null from GetHealthbar end as a null result, which the
// caller must check. The bar goes out as a plain component, so callers need not know its UI type.
eng::Component* HudHealthbars::CreateHealthbar(Bravik::FightSystem::Character& character) {
  Bravik::UI::UIManager* ui = Bravik::UI::UIManager::Instance();
  Bravik::UI::FloatingHealthbar* bar = ui ? ui->GetHealthbar() : nullptr;
  if (bar) bar->Setup(character);
  return bar;
}

// True means only that the popup was requested; the answer comes through one of the callbacks. On
// false neither callback has run or been stored, so the caller must decide for itself how to go
// on. Either function may be empty.
bool MessagePrompt::Ask(const std::string& message, std::function<void()> confirm, std::function<void()> cancel) {
  Bravik::UI::MessagesManager* messages = Bravik::UI::MessagesManager::Instance();
  if (!messages) return false;
  // The callbacks were taken by value, so moving them hands on their captured state without a
  // second copy.
  messages->DisplayPopup(message, std::move(confirm), std::move(cancel));
  return true;
}

// Each string is a key of its own, separate from the C++ identifier: renaming a class leaves the
// key alone, while changing the string breaks content that uses the old one.
void RegisterGameUiTypes() {
  using namespace Bravik::UI;
  // The reference matters: with plain auto this would ask for a copy of the registry, and the
  // entries would not reach the shared one.
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<UIPanel>("UIPanel");
  registry.RegisterComponent<UIPanelsManager>("UIPanelsManager");
  registry.RegisterComponent<UIManager>("UIManager");
  registry.RegisterComponent<MessagesManager>("MessagesManager");
  registry.RegisterComponent<SaveNotices>("SaveNotices");
  registry.RegisterComponent<PopupManager>("PopupManager");
  registry.RegisterComponent<PopupWindow>("PopupWindow");
  registry.RegisterComponent<PopupHideBehaviour>("PopupHideBehaviour");
  registry.RegisterComponent<HideHeader>("HideHeader");
  registry.RegisterComponent<ChangeCanvasState>("ChangeCanvasState");
  registry.RegisterComponent<DynamicFillBar>("DynamicFillBar");
  registry.RegisterComponent<DynamicUnitsBar>("DynamicUnitsBar");
  registry.RegisterComponent<FloatingHealthbar>("FloatingHealthbar");
  registry.RegisterComponent<ProgressiveNumberText>("ProgressiveNumberText");
  registry.RegisterComponent<SliderText>("SliderText");
  registry.RegisterComponent<TextAnimation>("TextAnimation");
  registry.RegisterComponent<ImageFillController>("ImageFillController");
  registry.RegisterComponent<PlayerDataUI>("PlayerDataUI");
  registry.RegisterComponent<InventoryItemUI>("InventoryItemUI");
  registry.RegisterComponent<PlayerStatsUI>("PlayerStatsUI");
  registry.RegisterComponent<CharacterStatsInfo>("CharacterStatsInfo");
  registry.RegisterComponent<SettingsUI>("SettingsUI");
  registry.RegisterComponent<ControlsUI>("ControlsUI");
  registry.RegisterComponent<DamageNumbers>("DamageNumbers");
  registry.RegisterComponent<ThreatMarkers>("ThreatMarkers");
  registry.RegisterComponent<AchievementsUI>("AchievementsUI");
  registry.RegisterComponent<GeneratedIcon>("GeneratedIcon");
  registry.RegisterComponent<DropDownController>("DropDownController");
  // The one asset in the list: it derives from eng::Asset and holds data read from a file, where
  // the others are components attached to scene objects.
  registry.RegisterAsset<GameLinks>("GameLinks");
  registry.RegisterComponent<HideRootsWhileShown>("HideRootsWhileShown");
  registry.RegisterComponent<SkillsUI>("SkillsUI");
  registry.RegisterComponent<SkillUISlot>("SkillUISlot");
  registry.RegisterComponent<SkillRowUI>("SkillRowUI");
  registry.RegisterComponent<SkillListElement>("SkillListElement");
  registry.RegisterComponent<SkillInfo>("SkillInfo");
  registry.RegisterComponent<ActiveSkillSlot>("ActiveSkillSlot");
  registry.RegisterComponent<DragDropSlot>("DragDropSlot");
  registry.RegisterComponent<UpgradesUI>("UpgradesUI");
  registry.RegisterComponent<UpgradeUISlot>("UpgradeUISlot");

  // From here on methods are bound: the pair "UIPanel" and "TryOpen", for example, leads to
  // &UIPanel::TryOpen. The type string must be spelled as in the list above.
  registry.RegisterMethod<UIPanel>("UIPanel", "TryOpen", &UIPanel::TryOpen);
  registry.RegisterMethod<UIPanel>("UIPanel", "TrySwitch", &UIPanel::TrySwitch);
  // The cast selects the overload without parameters, since the bare address of an overloaded
  // method is ambiguous. Pause, UnlockSkill and RerollSkills below are cast for the same reason.
  registry.RegisterMethod<UIPanel>("UIPanel", "TryClose", static_cast<void (UIPanel::*)()>(&UIPanel::TryClose));
  registry.RegisterMethod<UIPanel>("UIPanel", "TryHide", &UIPanel::TryHide);
  registry.RegisterMethod<UIPanelsManager>("UIPanelsManager", "GoBack", &UIPanelsManager::GoBack);
  registry.RegisterMethod<UIPanelsManager>("UIPanelsManager", "Back", &UIPanelsManager::Back);
  registry.RegisterMethod<UIManager>("UIManager", "Pause", static_cast<void (UIManager::*)()>(&UIManager::Pause));
  registry.RegisterMethod<UIManager>("UIManager", "PauseNoUI", &UIManager::PauseNoUI);
  registry.RegisterMethod<UIManager>("UIManager", "TryGoHome", &UIManager::TryGoHome);
  // These are the answering half of MessagePrompt::Ask: the popup's buttons arrive here by name
  // and run the action that DisplayPopup stored.
  registry.RegisterMethod<MessagesManager>("MessagesManager", "Confirm", &MessagesManager::Confirm);
  registry.RegisterMethod<MessagesManager>("MessagesManager", "Cancel", &MessagesManager::Cancel);
  registry.RegisterMethod<MessagesManager>("MessagesManager", "Alternate", &MessagesManager::Alternate);
  registry.RegisterMethod<MessagesManager>("MessagesManager", "Close", &MessagesManager::Close);
  registry.RegisterMethod<PopupWindow>("PopupWindow", "Hide", &PopupWindow::Hide);
  // Empty and Fill are registered again for DynamicUnitsBar; the type name in the key keeps the
  // two pairs apart.
  registry.RegisterMethod<DynamicFillBar>("DynamicFillBar", "Empty", &DynamicFillBar::Empty);
  registry.RegisterMethod<DynamicFillBar>("DynamicFillBar", "Fill", &DynamicFillBar::Fill);
  registry.RegisterMethod<DynamicUnitsBar>("DynamicUnitsBar", "Empty", &DynamicUnitsBar::Empty);
  registry.RegisterMethod<DynamicUnitsBar>("DynamicUnitsBar", "Fill", &DynamicUnitsBar::Fill);
  registry.RegisterMethod<SettingsUI>("SettingsUI", "Open", &SettingsUI::Open);
  registry.RegisterMethod<SkillsUI>("SkillsUI", "UnlockSkill", static_cast<void (SkillsUI::*)()>(&SkillsUI::UnlockSkill));
  registry.RegisterMethod<SkillsUI>("SkillsUI", "OwnSkill", &SkillsUI::OwnSkill);
  registry.RegisterMethod<SkillsUI>("SkillsUI", "RerollSkills", static_cast<void (SkillsUI::*)()>(&SkillsUI::RerollSkills));
  registry.RegisterMethod<SkillsUI>("SkillsUI", "SkillsTab", &SkillsUI::SkillsTab);
  registry.RegisterMethod<SkillsUI>("SkillsUI", "RemoveSelectedActiveSlot", &SkillsUI::RemoveSelectedActiveSlot);
  registry.RegisterMethod<UpgradesUI>("UpgradesUI", "Open", &UpgradesUI::Open);
  registry.RegisterMethod<SettingsUI>("SettingsUI", "ShowCredits", &SettingsUI::ShowCredits);
  registry.RegisterMethod<SettingsUI>("SettingsUI", "ShowAchievements", &SettingsUI::ShowAchievements);
  registry.RegisterMethod<SettingsUI>("SettingsUI", "ShowPrivacyPolicy", &SettingsUI::ShowPrivacyPolicy);
}
