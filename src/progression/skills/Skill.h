// The base of every skill kind: an authored asset that changes what a character can do while it
// runs. A running skill is always a private copy (Clone) made by its SkillInstance, so each one
// keeps its own state; the catalogue asset itself is never activated.
#pragma once

#include "audio/records/AudioData.h"
#include "engine/assets/Fields.h"
#include "engine/core/Ref.h"
#include "fight/Character.h"
#include "progression/SkillBase.h"

#include <memory>

class Skill : public SkillBase {
 public:
  using Character = Bravik::FightSystem::Character;

  Character* Caster() const { return _caster.Get(); }

  // Stores the caster and plays the activation sound at its position. Overrides run this first.
  virtual void Activate(Character& caster);
  // Plays the deactivation sound at the caster's position. Overrides run this first.
  virtual void Deactivate();
  // Every physics step while the skill runs.
  virtual void Tick() {}

  virtual std::unique_ptr<Skill> Clone() const = 0;
  // The catalogue asset a running copy was made from (itself for the asset). Records that must
  // outlive the copy, such as the frame data of projectiles in flight, are read from it.
  const Skill& Source() const { return _source ? *_source : *this; }
  void SetSource(const Skill* source) { _source = source; }

  void GiveTo(eng::SceneObject& character, float lifeTime) const override;

  AudioData _activationAudio;
  AudioData _deactivationAudio;
  ENG_FIELDS_BASE(SkillBase, _activationAudio, _deactivationAudio)

 protected:
  // The caster's position, or the origin once the caster is gone.
  eng::Vec3 CasterPosition() const;

  eng::Ref<Character> _caster;

 private:
  const Skill* _source = nullptr;
};

// The Clone of a kind: a copy of the authored fields (a kind's run-time state starts fresh).
#define KF_SKILL_CLONE(Kind) \
  std::unique_ptr<Skill> Clone() const override { return std::make_unique<Kind>(*this); }
