// A scene exit or a play button: loads its scene, at once or (with a confirmation) after the
// player agrees. The two play buttons choose between a normal run and a tournament run, which
// loads once the backend has issued the run.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"

#include <string>

class SceneLoader final : public eng::Component {
 public:
  void LoadScene();
  void Cancel();
  void PlayGame();
  void PlayTournament();

  void OnTriggerEnter(eng::Collider& other) override;

  std::string _sceneName;
  bool _confirmation = false;
  std::string _confirmationMessage;
  eng::ObjectRef<eng::SceneObject> MenuPanel;
  ENG_FIELDS(_sceneName, _confirmation, _confirmationMessage, MenuPanel)
};
