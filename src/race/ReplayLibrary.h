#pragma once
// The replays kept in the data folder's replays/ folder: the last
// kKeepRecent races of any kind, and for race and time mode the fastest won
// race of each track (the time trial's is the ghost's lap). Writes are
// atomic; a file that cannot be read or that this game cannot play is
// refused with a reason, never played.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "race/Replay.h"

namespace tq {

class ReplayLibrary {
 public:
  static constexpr int kKeepRecent = 10;
  // Raise when a change to the game's code makes old replays play
  // differently (the data it reads is part of the fingerprint already).
  static constexpr std::uint32_t kSimulationRevision = 2;

  // The folder (empty when the engine keeps no data folder).
  static std::filesystem::path Folder();
  static std::filesystem::path BestPath(std::int32_t mode, std::int32_t track);
  // Stores `replay` as the newest recent one, dropping the oldest beyond
  // kKeepRecent, and as its track's best when it is a won race faster than
  // the best kept. The recent file, or empty (logged) when nothing could be
  // written.
  static std::filesystem::path Save(const Replay& replay);
  // The newest recent replay, or empty.
  static std::filesystem::path Latest();

  // Reads a replay file and checks that this game plays it: nullopt with
  // `error` set to a sentence for the player.
  static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error);
  // The kept best of `mode` on `track`, or nullopt with `error` set. A file
  // that plays but is not that track's and mode's finished, won race with a
  // time is set aside (logged).
  static std::optional<Replay> LoadBest(std::int32_t mode, std::int32_t track, std::string& error);
  // The same of another file said to be such a best (a ghost downloaded
  // from the games server).
  static std::optional<Replay> LoadBest(const std::filesystem::path& file, std::int32_t mode, std::int32_t track,
                                        std::string& error);
  // Removes what interrupted writes left in the folder (at start, before
  // anything is written).
  static void ClearStaleTemporaries();
  // Why this game cannot play `replay`, or nullopt when it can.
  static std::optional<std::string> Refusal(const Replay& replay);

  // What a race on `track` plays out from besides its inputs: the game's
  // version, the revision above, the engine's step, the track as loaded
  // and every car and opponent template's physical make-up.
  static std::uint64_t Fingerprint(std::int32_t track);
};

}  // namespace tq
