// The first scene's loading view: shows its loading objects and, one second (game time) after
// the scene starts, opens the next scene, whatever the online sign-in is doing.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

class LoadingScreen final : public eng::Component {
 public:
  enum class loadingMode : int32_t { Loading = 0, Success = 1, Fail = 2 };

  void EnableMode(loadingMode mode);
  void Sucess();
  void Fail();
  void Loading();

  void Start() override;

  bool _proceedOffline = true;
  std::string _nextScene;
  std::vector<eng::ObjectRef<eng::SceneObject>> _connectionFailed;
  std::vector<eng::ObjectRef<eng::SceneObject>> _loading;
  std::vector<eng::ObjectRef<eng::SceneObject>> _success;
  ENG_FIELDS(_proceedOffline, _nextScene, _connectionFailed, _loading, _success)

 private:
  eng::Routine NextScreen();
  void StartNextScreen();
  uint64_t _routine = 0;
};
