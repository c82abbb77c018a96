#pragma once
// Records every race of the race scene (race, time trial, free ride) from
// its build until its finish, or until it is left: what it started from
// (seeds, the engine's timeline, the tuning values in force), each frame's
// time and the controls the player's car took, the car's poses and its
// checkpoint times. A recording in which the car was handed over is kept in
// the replays folder when it ends (ReplayLibrary). Replays being watched
// are not recorded.
//
// StartRace tells it of each build (Begin), of the countdown's start and of
// the hand-over; the finish is the frame in which the race clock stops.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"
#include "race/RaceResult.h"
#include "race/Replay.h"

namespace tq {

class ReplayRecorder : public Component, public KeepFirstInstance<ReplayRecorder> {
 public:
  // Seconds of game time between two poses of the car.
  float poseInterval = 0.1f;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // A new build: ends the recording before it and starts one.
  void Begin(std::uint64_t raceSeed, const Engine::Timeline& start);
  void CountdownStarted();
  void HandedOver();
  // Ends the recording and keeps it.
  void End();

  bool recording() const { return static_cast<bool>(current_); }
  // The race being recorded (its checkpoint times grow as it goes), or null.
  const Replay* current() const { return current_.get(); }
  // The recording of the last race that finished in this scene, and its file.
  const Replay* lastFinished() const { return lastFinished_.get(); }
  const std::shared_ptr<const Replay>& lastFinishedShared() const { return lastFinished_; }
  const std::filesystem::path& lastFinishedFile() const { return lastFinishedFile_; }

 private:
  std::uint32_t FrameNow() const;
  ReplayFrame& Frame(std::uint32_t n);
  void Took(const VehicleControls& controls);
  void SamplePose(std::uint32_t n);
  void TakeSplits();
  void Finish(std::uint32_t n);

  std::unique_ptr<Replay> current_;
  std::shared_ptr<const Replay> lastFinished_;
  std::filesystem::path lastFinishedFile_;
  Ref<SceneObject> car_;
  RaceResult::Poses lastPoses_;  // of every car, after the latest frame
  double nextPose_ = 0.0;
  double gameTime_ = 0.0;  // since the build, as the frames add up
  std::uint32_t timedFrames_ = 0;
  // Where the recording stops (and is kept): the bounds of what a replay can be.
  double maxSeconds_ = 0.0;
  std::uint64_t maxFrames_ = 0;
};

}  // namespace tq
