// A trigger volume that runs designer calls when objects enter it (_onContact) and when the last
// one has left (_onLoseContact). With a filter only the listed objects count; with _snapObject an
// entering object is moved onto the volume's x and z.
#pragma once

#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class ContactEvent final : public eng::Component {
 public:
  void TriggerContact();
  void TriggerLoseContact();
  void LogContacts() const;
  size_t Contacts() const { return _contacts.size(); }

  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

  bool _snapObject = false;
  eng::ActionList _onContact;
  eng::ActionList _onLoseContact;
  std::vector<eng::ObjectRef<eng::SceneObject>> _filter;
  ENG_FIELDS(_snapObject, _onContact, _onLoseContact, _filter)

 private:
  bool Counts(const eng::SceneObject& object) const;
  std::vector<eng::Ref<eng::SceneObject>> _contacts;
};
