/*
 * Captures the outcome of a race from the running scene, writes it as one JSON line, and snapshots
 * the cars' poses as text. Read gathers its fields from the data manager, the finish pop-up, the
 * cash and the clock, so it has to run after the finish has updated them; ToJson then formats just
 * what was gathered. The latest published line sits in one process-wide slot beside a serial,
 * which lets a reader notice a new line even when its text equals the last one.
 */
#include "race/RaceResult.h"

#include <cstdio>
#include <cstdlib>

#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/ModeRace.h"
#include "game_data/StoreKeys.h"
#include "platform/app/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UIText.h"
#include "race/FinishRaceOption.h"
#include "race/RaceClock.h"
#include "race/TrackManager.h"

namespace tq {

namespace {

// Puts a backslash before each quote and backslash so the headline can't end its JSON string
// early; other bytes pass through unchanged.
std::string JsonEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

struct PublishedResult {
  std::string line;
  int serial = 0;
};

// A function-local static, built at the first call whichever accessor makes it; before a publish
// the line is empty and the serial 0.
PublishedResult& Latest() {
  static PublishedResult p;
  return p;
}

}  // namespace

void RaceResult::Publish(const std::string& line) {
  Latest().line = line;
  ++Latest().serial;
}

const std::string& RaceResult::published() { return Latest().line; }
int RaceResult::publishedSerial() { return Latest().serial; }

// The order is player, first opponent, second opponent, but an absent car leaves no gap: without
// op01, op02 lands at index 1. Two snapshots therefore compare row by row only if the same cars
// exist in both.
RaceResult::Poses RaceResult::CarPosesNow() {
  Poses out;
  const TrackManager* tm = TrackManager::Instance();
  if (!tm) return out;
  for (SceneObject* o : {tm->car.get(), tm->op01.get(), tm->op02.get()}) {
    if (!o) continue;
    // A player's car moves its vehicle object (child 0), an opponent its root.
    const SceneObject* moving = o == tm->car.get() && o->childCount() > 0 ? o->GetChild(0) : o;
    const Vec3 p = moving->transform().position();
    const Quat q = moving->transform().rotation();
    float* v = out.values[out.cars++];
    for (const float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) *v++ = f;
  }
  return out;
}

std::string RaceResult::Poses::ToString() const {
  std::string out;
  for (int i = 0; i < cars; ++i) {
    const float* v = values[i];
    char buf[256];
    // A float widens to double without loss and %a prints it without decimal rounding, so the text
    // keeps the exact value.
    std::snprintf(buf, sizeof buf, "%s%a %a %a %a %a %a %a", out.empty() ? "" : "; ", static_cast<double>(v[0]),
                  static_cast<double>(v[1]), static_cast<double>(v[2]), static_cast<double>(v[3]),
                  static_cast<double>(v[4]), static_cast<double>(v[5]), static_cast<double>(v[6]));
    out += buf;
  }
  return out;
}

RaceResult RaceResult::Read(std::int32_t coinsBefore) {
  RaceResult r;
  if (const DataManager* data = DataManager::Instance()) {
    r.mode = data->actualMode;
    r.track = data->actualTrack;
    r.car = data->actualCar;
  }
  if (const FinishRaceOption* option = Engine::Current().FindObjectOfType<FinishRaceOption>(true))
    if (SceneObject* popUp = option->FinishUI.get())
      if (SceneObject* pos = popUp->FindDescendant("PosDisplay"))
        if (auto* t = pos->GetComponent<UIText>()) r.headline = t->text;
  if (r.mode == ModeValue(ModeRace::Race)) {
    const std::string prefix = "Position: ";
    // The prefix must match the label RaceMode writes. "Position: 2" is parsed from its eleventh
    // character and gives 2; any other headline leaves the position at 0, which counts as not won.
    if (r.headline.rfind(prefix, 0) == 0) r.position = std::atoi(r.headline.c_str() + prefix.size());
    r.won = r.position == 1;
  } else {
    // Outside race mode the win is told by the exact headline, so this text has to change together
    // with the one the pop-up shows.
    r.won = r.headline == "¡Congrats!";
  }
  r.coinsBefore = coinsBefore;
  const GlobalCash* cash = DataManager::Cash();
  r.coinsAfter = cash ? cash->getCash() : 0;
  // The lock is looked up only for a win; otherwise the key stays empty and ToJson writes null for
  // it.
  if (r.won) {
    const StoreKey lock =
        (r.mode == ModeValue(ModeRace::Race) ? store_keys::kTrackRaceLock : store_keys::kTrackTimeLock)[r.track + 1];
    r.lockKey = lock.name;
    r.lockValue = lock.Get();
  }
  if (const RaceClock* clock = RaceClock::Instance()) r.raceTime = clock->elapsed();
  r.frames = Time::frameCount();
  return r;
}

std::string RaceResult::ToJson() const {
  char buf[1024];
  // The position field brings its own comma, so it can drop out whole in other modes. The strings
  // built in the arguments live until the full call ends, which keeps their c_str() pointers
  // valid.
  std::snprintf(buf, sizeof buf,
                "{\"mode\":\"%s\",\"track\":%d,\"car\":%d,%s\"won\":%s,\"headline\":\"%s\",\"coins_before\":%d,"
                "\"coins_after\":%d,\"lock_key\":%s,\"lock_value\":%d,\"race_time\":%.3f,\"frames\":%lld}",
                ModeName(static_cast<ModeRace>(mode)), track, car,
                mode == ModeValue(ModeRace::Race) ? ("\"position\":" + std::to_string(position) + ",").c_str() : "",
                won ? "true" : "false", JsonEscaped(headline).c_str(), coinsBefore, coinsAfter,
                won ? ("\"" + lockKey + "\"").c_str() : "null", lockValue, raceTime, static_cast<long long>(frames));
  return buf;
}

std::string RaceResult::WithSimSpeed(std::string line, double simPerWall) {
  // The empty test must come first, since back() on an empty string is undefined. A line that does
  // not end in a brace is returned as it came.
  if (line.empty() || line.back() != '}') return line;
  char tail[48];
  std::snprintf(tail, sizeof tail, ",\"sim_per_wall\":%.1f}", simPerWall);
  // The closing brace is replaced by the tail, which brings a new one: {"a":1} with 12.34 becomes
  // {"a":1,"sim_per_wall":12.3}.
  line.pop_back();
  return line + tail;
}

}  // namespace tq
