/*
 * Runs the game loop and owns what it works on: the active and persistent scenes, the component
 * lists, the destroy queue and the routines. RunFrame fixes the order of a frame, from time and
 * Start calls through fixed steps, updates and drawing to queued destruction and scene loading.
 * Hooks may enable, disable or stop things in the middle of a pass, so list slots are only nulled
 * and finished routines only marked, and both are compacted later. The queues hold object ids, so
 * a target that died in the meantime is skipped.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace eng {

// Held by unique_ptr, so a reference to an entry survives growth of _routines while its coroutine
// starts others.
struct Engine::RoutineEntry {
  uint64_t id = 0;
  Routine::Handle handle;
  ObjectId owner;
  uint64_t parent = 0;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
};

Engine& Engine::Instance() {
  static Engine engine;
  return engine;
}

Engine::Engine()
    // The object table must outlive the engine at exit (statics die in reverse order of
    // construction): touching it first makes sure it was built first.
    : _tableFirst((EngineObject::LiveCount(), true)),
      _defaultClock(std::make_unique<SimulatedClock>()),
      _active(std::make_unique<Scene>("", -1)),
      _persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  _clock = _defaultClock.get();
}

Engine::~Engine() = default;

// Systems, the loader and OnSceneLoaded listeners are dropped and must be set up again. Routine
// ids keep counting, so an id from before the reset does not name a new routine. Must not be
// called from a routine, whose coroutine frame would be destroyed under it.
void Engine::Reset() {
  _active.reset();
  _persistent.reset();
  for (auto& r : _routines)
    if (r->handle) r->handle.destroy();
  _routines.clear();
  for (auto& list : _lists) list.clear();
  _pendingStart.clear();
  _destroyQueue.clear();
  _systems.clear();
  _loader = nullptr;
  _pendingScene.clear();
  _quitRequested = false;
  _defaultClock = std::make_unique<SimulatedClock>();
  _clock = _defaultClock.get();
  _lastClock = 0;
  _fixedAccumulator = 0;
  OnSceneLoaded.Clear();
  Time::Reset();
  _active = std::make_unique<Scene>("", -1);
  _persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

void Engine::AddSystem(EngineSystem* system) {
  if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) _systems.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(_systems, system); }

// --- scenes -------------------------------------------------------------------------------

void Engine::ReplaceActiveScene(std::string name, int index) {
  for (EngineSystem* s : _systems) s->SceneUnloading(*_active);
  _active->DestroyAll();
  _active = std::make_unique<Scene>(std::move(name), index);
}

// The name is checked before anything is torn down, so an unknown scene leaves the current one in
// place. When Build fails the old scene is already gone, and OnSceneLoaded is not invoked.
bool Engine::LoadSceneNow(std::string_view name) {
  if (!_loader) {
    Log::Error("No scene loader: cannot load scene '", name, "'");
    return false;
  }
  const int index = _loader->IndexOf(name);
  if (index < 0) {
    Log::Error("Scene '", name, "' is not in the scene list");
    return false;
  }
  ReplaceActiveScene(std::string(name), index);
  if (!_loader->Build(*_active)) return false;
  OnSceneLoaded.Invoke(*_active);
  return true;
}

// Only notes the name; RunFrame loads it at its end. Of several calls in a frame the last wins.
void Engine::LoadScene(std::string_view name) { _pendingScene = name; }

void Engine::LoadScene(int buildIndex) {
  const std::string name = _loader ? _loader->NameOf(buildIndex) : std::string();
  if (name.empty()) {
    Log::Error("No scene has build index ", buildIndex);
    return;
  }
  _pendingScene = name;
}

void Engine::PerformSceneLoad() {
  // Taking the name out first lets a LoadScene call made during the load stand, to be performed at
  // the end of the next frame.
  std::string name = std::move(_pendingScene);
  _pendingScene.clear();
  LoadSceneNow(name);
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
  Transform& t = object.GetTransform();
  if (t.Parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: '", object.Name(), "' is a child");
    return;
  }
  Scene* from = object.GetScene();
  if (from == _persistent.get()) return;
  from->RemoveRoot(t);
  from->MoveTree(object, *_persistent);
  _persistent->AddRoot(t);
}

// --- destruction -------------------------------------------------------------------------

void Engine::Destroy(SceneObject& object, float delay) {
  if (object._destroyQueued) return;
  // A delayed request does not set the flag, so an earlier destruction still gets through: after
  // Destroy(o, 2) at time 10, a Destroy(o) at 11 removes the object that frame, and the request
  // due at 12 resolves to nothing.
  if (delay <= 0) object._destroyQueued = true;
  _destroyQueue.push_back({object.Id(), Time::Elapsed() + std::max(0.f, delay), true});
}

void Engine::Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Log::Error("A Transform cannot be destroyed on its own; destroy its object '", component.Name(), "'");
    return;
  }
  if (component._destroyQueued) return;
  component._destroyQueued = true;
  component._owner->ForgetLookups();
  _destroyQueue.push_back({component.Id(), Time::Elapsed(), false});
}

void Engine::ProcessDestroyQueue() {
  const double now = Time::Elapsed();
  for (size_t i = 0; i < _destroyQueue.size();) {
    const DestroyRequest request = _destroyQueue[i];
    if (request.at > now) {
      ++i;
      continue;
    }
    // The request is copied and erased before any hook runs, because OnDisable and OnDestroy may
    // queue more and move the vector. Requests added that way are handled in this same loop when
    // they are due.
    _destroyQueue.erase(_destroyQueue.begin() + static_cast<ptrdiff_t>(i));
    EngineObject* target = EngineObject::Resolve(request.id);
    if (!target) continue;
    if (request.object)
      DestroyImmediate(static_cast<SceneObject&>(*target));
    else
      DestroyComponentNow(static_cast<Component&>(*target));
  }
}

namespace {
void CollectTree(SceneObject& o, std::vector<Ref<SceneObject>>& out) {
  out.emplace_back(&o);
  for (Transform* c : o.GetTransform().Children()) CollectTree(c->Owner(), out);
}
}  // namespace

// Works in two passes, so that the tree's components are disabled before the first OnDestroy. The
// refs are tested again at each step because a hook may destroy other objects of the tree. Both
// loops skip component 0.
void Engine::DestroyImmediate(SceneObject& object) {
  std::vector<Ref<SceneObject>> tree;
  CollectTree(object, tree);
  object._destroyQueued = true;
  for (auto& ref : tree) {
    if (!ref) continue;
    ref->_destroyQueued = true;
    for (size_t i = 1; i < ref->_components.size(); ++i)
      if (ref->_components[i]->_running) RunDisable(*ref->_components[i]);
  }
  for (auto& ref : tree) {
    if (!ref) continue;
    for (size_t i = 1; i < ref->_components.size(); ++i) {
      Component& c = *ref->_components[i];
      StopRoutinesOf(&c);
      if (c._awoken) c.OnDestroy();
    }
  }
  if (SceneObject* root = tree.front().Get()) root->GetScene()->Erase(*root);
}

void Engine::DestroyComponentNow(Component& c) {
  if (c._running) RunDisable(c);
  StopRoutinesOf(&c);
  if (c._awoken) c.OnDestroy();
  c._owner->RemoveComponent(&c);
}

// --- component bookkeeping -----------------------------------------------------------------

void Engine::RunAwake(Component& c) {
  c._awoken = true;
  c.Awake();
}

void Engine::RunEnable(Component& c) {
  c._running = true;
  for (int i = 0; i < 3; ++i) {
    // Bit i of the flags selects list i: kUpdate | kFixedUpdate is 5, which gives lists 0 and 2.
    if (!(c._updateFlags & (1 << i)) || c._listIndex[i] >= 0) continue;
    c._listIndex[i] = static_cast<int32_t>(_lists[i].size());
    _lists[i].push_back(&c);
  }
  if (!c._started) _pendingStart.push_back(c.Id());
  c.OnEnable();
}

void Engine::RunDisable(Component& c) {
  // Cleared first, so that StartRoutine refuses routines begun from OnDisable.
  c._running = false;
  for (int i = 0; i < 3; ++i) {
    if (c._listIndex[i] < 0) continue;
    // Nulling the slot keeps the others in place, which a RunList in progress and their _listIndex
    // rely on.
    _lists[i][static_cast<size_t>(c._listIndex[i])] = nullptr;
    c._listIndex[i] = -1;
    _listsDirty = true;
  }
  StopRoutinesOf(&c);
  c.OnDisable();
}

void Engine::CompactLists() {
  if (!_listsDirty) return;
  _listsDirty = false;
  for (int i = 0; i < 3; ++i) {
    auto& list = _lists[i];
    std::erase(list, nullptr);
    // In {A, null, B}, B moves from slot 2 to slot 1; with a stale index RunDisable would clear
    // the wrong slot.
    for (size_t k = 0; k < list.size(); ++k) list[k]->_listIndex[i] = static_cast<int32_t>(k);
  }
}

void Engine::RunStarts() {
  // Start may enable further components; they are appended and handled in this same pass.
  for (size_t i = 0; i < _pendingStart.size(); ++i) {
    auto* c = static_cast<Component*>(EngineObject::Resolve(_pendingStart[i]));
    if (!c || c->_started || !c->_running) continue;
    c->_started = true;
    c->Start();
  }
  _pendingStart.clear();
}

void Engine::RunList(UpdateList which) {
  auto& list = _lists[static_cast<size_t>(which)];
  // Components enabled during the pass wait for their Start, next frame.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!c || !c->_started) continue;
    switch (which) {
      case UpdateList::Update: c->Update(); break;
      case UpdateList::LateUpdate: c->LateUpdate(); break;
      case UpdateList::FixedUpdate: c->FixedUpdate(); break;
    }
  }
}

// --- the frame ------------------------------------------------------------------------------

void Engine::AdvanceTime() {
  if (Time::_targetFrameRate > 0) _clock->WaitUntil(_lastClock + 1.0 / Time::_targetFrameRate);
  const double now = _clock->Now();
  double raw = now - _lastClock;
  _lastClock = now;
  // On the first frame _lastClock may still be 0, so the raw difference is whatever the clock
  // shows; it is held to one fixed step at most.
  if (Time::_frameCount == 0) raw = std::min(raw, static_cast<double>(Time::_fixedDeltaTime));
  // Time beyond the maximum is lost rather than caught up, which bounds the fixed steps a long
  // stall can cause.
  const float unscaled = static_cast<float>(std::clamp(raw, 0.0, static_cast<double>(Time::MaximumDeltaTime)));
  Time::_unscaledDeltaTime = unscaled;
  Time::_deltaTime = unscaled * Time::_timeScale;
  Time::_unscaledTime += unscaled;
  Time::_time += Time::_deltaTime;
  ++Time::_frameCount;
}

void Engine::RunFixedSteps() {
  // The remainder carries over between frames. With a 0.02 s step, frames of 1/60 s leave 0.0167
  // (no step), then 0.0133, 0.01, 0.0067, 0.0033 and 0 after one step each: five steps in six
  // frames.
  _fixedAccumulator += Time::_deltaTime;
  const double step = Time::_fixedDeltaTime;
  // The small tolerance keeps 1/60 s frames from drifting past a 0.02 s step boundary.
  while (step > 0 && _fixedAccumulator + 1e-7 >= step) {
    _fixedAccumulator -= step;
    Time::_fixedTime += step;
    Time::_inFixedStep = true;
    RunList(UpdateList::FixedUpdate);
    for (EngineSystem* s : _systems) s->FixedStep();
    Time::_inFixedStep = false;
    RunStarts();
  }
  // Scaled time between steps follows the frame; fixed time never runs ahead of it.
  Time::_fixedTime = std::min(Time::_fixedTime, Time::_time);
}

void Engine::RunFrame() {
  AdvanceTime();
  for (EngineSystem* s : _systems) s->FrameStart();
  for (EngineSystem* s : _systems) s->DeliverAsync();
  RunStarts();
  RunFixedSteps();
  RunStarts();
  RunList(UpdateList::Update);
  ResumeRoutines(RoutinePhase::Normal);
  RunList(UpdateList::LateUpdate);
  for (EngineSystem* s : _systems) s->Draw();
  ResumeRoutines(RoutinePhase::EndOfFrame);
  // Destruction comes after drawing and the end-of-frame routines, so an object queued during the
  // frame is still there for both. The scene load waits until last, when no update pass or routine
  // of this frame is running.
  ProcessDestroyQueue();
  CompactLists();
  if (!_pendingScene.empty()) PerformSceneLoad();
}

void Engine::Shutdown() {
  for (Scene* scene : {_active.get(), _persistent.get()}) {
    std::vector<Component*> all;
    scene->FindObjectsOfType(all, true);
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (auto& c : refs)
      if (c && c->_awoken) c->OnApplicationQuit();
  }
  ReplaceActiveScene("", -1);
  for (EngineSystem* s : _systems) s->SceneUnloading(*_persistent);
  _persistent->DestroyAll();
}

// --- routines --------------------------------------------------------------------------------

uint64_t Engine::StartRoutine(Component* owner, Routine routine) {
  if (!routine.Valid()) return 0;
  if (owner && !owner->_running) {
    Log::Error("Routine not started: '", owner->Name(), "' is inactive or disabled");
    return 0;
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = ++_nextRoutineId;
  entry->handle = routine.Release();
  if (owner) entry->owner = owner->Id();
  RoutineEntry& r = *entry;
  _routines.push_back(std::move(entry));
  Resume(r);
  return r.done ? 0 : r.id;
}

uint64_t Engine::StartChildRoutine(Routine routine) {
  // The child takes over the owner of the running routine, so it is stopped along with that
  // component.
  Component* owner = nullptr;
  uint64_t parent = _runningRoutine;
  for (auto& r : _routines)
    if (r->id == parent) owner = static_cast<Component*>(EngineObject::Resolve(r->owner));
  if (!routine.Valid()) return 0;
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = ++_nextRoutineId;
  entry->handle = routine.Release();
  if (owner) entry->owner = owner->Id();
  entry->parent = parent;
  RoutineEntry& r = *entry;
  _routines.push_back(std::move(entry));
  Resume(r);
  return r.done ? 0 : r.id;
}

bool Routine::await_suspend(Handle parent) {
  const uint64_t child = Engine::Instance().StartChildRoutine(std::move(*this));
  // A 0 means the child finished in its first run, and returning false lets the parent go on
  // without suspending. Otherwise the parent waits until RoutineRunning gives false for the child.
  if (child == 0) return false;
  parent.promise().wait.kind = RoutineWait::Kind::Child;
  parent.promise().wait.child = child;
  return true;
}

void Engine::Resume(RoutineEntry& r) {
  // Saved because a routine can start another inside resume(); the outer id must be current again
  // afterwards, or its next child would get the wrong parent.
  const uint64_t previous = _runningRoutine;
  _runningRoutine = r.id;
  r.running = true;
  r.handle.promise().wait = {};
  r.handle.resume();
  r.running = false;
  _runningRoutine = previous;
  if (r.handle.done() || r.stopRequested) FinishEntry(r);
}

void Engine::FinishEntry(RoutineEntry& r) {
  if (r.done) return;
  r.done = true;
  if (r.running) {
    // Still on the stack: destroyed when it next suspends.
    r.stopRequested = true;
    r.done = false;
    return;
  }
  r.handle.destroy();
  r.handle = {};
  // Children end with their parent, but not the other way round: if 1 awaits 2, stopping 1 ends
  // both, while stopping 2 lets 1 go on at a later normal pass.
  for (auto& child : _routines)
    if (child->parent == r.id && !child->done) FinishEntry(*child);
}

void Engine::StopRoutine(uint64_t id) {
  for (auto& r : _routines)
    if (r->id == id) return FinishEntry(*r);
}

void Engine::StopRoutinesOf(const Component* owner) {
  if (!owner) return;
  const ObjectId id = owner->Id();
  for (size_t i = 0; i < _routines.size(); ++i)
    if (_routines[i]->owner == id && !_routines[i]->done) FinishEntry(*_routines[i]);
}

bool Engine::RoutineRunning(uint64_t id) const {
  for (auto& r : _routines)
    if (r->id == id) return !r->done;
  // An id already compacted away counts as finished, which a waiting parent relies on.
  return false;
}

size_t Engine::RoutineCount() const {
  return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(), [](auto& r) { return !r->done; }));
}

bool Engine::WaitSatisfied(const RoutineEntry& r, RoutinePhase phase) const {
  const RoutineWait& w = r.handle.promise().wait;
  using K = RoutineWait::Kind;
  if (w.kind == K::EndOfFrame) return phase == RoutinePhase::EndOfFrame;
  if (phase == RoutinePhase::EndOfFrame) return false;
  switch (w.kind) {
    case K::Seconds: return Time::Elapsed() >= w.until;
    case K::Realtime: return Time::UnscaledElapsed() >= w.until;
    case K::NextFrame: return Time::FrameCount() > w.frame;
    case K::Until: return !w.predicate || w.predicate();
    case K::Child: return !RoutineRunning(w.child);
    default: return true;
  }
}

void Engine::ResumeRoutines(RoutinePhase phase) {
  // Routines started during the pass had their first run already; they wait for a later pass.
  const size_t count = _routines.size();
  // A child stands after its parent in the list, so when it finishes in this pass the parent
  // notices only in the next normal pass.
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& r = *_routines[i];
    if (r.done || r.running) continue;
    if (WaitSatisfied(r, phase)) Resume(r);
  }
  CompactRoutines();
}

void Engine::CompactRoutines() {
  if (_runningRoutine != 0) return;  // a routine is on the stack; entries must stay put
  std::erase_if(_routines, [](const std::unique_ptr<RoutineEntry>& r) { return r->done; });
}

}  // namespace eng
