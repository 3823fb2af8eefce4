// The engine: scenes, the frame, time, routines and deferred destruction. One per process,
// reached through Engine::Instance(). Main thread only.
//
// One frame, in order (each step's place matters):
//   1. time advances from the clock
//   2. systems: FrameStart (platform events, input)
//   3. systems: DeliverAsync (HTTP replies and other completions, on the main thread)
//   4. Start of components enabled since the last frame
//   5. fixed steps while the scaled accumulator allows: FixedUpdate, then systems' FixedStep
//      (physics step and triggers)
//   6. Update
//   7. routines
//   8. LateUpdate
//   9. systems: Draw (rendering, audio)
//  10. end-of-frame routines
//  11. deferred destruction
//  12. a pending scene load
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Engine-wide services (physics, rendering, audio, input, network) hook into the frame here.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FrameStart() {}
  virtual void DeliverAsync() {}
  virtual void FixedStep() {}
  virtual void Draw() {}
  // Before the objects of a scene are destroyed by a scene load or shutdown.
  virtual void SceneUnloading(Scene&) {}
};

// Builds scenes from content; supplied by the assets layer.
class SceneLoader {
 public:
  virtual ~SceneLoader() = default;
  // Fills `scene` (named and numbered already). Returns false, having logged why, on failure.
  virtual bool Build(Scene& scene) = 0;
  // Build index of a scene name, or -1; name of a build index, or empty.
  virtual int IndexOf(std::string_view name) const = 0;
  virtual std::string NameOf(int buildIndex) const = 0;
};

class Engine {
 public:
  static Engine& Instance();

  // Destroys every scene and object, clears routines and systems' hooks, resets time and
  // leaves an empty active scene. Tests call it between cases.
  void Reset();

  void SetClock(Clock* clock) { _clock = clock; }
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);
  void SetSceneLoader(SceneLoader* loader) { _loader = loader; }
  SceneLoader* GetSceneLoader() const { return _loader; }

  Scene& ActiveScene() { return *_active; }
  Scene& PersistentScene() { return *_persistent; }

  // Replaces the active scene at once (start-up). Returns false when the scene is unknown or
  // fails to build; the active scene is then empty.
  bool LoadSceneNow(std::string_view name);
  // Replaces the active scene at the end of the current frame.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  bool SceneLoadPending() const { return !_pendingScene.empty(); }
  Event<Scene&> OnSceneLoaded;

  // Moves a root object (with its children) to the persistent scene.
  void DontDestroyOnLoad(SceneObject& object);
  // Destruction happens at the end of the frame (or after `delay` scaled seconds).
  void Destroy(SceneObject& object, float delay = 0);
  void Destroy(Component& component);
  // Disables, runs OnDestroy on and deletes an object and its descendants now.
  void DestroyImmediate(SceneObject& object);

  void RunFrame();
  void Quit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }
  // OnApplicationQuit on every live component, then every scene destroyed.
  void Shutdown();

  template <class T> T* FindObjectOfType(bool includeInactive = false) const;
  template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

  // Routines (components call these through StartRoutine/StopRoutine).
  uint64_t StartRoutine(Component* owner, Routine routine);
  // Starts a routine owned by the owner of the routine running now (co_await of a routine).
  uint64_t StartChildRoutine(Routine routine);
  void StopRoutine(uint64_t id);
  void StopRoutinesOf(const Component* owner);
  bool RoutineRunning(uint64_t id) const;
  size_t RoutineCount() const;

  // Component bookkeeping used by SceneObject.
  void RunAwake(Component& c);
  void RunEnable(Component& c);
  void RunDisable(Component& c);

 private:
  Engine();
  ~Engine();
  struct RoutineEntry;
  enum class RoutinePhase { Normal, EndOfFrame };
  // The three per-frame lists, in the order of _lists and of a component's update flags.
  enum class UpdateList { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

  void AdvanceTime();
  void RunStarts();
  void RunFixedSteps();
  void RunList(UpdateList which);
  void ResumeRoutines(RoutinePhase phase);
  bool WaitSatisfied(const RoutineEntry& r, RoutinePhase phase) const;
  void Resume(RoutineEntry& r);
  void FinishEntry(RoutineEntry& r);
  void CompactRoutines();
  void ProcessDestroyQueue();
  void DestroyComponentNow(Component& component);
  void CompactLists();
  void PerformSceneLoad();
  void ReplaceActiveScene(std::string name, int index);

  bool _tableFirst;
  Clock* _clock = nullptr;
  std::unique_ptr<Clock> _defaultClock;
  SceneLoader* _loader = nullptr;
  std::vector<EngineSystem*> _systems;
  std::unique_ptr<Scene> _active;
  std::unique_ptr<Scene> _persistent;
  std::string _pendingScene;
  bool _quitRequested = false;
  double _lastClock = -1;
  double _fixedAccumulator = 0;

  std::vector<Component*> _lists[3];
  bool _listsDirty = false;
  std::vector<ObjectId> _pendingStart;

  struct DestroyRequest {
    ObjectId id;
    double at;  // scaled time
    bool object;
  };
  std::vector<DestroyRequest> _destroyQueue;

  std::vector<std::unique_ptr<RoutineEntry>> _routines;
  uint64_t _nextRoutineId = 0;
  uint64_t _runningRoutine = 0;
};

inline void Destroy(SceneObject& object, float delay = 0) { Engine::Instance().Destroy(object, delay); }
inline void Destroy(Component& component) { Engine::Instance().Destroy(component); }
inline void DontDestroyOnLoad(SceneObject& object) { Engine::Instance().DontDestroyOnLoad(object); }

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  if (T* t = _active->FindObjectOfType<T>(includeInactive)) return t;
  return _persistent->FindObjectOfType<T>(includeInactive);
}

template <class T>
void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  _active->FindObjectsOfType(out, includeInactive);
  _persistent->FindObjectsOfType(out, includeInactive);
}

}  // namespace eng
