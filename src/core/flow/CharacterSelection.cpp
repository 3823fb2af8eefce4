/*
 * Builds a row of hero models once in Awake, then lets drags and buttons steer it through shared
 * state: the selected index, the swipe offset and the swiping flag. Update turns that state into a
 * target for the lerper each frame and moves the container. Ending a swipe picks the model nearest
 * the centre recorded in Awake, and the index changes through SwitchCharacter, which refreshes
 * texts and indicators. One index serves the models, the catalogue and the player's unlocked list,
 * so their order must agree.
 */
#include "core/flow/CharacterSelection.h"

#include "audio/records/AudioData.h"
#include "control/CharacterBaseController.h"
#include "core/GameManager.h"
#include "core/flow/SelectedHeroLook.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "progression/SaveManager.h"
#include "ui/MessagesManager.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

const GameDatabase* Catalogue() {
  GameManager* game = GameManager::Instance();
  return game ? game->Database() : nullptr;
}

void ShowAll(const std::vector<eng::ObjectRef<eng::SceneObject>>& objects, bool show) {
  for (const auto& o : objects)
    if (o) o->SetActive(show);
}

void ShowNotEnoughGold() {
  GameManager* game = GameManager::Instance();
  auto* messages = Bravik::UI::MessagesManager::Instance();
  if (messages && game && game->UISettings()) messages->DisplayNotification(game->UISettings()->_notEnoughGoldMessage);
}

void PlayPurchaseSound() {
  GameManager* game = GameManager::Instance();
  const GameSetup* setup = game ? game->Setup() : nullptr;
  if (const AudioDataAsset* sound = setup ? setup->AudioSettings().PurchaseAudio() : nullptr) sound->AudioData().Play();
}

}  // namespace

// Records the container's position as the fixed centre for swipes before Update starts moving it.
// Models are built only when both the catalogue and the container exist; otherwise the authored
// objects are used, and null ones are dropped, which closes up the indices.
void CharacterSelection::Awake() {
  if (_characterContainer) _center = _characterContainer->Position();
  if (_camera) _camera->SetEnabled(false);
  if (_baseCharacterPreview) _baseCharacterPreview->SetActive(true);

  const GameDatabase* database = Catalogue();
  if (database && _characterContainer) {
    const auto& heroes = database->PlayableCharacters();
    for (size_t j = 0; j < heroes.size(); ++j) {
      const eng::Template* model = heroes[j].Object().Get();
      if (!model) {
        // The row keeps one slot per catalogue index, so that indices and models stay aligned.
        eng::Log::Warning("CharacterSelection: the hero ", heroes[j].Name(), " has no model");
      }
      eng::SceneObject& copy = model ? eng::Instantiate(*model, _characterContainer.Get())
                                     : _characterContainer->Owner().GetScene()->CreateObject(heroes[j].Name(), _characterContainer.Get());
      // Spacing is local to the container: with _space 5, hero 2 stands at x = -10.
      copy.GetTransform().SetLocalPosition({-static_cast<float>(j) * _space, 0, 0});
      copy.GetTransform().SetLocalRotation(eng::Math::Euler(0, _rotation, 0));
      _models.emplace_back(&copy);
    }
  } else {
    // Without a catalogue the authored row is used as it stands.
    for (const auto& c : _characters)
      if (c) _models.emplace_back(c.Get());
  }

  if (_baseCharacterPreview) _baseCharacterPreview->SetActive(false);
}

void CharacterSelection::Start() {
  if (_camera) _camera->SetEnabled(true);
  RefreshAll();
}

void CharacterSelection::OnEnable() {
  RefreshIndicators();
  EnablePlayerInput(false);
}

void CharacterSelection::OnDisable() { EnablePlayerInput(true); }

void CharacterSelection::EnablePlayerInput(bool enable) {
  GameManager* game = GameManager::Instance();
  if (auto* controller = game ? dynamic_cast<CharacterBaseController*>(game->PlayerControl()) : nullptr)
    controller->EnableInput(enable);
}

// The range is checked here because SwitchCharacter stores whatever index it is given.
const GameDatabase::SelectableCharacter* CharacterSelection::SelectedCharacter() const {
  const GameDatabase* database = Catalogue();
  if (!database || _selectedCharacter < 0 ||
      _selectedCharacter >= static_cast<int32_t>(database->PlayableCharacters().size()))
    return nullptr;
  return database->GetPlayableCharacter(_selectedCharacter);
}

// Without a valid entry the previous name and price stay on screen.
void CharacterSelection::RefreshCharacter() {
  const GameDatabase::SelectableCharacter* hero = SelectedCharacter();
  if (!hero) return;
  if (_characterName) _characterName->SetText(hero->Name());
  if (_characterPrice) _characterPrice->SetText("$" + std::to_string(hero->Price()));
}

void CharacterSelection::RefreshIndicators() {
  PlayerStats* player = GameManager::PlayerData();
  if (!player) return;
  const auto& unlocked = player->UnlockedCharacters();
  // An index beyond the end of the unlocked list counts as locked.
  const bool isUnlocked = _selectedCharacter >= 0 && _selectedCharacter < static_cast<int32_t>(unlocked.size()) &&
                          unlocked[static_cast<size_t>(_selectedCharacter)];
  ShowAll(_unlockedIndicator, isUnlocked);
  ShowAll(_lockedIndicator, !isUnlocked);
}

void CharacterSelection::RefreshAll() {
  RefreshCharacter();
  RefreshIndicators();
}

void CharacterSelection::Update() {
  if (!_characterContainer) return;
  // With _space 5 and hero 2 selected, the resting x is -10, and a swipe offset is added on top.
  // On a lerper with speed 1 and no curve, a 0.02 s frame advances a swipe leg by 2, so the row
  // reaches the finger at once, while settling takes a full second.
  const float settled = -_space * static_cast<float>(_selectedCharacter);
  const float x = _swiping ? _selectionLerper.SetValue(_totalSwipe + settled, kSwipeFollowSpeed)
                           : _selectionLerper.SetValue(settled, kSettleSpeed);
  _characterContainer->SetLocalPosition({x, 0, 0});
}

// The depth is the distance from the camera to the heroes' centre along its view direction, so a
// pointer move gives the matching world distance at the row. Without a camera the result is in
// screen units, and swipe offsets scale accordingly.
eng::Vec3 CharacterSelection::PointerPoint(const eng::Vec2& screen) const {
  if (!_camera) return {screen.x, screen.y, 0};
  const eng::Transform& eye = _camera->GetTransform();
  const float depth = glm::dot(_center - eye.Position(), eye.Forward());
  return _camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

void CharacterSelection::OnBeginDrag(eng::PointerEventData& eventData) {
  // A drag that begins while a swipe is under way keeps the first start point, so the offset does
  // not jump.
  if (!_swiping) {
    _startPointer = PointerPoint(eventData.position);
    _startSwipe = _totalSwipe;
  }
}

void CharacterSelection::OnDrag(eng::PointerEventData& eventData) {
  _swiping = true;
  // Measured from the start of the drag, not added up per event: from x 1 to 1.5 with sensitivity
  // 3 gives 1.5.
  _totalSwipe = (PointerPoint(eventData.position).x - _startPointer.x) * _swipeSensivity;
}

void CharacterSelection::OnEndDrag(eng::PointerEventData&) { StopSwipe(); }

// Sets a fixed offset that holds until StopSwipe clears it; repeated calls replace it and do not
// add up.
void CharacterSelection::SwipeCharacters(float direction) {
  _swiping = true;
  _totalSwipe = direction * _swipeSensivity;
}

// Chooses by where the models stand now, which may lag behind the requested offset while the
// lerper catches up. If no model is left the index stays, and the cleared offset lets Update
// return the row to its resting place.
void CharacterSelection::StopSwipe() {
  _swiping = false;
  int32_t nearest = -1;
  float best = std::numeric_limits<float>::max();
  for (int32_t i = 0; i < CharacterCount(); ++i) {
    eng::SceneObject* model = _models[static_cast<size_t>(i)].Get();
    if (!model) continue;
    const float distance = std::abs(model->GetTransform().Position().x - _center.x);
    if (distance < best) {  // the first of equals wins
      best = distance;
      nearest = i;
    }
  }
  _totalSwipe = 0;
  if (nearest >= 0) SwitchCharacter(nearest);
}

void CharacterSelection::SwitchCharacter(int32_t index) {
  _selectedCharacter = index;
  RefreshAll();
}

void CharacterSelection::SwitchCharacter(bool next) {
  const int32_t count = CharacterCount();
  if (count == 0) return;
  // Adding count before the second remainder keeps the result non-negative: with 4 heroes,
  // previous from 0 gives -1, then 3, and next from 3 gives 0.
  SwitchCharacter(((_selectedCharacter + (next ? 1 : -1)) % count + count) % count);
}

// Buying and selecting are separate steps: a purchase leaves the selection open, and a further
// call is needed to play the hero. A successful purchase is saved before listeners hear of it, and
// the closing refresh rereads the unlocked list so the indicators follow.
void CharacterSelection::SelectCharacter() {
  PlayerStats* player = GameManager::PlayerData();
  if (!player) {
    eng::Log::Error("CharacterSelection: there is no player data to select a hero with");
    return;
  }
  const auto& unlocked = player->UnlockedCharacters();
  const bool isUnlocked = _selectedCharacter >= 0 && _selectedCharacter < static_cast<int32_t>(unlocked.size()) &&
                          unlocked[static_cast<size_t>(_selectedCharacter)];
  if (isUnlocked) {
    // The player's choice must be stored first, because Apply takes the look from it.
    player->SelectCharacter(_selectedCharacter);
    SelectedHeroLook::Apply();
    if (_container) _container->SetActive(false);
  } else if (!player->BuyCharacter(_selectedCharacter)) {
    ShowNotEnoughGold();
    if (OnCannotBuyCharacter.HasSubscribers()) OnCannotBuyCharacter.Invoke();
    _onCannotBuyCharacter.Invoke();
    return;
  } else {
    PlayPurchaseSound();
    if (SaveManager* save = SaveManager::Instance()) save->Save(false);
    if (OnBuyCharacter.HasSubscribers()) OnBuyCharacter.Invoke();
    _onBuyCharacter.Invoke();
  }
  RefreshAll();
}
