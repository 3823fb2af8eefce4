// An object driven by GameManager's managed loop. Implementers register themselves when
// enabled or spawned (AddUpdateable) and unregister when disabled, killed or destroyed.
#pragma once

class IUpdateable {
 public:
  virtual void AddUpdateable() = 0;
  virtual void ManagedUpdate() = 0;
  virtual void RemoveUpdateable() = 0;
  virtual void ManagedFixedUpdate() = 0;
  virtual void ManagedLateUpdate() = 0;

 protected:
  ~IUpdateable() = default;
};
