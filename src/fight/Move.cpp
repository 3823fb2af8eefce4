/*
 * Answers which authored records apply at a given move time. Records with a cast time share one
 * walk, which yields either the last one reached or all reached so far, while hit windows, beams
 * and chain links are tested by range. Results point into the move's own arrays, so a caller can
 * recognise a record by its address. A reached record is returned again on later calls, so the
 * caller must remember what it has already acted on.
 */
#include "fight/Move.h"

namespace Bravik::FightSystem {
namespace {

// Walks records from the first, stopping at the first still ahead of `t`, and calls `reached`
// with each reached one. A record placed after one with a later cast time is never reached: the
// arrays are meant to be sorted, and an out-of-order record must not override a later one.
template <class Frame, class F>
void WalkReached(const std::vector<Frame>& frames, float t, F&& reached) {
  float latest = 0;
  bool any = false;
  for (const Frame& frame : frames) {
    if (!frame.Reached(t)) break;
    // With cast times 0.5, 0.2, 0.6 and `t` at 1, the 0.2 record is skipped and 0.6 is still
    // visited. `any` lets the first record through whatever its cast time, since `latest` means
    // nothing before that.
    if (any && frame._castTime < latest) continue;
    latest = frame._castTime;
    any = true;
    reached(frame);
  }
}

template <class Frame>
const Frame* LastReached(const std::vector<Frame>& frames, float t) {
  const Frame* current = nullptr;
  WalkReached(frames, t, [&](const Frame& frame) { current = &frame; });
  return current;
}

template <class Frame>
const std::vector<const Frame*>& AllReached(const std::vector<Frame>& frames, float t, std::vector<const Frame*>& out) {
  out.clear();
  WalkReached(frames, t, [&](const Frame& frame) { out.push_back(&frame); });
  return out;
}

template <class Frame, class Key>
bool Sorted(const std::vector<Frame>& frames, Key key) {
  // Equal neighbours count as sorted, as do empty and single-record arrays.
  for (size_t i = 1; i < frames.size(); ++i)
    if (key(frames[i]) < key(frames[i - 1])) return false;
  return true;
}

}  // namespace

float Move::GetSpeedChange(float t) const {
  const SpeedFrameData* frame = LastReached(_speedChanges, t);
  // The latest record replaces earlier ones, it does not multiply them: after 0.5 and then 2 the
  // factor is 2, not 1.
  return frame ? frame->_speedChange : 1;
}

bool Move::IsCastingHit(float t) const { return GetHitFrameData(t) != nullptr; }

const HitFrameData* Move::GetHitFrameData(float t) const {
  for (const HitFrameData& frame : _frames)
    if (frame.Contains(t)) return &frame;
  return nullptr;
}

const ParticleFrameData* Move::GetParticleFrame(float t) const { return LastReached(_particles, t); }

const AttackMarkerFrameData* Move::GetAttackMarkerFrame(float t) const {
  return _haveAttackMarker && _attackMarker.Reached(t) ? &_attackMarker : nullptr;
}

const ForcesFrameData* Move::GetSelfAppliedForcesFrame(float t) const { return LastReached(_selfAppliedForces, t); }

const std::vector<const ProjectileFrameData*>& Move::GetProjectilesFrame(float t) const {
  return AllReached(_projectiles, t, _projectileFrames);
}

const std::vector<const BeamFrameData*>& Move::GetBeamsFrame(float t) const {
  _beamFrames.clear();
  for (const BeamFrameData& beam : _beams) {
    if (!beam.IsInRange(t)) break;
    _beamFrames.push_back(&beam);
  }
  return _beamFrames;
}

const std::vector<const SkillFrameData*>& Move::GetSkillsFrame(float t) const {
  return AllReached(_skills, t, _skillFrames);
}

const std::vector<const SoundFrameData*>& Move::GetSoundsFrame(float t) const {
  return AllReached(_sounds, t, _soundFrames);
}

bool Move::TryGetCombo(inputType input, float time, const Move*& move, const Move* defaultMove,
                       inputType holdInput) const {
  for (const ChainMove& link : _chainMoves) {
    if (!link.Contains(time)) continue;
    // A link with a hold input ignores `input` altogether, and one without it ignores `holdInput`.
    const bool pressed = link._holdInput == inputType::None && input == link._input;
    const bool held = link._holdInput != inputType::None && link._holdInput == holdInput;
    if (pressed || held) {
      move = link._move.Get();
      return true;
    }
  }
  // Reached only when no link matched, so links take priority over the default move. The input is
  // not checked here, and `move` can be null on a true result if `defaultMove` is null.
  if (InLinkableWindow(time)) {
    move = defaultMove;
    return true;
  }
  move = nullptr;
  return false;
}

bool Move::CanDoCombo(float time) const {
  for (const ChainMove& link : _chainMoves)
    if (link.Contains(time)) return true;
  return InLinkableWindow(time);
}

bool Move::CanDoCombo(float time, inputType input) const {
  for (const ChainMove& link : _chainMoves)
    if (link.Contains(time) && link._input == input) return true;
  return InLinkableWindow(time);
}

const std::vector<inputType>& Move::GetComboMoveInput(float time, const Character*) const {
  _inputs.clear();
  for (const ChainMove& link : _chainMoves)
    if (link.Contains(time)) _inputs.push_back(link._input);
  // Keeps the list from being empty. Links are not merged, so two open links on the same input
  // list it twice.
  if (_inputs.empty()) _inputs.push_back(inputType::None);
  return _inputs;
}

// Hit windows and chain links are left out because their queries scan the whole array, where order
// decides priority rather than whether a record is found.
std::vector<std::string> Move::UnsortedArrays() const {
  auto cast = [](const FrameData& f) { return f._castTime; };
  std::vector<std::string> out;
  if (!Sorted(_particles, cast)) out.emplace_back("_particles");
  if (!Sorted(_speedChanges, cast)) out.emplace_back("_speedChanges");
  if (!Sorted(_selfAppliedForces, cast)) out.emplace_back("_selfAppliedForces");
  if (!Sorted(_projectiles, cast)) out.emplace_back("_projectiles");
  if (!Sorted(_beams, [](const BeamFrameData& b) { return b._start; })) out.emplace_back("_beams");
  if (!Sorted(_skills, cast)) out.emplace_back("_skills");
  if (!Sorted(_sounds, cast)) out.emplace_back("_sounds");
  return out;
}

}  // namespace Bravik::FightSystem
