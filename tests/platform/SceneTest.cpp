/*
 * Builds small scenes inside a Harness and checks how the engine treats them: callback order,
 * start-up and destruction, scene loads, single instances, routines, transforms, random numbers
 * and web addresses. Recording components write strings such as "r:Awake" through a file-wide
 * pointer into the running test's vector, which the test compares with the expected sequence. A
 * Harness is created before any object, since SceneObject::Create and Time are called without
 * naming an engine. Destroy and LoadScene are followed by RunFrames before the new state is
 * checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/KeepFirstInstance.h"
#include "platform/testing/Harness.h"

using namespace tq;

namespace {

// Null outside a running fixture test, in which case Note drops the event. A Harness is local to
// the test body, so it is gone before TearDown clears this, and callbacks fired by its destruction
// still reach a live vector.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& e) {
  if (g_events) g_events->push_back(e);
}

class CallbackRecorder : public Component {
 public:
  // Read when a callback fires, not when the component is added: a new id shows up only in the
  // events that follow the assignment.
  std::string id = "r";
  void Awake() override { Note(id + ":Awake"); }
  void OnEnable() override { Note(id + ":OnEnable"); }
  void Start() override { Note(id + ":Start"); }
  void FixedUpdate() override { Note(id + ":FixedUpdate"); }
  void Update() override {
    Note(id + ":Update");
    // `started` keeps this to a single routine however many frames run. The routine suspends
    // before it notes anything, so its first event falls in the frame after this one.
    if (routineOnFirstUpdate && !started) {
      started = true;
      StartRoutine(Steps());
    }
  }
  void LateUpdate() override { Note(id + ":LateUpdate"); }
  void OnGUI() override { Note(id + ":OnGUI"); }
  void OnDisable() override { Note(id + ":OnDisable"); }
  void OnDestroy() override { Note(id + ":OnDestroy"); }
  // Has no end of its own; it runs until the engine drops it along with its component.
  Routine Steps() {
    for (;;) {
      co_await NextFrame{};
      Note(id + ":Routine");
    }
  }
  bool routineOnFirstUpdate = false;
  bool started = false;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // The fixture's vector dies right after this, so the pointer must not outlive it.
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> events;
};

TEST_F(SceneTest, CallbackOrderWithinFrames) {
  Harness h;
  auto* obj = SceneObject::Create("a");
  auto* r = obj->AddComponent<CallbackRecorder>();
  // Set after Awake has already run, yet in time, because the flag is first read in Update.
  r->routineOnFirstUpdate = true;
  // AddComponent on a visible object runs Awake and OnEnable before it returns; Start waits for
  // the first frame.
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  events.clear();

  // Frame of 1/60 s with a 0.02 s step: no step in frame 1, one in frame 2.
  h.RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate", "r:OnGUI"}));
  events.clear();
  h.RunFrames(1);
  // Two frames add up to 0.0333 s, which pays for one 0.02 s step and leaves 0.0133 s over. The
  // routine started in frame 1 resumes between Update and LateUpdate.
  EXPECT_EQ(events, (std::vector<std::string>{"r:FixedUpdate", "r:Update", "r:Routine", "r:LateUpdate", "r:OnGUI"}));
  events.clear();

  h.engine().Destroy(obj);
  EXPECT_TRUE(events.empty());  // end of the frame, not now
  h.RunFrames(1);
  // The object still gets its ordinary callbacks in its last frame, so only the tail of the list
  // is compared. The size check also keeps the `size() - 2` index in range.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 2], "r:OnDisable");
  EXPECT_EQ(events.back(), "r:OnDestroy");
}

TEST_F(SceneTest, TemplateFieldsAreSetBeforeAwake) {
  Harness h;
  // The ids are assigned after AddComponent, so the expected "tmpl:Awake" and "kid:Awake" can only
  // come about if Instantiate holds Awake back until the builder has returned.
  h.engine().RegisterTemplate("Thing", [](SceneObject& root) {
    auto* r = root.AddComponent<CallbackRecorder>();
    r->id = "tmpl";
    SceneObject::Create("child", &root)->AddComponent<CallbackRecorder>()->id = "kid";
  });
  SceneObject* t = h.engine().Instantiate("Thing", Vec3{1, 2, 3}, Quat::identity());
  ASSERT_NE(t, nullptr);
  // The parent finishes both of its callbacks before the child gets its first.
  EXPECT_EQ(events, (std::vector<std::string>{"tmpl:Awake", "tmpl:OnEnable", "kid:Awake", "kid:OnEnable"}));
  EXPECT_EQ(t->transform().position(), (Vec3{1, 2, 3}));
  // An unknown template gives null and an error that names it, not an exception.
  EXPECT_EQ(h.engine().Instantiate("Nope"), nullptr);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "Nope"));
}

TEST_F(SceneTest, HiddenObjectAwakesWhenFirstShown) {
  Harness h;
  auto* obj = SceneObject::Create("hidden");
  obj->SetActive(false);
  // Added while the object is inactive, so even Awake is held back, unlike in the first test.
  obj->AddComponent<CallbackRecorder>();
  h.RunFrames(2);
  EXPECT_TRUE(events.empty());
  obj->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  h.RunFrames(1);
  // Indexes 0 and 1 are Awake and OnEnable, so Start must be the first thing the next frame does.
  EXPECT_EQ(events[2], "r:Start");
}

// A component that awoke and was then hidden or disabled waits for its
// Start, frame after frame, and gets it the frame after it can run again,
// however that comes about.
TEST_F(SceneTest, WaitingComponentStartsOnceItCanRun) {
  // Each case pairs a way to stop the component from running with the way that lets it run again.
  // The lambdas capture nothing, which is what allows them to be stored as plain function
  // pointers.
  struct Case {
    const char* name;
    void (*hold)(SceneObject* holder, SceneObject* obj, CallbackRecorder* r);
    void (*release)(SceneObject* holder, SceneObject* obj, CallbackRecorder* r);
  };
  const Case cases[] = {
      {"shown", [](SceneObject*, SceneObject* o, CallbackRecorder*) { o->SetActive(false); },
       [](SceneObject*, SceneObject* o, CallbackRecorder*) { o->SetActive(true); }},
      {"enabled", [](SceneObject*, SceneObject*, CallbackRecorder* r) { r->setEnabled(false); },
       [](SceneObject*, SceneObject*, CallbackRecorder* r) { r->setEnabled(true); }},
      {"moved out of a hidden parent",
       [](SceneObject* h, SceneObject* o, CallbackRecorder*) {
         // Parented first and hidden second: the object's own active flag stays set, and only the
         // parent keeps it from running.
         o->SetParent(h);
         h->SetActive(false);
       },
       [](SceneObject*, SceneObject* o, CallbackRecorder*) { o->SetParent(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixture serves the whole loop, so events from the previous case would otherwise be
    // counted again.
    events.clear();
    Harness h;
    auto* holder = SceneObject::Create("holder");
    auto* obj = SceneObject::Create("obj");
    auto* r = obj->AddComponent<CallbackRecorder>();
    // The component has had its Awake by now but no frame has run, so its Start is still due when
    // it is held.
    c.hold(holder, obj, r);
    // Another component comes and starts meanwhile; the first keeps waiting.
    h.RunFrames(2);
    auto* other = SceneObject::Create("other")->AddComponent<CallbackRecorder>();
    // Its Awake was noted under the default id "r"; that does no harm, because only Start events
    // are counted below.
    other->id = "other";
    h.RunFrames(2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:Start"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "other:Start"), 1);
    c.release(holder, obj, r);
    h.RunFrames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:Start"), 1);
  }
}

TEST_F(SceneTest, DestroyNowVersusEndOfFrame) {
  Harness h;
  auto* a = SceneObject::Create("a");
  auto* child = SceneObject::Create("child", a);
  // A Ref turns false once its target is destroyed, so it can be asked about an object whose raw
  // pointer must no longer be used.
  Ref<SceneObject> refA(a), refChild(child);
  Ref<CallbackRecorder> rec(child->AddComponent<CallbackRecorder>());

  h.engine().Destroy(a);
  EXPECT_TRUE(refA);
  EXPECT_TRUE(rec);
  h.RunFrames(1);
  EXPECT_FALSE(refA);
  EXPECT_FALSE(refChild);  // the subtree goes too
  EXPECT_FALSE(rec);

  auto* b = SceneObject::Create("b");
  Ref<SceneObject> refB(b);
  // Takes effect before the call returns: the Ref is empty and Find fails with no frame in
  // between.
  h.engine().DestroyImmediate(b);
  EXPECT_FALSE(refB);
  EXPECT_EQ(h.engine().Find("b"), nullptr);
}

class Mgr : public Component, public KeepFirstInstance<Mgr> {
 public:
  // Marks the original: a fresh instance would read 0.
  int value = 0;
  bool keep = true;
  // Reads `keep` at Awake time, so a scene that wants a non-surviving instance has to set it
  // before Awake runs.
  void Awake() override { ClaimInstance(this, keep ? Survive::Yes : Survive::No); }
};

// Same claim as Mgr, but a later copy is allowed to remain in the scene without becoming the
// instance.
class Stayer : public Component, public KeepFirstInstance<Stayer> {
 public:
  void Awake() override { ClaimInstance(this, Survive::Yes, Duplicate::Stay); }
};

TEST_F(SceneTest, KeepFirstInstanceAcrossSceneLoads) {
  Harness h;
  Engine& e = h.engine();
  // The builder runs again on each load, so every load makes another Mgr, Stayer and
  // CallbackRecorder that must be sorted out against the survivors.
  e.RegisterScene("One", [] {
    SceneObject::Create("Manager")->AddComponent<Mgr>();
    SceneObject::Create("Analytics")->AddComponent<Stayer>();
    SceneObject::Create("Local")->AddComponent<CallbackRecorder>();
  });
  // Builds the scene at once, so the instance can be read on the next line without running a
  // frame.
  e.LoadSceneNow("One");
  Mgr* first = Mgr::Instance();
  ASSERT_NE(first, nullptr);
  first->value = 42;
  Stayer* firstStayer = Stayer::Instance();

  for (int load = 0; load < 2; ++load) {
    e.LoadScene("One");
    h.RunFrames(2);
    EXPECT_EQ(Mgr::Instance(), first);
    EXPECT_EQ(Mgr::Instance()->value, 42);
    EXPECT_EQ(e.FindObjectsOfType<Mgr>().size(), 1u);  // the duplicate removed itself
    EXPECT_EQ(Stayer::Instance(), firstStayer);
    // After the first reload there are the original and one copy, hence 2. The lower bound leaves
    // open how many copies pile up later.
    EXPECT_GE(e.FindObjectsOfType<Stayer>().size(), 2u);            // duplicates stay but are never the instance
    EXPECT_EQ(e.FindObjectsOfType<CallbackRecorder>().size(), 1u);  // per-scene objects replaced
  }
  // One LoadSceneNow plus two rounds of LoadScene.
  EXPECT_EQ(e.sceneLoadCount(), 3);
}

TEST_F(SceneTest, PerSceneInstanceIsReplacedAfterItsSceneGoes) {
  Harness h;
  Engine& e = h.engine();
  // `keep` is cleared after AddComponent, which works only because Awake waits for the scene's
  // builder to return; otherwise the manager would claim survival and outlive the move to "Menu".
  e.RegisterScene("Race", [] { SceneObject::Create("TrackManager")->AddComponent<Mgr>()->keep = false; });
  e.RegisterScene("Menu", [] {});
  // A manager that does not survive: its scene is unloaded with it.
  e.LoadSceneNow("Race");
  Mgr* a = Mgr::Instance();
  ASSERT_NE(a, nullptr);
  e.LoadScene("Menu");
  h.RunFrames(1);
  EXPECT_EQ(Mgr::Instance(), nullptr);  // destroyed reference reads empty
  e.LoadScene("Race");
  h.RunFrames(1);
  // Compares with null and not with `a`: that object is destroyed, and its address may be used
  // again.
  EXPECT_NE(Mgr::Instance(), nullptr);
  EXPECT_EQ(e.FindObjectsOfType<Mgr>().size(), 1u);
}

class Waiter : public Component {
 public:
  // Counts finished waits: 1 after one second of game time, 2 after two.
  int steps = 0;
  Routine Run() {
    co_await WaitForSeconds{1.f};
    ++steps;
    co_await WaitForSeconds{1.f};
    ++steps;
  }
};

TEST_F(SceneTest, RoutineWaitsFollowTimeScale) {
  Harness h;
  auto* w = SceneObject::Create("w")->AddComponent<Waiter>();
  w->StartRoutine(w->Run());
  h.RunSeconds(0.9);
  EXPECT_EQ(w->steps, 0);
  // 0.9 s + 0.2 s = 1.1 s, past the first wait but only about 0.1 s into the second.
  h.RunSeconds(0.2);
  EXPECT_EQ(w->steps, 1);
  Time::setTimeScale(0.f);
  const auto stepsBefore = h.engine().clock().physicsStepCount;
  // Five seconds would be ample for the second wait if it counted real time.
  h.RunSeconds(5.0);
  EXPECT_EQ(w->steps, 1);  // game time stands still
  EXPECT_EQ(h.engine().clock().physicsStepCount, stepsBefore);
  Time::setTimeScale(1.f);
  // About 0.9 s of the second wait is left, so 1.05 s finishes it with some margin for frame
  // rounding.
  h.RunSeconds(1.05);
  EXPECT_EQ(w->steps, 2);
  // A routine that runs to its end is removed from the engine's list.
  EXPECT_EQ(h.engine().routines().count(), 0u);
}

class ZeroWaiter : public Component {
 public:
  // -1 means the routine has not resumed.
  std::int64_t resumedOn = -1;
  Routine Run() {
    co_await WaitForSeconds{0.f};
    resumedOn = Time::frameCount();
  }
  void Update() override {
    // Equality, not "at least", so that later frames do not start further routines.
    if (Time::frameCount() == 3) StartRoutine(Run());
  }
};

TEST_F(SceneTest, ZeroSecondWaitResumesOnTheNextFrame) {
  Harness h;
  auto* w = SceneObject::Create("z")->AddComponent<ZeroWaiter>();
  h.RunFrames(5);
  // Routines are resumed after Update within a frame, yet one started in frame 3 with a zero wait
  // must not resume in that same frame.
  EXPECT_EQ(w->resumedOn, 4);
}

TEST_F(SceneTest, RoutineRefusedOnHiddenObjectAndStoppedWhenHidden) {
  Harness h;
  auto* obj = SceneObject::Create("HiddenManager");
  auto* w = obj->AddComponent<Waiter>();
  obj->SetActive(false);
  // 0 is the answer for a refused routine; an accepted one gets a nonzero id.
  EXPECT_EQ(w->StartRoutine(w->Run()), 0u);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "HiddenManager"));
  obj->SetActive(true);
  EXPECT_NE(w->StartRoutine(w->Run()), 0u);
  obj->SetActive(false);
  // Showing the object again does not revive the routine. The 3 s that follow would cover both of
  // its one-second waits, so 0 steps means it is gone and not merely late.
  obj->SetActive(true);
  h.RunSeconds(3.0);
  EXPECT_EQ(w->steps, 0);  // hiding ended it

  w->StartRoutine(w->Run());
  w->StopAllRoutines();
  h.RunSeconds(3.0);
  EXPECT_EQ(w->steps, 0);
}

TEST_F(SceneTest, SurvivorsKeepStateAcrossLoads) {
  Harness h;
  Engine& e = h.engine();
  e.RegisterScene("A", [] { SceneObject::Create("InA"); });
  e.RegisterScene("B", [] { SceneObject::Create("InB"); });
  e.LoadSceneNow("A");
  // Created after "A" was loaded, so without the DontDestroyOnLoad call it would be unloaded with
  // that scene.
  auto* keeper = SceneObject::Create("Keeper");
  SceneObject::Create("Child", keeper)->transform().setLocalPosition({1, 2, 3});
  // Called on the root alone; the child survives as part of its subtree.
  keeper->DontDestroyOnLoad();
  e.LoadScene("B");
  h.RunFrames(1);
  EXPECT_EQ(e.activeScene(), "B");
  EXPECT_EQ(e.Find("InA"), nullptr);
  ASSERT_NE(e.Find("InB"), nullptr);
  ASSERT_NE(e.Find("Keeper"), nullptr);
  EXPECT_EQ(keeper->FindChild("Child")->transform().localPosition(), (Vec3{1, 2, 3}));
  // The error is logged by the call itself, before any frame runs.
  e.LoadScene("Missing");
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "Missing"));
}

TEST_F(SceneTest, TransformHierarchy) {
  Harness h;
  auto* parent = SceneObject::Create("p");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setRotation(Quat::Euler(0, 90, 0));
  auto* child = SceneObject::Create("c", parent);
  child->transform().setLocalPosition({0, 0, 1});
  const Vec3 p = child->transform().position();
  // A yaw of 90 degrees turns +z into +x, so the local offset (0, 0, 1) becomes (1, 0, 0) and the
  // child lands at (11, 0, 0).
  EXPECT_NEAR(p.x, 11.f, 1e-4f);
  EXPECT_NEAR(p.z, 0.f, 1e-4f);
  EXPECT_NEAR(child->transform().forward().x, 1.f, 1e-4f);
  // With one argument SetParent keeps the world pose, so x stays 11.
  child->SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().x, 11.f, 1e-4f);
  child->transform().RotateAround({10, 0, 0}, Vec3::up(), 90.f);
  // The offset from the pivot, (1, 0, 0), turns to (0, 0, -1), which puts the child at (10, 0,
  // -1). Looking from there at (0, 0, -1) gives a forward of (-1, 0, 0).
  EXPECT_NEAR(child->transform().position().z, -1.f, 1e-4f);
  child->transform().LookAt({0, 0, -1});
  EXPECT_NEAR(child->transform().forward().x, -1.f, 1e-4f);
  EXPECT_EQ(parent->tag(), "Untagged");
  EXPECT_EQ(parent->layer(), 0);
}

// Updates through a base class that overrides it: the engine must still call it.
class UpdateCounter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
// Declares no Update itself, so looking for an override in the most derived class alone would miss
// it.
class DerivedUpdateCounter : public UpdateCounter {};

TEST_F(SceneTest, CachedHierarchyStateFollowsMovesHidingAndReparenting) {
  Harness h;
  auto* top = SceneObject::Create("top");
  auto* mid = SceneObject::Create("mid", top);
  auto* leaf = SceneObject::Create("leaf", mid);
  auto* other = SceneObject::Create("other");
  leaf->transform().setLocalPosition({0, 0, 1});
  auto* counter = leaf->AddComponent<DerivedUpdateCounter>();
  // Reading the pose here gives any cached value a chance to go stale in the moves below.
  EXPECT_NEAR(leaf->transform().position().z, 1.f, 1e-5f);

  // A grandparent's move after the leaf's pose was asked for.
  top->transform().setPosition({5, 0, 0});
  EXPECT_NEAR(leaf->transform().position().x, 5.f, 1e-5f);
  mid->transform().setLocalScale({2, 2, 2});
  // The parent's scale of 2 doubles the leaf's local z of 1.
  EXPECT_NEAR(leaf->transform().position().z, 2.f, 1e-5f);

  h.RunFrames(1);
  EXPECT_EQ(counter->updates, 1);
  top->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  h.RunFrames(1);
  EXPECT_EQ(counter->updates, 1);

  // Out from under the hidden object: shown, and posed by the new parent.
  other->transform().setPosition({0, 3, 0});
  // `false` keeps the local values and lets the world pose change: mid sits at other's (0, 3, 0),
  // and the leaf at (0, 3, 2).
  mid->SetParent(other, false);
  EXPECT_TRUE(leaf->activeInHierarchy());
  EXPECT_NEAR(leaf->transform().position().y, 3.f, 1e-5f);
  h.RunFrames(1);
  EXPECT_EQ(counter->updates, 2);

  other->SetActive(false);
  // `true` keeps the world pose instead: under top at (5, 0, 0), mid's local position has to
  // become (-5, 3, 0).
  mid->SetParent(top, true);  // both parents hidden
  EXPECT_FALSE(leaf->activeInHierarchy());
  top->SetActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());
  EXPECT_NEAR(leaf->transform().position().y, 3.f, 1e-5f);  // world pose kept
  h.RunFrames(1);
  EXPECT_EQ(counter->updates, 3);
}

TEST_F(SceneTest, RandomIsSeededAndBounded) {
  // Each call runs its own engine, which is gone before the next one starts, so equal results can
  // only come from the seed.
  auto draw = [](std::uint64_t seed) {
    Engine::Config config;
    config.seed = seed;
    Harness h(config);
    std::vector<int> v;
    // The upper bound is exclusive, so the draws are 0 to 4.
    for (int i = 0; i < 200; ++i) v.push_back(Random::Range(0, 5));
    return v;
  };
  const auto a = draw(7), b = draw(7), c = draw(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (int x : a) {
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 5);
  }
  Harness h;
  // An empty range gives its lower bound.
  EXPECT_EQ(Random::Range(3, 3), 3);
}

TEST_F(SceneTest, OpenUrlAcceptsOnlyWebAddresses) {
  Harness h;
  std::vector<std::string> opened;
  // The opener is shared by the whole program and captures a local by reference, so it has to be
  // removed before this test returns.
  Application::SetUrlOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_TRUE(Application::OpenURL("https://example.org/a?b=c"));
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Application::OpenURL("javascript:alert(1)"));
  EXPECT_FALSE(Application::OpenURL("https://a.org/\n--x"));
  // One entry only: refused addresses never reach the opener.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a?b=c"}));
  Application::SetUrlOpener(nullptr);
}

}  // namespace
