/*
 * Builds a Replay while a race runs: Begin copies what the race starts from and hooks the car's
 * controls, LateUpdate completes each frame with its time, poses and splits, and End hands the
 * result to ReplayLibrary, by way of Finish when the race clock has stopped. Everything hangs on
 * current_, which is null while nothing is recorded. Frames are numbered from the engine's frame
 * count at the start, so frame 1 sits at index 0. Begin has to follow the building of the cars, as
 * it reads them from TrackManager.
 */
#include "race/ReplayRecorder.h"

#include <ctime>

#include "game_data/BestTimes.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/ModeRace.h"
#include "game_data/StoreKeys.h"
#include "game_data/TuningValues.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "race/RaceClock.h"
#include "race/RaceResult.h"
#include "race/ReplayBounds.h"
#include "race/ReplayLibrary.h"
#include "race/TrackManager.h"
#include "services/WorldLeaderboard.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"

namespace tq {

namespace replay_recording {

std::int32_t OpponentIndex(const SceneObject* o) {
  if (!o) return -1;
  for (int i = 0; i < kOpponentCount; ++i)
    if (o->name() == OpponentTemplateName(i)) return i;
  return -1;
}

}  // namespace replay_recording

using namespace replay_recording;

void ReplayRecorder::Awake() { ClaimInstance(this, Survive::No); }

void ReplayRecorder::OnDestroy() { End(); }

void ReplayRecorder::Begin(std::uint64_t raceSeed, const Engine::Timeline& start) {
  End();
  const TrackManager* tracks = TrackManager::Instance();
  const DataManager* data = DataManager::Instance();
  if (!tracks || !data) return;
  auto r = std::make_unique<Replay>();
  r->fingerprint = ReplayLibrary::Fingerprint(data->actualTrack);
  r->gameVersion = TQ_VERSION;
  r->recordedAt = static_cast<std::int64_t>(std::time(nullptr));
  r->launchSeed = Engine::Current().config().seed;
  r->raceSeed = raceSeed;
  r->mode = data->actualMode;
  r->track = data->actualTrack;
  r->car = data->actualCar;
  r->opponents[0] = OpponentIndex(tracks->op01.get());
  r->opponents[1] = OpponentIndex(tracks->op02.get());
  r->start = start;
  if (const GlobalCash* cash = DataManager::Cash()) r->coinsBefore = cash->getCash();
  // The lock read is the next track's: on track 3 it is entry 4. For a free ride none is read.
  if (r->mode != ModeValue(ModeRace::Free))
    r->lockBefore =
        (r->mode == ModeValue(ModeRace::Race) ? store_keys::kTrackRaceLock : store_keys::kTrackTimeLock)[r->track + 1]
            .Get();
  for (const TuningValues::Entry& e : TuningValues::Table())
    if (e.kind != TuningValues::Kind::Text) r->tuning.emplace_back(e.key, TuningValues::GetInt(TuningKey(e.key)));
  // Works on the copied tuning values, so it has to follow the loop above.
  const std::int32_t limit = ReplayBounds::TimeLimit(r->track, r->tuning);
  maxSeconds_ = ReplayBounds::MaxGameSeconds(r->mode, limit);
  maxFrames_ = ReplayBounds::MaxFrames(r->mode, limit);
  current_ = std::move(r);
  car_ = tracks->car;
  nextPose_ = 0.0;
  gameTime_ = 0.0;
  timedFrames_ = 0;
  if (Vehicle* v = Vehicle::OfCar(car_.get())) {
    Ref<ReplayRecorder> self(this);
    v->onControls = [self](const VehicleControls& c) {
      if (ReplayRecorder* rec = self.get()) rec->Took(c);
    };
  }
}

std::uint32_t ReplayRecorder::FrameNow() const {
  const std::int64_t n = Time::frameCount() - current_->start.frameCount;
  return n > 0 ? static_cast<std::uint32_t>(n) : 0u;
}

// n must be at least 1. Missing frames are filled with the current clock and default controls:
// with 7 stored and n 9, frames 8 and 9 are added.
ReplayFrame& ReplayRecorder::Frame(std::uint32_t n) {
  std::vector<ReplayFrame>& frames = current_->frames;
  const Clock& c = Engine::Current().clock();
  while (frames.size() < n) frames.push_back({c.frameTime, c.frameTimeScale, {}});
  return frames[n - 1];
}

void ReplayRecorder::Took(const VehicleControls& controls) {
  if (!current_ || current_->finished()) return;
  if (const std::uint32_t n = FrameNow()) Frame(n).controls = controls;
}

// Gives 0 when the countdown starts in the frame of the build; StartRace then starts a replay's
// countdown without waiting. A later call overwrites the value, unlike in HandedOver, which keeps
// the first.
void ReplayRecorder::CountdownStarted() {
  if (current_) current_->countdownFrame = FrameNow();
}

void ReplayRecorder::HandedOver() {
  if (current_ && !current_->goFrame) current_->goFrame = FrameNow();
}

void ReplayRecorder::LateUpdate() {
  if (!current_) return;
  const std::uint32_t n = FrameNow();
  if (n == 0) return;
  // Makes the entry even when the car took no controls this frame.
  Frame(n);
  // Game time as the engine adds it up, frame by frame.
  for (; timedFrames_ < n; ++timedFrames_) {
    const ReplayFrame& f = current_->frames[timedFrames_];
    gameTime_ += static_cast<double>(static_cast<float>(f.frameTime * f.timeScale));
  }
  if (gameTime_ >= nextPose_) {
    SamplePose(n);
    // Counted from now, not from the last due time: with 0.03 s frames the first pose falls at
    // 0.03 s and the next, due at 0.13 s, at 0.15 s.
    nextPose_ = gameTime_ + poseInterval;
  }
  if (current_->goFrame) TakeSplits();
  // Kept each frame because End logs them when the cars may already be gone, as in OnDestroy.
  lastPoses_ = RaceResult::CarPosesNow();
  const RaceClock* clock = RaceClock::Instance();
  if (current_->goFrame && clock && clock->stopped()) {
    Finish(n);
    return;
  }
  if (gameTime_ > maxSeconds_ || n >= maxFrames_) {
    Log::Info("Replay: a race longer than " + std::to_string(static_cast<int>(maxSeconds_)) + " s or " +
              std::to_string(maxFrames_) + " frames is kept up to there");
    End();
  }
}

void ReplayRecorder::SamplePose(std::uint32_t n) {
  SceneObject* car = car_.get();
  Vehicle* v = Vehicle::OfCar(car);
  if (!v || !v->vehicleModel) return;
  ReplayPose p;
  p.frame = n;
  p.position = v->transform().position();
  p.rotation = v->vehicleModel->transform().rotation();
  current_->poses.push_back(p);
}

void ReplayRecorder::TakeSplits() {
  const TrackProgress* progress = TrackProgress::Of(car_.get());
  const TrackRoute* route = progress ? progress->route() : nullptr;
  const RaceClock* clock = RaceClock::Instance();
  if (!route || route->checkpoints.empty() || !clock || progress->bestProgress() <= 0.f) return;
  const auto perLap = static_cast<std::int64_t>(route->checkpoints.size());
  // With 8 checkpoints a lap, 2 laps done and lastCheckpoint 3, 2 * 8 + 3 + 1 = 20 have been
  // passed. Those passed within one frame share its time.
  const std::int64_t passed = progress->lapsCompleted() * perLap + progress->lastCheckpoint() + 1;
  const auto ms = static_cast<std::uint32_t>(BestTimes::ToMilliseconds(clock->elapsed()));
  const auto most = static_cast<std::int64_t>(ReplayBounds::kMaxSplits);
  while (static_cast<std::int64_t>(current_->splits.size()) < std::min(passed, most)) current_->splits.push_back(ms);
}

void ReplayRecorder::Finish(std::uint32_t n) {
  Replay& r = *current_;
  r.finishFrame = n;
  const RaceResult result = RaceResult::Read(r.coinsBefore);
  r.won = result.won;
  r.raceMs = BestTimes::ToMilliseconds(result.raceTime);
  r.result = result.ToJson();
  // Gives the finish frame a pose, so that ReplayPlayer checks the car there too, but not a second
  // one.
  if (r.poses.empty() || r.poses.back().frame != n) SamplePose(n);
  RaceResult::Publish(r.result);
  End();
}

void ReplayRecorder::End() {
  if (!current_) return;
  std::unique_ptr<Replay> r = std::move(current_);
  Log::Info("Race poses: " + lastPoses_.ToString());
  if (Vehicle* v = Vehicle::OfCar(car_.get())) v->onControls = nullptr;
  car_ = Ref<SceneObject>();
  // A race left before the car was handed over holds nothing to watch.
  if (!r->goFrame) return;
  const std::filesystem::path file = ReplayLibrary::Save(*r);
  if (r->won && r->finished())
    if (WorldLeaderboard* world = WorldLeaderboard::Instance()) world->OfferWin(*r);
  // An unfinished race leaves the last finished one in place. Save and OfferWin come first, as r
  // is empty after the move.
  if (r->finished()) {
    lastFinished_ = std::shared_ptr<const Replay>(std::move(r));
    lastFinishedFile_ = file;
  }
}

}  // namespace tq
