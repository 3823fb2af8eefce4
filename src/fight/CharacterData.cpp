/*
 * Answers three lookups on a character's authored data without changing it: whether and which
 * voice line plays, which reaction clip suits a hit, and which attack slot holds a move.
 */
#include "fight/CharacterData.h"

#include "engine/core/Random.h"

namespace Bravik::FightSystem {

void CharacterData::Shouting::Shout(const eng::Vec3& point) const {
  if (_chances == 0 || _audios.empty()) return;
  // The draw stops at 0.99, so a chance of 1 wins every time.
  if (!(_chances > eng::Random::Range(0.0f, 0.99f))) return;
  const int32_t pick = eng::Random::Range(0, static_cast<int32_t>(_audios.size()));
  _audios[static_cast<size_t>(pick)].Play(point);
}

const CharacterData::AnimationSetting& CharacterData::GetDamageAnimation(hitType hit) const {
  switch (hit) {
    case hitType::Knockup: return _knockupAnimation;
    case hitType::Knockback: return _knockbackAnimation;
    default: return _hurtAnimation;
  }
}

int32_t CharacterData::GetAttackInput(const Move* move) const {
  // Without this, null would match a slot whose Get() is null.
  if (!move) return 0;
  const eng::AssetRef<Move>* attacks[] = {&_attack1, &_attack2, &_attack3, &_attack4, &_attack5};
  for (int32_t i = 0; i < 5; ++i)
    if (attacks[i]->Get() == move) return i + 1;
  return 0;
}

}  // namespace Bravik::FightSystem
