#pragma once
// Plays a recorded race again in the race scene, exactly: the build starts
// from the recording's seed and clocks with its tuning values, every frame
// runs with the recorded frame time and time scale, and the player's car
// takes the recorded controls instead of the live ones. The race code runs
// as in any race; while a replay is watched its finish shows its outcome
// but pays, opens, counts and reports nothing.
//
// Shown at 0.25x to 4x speed or paused: a frame pacer runs as many recorded
// frames per display frame as the speed asks (drawing the last), or a view
// frame that only shows when none is due. Frames in which the race was
// paused, and the wait for the start interstitial, go by at once. After
// the last recorded frame the scene stands still (headless: runs on).
//
// The car's poses are checked against the recorded ones as it goes: a
// replay that no longer plays as it was recorded stops there with a
// message, instead of going on wrongly.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "race/Replay.h"

namespace tq {

class ReplayPlayer : public Component, public KeepFirstInstance<ReplayPlayer> {
 public:
  // The speeds offered, slowest first; kNormalSpeed indexes 1x.
  static constexpr float kSpeeds[] = {0.25f, 0.5f, 1.f, 2.f, 4.f};
  static constexpr int kNormalSpeed = 2;
  // The speed a replay starts at.
  static inline int startSpeed = kNormalSpeed;

  // The replay the next build of a race scene plays.
  static void Queue(std::shared_ptr<const Replay> replay);
  static bool queued();
  // A replay is being played in the race scene.
  static bool Watching();
  // What the finish would have paid had it been a race (it would also have
  // opened the next track): the replay's result line tells it.
  static void Withhold(std::int32_t coins);

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  bool RunsInViewFrames() const override { return false; }

  // The build: the queued replay when this scene (its car and mode) can
  // play it, with its tuning values in force; else null (logged).
  std::shared_ptr<const Replay> TakeQueued(std::int32_t car, std::int32_t mode);
  // After the build: the car takes the recorded controls.
  void Began();
  // The race is being rebuilt or left: playback ends.
  void Stop();

  const Replay* replay() const { return replay_.get(); }
  const std::shared_ptr<const Replay>& shared() const { return replay_; }
  bool playing() const { return replay_ && !over_; }
  // Recorded frames run since the build, and how many there are.
  std::uint32_t framesPlayed() const;
  std::uint32_t frameTotal() const { return replay_ ? static_cast<std::uint32_t>(replay_->frames.size()) : 0u; }
  // Game seconds of the race shown so far, and in all.
  double gameTime() const;
  double gameLength() const;
  bool diverged() const { return diverged_; }
  bool finishedAsRecorded() const { return finishedAsRecorded_; }

  int speedIndex = kNormalSpeed;
  bool paused = false;
  float speed() const { return kSpeeds[speedIndex]; }
  void Faster();
  void Slower();

  // For the pacer: the next recorded frame, with the time scale it ran at
  // set; false when none is left.
  bool NextFrame(double& frameTime);
  // Display seconds the next recorded frame takes up at 1x (0 for one that
  // goes by at once), or a negative number when none is left.
  double NextFrameCost() const;

 private:
  bool Supply(VehicleControls& out) const;
  void CheckPose(std::uint32_t n);
  void Finish(std::uint32_t n);
  void End();

  std::shared_ptr<const Replay> replay_;
  Ref<SceneObject> car_;
  std::size_t nextPose_ = 0;
  std::size_t nextFrame_ = 0;  // recorded frames handed to the engine
  double played_ = 0.0;        // their game time
  bool over_ = false;
  bool diverged_ = false;
  bool finishedAsRecorded_ = false;
};

}  // namespace tq
