// What a health component asks of the character that owns it. The character implements it;
// the health finds it on its own object when created.
#pragma once

namespace Bravik::FightSystem {

class IHealthOwner {
 public:
  // The shield was knocked out: break effect, shield object hidden.
  virtual void BreakShield() = 0;

 protected:
  ~IHealthOwner() = default;
};

}  // namespace Bravik::FightSystem
