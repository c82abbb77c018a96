#pragma once
// The measured figures of the five cars: what `torquella --headless
// --handling-report` finds on the real templates. Game code (the carousel's
// trait bars) reads them here, so it shows what the cars really do; a test
// measures the templates again and fails when a tuning change leaves this
// table behind.

namespace tq {

struct CarFigures {
  float topSpeed = 0.f;         // m/s, throttle held on flat road
  float seconds0To15 = 0.f;     // from rest to 15 m/s
  float coastFraction = 0.f;    // share of the top speed left one second after letting go
  float brakeStop = 0.f;        // seconds from top speed to a stop with the brake held
  float turnRate = 0.f;         // degrees per second the car's path turns at full steer from 12 m/s
  float jumpApex = 0.f;         // metres one jump lifts the car from flat road
  float jumpAir = 0.f;          // seconds from the jump until the car is back on the road
  float medianLap = 0.f;        // seconds, the autopilot's median first lap over the eighteen tracks
  float reverseTopSpeed = 0.f;  // m/s, the brake held on after the stop
};

// Car 0..4; any other index gives car 0's.
const CarFigures& MeasuredFigures(int car);

// The carousel's four traits, each in (0, 1]: the share of the best of the
// five cars (for acceleration the quickest to 15 m/s).
struct CarTraits {
  float topSpeed = 0.f;
  float acceleration = 0.f;
  float handling = 0.f;
  float jump = 0.f;
};
CarTraits TraitsOf(int car);

}  // namespace tq
