// Every call a lower floor of the game makes to a higher one, on one page.
//
// Notifications are eng::Events on the lower class. The static ones need no live raiser to be
// heard; each listener subscribes for its own lifetime, and an unheard one does nothing:
//   event                                         raised when                listener             unheard
//   GameManager::OnScreenShake(intensity, decay)  a shaking hit lands        control/ScreenShake  no shake
//   PlayerController::OnDamageFlash(amount)       the hero loses health      ui/UIManager         no flash
//   PlayerController::OnBackKey()                 each frame of the hero     ui/UIManager         the HUD's own
//                                                                                                 frame still reads it
//   PickableItem::OnPickablePopup(who, pickable)  a pickable comes in reach  ui/screens/           no prompt
//                                                                            PickablePopupUI
//   UIManager::OnShowInterstitial()               pause, leaving a run       online/admanager     no advert
//   RewardHandlers::revive()                      a revive advert paid out   ui/gameover/         no revive
//                                                                            GameOverPanel
//   Chest::OnOpened(chest)                        a chest starts to open     app/keepfall/        nothing counted
//   Trap::OnTriggered(trap)                       a trap is switched on      Autoplay (the run's
//   StatueShop::OnBoonTaken(statue)               a statue gives its boon    summary counts)
//   GameManager::OnRoomEntered, OnBossRoomFinished (on the live manager; the dungeon generator
//   forwards them): heard by allies following their leader and by the resurrection skill.
//
// Questions and commands are interfaces with one provider, declared below. keepfall's
// RegisterGameTypes installs every provider in one block. A caller that needs one and finds none
// logs one error for that seam (again only after a provider came and went) and goes without:
//   interface         provider                   without one
//   RunMode           online/ManagerScripts      every run is a normal one; leaving keeps nothing
//   CharacterReviver  fight/FightTypes           GameManager::Revive revives nobody
//   HealthbarFactory  ui/GameUiTypes (the HUD)   enemies show no floating health bar
//   RewardedAds       online/AdsManager          the statue's advert boon grants nothing
//   ConfirmPrompt     ui/GameUiTypes (messages)  a scene exit that asks first loads its scene
//   EmblemPainter     ui/IconPainter             skill and move buttons keep their drawn icons
//   DeviceClock       tests only                 the system clock (the game's own choice: no error)
//
// Seams of the same kind below the core stay beside their callers, installed by their providers:
// ItemSpawner (the props' registration), PlayerCatalogue and InventoryOwner (progression) and
// MusicPlayer (the audio manager).
#pragma once

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Bravik::FightSystem {
class Character;
}
namespace eng {
class Component;
}

// The installed provider of one interface.
template <class Interface>
class Seam {
 public:
  static Interface* Current() { return _current; }
  // The installer clears it (null) before the provider goes away.
  static void SetCurrent(Interface* provider) {
    _current = provider;
    _reported = false;
  }
  // The provider for a caller that needs one: without one, the first ask logs what goes missing.
  static Interface* Required() {
    if (!_current && !_reported) {
      _reported = true;
      eng::Log::Error("No ", Interface::kSeamName, " is installed: ", Interface::kWithout);
    }
    return _current;
  }

 private:
  static inline Interface* _current = nullptr;
  static inline bool _reported = false;
};

// Whether the coming or current run is a tournament run, and ending what such a run keeps
// across scene loads.
class RunMode : public Seam<RunMode> {
 public:
  static constexpr const char* kSeamName = "run mode";
  static constexpr const char* kWithout = "every run is a normal run";
  virtual bool TournamentRun() const = 0;
  virtual void SetTournamentRun(bool on) = 0;
  // Asks the backend for a tournament run, then loads `scene` as one; a refusal is shown to the
  // player and nothing loads.
  virtual void StartTournamentRun(const std::string& scene) = 0;
  // Leaving the run for the home screen.
  virtual void LeaveRun() = 0;

 protected:
  ~RunMode() = default;
};

// The character's own revive, for the game manager's Revive of the hero.
class CharacterReviver : public Seam<CharacterReviver> {
 public:
  static constexpr const char* kSeamName = "character reviver";
  static constexpr const char* kWithout = "the hero cannot be revived";
  virtual void Revive(Bravik::FightSystem::Character& character) = 0;

 protected:
  ~CharacterReviver() = default;
};

// A floating health bar already set up for `character`, or null when there is none to give.
// The bar ends itself at the character's death.
class HealthbarFactory : public Seam<HealthbarFactory> {
 public:
  static constexpr const char* kSeamName = "health bar factory";
  static constexpr const char* kWithout = "enemies show no health bar";
  virtual eng::Component* CreateHealthbar(Bravik::FightSystem::Character& character) = 0;

 protected:
  ~HealthbarFactory() = default;
};

// Shows a rewarded advertisement and runs `onSuccess` when it pays out.
class RewardedAds : public Seam<RewardedAds> {
 public:
  static constexpr const char* kSeamName = "rewarded advertisement";
  static constexpr const char* kWithout = "advertisement rewards are never granted";
  virtual void ShowRewarded(std::function<void()> onSuccess) = 0;

 protected:
  ~RewardedAds() = default;
};

// Asks the player `message` with a confirm and a cancel button and runs the action of the one
// pressed. False when nobody can be asked: nothing will run.
class ConfirmPrompt : public Seam<ConfirmPrompt> {
 public:
  static constexpr const char* kSeamName = "confirmation popup";
  static constexpr const char* kWithout = "scene exits load without asking";
  virtual bool Ask(const std::string& message, std::function<void()> confirm, std::function<void()> cancel) = 0;

 protected:
  ~ConfirmPrompt() = default;
};

// The emblem painted for a skill or move that has no picture of its own, drawn from its name:
// the same name gives the same emblem on the skills screen and on the touch buttons.
class EmblemPainter : public Seam<EmblemPainter> {
 public:
  static constexpr const char* kSeamName = "emblem painter";
  static constexpr const char* kWithout = "skill and move buttons keep their drawn icons";
  virtual eng::Sprite Emblem(std::string_view name) = 0;

 protected:
  ~EmblemPainter() = default;
};

// The device clock as Unix milliseconds. Tests install one; the game reads the system clock.
class DeviceClock : public Seam<DeviceClock> {
 public:
  virtual int64_t NowMs() const = 0;

 protected:
  ~DeviceClock() = default;
};
