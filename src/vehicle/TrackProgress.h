#pragma once
// How far one car has come round the track, measured every physics step
// against the scene's TrackRoute (the centre line from the finish line).
// Every car carries one: the player's car on its vehicle object (next to
// Vehicle), an opponent on its root (next to AICar).
//
//   progress()        metres along the centre line since the finish line,
//                     counted on across laps (lap L starts at L x length):
//                     negative on the start grid, falls when the car backs
//                     up; compare two cars' values for their order in a race
//   bestProgress()    the furthest progress reached so far (never falls)
//   lapsCompleted()   whole laps of bestProgress()
//   lastCheckpoint()  the last checkpoint passed in the current lap of
//                     bestProgress(), -1 before the lap's first one
//   onRoad()          over the road (within its width, 1 m of verge)
//   insideWorld()     inside the route's bounds (not under the floor, not
//                     out of the house)
//
// A car far off the road keeps the progress of the nearest piece of road it
// was last tracked on; a jump can never carry it ahead round the loop. The
// lap trigger remains what counts a race's laps; this is what a display of
// live positions and the way back to the track read.
//
// Per step: a projection onto a few segments near the last one; no
// searching of the scene and no allocation (the route is looked up at
// Start, and about once a second while there is none).

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Rigidbody;
class SceneObject;
class TrackRoute;

class TrackProgress : public Component {
 public:
  // The body that carries the car (a player car's ball, an opponent's own
  // body); set by the car template.
  Ref<Rigidbody> body;

  float progress() const { return progress_; }
  float bestProgress() const { return best_; }
  int lapsCompleted() const;
  int lastCheckpoint() const;
  // Metres along the lap, in [0, length).
  float distanceInLap() const;
  // Flat metres from the centre line, positive to the right.
  float offset() const { return offset_; }
  bool onRoad() const { return onRoad_; }
  bool insideWorld() const { return inside_; }
  // Seconds since bestProgress() last grew by a metre: anywhere, and
  // counted only while off the road (0 on the road).
  float secondsWithoutProgress() const { return stall_; }
  float secondsOffRoadWithoutProgress() const { return offRoadStall_; }
  // True once a route was found and the car located on it.
  bool tracking() const { return located_; }
  TrackRoute* route() const;

  // After the car was put back on the road by hand at `progress` (as given
  // by TrackRoute::ResetProgress): measure on from there; the best
  // progress is kept.
  void PlaceAt(float progress);

  // Starts both stall clocks again (a car not yet being driven).
  void RestartStallClocks();

  // The progress of a car: on its root or the first one below it.
  static TrackProgress* Of(SceneObject* car);
  // Every car switched on, in the order they were.
  static const std::vector<TrackProgress*>& All();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  bool FindRoute();
  void Locate(bool fresh);

  Ref<TrackRoute> route_;
  float retry_ = 0.f;
  bool located_ = false;
  int segment_ = 0;
  int lap_ = 0;        // laps of progress_ (may be -1 on the grid)
  float inLap_ = 0.f;  // distance of progress_ within its lap
  float progress_ = 0.f;
  float best_ = 0.f;
  float mark_ = 0.f;  // bestProgress() when the stall clocks last restarted
  float stall_ = 0.f;
  float offRoadStall_ = 0.f;
  float offset_ = 0.f;
  bool onRoad_ = true;
  bool inside_ = true;
};

}  // namespace tq
