#pragma once
// Measures how the real car templates drive, as a player would find out:
// on a long flat road (top speed, 0 to 15 m/s, coasting, braking, turning,
// a jump) and round real tracks with the autopilot. Every measurement runs
// in a headless engine of its own, so none may be running when it is
// called. `torquella --headless --handling-report` prints the figures;
// vehicle/CarFigures.h keeps them for the game.

#include <cstdio>
#include <string>
#include <vector>

#include "vehicle/CarFigures.h"

namespace tq {

// Tracks whose autopilot laps the report prints.
inline constexpr int kReportTracks[] = {0, 7, 17};

// The figures of car `car` (0..4) on flat road (all but medianLap).
CarFigures MeasureOnFlatRoad(int car);

// Seconds the autopilot, at `skill` (the share of its target speeds),
// needs from the start grid over the finish line once round `track` with
// car `car`; -1 when it has not lapped within `limitSeconds`.
// `shortcuts`: whether the autopilot takes the track's second lines.
float AutopilotLapSeconds(int track, int car, float skill = 1.f, float limitSeconds = 300.f, bool shortcuts = true);

// The median of AutopilotLapSeconds over every track (a lap never made
// counts as the slowest).
float MedianAutopilotLap(int car, float skill = 1.f);

// One JSON line of the report.
std::string HandlingReportLine(int car, const CarFigures& flat, const std::vector<float>& laps);

// Measures the five cars and prints one line per car; returns the exit code.
int RunHandlingReport(std::FILE* out);

}  // namespace tq
