/*
 * Runs the game from a single Engine reached through g_current. Run calls Frame for each display
 * frame, or hands the wall time to a pacer, and Frame takes input, clocks, starts, physics steps,
 * updates and drawing through the components and subsystems in a fixed order. Components enter
 * through AttachComponent and Awaken, which file them as plain pointers in one list per callback.
 * Destroying marks an object and moves its memory to graveyard_; CollectGarbage later strikes it
 * from the lists and only then frees it. EndOfFrame does the queued destruction and scene load
 * once the passes are over.
 */
#include "platform/app/Engine.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/log/Log.h"

namespace tq {

namespace {
Engine* g_current = nullptr;
}  // namespace

// Ignores the real clock, so a headless run gets the same frame times however fast the machine is.
double HeadlessBackend::NextFrameTime(Engine& engine) { return engine.config().frameTime; }

Engine::Engine(Config config) : config_(std::move(config)), random_(config_.seed) {
  if (g_current) {
    // A second engine would steal every facade (Time, Input, Settings ...) from the first.
    std::fprintf(stderr, "fatal: a second engine was created while one is running\n");
    // Aborts in every build, where an assert would vanish with NDEBUG.
    std::abort();
  }
  g_current = this;
  static std::uint64_t s_engines = 0;
  instance_ = ++s_engines;
  clock_.fixedDeltaTime = config_.fixedStep;
  if (!config_.dataDir.empty()) settings_ = SettingsStore(config_.dataDir / "settings.json");
}

// Shutdown comes first so that subsystems and settings finish while the scene still stands.
// g_current is cleared last, because callbacks and subsystem destructors may still ask for
// Current().
Engine::~Engine() {
  Shutdown();
  // Tear the scene down while the subsystems still exist: components
  // unregister from them in OnDisable/OnDestroy.
  pendingScene_.clear();
  while (!roots_.empty()) DestroyObjectNow(roots_.back().get());
  // Strikes the destroyed components from the lists and frees them before the subsystems go.
  CollectGarbage();
  graveyard_.clear();
  // Newest first, so a subsystem that uses one added earlier goes before it.
  for (auto it = subsystems_.rbegin(); it != subsystems_.rend(); ++it) it->reset();
  subsystems_.clear();
  if (g_current == this) g_current = nullptr;
}

// Needs a living engine; code that may run without one asks CurrentOrNull instead.
Engine& Engine::Current() {
  assert(g_current && "no engine");
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

// --- Scenes ------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

// Only notes the name; EndOfFrame does the load. The last valid call in a frame wins, and an
// unknown name leaves an earlier request in place.
void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build");
    return;
  }
  pendingScene_ = name;
}

// Uses the same pendingScene_ slot, so it also replaces a load still waiting for the end of the
// frame.
void Engine::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build");
    return;
  }
  pendingScene_ = name;
  ApplySceneLoad();
}

void Engine::ApplySceneLoad() {
  const std::string name = std::move(pendingScene_);
  // Emptied before the builder runs: a LoadScene called from the builder or an Awake is then a new
  // request, kept for a later EndOfFrame.
  pendingScene_.clear();
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->SceneUnloading();
  // Gathered first, since DestroyObjectNow erases from roots_ and would break a loop over it. An
  // object already destroyed by another's OnDestroy is skipped there by its destroyed_ flag.
  std::vector<SceneObject*> doomed;
  for (const auto& r : roots_)
    if (!r->survives_) doomed.push_back(r.get());
  for (SceneObject* o : doomed) DestroyObjectNow(o);
  CollectGarbage();
  activeScene_ = name;
  ++sceneLoads_;
  // Opened after the old scene is gone; its end, at the end of this function, wakes the new
  // components once the builder has made them all.
  BuildScope scope;
  scenes_[name]();
}

// --- Templates ------------------------------------------------------------------

void Engine::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
  templates_[name] = std::move(builder);
}

SceneObject* Engine::Instantiate(const std::string& name, SceneObject* parent) {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    Log::Error("Instantiate: no template named '" + name + "'");
    return nullptr;
  }
  BuildScope scope;
  SceneObject* root = SceneObject::Create(name, parent);
  it->second(*root);
  return root;
}

// The outer scope keeps buildDepth_ above zero when the inner Instantiate closes its own, so Awake
// already sees the final pose. With only the inner scope, Awake would run before the pose is set.
SceneObject* Engine::Instantiate(const std::string& name, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
  BuildScope scope;
  SceneObject* root = Instantiate(name, parent);
  if (root) root->transform().setPositionAndRotation(position, rotation);
  return root;
}

Engine::BuildScope::BuildScope() { ++Engine::Current().buildDepth_; }

Engine::BuildScope::~BuildScope() {
  Engine& e = Engine::Current();
  // Only the outermost scope wakes the queue: with two nested, the inner end takes the depth from
  // 2 to 1 and returns.
  if (--e.buildDepth_ > 0) return;
  // Awake may create more objects; they are appended and handled here too.
  for (std::size_t i = 0; i < e.awakeQueue_.size(); ++i) {
    // An Awake that opens a scope of its own drains this same queue from the start and clears it.
    // The awoken_ check skips those already done, and this loop then ends because its index is
    // past the new size. Components of hidden owners are passed over; OnBecameActive wakes them
    // when shown.
    Component* c = e.awakeQueue_[i];
    if (!c->destroyed_ && !c->awoken_ && c->owner_->activeInHierarchy()) e.Awaken(c);
  }
  e.awakeQueue_.clear();
}

// --- Components ---------------------------------------------------------------

void Engine::AttachComponent(SceneObject* owner, std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = owner;
  owner->components_.push_back(std::move(c));
  if (!owner->activeInHierarchy()) return;  // Awake when first shown
  if (buildDepth_ > 0) awakeQueue_.push_back(raw);
  else Awaken(raw);
}

// Files the component in the lists before calling Awake, so components made inside its Awake come
// after it in call order. Start waits for RunPendingStarts.
void Engine::Awaken(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  c->awoken_ = true;
  behaviours_.push_back(c);
  if (c->phases_ & Component::kFixedUpdate) fixedUpdaters_.push_back(c);
  if (c->phases_ & Component::kUpdate) updaters_.push_back(c);
  if (c->phases_ & Component::kLateUpdate) lateUpdaters_.push_back(c);
  if (c->phases_ & Component::kOnGUI) guiDrawers_.push_back(c);
  pendingStart_.push_back(c);
  ++switchedOn_;
  c->Awake();
  // Awake may have destroyed, disabled or hidden the component, or OnEnable may already have run
  // through OnBecameActive. enabledCalled_ keeps OnEnable and OnDisable in pairs.
  if (!c->destroyed_ && c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy()) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

namespace {
// Objects of the subtree that are shown through `root`, parents first.
void CollectShown(SceneObject* root, std::vector<SceneObject*>& out) {
  out.push_back(root);
  for (const auto& c : root->children())
    if (c->activeSelf()) CollectShown(c.get(), out);
}

// A copy of the component list, because callbacks may add or remove components while the caller
// walks it.
std::vector<Component*> Snapshot(SceneObject* o) {
  std::vector<Component*> out;
  out.reserve(o->components().size());
  for (const auto& c : o->components()) out.push_back(c.get());
  return out;
}
}  // namespace

// Wakes components shown for the first time and calls OnEnable on those awoken earlier. Nodes are
// gathered up front, so each is checked again in the loop: a callback may have hidden or destroyed
// it.
void Engine::OnBecameActive(SceneObject* root) {
  ++switchedOn_;
  std::vector<SceneObject*> nodes;
  CollectShown(root, nodes);
  for (SceneObject* n : nodes) {
    for (Component* c : Snapshot(n)) {
      if (c->destroyed_ || !n->activeInHierarchy()) continue;
      if (!c->awoken_) {
        if (buildDepth_ > 0) awakeQueue_.push_back(c);
        else Awaken(c);
      } else if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
    }
  }
}

// CollectShown takes the root whatever its own flag says, so this works after it was switched off.
// Children with their own flag off were not showing before and are left out.
void Engine::OnBecameInactive(SceneObject* root) {
  std::vector<SceneObject*> nodes;
  CollectShown(root, nodes);
  for (SceneObject* n : nodes) {
    for (Component* c : Snapshot(n)) {
      // Stops the routines even of a disabled component, which gets no OnDisable here.
      routines_.StopAllOf(c);
      if (c->enabledCalled_ && !c->destroyed_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
}

void Engine::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  // Those still waiting are hidden or disabled: nothing to do until one is
  // shown or enabled, or a new one comes.
  if (switchedOn_ == switchedOnAtLastStarts_) return;
  // Anything shown, enabled or made by these Starts is looked at next time.
  switchedOnAtLastStarts_ = switchedOn_;
  // Detached from the member, as a Start that creates components appends to pendingStart_ and
  // could move the storage under the loop.
  std::vector<Component*> list;
  list.swap(pendingStart_);
  std::vector<Component*> keep;
  for (Component* c : list) {
    if (c->destroyed_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      keep.push_back(c);
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  // Components created during these Starts were appended to pendingStart_.
  keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
  // Those still waiting go ahead of the new ones, which keeps creation order.
  pendingStart_.swap(keep);
}

template <class F>
void Engine::ForEachLive(const std::vector<Component*>& list, F&& f) {
  // Components added during the pass are first called in the next frame.
  const std::size_t n = list.size();
  // Indexes afresh each time, since a callback may append and reallocate the list; n leaves the
  // newcomers out. The started_ check means no per-frame callback comes before Start.
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) f(c);
  }
}

// --- Destruction ----------------------------------------------------------------

void Engine::Destroy(Object* object) {
  if (object && object->alive()) pendingDestroy_.push_back(object->handle());
}

void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->alive()) return;
  if (auto* o = dynamic_cast<SceneObject*>(object)) DestroyObjectNow(o);
  else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(c);
}

// Works in passes over the whole subtree: all OnDisable calls, then OnDestroy, and only then
// MarkDead. No part is marked dead while callbacks of the others still run.
void Engine::DestroyObjectNow(SceneObject* o) {
  if (o->destroyed_) return;
  std::vector<SceneObject*> nodes;
  o->CollectSubtree(nodes, true);
  std::vector<std::vector<Component*>> comps;
  comps.reserve(nodes.size());
  for (SceneObject* n : nodes) comps.push_back(Snapshot(n));
  // Marked before any callback, so a callback that destroys an object of this subtree returns at
  // once.
  for (SceneObject* n : nodes) n->destroyed_ = true;

  for (auto& list : comps)
    for (Component* c : list)
      if (c->enabledCalled_ && !c->destroyed_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
  for (auto& list : comps)
    for (Component* c : list) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      routines_.StopAllOf(c);
      // A component that never awoke gets no OnDestroy.
      if (c->awoken_) c->OnDestroy();
    }
  for (auto& list : comps)
    for (Component* c : list) c->MarkDead();
  for (SceneObject* n : nodes) n->MarkDead();
  compactNeeded_ = true;

  // Only the top object changes owner; its children stay attached and are freed with it.
  auto& from = o->parent_ ? o->parent_->children_ : roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == o) {
      graveyard_.push_back(std::move(*it));
      from.erase(it);
      break;
    }
}

// OnDisable comes before OnDestroy, as for whole objects. The memory goes to graveyard_, since the
// caller may be one of the component's own methods.
void Engine::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  c->destroyed_ = true;
  routines_.StopAllOf(c);
  if (c->awoken_) c->OnDestroy();
  c->MarkDead();
  compactNeeded_ = true;
  auto& list = c->owner_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      graveyard_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
}

// The lists hold plain pointers, so they must be cleared of destroyed components before graveyard_
// frees the memory. compactNeeded_ spares the scan when nothing was destroyed.
void Engine::CollectGarbage() {
  if (compactNeeded_) {
    const auto gone = [](Component* c) { return c->destroyed_; };
    for (auto* list : {&behaviours_, &fixedUpdaters_, &updaters_, &lateUpdaters_, &guiDrawers_})
      std::erase_if(*list, gone);
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    std::erase_if(awakeQueue_, [](Component* c) { return c->destroyed_; });
    compactNeeded_ = false;
  }
  routines_.Sweep();
  graveyard_.clear();
}

// --- Lookups ----------------------------------------------------------------------

namespace {
// Depth first, parent before children. A hidden object ends the search below it, so a shown child
// of a hidden parent is not found.
SceneObject* FindIn(SceneObject* o, const std::function<bool(SceneObject*)>& pred) {
  if (!o->activeSelf()) return nullptr;
  if (pred(o)) return o;
  for (const auto& c : o->children())
    if (SceneObject* f = FindIn(c.get(), pred)) return f;
  return nullptr;
}
}  // namespace

SceneObject* Engine::Find(const std::string& name) const {
  for (const auto& r : roots_)
    if (SceneObject* f = FindIn(r.get(), [&](SceneObject* o) { return o->name() == name; })) return f;
  return nullptr;
}

SceneObject* Engine::FindWithTag(const std::string& tag) const {
  for (const auto& r : roots_)
    if (SceneObject* f = FindIn(r.get(), [&](SceneObject* o) { return o->tag() == tag; })) return f;
  return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (const auto& r : roots_) {
    std::vector<SceneObject*> nodes;
    r->CollectSubtree(nodes, false);
    for (SceneObject* n : nodes)
      if (n->tag() == tag) out.push_back(n);
  }
  return out;
}

// --- Frame ------------------------------------------------------------------------

void Engine::Frame(double frameTime, bool draw) {
  Clock& c = clock_;
  ++c.frameCount;
  // serial also rises in view frames, whereas frameCount counts only full ones.
  ++c.serial;
  c.unscaledDeltaTime = static_cast<float>(frameTime);
  c.unscaledTime += frameTime;
  c.deltaTime = static_cast<float>(frameTime * c.timeScale);
  c.frameTime = frameTime;
  c.frameTimeScale = c.timeScale;
  // Adds the rounded float, so game time is the sum of the deltaTime values components saw. At
  // scale 0.5 a 0.02 s frame adds 0.01 to it and 0.02 to unscaledTime.
  c.time += static_cast<double>(c.deltaTime);

  // Waits started anywhere in this frame count from this frame's clocks.
  routines_.gameTime = c.time;
  routines_.realTime = c.unscaledTime;
  routines_.frame = c.frameCount;

  input_.BeginFrame();
  // Index loops: a hook may add a subsystem (the physics world is made on
  // first use), which must not invalidate the loop.
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->BeginFrame();
  RunPendingStarts();

  // Fixed physics steps. The accumulator is kept in double so that runs with
  // the same frame times repeat exactly.
  const double step = c.fixedDeltaTime;
  accumulator_ += static_cast<double>(c.deltaTime);
  int steps = 0;
  // The 1e-9 lets a sum that rounding left just short of a step still count. With 0.02 steps and
  // 1/60 s frames, the first frame holds 0.0167 and runs none; the second holds 0.0333, runs one
  // and keeps 0.0133, an alpha of about 0.67.
  while (accumulator_ + 1e-9 >= step && steps < config_.maxCatchUpSteps) {
    c.inFixedStep = true;
    ForEachLive(fixedUpdaters_, [](Component* comp) { comp->FixedUpdate(); });
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->PhysicsStep(static_cast<float>(step));
    c.inFixedStep = false;
    accumulator_ -= step;
    ++steps;
    ++c.physicsStepCount;
  }
  // A 0.25 s frame from an empty accumulator runs 8 steps and has 0.09 left; the remainder by 0.02
  // is 0.01, so four whole steps are dropped and alpha is 0.5.
  if (accumulator_ + 1e-9 >= step) accumulator_ = std::fmod(accumulator_, step);  // too far behind: drop
  // The tolerance above can leave a tiny negative rest, which would give a negative alpha.
  if (accumulator_ < 0.0) accumulator_ = 0.0;
  c.interpolationAlpha = static_cast<float>(accumulator_ / step);
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->AfterPhysics(c.interpolationAlpha);

  RunPendingStarts();
  ForEachLive(updaters_, [](Component* comp) { comp->Update(); });
  routines_.ResumeReady(c.time, c.unscaledTime, c.frameCount);
  ForEachLive(lateUpdaters_, [](Component* comp) { comp->LateUpdate(); });
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->AfterUpdate(c.deltaTime);

  if (draw) {
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->BeginGui();
    ForEachLive(guiDrawers_, [](Component* comp) { comp->OnGUI(); });
    if (drawGizmos) ForEachLive(behaviours_, [](Component* comp) { comp->OnDrawGizmos(); });
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnGui();
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->EndGui();
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Render(c.interpolationAlpha);
  }
  EndOfFrame();
}

void Engine::ViewFrame(double wallSeconds) {
  Clock& c = clock_;
  ++c.serial;
  const float unscaled = c.unscaledDeltaTime;
  // Lent to the components for this frame and put back at the end, so the next reader finds the
  // last full frame's value.
  c.unscaledDeltaTime = static_cast<float>(wallSeconds);
  input_.BeginFrame();
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->BeginFrame();
  // Wraps a call so that ForEachLive reaches only components that opt in. No starts run in a view
  // frame, so one made here waits for the next full frame.
  const auto viewOnly = [](auto call) {
    return [call](Component* comp) {
      if (comp->RunsInViewFrames()) call(comp);
    };
  };
  ForEachLive(updaters_, viewOnly([](Component* comp) { comp->Update(); }));
  ForEachLive(lateUpdaters_, viewOnly([](Component* comp) { comp->LateUpdate(); }));
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->BeginGui();
  ForEachLive(guiDrawers_, viewOnly([](Component* comp) { comp->OnGUI(); }));
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnGui();
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->EndGui();
  // Reuses the last full frame's alpha, so moving bodies are drawn where they stood.
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Render(c.interpolationAlpha);
  c.unscaledDeltaTime = unscaled;
  EndOfFrame();
}

// Destruction comes before the scene load, and freeing comes last, when the passes of the frame no
// longer hold pointers.
void Engine::EndOfFrame() {
  std::vector<ObjectHandle> doomed;
  // Swapped out, so a Destroy called from these callbacks waits for the end of the next frame.
  doomed.swap(pendingDestroy_);
  for (const ObjectHandle h : doomed) DestroyImmediate(Object::Resolve(h));

  if (!pendingScene_.empty()) ApplySceneLoad();
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->EndFrame();
  CollectGarbage();
}

Engine::Timeline Engine::timeline() const {
  return {clock_.time, clock_.unscaledTime, clock_.frameCount, clock_.physicsStepCount, accumulator_};
}

// Alpha is worked out again from the accumulator, and the routines' clocks are set as well,
// because Frame would otherwise refresh them only at its next start. serial is not part of the
// timeline and keeps rising.
void Engine::RestoreTimeline(const Timeline& t) {
  clock_.time = t.time;
  clock_.unscaledTime = t.unscaledTime;
  clock_.frameCount = t.frameCount;
  clock_.physicsStepCount = t.physicsStepCount;
  accumulator_ = t.accumulator;
  clock_.interpolationAlpha = static_cast<float>(accumulator_ / clock_.fixedDeltaTime);
  routines_.gameTime = t.time;
  routines_.realTime = t.unscaledTime;
  routines_.frame = t.frameCount;
}

int Engine::Run(Backend& backend, std::int64_t frames) {
  // The loop's state travels in the callback: in a browser this function's
  // own frame is gone while the loop runs.
  backend.Loop([this, b = &backend, frames, n = std::int64_t{0}]() mutable {
    // With `frames` 0 the first call already shuts down and no frame runs; a negative count never
    // ends the loop by itself.
    bool go = (frames < 0 || n < frames) && !quitRequested_;
    if (go && Application::SignalReceived()) {
      Log::Info("Signal received: saving and closing");
      go = false;
    }
    if (!go || !b->PumpEvents(*this, input_)) {
      Shutdown();
      return false;
    }
    const double wall = b->NextFrameTime(*this);
    // Held here: the pacer may end its own pacing while it runs.
    if (const std::shared_ptr<FramePacer> pacer = pacer_) pacer->Pace(*this, wall);
    else Frame(wall);
    b->EndFrame(*this);
    ++n;
    return true;
  });
  // Reached also after the callback has shut down; shutDown_ makes the second call do nothing.
  Shutdown();
  return 0;
}

// Reaches hidden, disabled and not yet started components too, unlike ForEachLive. Repeating the
// present state does nothing.
void Engine::SetFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && !c->destroyed_) c->OnApplicationFocus(focused);
  }
  if (!focused) settings_.Save();
}

// Runs once, whether Run or the destructor gets here first. Settings are saved after the
// subsystems shut down, so values they store while closing are included.
void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Shutdown();
  settings_.Save();
}

}  // namespace tq
