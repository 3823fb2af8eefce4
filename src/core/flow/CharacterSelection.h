// The home scene's row of playable heroes: one model per catalogue hero, slid sideways by
// swipes (the engine's drag events on this object's rectangle) or the next/previous buttons,
// with name, price and locked/unlocked indicators for the hero in the middle. Selecting an
// unlocked hero makes it the player's hero; selecting a locked one tries to buy it with gold.
// While the selection is open the hero in the scene takes no input.
#pragma once

#include "core/GameDatabase.h"
#include "core/tools/CurveAsset.h"
#include "core/tools/Lerper.h"
#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"

#include <vector>

class CharacterSelection final : public eng::Component,
                                 public eng::IBeginDragHandler,
                                 public eng::IDragHandler,
                                 public eng::IEndDragHandler {
 public:
  // Speed factors of the slide: following the finger, and settling on a hero.
  static constexpr float kSwipeFollowSpeed = 100;
  static constexpr float kSettleSpeed = 1;

  // The catalogue entry of the hero in the middle (null without a catalogue).
  const GameDatabase::SelectableCharacter* SelectedCharacter() const;
  int32_t SelectedIndex() const { return _selectedCharacter; }
  const std::vector<eng::Ref<eng::SceneObject>>& Models() const { return _models; }

  void RefreshCharacter();
  void RefreshIndicators();
  void RefreshAll();
  void SwipeCharacters(const eng::Vec2& direction) { SwipeCharacters(direction.x); }
  void SwipeCharacters(float direction);
  void StopSwipe();
  void SwitchCharacter(int32_t index);
  void SwitchCharacter(bool next);
  void SelectCharacter();
  bool Swiping() const { return _swiping; }
  float TotalSwipe() const { return _totalSwipe; }

  void OnBeginDrag(eng::PointerEventData& eventData) override;
  void OnDrag(eng::PointerEventData& eventData) override;
  void OnEndDrag(eng::PointerEventData& eventData) override;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  eng::Event<> OnBuyCharacter;
  eng::Event<> OnCannotBuyCharacter;

  eng::ObjectRef<eng::SceneObject> _container;
  eng::ObjectRef<eng::Transform> _characterContainer;
  eng::ObjectRef<eng::Camera> _camera;
  std::vector<eng::ObjectRef<eng::SceneObject>> _characters;  // authored models, used when the catalogue has none
  float _space = 5;
  float _swipeSensivity = 3;
  eng::ObjectRef<eng::Text> _characterName;
  eng::ObjectRef<eng::Text> _characterPrice;
  std::vector<eng::ObjectRef<eng::SceneObject>> _unlockedIndicator;
  std::vector<eng::ObjectRef<eng::SceneObject>> _lockedIndicator;
  float _rotation = 45;
  Bravik::Tools::Lerper _selectionLerper;
  int32_t _selectedCharacter = 0;
  eng::ObjectRef<eng::SceneObject> _baseCharacterPreview;
  eng::ActionList _onBuyCharacter;
  eng::ActionList _onCannotBuyCharacter;
  ENG_FIELDS(_container, _characterContainer, _camera, _characters, _space, _swipeSensivity, _characterName,
             _characterPrice, _unlockedIndicator, _lockedIndicator, _rotation, _selectionLerper, _selectedCharacter,
             _baseCharacterPreview, _onBuyCharacter, _onCannotBuyCharacter)

 private:
  // The pointer on the plane of the heroes, in world units when the selection camera can say.
  eng::Vec3 PointerPoint(const eng::Vec2& screen) const;
  int32_t CharacterCount() const { return static_cast<int32_t>(_models.size()); }
  void EnablePlayerInput(bool enable);

  std::vector<eng::Ref<eng::SceneObject>> _models;
  float _totalSwipe = 0;
  bool _swiping = false;
  float _startSwipe = 0;
  eng::Vec3 _startPointer{0};
  eng::Vec3 _center{0};
};
