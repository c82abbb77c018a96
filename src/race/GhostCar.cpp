/*
 * Loads a stored time trial and moves a see-through car model along its recorded poses. Begin
 * clears the last ghost, picks the replay file, turns each pose's frame into seconds after the
 * hand-over and builds the model. After that LateUpdate takes the time from the race clock, Place
 * blends the two poses around it, and WatchGaps compares the player's splits with the ghost's.
 * lap_ switches it all: while it is null, LateUpdate does nothing.
 */
#include "race/GhostCar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game_data/BestTimes.h"
#include "game_data/GameCounts.h"
#include "game_data/GameSettings.h"
#include "game_data/ModeRace.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/log/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/time/Time.h"
#include "platform/ui/UIText.h"
#include "race/RaceClock.h"
#include "race/ReplayLibrary.h"
#include "race/ReplayRecorder.h"
#include "services/WorldLeaderboard.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/Vehicle.h"

namespace tq {

namespace ghost_car {

constexpr Color kGhostAhead = Color::Hex(0x4fe07a);
constexpr Color kGhostBehind = Color::Hex(0xff6a5a);

// Game seconds after the replay's hand-over at which each of its poses was taken.
std::vector<double> PoseTimes(const Replay& r) {
  // Needs a replay with goFrame set and its poses in rising frame order, as `at` only moves
  // forward. With frames of 0.02 s and the hand-over at 1.0 s, a pose at frame 60 gets 1.2 - 1.0 =
  // 0.2; poses before the hand-over get negative times.
  std::vector<double> out;
  out.reserve(r.poses.size());
  const double go = r.GameTimeAt(*r.goFrame);
  // Frame times add up once, not once per pose.
  double t = 0.0;
  std::uint32_t at = 0;
  for (const ReplayPose& p : r.poses) {
    for (; at < p.frame && at < r.frames.size(); ++at)
      t += static_cast<double>(static_cast<float>(r.frames[at].frameTime * r.frames[at].timeScale));
    out.push_back(t - go);
  }
  return out;
}

}  // namespace ghost_car

using namespace ghost_car;

void GhostCar::Awake() { ClaimInstance(this, Survive::No); }

void GhostCar::OnDestroy() { Clear(); }

std::string GhostCar::FormatGap(std::int32_t ms) {
  const std::int32_t a = std::abs(ms);
  char buf[32];
  // The sign is written apart from the digits, because -420 / 1000 is 0 and would lose its minus.
  // -420 gives "-0.42", and 1259 gives "+1.25": hundredths are cut, not rounded.
  if (a >= 60000) return (ms < 0 ? "-" : "+") + BestTimes::Format(a);
  std::snprintf(buf, sizeof buf, "%c%d.%02d", ms < 0 ? '-' : '+', a / 1000, (a % 1000) / 10);
  return buf;
}

void GhostCar::Clear() {
  // The model is a child of the root and goes with it. Begin calls this before its checks, so each
  // early return there leaves no old ghost behind.
  if (SceneObject* r = root_.get()) Engine::Current().Destroy(r);
  root_ = Ref<SceneObject>();
  model_ = Ref<SceneObject>();
  lap_.reset();
  poseTimes_.clear();
  time_ = 0.0;
  gapLeft_ = 0.f;
  if (SceneObject* box = gapBox.get()) box->SetActive(false);
}

void GhostCar::Begin(std::int32_t mode, std::int32_t track, bool watching) {
  Clear();
  if (mode != ModeValue(ModeRace::Time) || watching || !GameSettings::ghost()) return;
  std::filesystem::path file = ReplayLibrary::BestPath(mode, track);
  std::error_code ec;
  // With a games server the player may race the world's time instead,
  // once its replay has been downloaded.
  const bool world =
      GameSettings::ghostSource() != GameSettings::GhostSource::OwnBest && !WorldLeaderboard::ServerUrl().empty();
  // The world's file replaces the own best only if it exists; otherwise the own best stays chosen.
  if (const auto worldFile = WorldLeaderboard::WorldGhostPath(track);
      world && !worldFile.empty() && std::filesystem::exists(worldFile, ec))
    file = worldFile;
  // Having no replay yet is normal and stays silent; only a file that is there but unusable is
  // logged.
  if (file.empty() || !std::filesystem::exists(file, ec)) return;
  std::string error;
  auto best = ReplayLibrary::LoadBest(file, mode, track, error);
  if (!best) {
    Log::Warning("Ghost: none on track " + std::to_string(track) + ": " + error);
    return;
  }
  if (best->poses.empty()) {
    Log::Warning("Ghost: none on track " + std::to_string(track) + ": its best replay holds no poses");
    return;
  }
  lap_ = std::make_shared<const Replay>(std::move(*best));
  poseTimes_ = PoseTimes(*lap_);
  finishTime_ = lap_->GameTimeAt(*lap_->finishFrame) - lap_->GameTimeAt(*lap_->goFrame);
  splitsSeen_ = 0;
  BuildCar(lap_->car);
  // Placed now at time 0, so it does not stand at the origin until the next LateUpdate.
  Place();
  Log::Info(std::string(file == ReplayLibrary::BestPath(mode, track) ? "Ghost: the best" : "Ghost: the world's") +
            " time trial of track " + std::to_string(track) + " (" + BestTimes::Format(lap_->raceMs) + ", car " +
            std::to_string(lap_->car) + ")");
}

// The car's model alone, taken from its template before anything in the
// template wakes: its body, ball, triggers and driving parts never exist.
void GhostCar::BuildCar(std::int32_t car) {
  Engine& e = Engine::Current();
  const std::string name = CarTemplateName(car);
  // Without a model root_ stays empty but lap_ is kept, so the gaps still show, only without a
  // car.
  if (car < 0 || car >= kCarCount || !e.HasTemplate(name)) return;
  Engine::BuildScope held;
  SceneObject* built = e.Instantiate(name);
  Vehicle* v = Vehicle::OfCar(built);
  SceneObject* model = v ? v->vehicleModel.get() : nullptr;
  if (!model) {
    if (built) e.DestroyImmediate(built);
    return;
  }
  modelOffset_ = model->transform().localPosition();
  SceneObject* root = SceneObject::Create("GhostCar");
  // The model has to change parents before the built car is destroyed, or it would be destroyed
  // with it.
  model->SetParent(root, false);
  e.DestroyImmediate(built);
  // Smoke, trails and streaks belong to a car that drives.
  for (auto* p : model->GetComponentsInChildren<ParticleSystem>(true)) e.DestroyImmediate(p);
  for (auto* t : model->GetComponentsInChildren<TrailRenderer>(true)) e.DestroyImmediate(t);
  for (auto* mr : model->GetComponentsInChildren<MeshRenderer>(true)) {
    for (auto& m : mr->materials) {
      // Each material is copied before it is changed: it may be shared, and fading it in place
      // would fade other users too.
      auto see = std::make_shared<Material>(*m);
      see->transparent = true;
      see->color.a *= opacity;
      m = std::move(see);
    }
    mr->castShadows = false;
    mr->receiveShadows = false;
  }
  root_ = Ref<SceneObject>(root);
  model_ = Ref<SceneObject>(model);
}

void GhostCar::Place() {
  SceneObject* root = root_.get();
  SceneObject* model = model_.get();
  if (!root || !model || !lap_) return;
  const auto& poses = lap_->poses;
  // The last pose taken at or before the ghost's time, and the one after.
  const auto after = std::upper_bound(poseTimes_.begin(), poseTimes_.end(), time_);
  // With poses at 0.0, 0.1 and 0.2 and a time of 0.15, b is 2, a is 1 and f is 0.5. Before the
  // first pose both are 0 and f is 1; past the last, b and f are clamped, so the car rests on the
  // final pose.
  const std::size_t b = std::min<std::size_t>(static_cast<std::size_t>(after - poseTimes_.begin()), poses.size() - 1);
  const std::size_t a = b > 0 ? b - 1 : 0;
  const double span = poseTimes_[b] - poseTimes_[a];
  const float f = span > 0.0 ? static_cast<float>(std::clamp((time_ - poseTimes_[a]) / span, 0.0, 1.0)) : 1.f;
  root->transform().setPosition(Lerp(poses[a].position, poses[b].position, f));
  model->transform().setLocalPosition(modelOffset_);
  // Only the model turns. Turning the root would swing the model's offset round with it.
  model->transform().setRotation(Slerp(poses[a].rotation, poses[b].rotation, f));
  root->SetActive(time_ <= finishTime_ + lingerSeconds);
}

void GhostCar::LateUpdate() {
  if (!lap_) return;
  // In step with the race clock; once the player is done, on by itself.
  if (const RaceClock* clock = RaceClock::Instance()) {
    // While the clock is neither running nor stopped, time_ keeps its value, so the ghost waits at
    // the start.
    if (clock->running()) time_ = clock->elapsed();
    else if (clock->stopped()) time_ += Time::deltaTime();
  }
  Place();
  WatchGaps();
  if (gapLeft_ > 0.f) {
    gapLeft_ -= Time::deltaTime();
    if (gapLeft_ <= 0.f)
      if (SceneObject* box = gapBox.get()) box->SetActive(false);
  }
}

void GhostCar::WatchGaps() {
  const ReplayRecorder* recorder = ReplayRecorder::Instance();
  // The player's checkpoint times as the recording takes them.
  const Replay* live = recorder ? recorder->current() : nullptr;
  if (!live) return;
  // The count goes on even where the ghost has no matching split. The difference is taken in 64
  // bits, so a player who is ahead gets a negative number.
  for (; splitsSeen_ < live->splits.size(); ++splitsSeen_)
    if (splitsSeen_ < lap_->splits.size())
      ShowGap(
          static_cast<std::int32_t>(static_cast<std::int64_t>(live->splits[splitsSeen_]) - lap_->splits[splitsSeen_]));
}

void GhostCar::ShowGap(std::int32_t ms) {
  if (UIText* t = gapText.get()) {
    t->text = FormatGap(ms);
    // A gap of exactly 0 has the colour of being ahead, though FormatGap writes it as "+0.00".
    t->color = ms <= 0 ? kGhostAhead : kGhostBehind;
  }
  if (SceneObject* box = gapBox.get()) box->SetActive(true);
  gapLeft_ = gapSeconds;
}

}  // namespace tq
