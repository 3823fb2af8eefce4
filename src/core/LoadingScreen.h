// The first scene's loading view: shows its loading objects and, one second (game time) after
// the scene starts, opens the next scene, whatever the online sign-in is doing. An optional
// filled image shows how much of that wait has passed.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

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
  void Update() override;

  bool _proceedOffline = true;
  std::string _nextScene;
  std::vector<eng::ObjectRef<eng::SceneObject>> _connectionFailed;
  std::vector<eng::ObjectRef<eng::SceneObject>> _loading;
  std::vector<eng::ObjectRef<eng::SceneObject>> _success;
  eng::ObjectRef<eng::Image> _progressBar;  // optional; filled from 0 to 1 over the wait
  ENG_FIELDS(_proceedOffline, _nextScene, _connectionFailed, _loading, _success, _progressBar)

 private:
  eng::Routine NextScreen();
  void StartNextScreen();
  uint64_t _routine = 0;
  double _waitStart = 0;  // game time the current wait began
};
