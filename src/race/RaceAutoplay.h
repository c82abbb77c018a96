#pragma once
// The built-in driver of --autoplay in the race scene: once the countdown
// has handed over the car, the autopilot drives it round the track; on the
// finish pop-up it presses back-to-menu, or retry / next race when asked.
// With quitAfterRace it prints the race's result line (RaceResult) on
// standard output and ends the app at the finish.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class FinishRaceOption;

class RaceAutoplay : public Component, public KeepFirstInstance<RaceAutoplay> {
 public:
  // What --then may name: "stay" presses nothing.
  static constexpr const char* kThenChoices[] = {"menu", "retry", "next", "stay"};
  std::string then = "menu";
  bool quitAfterRace = false;
  bool drive = true;            // false: only the pop-up's buttons are pressed
  float skill = 1.f;            // share of the autopilot's target speeds (held back < 1)
  float reactionSeconds = 2.f;  // a player reads the pop-up before pressing

  void Awake() override;
  void Update() override;

  // The last result line (also what was printed).
  const std::string& lastReport() const { return report_; }
  int races() const { return races_; }

 private:
  void Drive();
  void OnFinish();

  Ref<FinishRaceOption> menu_;
  Ref<SceneObject> seenTrack_;
  Ref<SceneObject> timePath_;  // path the autopilot follows in a time trial
  Ref<SceneObject> driven_;    // vehicle object the autopilot sits on
  int seenResult_ = 0;
  float waited_ = 0.f;
  int races_ = 0;
  std::string report_;
  std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace tq
