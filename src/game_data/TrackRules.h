#pragma once
// What each track asks and pays: the laps of a race and the seconds of a
// time trial (the tuning defaults, which also stand in for an unusable
// remote value) and the coins a won race or time trial pays.
// tools/tracktool/sketch_tracks.py reads this table: keep one row per line.

#include "game_data/GameCounts.h"

namespace tq {

// The longest race a replay records (game seconds from the build), and so
// the longest time trial the tuning values allow.
inline constexpr int kLongestRaceSeconds = 1800;

struct TrackRules {
  int laps;
  int timeSeconds;
  int reward;
};

inline constexpr TrackRules kTrackRules[kTrackCount] = {
    {1, 90, 100},   // 0
    {1, 150, 100},  // 1
    {2, 90, 100},   // 2
    {1, 90, 100},   // 3
    {1, 90, 100},   // 4
    {2, 90, 100},   // 5
    {1, 90, 150},   // 6
    {2, 150, 150},  // 7
    {1, 75, 150},   // 8
    {1, 75, 150},   // 9
    {2, 75, 200},   // 10
    {1, 65, 200},   // 11
    {1, 125, 200},  // 12
    {2, 140, 200},  // 13
    {1, 145, 200},  // 14
    {3, 110, 200},  // 15
    {2, 130, 200},  // 16
    {3, 140, 200},  // 17
};

}  // namespace tq
