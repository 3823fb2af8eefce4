/*
 * Owns the running skill instances of one character and drives them from the game manager's fixed
 * update. Enabling registers the component there, and each fixed step goes through TickSkills,
 * which drops the instances whose tick reports the end. Instances are matched by the address of
 * their catalogue skill, and AddSkill keeps at most one per skill.
 */
#include "progression/skills/CharacterSkills.h"

#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>

CharacterSkills& CharacterSkills::Of(Character& character) {
  if (CharacterSkills* skills = character.GetComponent<CharacterSkills>()) return *skills;
  return character.Owner().AddComponent<CharacterSkills>();
}

void CharacterSkills::Awake() { _character = GetComponent<Character>(); }

void CharacterSkills::AddSkill(const Skill& skill, float lifeTime) {
  Character* character = _character.Get();
  // Needs the character found in Awake. A skill already running keeps its instance and its
  // remaining time: the new life time is ignored.
  if (!character || HaveSkill(skill)) return;
  _skills.push_back(std::make_unique<SkillInstance>(*character, skill, lifeTime));
}

bool CharacterSkills::RemoveSkill(const Skill& skill) {
  auto it = std::find_if(_skills.begin(), _skills.end(),
                         [&skill](const auto& instance) { return instance->OriginalSkill() == &skill; });
  if (it == _skills.end()) return false;
  // Out of the list before it deactivates, so a deactivation that adds or removes skills sees
  // a consistent list.
  std::unique_ptr<SkillInstance> instance = std::move(*it);
  _skills.erase(it);
  instance->Deactivate();
  return true;
}

bool CharacterSkills::HaveSkill(const Skill& skill) const {
  return std::any_of(_skills.begin(), _skills.end(),
                     [&skill](const auto& instance) { return instance->OriginalSkill() == &skill; });
}

void CharacterSkills::ClearSkills() {
  // The list is emptied before anything deactivates, so a Deactivate that calls back in finds no
  // ending skill, and one it adds stays in the list.
  std::vector<std::unique_ptr<SkillInstance>> ending = std::move(_skills);
  _skills.clear();
  for (auto& instance : ending) instance->Deactivate();
}

void CharacterSkills::TickSkills(float step) {
  // Index walk: a tick may add skills (appended, ticked this step) or remove them.
  for (size_t i = 0; i < _skills.size(); ++i) {
    SkillInstance* instance = _skills[i].get();
    if (!instance->Tick(step)) continue;
    const Skill* original = instance->OriginalSkill();
    // The next instance has moved into slot i, so the index steps back to avoid skipping it. At i
    // = 0 the unsigned index wraps, and the loop's ++i brings it back to 0.
    if (original && RemoveSkill(*original)) --i;
  }
}

void CharacterSkills::ManagedFixedUpdate() { TickSkills(eng::Time::FixedDeltaTime()); }

void CharacterSkills::AddUpdateable() {
  GameManager* manager = GameManager::Instance();
  if (_registered || !manager) return;
  manager->AddUpdateable(this);
  _registered = true;
}

void CharacterSkills::RemoveUpdateable() {
  if (!_registered) return;
  if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
  _registered = false;
}

void CharacterSkills::OnEnable() { AddUpdateable(); }
void CharacterSkills::OnDisable() { RemoveUpdateable(); }

void CharacterSkills::OnDestroy() {
  // Does nothing if OnDisable has already unregistered, thanks to `_registered`.
  RemoveUpdateable();
  ClearSkills();
}
