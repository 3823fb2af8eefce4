// What the run snapshot needs of the skills screen, which sits above it: unlocking and equipping
// by catalogue id, a reroll of the offer, the skill id in each active slot and the slot change
// event. The screen registers itself while it lives (Current() is null otherwise).
#pragma once

#include "engine/core/Event.h"

#include <cstdint>
#include <vector>

class SkillsScreenLink {
 public:
  static SkillsScreenLink* Current() { return _current; }
  static void SetCurrent(SkillsScreenLink* screen) { _current = screen; }
  static void ClearCurrent(const SkillsScreenLink* screen) {
    if (_current == screen) _current = nullptr;
  }

  virtual void UnlockSkill(int32_t id) = 0;
  virtual void EquipSkill(int32_t id) = 0;
  virtual void RerollSkills() = 0;
  // The skill id of each active slot in slot order, -1 for an empty slot.
  virtual std::vector<int32_t> ActiveSkillIds() const = 0;

  eng::Event<int32_t, int32_t, int32_t> OnSetActiveSkills;

 protected:
  ~SkillsScreenLink() = default;

 private:
  static inline SkillsScreenLink* _current = nullptr;
};
