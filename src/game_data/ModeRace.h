#pragma once
// The three ways to play a track. DataManager keeps the current one as its
// whole number (actualMode); RaceManager::ModeRace is this same enumeration.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tq {

enum class ModeRace : std::int32_t { Race = 0, Time = 1, Free = 2 };

constexpr std::int32_t ModeValue(ModeRace mode) { return static_cast<std::int32_t>(mode); }

// The command line's and the race report's word for a mode.
constexpr const char* ModeName(ModeRace mode) {
  switch (mode) {
    case ModeRace::Race: return "race";
    case ModeRace::Time: return "time";
    case ModeRace::Free: return "free";
  }
  return "race";
}

inline std::optional<ModeRace> ModeFromName(std::string_view name) {
  for (ModeRace m : {ModeRace::Race, ModeRace::Time, ModeRace::Free})
    if (name == ModeName(m)) return m;
  return std::nullopt;
}

}  // namespace tq
