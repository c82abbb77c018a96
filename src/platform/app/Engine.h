#pragma once
// The engine: owns the scene, the clocks, input, the random generator, the
// settings store, the routines and the subsystems (physics, renderer, sound,
// on-screen interface), and runs the frame.
//
// Order of one frame (Frame()):
//   1. Input: the backend's queued events are applied (pressed-this-frame flags).
//   2. Clocks: frame counter +1; scaled frame time = frame time x time scale.
//   3. Start for every component created since the last frame (before its
//      first FixedUpdate/Update), in creation order.
//   4. Physics steps: the fixed-step accumulator gains the scaled frame time;
//      while it holds a whole step (at most `maxCatchUpSteps` per frame):
//      FixedUpdate of every component, then the subsystems' step (the physics
//      world advances one step and reports trigger entries). Time scale 0
//      gives no steps. Then the subsystems' after-physics work: moving
//      bodies and other objects moved in steps are drawn between their last
//      two step poses with the fraction of a step left in the accumulator
//      (see PhysicsWorld), and stay so until the next frame's steps.
//   5. Start for components created during the physics steps.
//   6. Update of every component.
//   7. Routine resumption: routines whose wait is over go on.
//   8. LateUpdate of every component (the after-all-per-frame pass).
//   9. Subsystems' after-update work (animations, particles, trails).
//  10. Interface pass: OnGUI of every component, between the subsystems'
//      BeginGui/EndGui; then the developer overlay (OnDrawGizmos) when on,
//      then the subsystems' own overlays (OnGui).
//  11. Rendering by the subsystems.
//  12. End-of-frame destruction (Destroy() calls of this frame).
//  13. A pending scene load: every object not marked to survive is destroyed,
//      then the new scene is built (its components get Awake now and Start
//      at step 3 of the next frame).
// Within each pass components are called in creation (Awake) order; a
// component added during a pass is first called in the next frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Backend.h"
#include "platform/app/Subsystem.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/SceneObject.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"

namespace tq {

class Engine {
 public:
  struct Config {
    double frameTime = 1.0 / 60.0;  // fixed frame time of headless runs, seconds
    float fixedStep = 0.02f;        // physics step length, seconds
    int maxCatchUpSteps = 8;        // physics steps at most per frame
    std::uint64_t seed = 0;
    std::filesystem::path dataDir;  // empty: settings kept in memory only
    bool headless = true;
  };

  explicit Engine(Config config);
  Engine() : Engine(Config{}) {}
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();
  // Unique among the engines of this process; an address can come back.
  std::uint64_t instance() const { return instance_; }

  const Config& config() const { return config_; }
  Clock& clock() { return clock_; }
  InputState& input() { return input_; }
  RandomGenerator& random() { return random_; }
  SettingsStore& settings() { return settings_; }
  RoutineScheduler& routines() { return routines_; }

  // --- Scenes -------------------------------------------------------------
  using SceneBuilder = std::function<void()>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  // Replaces the current scene at the end of the frame.
  void LoadScene(const std::string& name);
  // Builds `name` at once (start of the app, tests).
  void LoadSceneNow(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  int sceneLoadCount() const { return sceneLoads_; }

  // --- Templates ----------------------------------------------------------
  using TemplateBuilder = std::function<void(SceneObject& root)>;
  void RegisterTemplate(const std::string& name, TemplateBuilder builder);
  bool HasTemplate(const std::string& name) const { return templates_.count(name) != 0; }
  // Builds the template's subtree under `parent` (a root when null) at the
  // given world pose. Awake runs once the whole subtree exists. nullptr (and
  // an error line) for an unknown template.
  SceneObject* Instantiate(const std::string& name, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const std::string& name, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);

  // Defers Awake of everything created while it lives (nested scopes allowed).
  class BuildScope {
   public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
  };

  // --- Objects ------------------------------------------------------------
  // At the end of the frame (scene object with its subtree, or one component).
  void Destroy(Object* object);
  // Now: callbacks run at once and every Ref to it reads empty; the memory
  // itself is freed at the next safe point.
  void DestroyImmediate(Object* object);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  SceneObject* Find(const std::string& name) const;  // shown objects only
  SceneObject* FindWithTag(const std::string& tag) const;
  std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
  template <class T>
  T* FindObjectOfType(bool includeHidden = false) const {
    for (const auto& r : roots_)
      if (T* t = r->GetComponentInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeHidden = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
      for (T* t : r->GetComponentsInChildren<T>(includeHidden)) out.push_back(t);
    return out;
  }

  // --- Subsystems ---------------------------------------------------------
  template <class T>
  T* AddSubsystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    subsystems_.push_back(std::move(s));
    raw->Attached(*this);
    return raw;
  }
  template <class T>
  T* GetSubsystem() const {
    for (const auto& s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // --- Timeline -----------------------------------------------------------
  // The clocks, the frame and step counters and the physics step
  // accumulator at one moment. A replay starts from the timeline its race
  // started at, so that steps, waits and frame counts fall exactly as they
  // did.
  struct Timeline {
    double time = 0.0;
    double unscaledTime = 0.0;
    std::int64_t frameCount = 0;
    std::int64_t physicsStepCount = 0;
    double accumulator = 0.0;
    bool operator==(const Timeline&) const = default;
  };
  Timeline timeline() const;
  // Also what routines started from now on count their waits from.
  void RestoreTimeline(const Timeline& t);

  // --- Running ------------------------------------------------------------
  // One frame of `frameTime` wall seconds (the headless runner passes the
  // fixed frame time). Without `draw` the interface pass and rendering are
  // left out: the game runs as in any frame, nothing is shown.
  void Frame(double frameTime, bool draw = true);
  void Frame() { Frame(config_.frameTime); }
  // A frame that only shows: input, then Update and LateUpdate of the
  // components that run in view frames (Component::RunsInViewFrames), the
  // interface pass, rendering, end-of-frame destruction and a pending scene
  // load. Clocks, physics, routines and every other component stand still,
  // so the game is exactly where it was (a paused or slowed replay).
  void ViewFrame(double wallSeconds);

  // Takes over how Run turns display frames into engine frames (a replay at
  // another speed): given each display frame's wall time, it runs frames
  // itself (drawing only the last) or a view frame.
  class FramePacer {
   public:
    virtual ~FramePacer() = default;
    virtual void Pace(Engine& engine, double wallSeconds) = 0;
  };
  void SetPacer(std::shared_ptr<FramePacer> pacer) { pacer_ = std::move(pacer); }
  const std::shared_ptr<FramePacer>& pacer() const { return pacer_; }
  // Runs frames until `frames` have run, quit was asked, or the backend closed,
  // then shuts down. `frames` < 0 runs until quit. In a browser it does not
  // return (see Backend::Loop).
  int Run(Backend& backend, std::int64_t frames);

  // --- Application ---------------------------------------------------------
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Delivers OnApplicationFocus; losing focus saves the settings store.
  void SetFocus(bool focused);
  bool focused() const { return focused_; }
  // Saves the settings store and tells every component the app is closing.
  void Shutdown();

  bool drawGizmos = false;

 private:
  friend class SceneObject;
  friend class Component;

  void AttachComponent(SceneObject* owner, std::unique_ptr<Component> c);
  void OnBecameActive(SceneObject* root);
  void OnBecameInactive(SceneObject* root);
  void Awaken(Component* c);
  void RunPendingStarts();
  void DestroyObjectNow(SceneObject* o);
  void DestroyComponentNow(Component* c);
  void ApplySceneLoad();
  void CollectGarbage();
  template <class F>
  void ForEachLive(const std::vector<Component*>& list, F&& f);
  void EndOfFrame();

  Config config_;
  std::uint64_t instance_ = 0;
  Clock clock_;
  InputState input_;
  RandomGenerator random_;
  SettingsStore settings_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> behaviours_;  // awoken components in creation order
  // The same, for each per-frame callback only those that override it.
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_, guiDrawers_;
  std::vector<Component*> pendingStart_;
  // Bumped whenever a component awakes, an object is shown or a component
  // is enabled: the only ways one can come to wait for its Start, or a
  // waiting one become startable.
  std::uint64_t switchedOn_ = 0;
  std::uint64_t switchedOnAtLastStarts_ = 0;
  std::vector<Component*> awakeQueue_;  // Awake deferred by a BuildScope
  std::vector<ObjectHandle> pendingDestroy_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  int buildDepth_ = 0;
  bool compactNeeded_ = false;

  std::map<std::string, SceneBuilder> scenes_;
  std::map<std::string, TemplateBuilder> templates_;
  std::string activeScene_;
  std::string pendingScene_;
  int sceneLoads_ = 0;

  std::shared_ptr<FramePacer> pacer_;
  double accumulator_ = 0.0;
  bool quitRequested_ = false;
  bool focused_ = true;
  bool shutDown_ = false;
};

}  // namespace tq
