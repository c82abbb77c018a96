/*
 * Plays a recorded race by handing the engine its frames in order and feeding the car the controls
 * stored for each. Queue parks a replay in a static slot; the build takes it with TakeQueued and,
 * once the cars exist, calls Began, which hooks the car and installs ReplayPacer. The pacer then
 * draws frames through NextFrame, while Supply answers for the controls and LateUpdate checks
 * poses and the finish. Those two number frames by the engine's frame count less the recording's
 * start, so that count must be restored before the race runs.
 */
#include "race/ReplayPlayer.h"

#include <algorithm>
#include <cstring>

#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/ModeRace.h"
#include "game_data/TuningValues.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "race/RaceClock.h"
#include "race/RaceResult.h"
#include "race/TrackManager.h"
#include "vehicle/CarTemplates.h"

namespace tq {

namespace replay_playing {

std::shared_ptr<const Replay>& QueuedReplay() {
  static std::shared_ptr<const Replay> r;
  return r;
}

struct Withheld {
  std::int32_t coins = 0;
  bool lock = false;
};
// Withhold adds to this and Finish reads it; TakeQueued clears it, so one replay's coins do not
// reach the next one's result.
Withheld& WithheldNow() {
  static Withheld w;
  return w;
}

// At most this many recorded frames per display frame: those that take up
// display time, and those that go by at once.
constexpr int kMaxTimedFrames = 16;
// Frames beyond either limit stay unplayed and are looked at again at the next Pace, so one call
// runs at most 616.
constexpr int kMaxInstantFrames = 600;

class ReplayPacer : public Engine::FramePacer {
 public:
  explicit ReplayPacer(ReplayPlayer* p) : player_(p) {}

  void Pace(Engine& engine, double wall) override {
    ReplayPlayer* p = player_.get();
    if (!p || !p->playing()) {
      // Done: a headless run goes on as usual, a window holds the scene still.
      if (p && p->replay() && !engine.config().headless) {
        engine.ViewFrame(wall);
        return;
      }
      // Takes off only this pacer, not one set since. No member is read afterwards, as the engine
      // may have held the last pointer to it.
      if (engine.pacer().get() == this) engine.SetPacer(nullptr);
      Time::setTimeScale(1.f);
      engine.Frame(wall);
      return;
    }
    double frameTime = 0.0;
    if (engine.config().headless) {
      engine.Frame(p->NextFrame(frameTime) ? frameTime : wall);
      return;
    }
    if (p->paused) {
      // Dropped so that time saved up before the pause does not play at once on resuming.
      budget_ = 0.0;
      engine.ViewFrame(wall);
      return;
    }
    // Up to a few display frames of lag are made up; a long stall is not.
    budget_ = std::min(budget_ + wall * p->speed(), 0.25);
    // With 0.02 s of wall time at 2x and nothing left over, the budget is 0.04 s; of recorded
    // frames of 0.015 s two are due and 0.01 s is kept for the next call.
    double budget = budget_;
    int timed = 0, instant = 0;
    std::vector<double> due;
    // Only looks ahead and takes nothing, so that the loop below knows which frame is the last to
    // run.
    for (double cost = p->NextFrameCost(); cost >= 0.0; cost = PeekAfter(p, due.size())) {
      if (cost == 0.0) {
        if (++instant > kMaxInstantFrames) break;
      } else {
        if (cost > budget || timed >= kMaxTimedFrames) break;
        budget -= cost;
        ++timed;
      }
      due.push_back(cost);
    }
    if (due.empty()) {
      engine.ViewFrame(wall);
      return;
    }
    budget_ = budget;
    for (std::size_t i = 0; i < due.size(); ++i) {
      if (!p->NextFrame(frameTime)) break;
      engine.Frame(frameTime, i + 1 == due.size());
      // The frame just run may have destroyed the player or ended the playback, so both are looked
      // up afresh.
      p = player_.get();
      if (!p || !p->playing()) break;
    }
  }

 private:
  // The cost of the frame `ahead` frames after the next one.
  static double PeekAfter(const ReplayPlayer* p, std::size_t ahead) {
    const Replay* r = p->replay();
    const std::size_t i = p->framesPlayed() + ahead;
    if (!r || i >= r->frames.size()) return -1.0;
    // Frame numbers start at 1 and indexes at 0: with countdownFrame 5, indexes 0 to 3 cost
    // nothing. The rule has to stay the same as NextFrameCost's.
    return r->frames[i].timeScale == 0.f || i + 1 < r->countdownFrame ? 0.0 : r->frames[i].frameTime;
  }

  Ref<ReplayPlayer> player_;
  double budget_ = 0.0;
};

}  // namespace replay_playing

using namespace replay_playing;

void ReplayPlayer::Queue(std::shared_ptr<const Replay> replay) { QueuedReplay() = std::move(replay); }

bool ReplayPlayer::queued() { return static_cast<bool>(QueuedReplay()); }

bool ReplayPlayer::Watching() {
  const ReplayPlayer* p = Instance();
  // Stays true after the last frame or a divergence, until End drops the replay.
  return p && p->replay_;
}

void ReplayPlayer::Withhold(std::int32_t coins) {
  WithheldNow().coins = GlobalCash::AddClamped(WithheldNow().coins, coins);
  WithheldNow().lock = true;
}

void ReplayPlayer::Awake() { ClaimInstance(this, Survive::No); }

void ReplayPlayer::OnDestroy() { End(); }

// Empties the queue whatever comes of it, so a refused replay is not tried again at the next
// build, and ends any earlier playback even when nothing is queued.
std::shared_ptr<const Replay> ReplayPlayer::TakeQueued(std::int32_t car, std::int32_t mode) {
  std::shared_ptr<const Replay> r = std::move(QueuedReplay());
  QueuedReplay().reset();
  End();
  if (!r) return nullptr;
  if (r->car != car || r->mode != mode) {
    Log::Error("Replay not played: it was recorded with car " + std::to_string(r->car) + " in " +
               ModeName(static_cast<ModeRace>(r->mode)) + " mode, this race is car " + std::to_string(car) + " in " +
               ModeName(static_cast<ModeRace>(mode)) + " mode");
    return nullptr;
  }
  // The track is taken from the replay, not compared; StartRace reads actualTrack after this call.
  if (DataManager* data = DataManager::Instance()) data->actualTrack = r->track;
  TuningValues::SetReplayValues(r->tuning);
  replay_ = r;
  // Cleared here and not in End, so the outcome can still be read after playback ends.
  over_ = diverged_ = finishedAsRecorded_ = false;
  nextPose_ = nextFrame_ = 0;
  played_ = 0.0;
  paused = false;
  speedIndex = startSpeed;
  WithheldNow() = {};
  Log::Info("Replay: track " + std::to_string(r->track) + ", car " + std::to_string(r->car) + ", " +
            ModeName(static_cast<ModeRace>(r->mode)) + " mode, " + std::to_string(r->frames.size()) + " frames");
  return r;
}

void ReplayPlayer::Began() {
  if (!replay_) return;
  const TrackManager* tracks = TrackManager::Instance();
  car_ = tracks ? tracks->car : Ref<SceneObject>();
  if (Vehicle* v = Vehicle::OfCar(car_.get())) {
    Ref<ReplayPlayer> self(this);
    v->replayControls = [self](VehicleControls& c) {
      const ReplayPlayer* p = self.get();
      return p && p->Supply(c);
    };
  }
  if (replay_->mode == ModeValue(ModeRace::Race) && tracks) {
    // The generator drew the same two opponents, or this is not the race recorded.
    const auto drawn = [](const SceneObject* o) { return o ? o->name() : std::string(); };
    if (drawn(tracks->op01.get()) != OpponentTemplateName(replay_->opponents[0]) ||
        drawn(tracks->op02.get()) != OpponentTemplateName(replay_->opponents[1])) {
      Log::Error("Replay: other opponents were drawn than in its recording; it is not played");
      diverged_ = over_ = true;
      if (Engine::Current().config().headless) {
        Application::SetExitCode(1);
        Application::Quit();
      }
    }
  }
  // Set for a refused replay too: as playing() is false, the pacer then holds a window still
  // instead of letting the race run.
  Engine::Current().SetPacer(std::make_shared<ReplayPacer>(this));
}

void ReplayPlayer::Stop() { End(); }

void ReplayPlayer::End() {
  if (!replay_) return;
  if (Vehicle* v = Vehicle::OfCar(car_.get())) v->replayControls = nullptr;
  car_ = Ref<SceneObject>();
  replay_.reset();
  over_ = true;
  TuningValues::ClearReplayValues();
  Time::setTimeScale(1.f);
}

std::uint32_t ReplayPlayer::framesPlayed() const { return static_cast<std::uint32_t>(nextFrame_); }

double ReplayPlayer::gameTime() const { return played_; }

double ReplayPlayer::gameLength() const { return replay_ ? replay_->GameTimeAt(frameTotal()) : 0.0; }

void ReplayPlayer::Faster() { speedIndex = std::min(speedIndex + 1, static_cast<int>(std::size(kSpeeds)) - 1); }

void ReplayPlayer::Slower() { speedIndex = std::max(speedIndex - 1, 0); }

bool ReplayPlayer::NextFrame(double& frameTime) {
  if (!playing() || nextFrame_ >= replay_->frames.size()) return false;
  const ReplayFrame& f = replay_->frames[nextFrame_++];
  Time::setTimeScale(f.timeScale);
  frameTime = f.frameTime;
  played_ += static_cast<double>(static_cast<float>(f.frameTime * f.timeScale));
  return true;
}

double ReplayPlayer::NextFrameCost() const {
  if (!playing() || nextFrame_ >= replay_->frames.size()) return -1.0;
  const ReplayFrame& f = replay_->frames[nextFrame_];
  // Frames the race stood paused in, and the wait for the start
  // interstitial, show nothing worth watching.
  return f.timeScale == 0.f || nextFrame_ + 1 < replay_->countdownFrame ? 0.0 : f.frameTime;
}

// Frame n has its controls at index n - 1. Outside the recording, or once it is over, out is left
// at its defaults and the answer is still true.
bool ReplayPlayer::Supply(VehicleControls& out) const {
  out = {};
  if (!replay_) return true;
  const std::int64_t n = Time::frameCount() - replay_->start.frameCount;
  if (!over_ && n >= 1 && n <= static_cast<std::int64_t>(replay_->frames.size()))
    out = replay_->frames[static_cast<std::size_t>(n - 1)].controls;
  return true;
}

void ReplayPlayer::LateUpdate() {
  if (!playing()) return;
  const std::int64_t now = Time::frameCount() - replay_->start.frameCount;
  if (now < 1) return;
  const auto n = static_cast<std::uint32_t>(now);
  CheckPose(n);
  if (over_) return;
  if (replay_->finishFrame && n == *replay_->finishFrame) {
    Finish(n);
    return;
  }
  if (n >= replay_->frames.size()) {
    Log::Info("Replay poses: " + RaceResult::PosesNow());
    Log::Info("Replay: end of the recording");
    over_ = true;
    // Nothing is left to show a headless run.
    if (Engine::Current().config().headless) Application::Quit();
  }
}

void ReplayPlayer::CheckPose(std::uint32_t n) {
  const auto& poses = replay_->poses;
  while (nextPose_ < poses.size() && poses[nextPose_].frame < n) ++nextPose_;
  if (nextPose_ >= poses.size() || poses[nextPose_].frame != n) return;
  const Vehicle* v = Vehicle::OfCar(car_.get());
  if (!v) return;
  const Vec3 at = v->transform().position();
  const Vec3& was = poses[nextPose_].position;
  ++nextPose_;
  // Compared bit for bit, without tolerance: a car off by the last digit counts as having left the
  // path. Rotation is not compared.
  if (std::memcmp(&at, &was, sizeof(Vec3)) == 0) return;
  Log::Error("Replay: at " + std::to_string(played_) +
             " s the car left the path it was recorded on; this version of the game does not play it as it was "
             "recorded, so it stops here");
  diverged_ = over_ = true;
  if (Engine::Current().config().headless) {
    Application::SetExitCode(1);
    Application::Quit();
  }
}

void ReplayPlayer::Finish(std::uint32_t n) {
  over_ = n >= replay_->frames.size();
  RaceResult result = RaceResult::Read(replay_->coinsBefore);
  // The purse itself was not paid into, so the sum is worked out: 100 coins before and 50 withheld
  // give 150, short of the clamp.
  result.coinsAfter = GlobalCash::AddClamped(replay_->coinsBefore, WithheldNow().coins);
  if (result.won && WithheldNow().lock) result.lockValue = 1;
  const std::string line = result.ToJson();
  if (over_) Log::Info("Replay poses: " + RaceResult::PosesNow());
  // Any difference in the text counts. A mismatch is logged and sets the exit code but leaves
  // over_ alone, so frames still left play on.
  finishedAsRecorded_ = line == replay_->result;
  if (finishedAsRecorded_) Log::Info("Replay: finished as recorded: " + line);
  else {
    Log::Error("Replay: finished otherwise than recorded: " + line + " against " + replay_->result);
    Application::SetExitCode(1);
  }
  RaceResult::Publish(line);
}

}  // namespace tq
