/*
 * Keeps replays as files in one folder under the data directory: a limited run of recent ones
 * named by their recording time, and one best win for each mode and track. Saving writes the
 * recent file first, then prunes old ones, then compares a win with the stored best. Loading
 * decodes a file and refuses it unless its fingerprint equals one computed now from the version,
 * engine settings, track, cars and opponents. Without an engine or data directory the folder path
 * is empty, and saving and looking up files do nothing.
 */
#include "race/ReplayLibrary.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "game_data/GameCounts.h"
#include "game_data/ModeRace.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "vehicle/AICar.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/OpponentPace.h"
#include "vehicle/Vehicle.h"
#include "world/TrackData.h"
#include "world/TrackLibrary.h"

namespace fs = std::filesystem;

namespace tq {

namespace replay_library {

// Writing, listing and clearing up all recognise files by this ending, so changing it hides the
// files already saved.
constexpr const char* kExtension = ".tqreplay";

// FNV-1a: xor first, then multiply, wrapping at 64 bits. The order of the text counts, and passing
// an earlier result as h continues that hash.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t h = 0xcbf29ce484222325ull) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Exact text of a float (hexadecimal), so that any change shows.
void Put(std::string& out, float f) {
  char buf[40];
  // The space at the end keeps neighbouring numbers apart. Two floats that differ in their last
  // bit give different text, which a short decimal form might not.
  std::snprintf(buf, sizeof buf, "%a ", static_cast<double>(f));
  out += buf;
}
void Put(std::string& out, const Vec3& v) {
  Put(out, v.x);
  Put(out, v.y);
  Put(out, v.z);
}
void Put(std::string& out, const Quat& q) {
  Put(out, q.x);
  Put(out, q.y);
  Put(out, q.z);
  Put(out, q.w);
}

// What the physics reads of a template: its objects' layout and the numbers
// of every body, collider, car and driver on them.
void Describe(const SceneObject& o, std::string& out) {
  // The text is only ever hashed, so its order and form matter: any change here changes every
  // fingerprint and refuses the replays saved before it.
  out += o.name() + "|" + o.tag() + "|" + std::to_string(o.layer()) + "|";
  Put(out, o.transform().localPosition());
  Put(out, o.transform().localRotation());
  Put(out, o.transform().localScale());
  for (const auto& comp : o.components()) {
    const Component* c = comp.get();
    // Components of other kinds add nothing to the text. One that comes to affect the simulation
    // needs a branch of its own here, or a change in it would go unnoticed.
    if (const auto* v = dynamic_cast<const Vehicle*>(c)) {
      out += "vehicle ";
      for (float f : {v->acceleration, v->steering, v->jumpForce, v->gravity, v->drift}) Put(out, f);
      out += std::to_string(v->steerInAir) + std::to_string(v->motorcycleTilt) + std::to_string(v->controllable);
    } else if (const auto* rb = dynamic_cast<const Rigidbody*>(c)) {
      out += "body ";
      for (float f : {rb->mass(), rb->drag, rb->angularDrag}) Put(out, f);
      out += std::to_string(rb->useGravity) + std::to_string(rb->isKinematic()) + std::to_string(rb->constraints()) +
             std::to_string(static_cast<int>(rb->interpolation));
    } else if (const auto* col = dynamic_cast<const Collider*>(c)) {
      out += "collider " + std::to_string(static_cast<int>(col->type())) + std::to_string(col->isTrigger());
      Put(out, col->friction());
      Put(out, col->bounciness());
      // Only spheres and boxes add their dimensions; other colliders are described by type,
      // trigger flag, friction and bounciness.
      if (const auto* s = dynamic_cast<const SphereCollider*>(c)) {
        Put(out, s->radius());
        Put(out, s->center());
      } else if (const auto* b = dynamic_cast<const BoxCollider*>(c)) {
        Put(out, b->size());
        Put(out, b->center());
      }
    } else if (const auto* ai = dynamic_cast<const AICar*>(c)) {
      out += "driver ";
      Put(out, ai->MoveSpeed);
      Put(out, ai->TurnSpeed);
    }
  }
  // The braces record the nesting: B inside A reads A{B{}}, while B beside A reads A{}B{}.
  out += "{";
  for (const auto& child : o.children()) Describe(*child, out);
  out += "}";
}

// A template built and dropped before anything in it wakes: nothing of it
// ever reaches the physics world or the frame.
void DescribeTemplate(const std::string& name, std::string& out) {
  // A missing engine or template leaves a mark in the text instead of failing, so the fingerprint
  // then differs from one made with the template present.
  Engine* e = Engine::CurrentOrNull();
  if (!e || !e->HasTemplate(name)) {
    out += name + " missing;";
    return;
  }
  // Held until the function returns, so the objects are also destroyed inside the scope.
  Engine::BuildScope held;
  SceneObject* root = e->Instantiate(name);
  if (!root) return;
  Describe(*root, out);
  e->DestroyImmediate(root);
}

// The stamp is in UTC, so neither time zone nor daylight saving changes the order of names. A
// recordedAt of 75 gives the time part 000115. OrderOf reads these names back by position, so the
// two must change together.
std::string NewRecentName(const Replay& r, const fs::path& folder) {
  const std::time_t t = static_cast<std::time_t>(r.recordedAt);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  char base[96];
  std::snprintf(base, sizeof base, "%s-%s-track%02d-car%d", stamp, ModeName(static_cast<ModeRace>(r.mode)), r.track,
                r.car);
  std::string name = std::string(base) + kExtension;
  // The first file of a second has no number and the next gets "-2", which agrees with the default
  // n of 1 in RecentOrder.
  for (int n = 2; fs::exists(folder / name) && n < 1000; ++n)
    name = std::string(base) + "-" + std::to_string(n) + kExtension;
  return name;
}

// Where a recent file stands among the others: its recorded time (the
// name's stamp), then its number within that second. Not the file's
// modification time, which a stepped clock or a copy can put anywhere.
struct RecentOrder {
  // Digits of fixed width with the year first, so comparing the text compares the times. An empty
  // stamp sorts before all others and counts as oldest.
  std::string stamp;  // "YYYYMMDD-HHMMSS", empty for a name of another shape
  // Compared as a number, so "-10" comes after "-2", which it would not as text.
  int n = 1;          // "-2", "-3" ... of two in one second
  bool operator<(const RecentOrder& o) const { return stamp != o.stamp ? stamp < o.stamp : n < o.n; }
};

RecentOrder OrderOf(const fs::path& p) {
  const std::string stem = p.stem().string();
  RecentOrder o;
  // The length test comes first because the positions after it are read directly: 8 digits, a
  // dash, 6 digits, a dash.
  const bool stamped = stem.size() > 15 && stem[8] == '-' && stem[15] == '-' &&
                       std::all_of(stem.begin(), stem.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
                       std::all_of(stem.begin() + 9, stem.begin() + 15, [](char c) { return c >= '0' && c <= '9'; });
  if (!stamped) return o;
  o.stamp = stem.substr(0, 15);
  // "...-carC" or "...-carC-N".
  const std::size_t car = stem.rfind("-car");
  // Searching from after "-car" skips that dash itself: "-car2-3" gives 3, while "-car2" has no
  // further dash and keeps 1.
  const std::size_t dash = car == std::string::npos ? std::string::npos : stem.find('-', car + 4);
  if (dash != std::string::npos) {
    const std::string digits = stem.substr(dash + 1);
    // At most four digits, so stoi gets a number it can always hold.
    if (!digits.empty() && digits.size() < 5 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      o.n = std::stoi(digits);
  }
  return o;
}

// Recent files start with their date, the best ones with "best-"; oldest
// first.
std::vector<fs::path> RecentFiles(const fs::path& folder) {
  std::vector<std::pair<RecentOrder, fs::path>> found;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the walk with
  // the files found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string n = p.filename().string();
    if (p.extension() == kExtension && !n.empty() && n[0] >= '0' && n[0] <= '9') found.emplace_back(OrderOf(p), p);
  }
  // Files with equal order are sorted by path, so the result does not depend on the order in which
  // the folder lists them.
  std::sort(found.begin(), found.end());
  std::vector<fs::path> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

// A failure is logged here, so callers need only act on the result.
bool Write(const fs::path& file, const std::string& bytes) {
  std::string error;
  if (WriteFileAtomically(file, bytes, error)) return true;
  Log::Error("Replay not saved to " + file.string() + ": " + error);
  return false;
}

}  // namespace replay_library

using namespace replay_library;

// An empty path means replays cannot be kept; callers test for it before they add a file name.
fs::path ReplayLibrary::Folder() {
  const Engine* e = Engine::CurrentOrNull();
  if (!e || e->config().dataDir.empty()) return {};
  return e->config().dataDir / "replays";
}

// One fixed name for each mode and track, such as one ending in "-track03.tqreplay" for track 3,
// so a new best replaces the old file.
fs::path ReplayLibrary::BestPath(std::int32_t mode, std::int32_t track) {
  const fs::path folder = Folder();
  if (folder.empty()) return {};
  char name[64];
  std::snprintf(name, sizeof name, "best-%s-track%02d%s", ModeName(static_cast<ModeRace>(mode)), track, kExtension);
  return folder / name;
}

// Best files are not considered, since RecentFiles takes only names that start with a digit.
fs::path ReplayLibrary::Latest() {
  const fs::path folder = Folder();
  if (folder.empty()) return {};
  const auto files = RecentFiles(folder);
  return files.empty() ? fs::path{} : files.back();
}

// Returns the path of the recent file, or an empty path if that was not written. Failing to prune
// or to store the best does not change the result.
fs::path ReplayLibrary::Save(const Replay& replay) {
  const fs::path folder = Folder();
  if (folder.empty()) return {};
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    Log::Error("Replays cannot be kept: " + folder.string() + " cannot be made (" + ec.message() + ")");
    return {};
  }
  const std::string bytes = replay.Encode();
  const fs::path file = folder / NewRecentName(replay, folder);
  // Returning here leaves the older files alone: nothing is pruned until the new replay is on
  // disk.
  if (!Write(file, bytes)) return {};
  // The new one is kept whatever the others' names say.
  auto recent = RecentFiles(folder);
  // Taken out of the list so that it cannot be pruned, even if a clock set back makes its stamp
  // the oldest.
  std::erase(recent, file);
  // Leaves kKeepRecent - 1 others beside the new one. If 10 were kept and 12 others found, i runs
  // over 0, 1 and 2, and the three oldest go.
  for (std::size_t i = 0; i + kKeepRecent - 1 < recent.size(); ++i) fs::remove(recent[i], ec);

  if (replay.mode != ModeValue(ModeRace::Free) && replay.won && replay.finished()) {
    const fs::path best = BestPath(replay.mode, replay.track);
    std::string error;
    // A best that cannot be loaded, for instance one with another fingerprint, counts as none and
    // is replaced by this win. LoadBest may also move a wrong file aside here.
    const auto kept = LoadBest(replay.mode, replay.track, error);
    // An equal time keeps the older replay: against 61,200 ms only 61,199 or less replaces it.
    if (!kept || replay.raceMs < kept->raceMs) {
      if (Write(best, bytes))
        Log::Info("Replay kept as the best of track " + std::to_string(replay.track) + " in " +
                  ModeName(static_cast<ModeRace>(replay.mode)) + " mode: " + best.filename().string());
    }
  }
  Log::Info("Replay saved: " + file.string() + " (" + std::to_string(bytes.size()) + " bytes)");
  return file;
}

// Each way out with nullopt sets error to a full sentence that can be shown to the player. Size
// and readability are settled before decoding, and the fingerprint is compared last.
std::optional<Replay> ReplayLibrary::Load(const fs::path& file, std::string& error) {
  // Bounded, and regular files only: a FIFO or device named like a replay must not hang the game.
  FileText read = ReadFileBounded(file, Replay::kMaxFileBytes);
  if (read.status == ReadStatus::TooLarge) {
    error = "The replay " + file.string() + " is not a replay of this game (it is far too large).";
    return std::nullopt;
  }
  if (read.status != ReadStatus::Ok) {
    error = "The replay " + file.string() + " cannot be read (" +
            (read.error.empty() ? std::string("it is missing") : read.error) + ").";
    return std::nullopt;
  }
  std::string why;
  auto replay = Replay::Decode(read.text, why);
  // The file's bytes, up to 32 MiB, are dropped once decoded, before Refusal builds its templates.
  read.text = std::string();
  if (!replay) {
    error = "The replay " + file.string() + " cannot be played: " + why + ".";
    return std::nullopt;
  }
  if (const auto refusal = Refusal(*replay)) {
    error = *refusal;
    return std::nullopt;
  }
  return replay;
}

// With no replay folder BestPath is empty, which the other overload reports as no best replay.
std::optional<Replay> ReplayLibrary::LoadBest(std::int32_t mode, std::int32_t track, std::string& error) {
  return LoadBest(BestPath(mode, track), mode, track, error);
}

std::optional<Replay> ReplayLibrary::LoadBest(const fs::path& file, std::int32_t mode, std::int32_t track,
                                              std::string& error) {
  std::error_code ec;
  // An error while looking, such as a folder that may not be read, counts as no file.
  if (file.empty() || !fs::exists(file, ec)) {
    error = "there is no best replay";
    return std::nullopt;
  }
  // A file that fails to load stays where it is; only one that loads but holds the wrong race is
  // set aside below.
  auto best = Load(file, error);
  if (!best) return std::nullopt;
  std::string wrong;
  // The contents must match the mode and track in the file's name and be a win with a time above
  // 0. A stored time of 0 could never be beaten by the "less than" in Save.
  if (best->mode != mode || best->track != track)
    wrong = "it is a replay of track " + std::to_string(best->track) + " in " +
            ModeName(static_cast<ModeRace>(best->mode)) + " mode";
  else if (!best->goFrame || !best->finished() || !best->won || best->raceMs <= 0)
    wrong = "it holds no finished, won race with a time";
  if (wrong.empty()) return best;
  // Kept, it would stand in for a best that it is not, and a real win
  // might never replace it.
  std::string why;
  const fs::path aside = MoveAside(file, why);
  error = "the best replay " + file.filename().string() + " is not one: " + wrong;
  Log::Warning("Replay: " + error + "; " +
               (aside.empty() ? "it cannot be set aside (" + why + ")" : "set aside as " + aside.filename().string()));
  return std::nullopt;
}

// Must not run while a replay is being written, as the temporary file of that write would match as
// well.
void ReplayLibrary::ClearStaleTemporaries() {
  const fs::path folder = Folder();
  if (folder.empty()) return;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    // Only the game's own: "<name>.tqreplay.tmp", left by an interrupted write.
    if (p.extension() != ".tmp" || p.stem().extension() != kExtension) continue;
    // Separate from the walk's own error code, so a file that cannot be removed does not end the
    // loop.
    std::error_code rec;
    if (fs::remove(p, rec)) ++removed;
  }
  if (removed > 0)
    Log::Info("Replays: removed " + std::to_string(removed) + " unfinished write(s) left by an interrupted run");
}

std::optional<std::string> ReplayLibrary::Refusal(const Replay& r) {
  // These ranges come before the fingerprint, which uses the track number to look up its data.
  if (r.track < 0 || r.track >= kTrackCount || r.car < 0 || r.car >= kCarCount)
    return "The replay names a track or car this game does not have.";
  // Stricter than ReplayBounds::Check, which lets -1 pass: in this mode both opponents must be
  // real ones.
  if (r.mode == ModeValue(ModeRace::Race))
    for (std::int32_t o : r.opponents)
      if (o < 0 || o >= kOpponentCount) return "The replay names an opponent this game does not have.";
  if (r.fingerprint != Fingerprint(r.track)) {
    // Picks only the wording. With equal versions the difference must lie in the data or settings,
    // so no version is named.
    if (r.gameVersion != TQ_VERSION)
      return "This replay was recorded with another version of the game (" + r.gameVersion +
             ") and cannot be played with this one (" + TQ_VERSION + ").";
    return "This replay was recorded with another version of the game (other car, track or physics data) and "
           "cannot be played with this one.";
  }
  return std::nullopt;
}

// Covers all cars and opponents, not just those in the replay, so a change to one car refuses the
// replays of every car. Nothing is kept between calls: each one builds and drops all the templates
// again.
std::uint64_t ReplayLibrary::Fingerprint(std::int32_t track) {
  // kSimulationRevision is part of the text, so raising it refuses older replays even when version
  // and data stay the same.
  std::string d = std::string("torquella ") + TQ_VERSION + " revision " + std::to_string(kSimulationRevision);
  // Without an engine the settings are left out and each template reads as missing, so the result
  // does not match one made in a running game.
  if (const Engine* e = Engine::CurrentOrNull()) {
    Put(d, e->config().fixedStep);
    d += std::to_string(e->config().maxCatchUpSteps) + ";";
  }
  // The only part that depends on the track: editing one track leaves the replays of the others
  // playable.
  d += TrackDataToJson(TrackLibrary::Get(track).data);
  for (int i = 0; i < kCarCount; ++i) DescribeTemplate(CarTemplateName(i), d);
  for (int i = 0; i < kOpponentCount; ++i) DescribeTemplate(OpponentTemplateName(i), d);
  // The opponents' pace figures are in a table outside the templates, so they are added on their
  // own.
  for (const CarOpponentPace& pace : kCarOpponentPace) {
    Put(d, pace.first);
    Put(d, pace.last);
  }
  return Fnv1a(d);
}

}  // namespace tq
