/*
 * Tracks which objects are inside a trigger and runs authored calls on entry and on the last exit.
 * OnTriggerEnter filters, snaps and records an object before firing; OnTriggerExit removes it and
 * leaves TriggerLoseContact to decide whether the volume is empty.
 */
#include "dungeon/props/ContactEvent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <algorithm>

bool ContactEvent::Counts(const eng::SceneObject& object) const {
  if (_filter.empty()) return true;
  return std::any_of(_filter.begin(), _filter.end(),
                     [&object](const eng::ObjectRef<eng::SceneObject>& f) { return f.Get() == &object; });
}

void ContactEvent::OnTriggerEnter(eng::Collider& other) {
  eng::SceneObject& object = other.Owner();
  if (!Counts(object)) return;
  // An object already recorded is ignored, so a second collider of the same owner does not fire
  // the calls again.
  if (std::any_of(_contacts.begin(), _contacts.end(), [&object](const auto& c) { return c.Get() == &object; })) return;
  if (_snapObject) {
    const eng::Vec3 here = GetTransform().Position();
    eng::Transform& t = object.GetTransform();
    // The object's own height is kept.
    t.SetPosition({here.x, t.Position().y, here.z});
  }
  _contacts.emplace_back(&object);
  TriggerContact();
}

void ContactEvent::OnTriggerExit(eng::Collider& other) {
  eng::SceneObject& object = other.Owner();
  auto it = std::find_if(_contacts.begin(), _contacts.end(), [&object](const auto& c) { return c.Get() == &object; });
  // Objects the filter turned away were not recorded, so their exit does nothing.
  if (it == _contacts.end()) return;
  _contacts.erase(it);
  TriggerLoseContact();
}

void ContactEvent::TriggerContact() { _onContact.Invoke(); }

void ContactEvent::TriggerLoseContact() {
  // Objects destroyed while inside never report leaving.
  std::erase_if(_contacts, [](const eng::Ref<eng::SceneObject>& c) { return !c; });
  // With two objects inside, the first exit leaves one and stays quiet; the second exit fires.
  if (_contacts.empty()) _onLoseContact.Invoke();
}

void ContactEvent::LogContacts() const {
  for (const eng::Ref<eng::SceneObject>& c : _contacts)
    if (const eng::SceneObject* object = c.Get()) eng::Log::Info("Contact: ", object->Name());
}
