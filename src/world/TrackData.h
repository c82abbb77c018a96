#pragma once
// A track as read from its description file (assets/tracks/track_NN.json):
// the centre line, surfaces, barriers, ramps, decoration, loose props, the
// time trial's obstacles, the room around it, and the authored poses (start
// grid, finish and half-lap lines, checkpoint walls) that the track tool
// writes back into the file.

#include <optional>
#include <string>
#include <vector>

#include "game_data/GameCounts.h"
#include "platform/math/Color.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace tq {

struct ControlPoint {
  float x = 0.f, z = 0.f;
  float width = 10.f;  // road width, metres
  float height = 0.f;  // road surface above the floor
  float bank = 0.f;    // degrees; positive lifts the left edge (leans into a right turn)
};

// A stretch of the centre line in control-point units: [from, to) measured
// from control point 0, wrapping past the last point.
struct Stretch {
  float from = 0.f, to = 0.f;
  std::string material;  // surface stretches only
};

// Where a placed object sits: an absolute position, or a spot along the
// centre line ("at", in control-point units) shifted sideways by `offset`
// metres (positive to the right) and lifted by `lift` above the road.
struct Placement {
  bool onRoad = false;
  Vec3 position{};
  float at = 0.f, offset = 0.f, lift = 0.f;
  float yaw = 0.f;   // degrees; for road placements, added to the road heading
  float roll = 0.f;  // degrees about the object's forward axis, after the yaw (positive lifts the right side)
};

// Ramp: a wedge rising along the object's forward axis, size = (width,
// height, length), its low edge on the placement (not centred).
enum class Shape { Box, Cylinder, Sphere, Plane, Ramp };

// What a placed object does by itself.
enum class PropKind {
  None,
  Roaming,       // a ball that roams the room along diagonals (MovingBall)
  Shuttle,       // shuttles along world x or z, e.g. across the road (RollingSide)
  Launched,      // launched once at `velocity` (RunningVehicle)
  Hopping,       // hops whenever it lands on untagged ground (BounceBall)
  FallingFence,  // floats until the player's car enters `trigger`, then falls
  Revealed,      // hidden until the player's car enters `trigger`
  Spinner,       // turns slowly about its forward axis (JustRotate)
};

struct PropBehaviour {
  PropKind kind = PropKind::None;
  int speed = 7;                 // roaming, shuttle: m/s
  bool sideX = true;             // shuttle: along world x, else world z
  Vec3 velocity{5.f, 5.f, 5.f};  // launched: m/s
  float mass = 1.f;              // the body of roaming, shuttle, launched, hopping and falling-fence props
  Placement trigger;             // falling fence, revealed: where the trigger volume's base sits
  Vec3 triggerSize{24.f, 4.f, 2.f};
};

struct PlacedObject {
  std::string name;  // may carry the markers %physics, %billboard, %water
  Shape shape = Shape::Box;
  Placement place;
  Vec3 size{1.f, 1.f, 1.f};
  Color color = Color::White();
  PropBehaviour behaviour;
};

struct Ramp {
  float at = 0.f;          // control-point units where the ramp starts
  float length = 8.f;      // metres along the road
  float height = 1.5f;     // height of the lip
  float widthScale = 1.f;  // fraction of the road width covered
  float offset = 0.f;      // sideways shift, metres
};

// A second line: a strip of road of its own that leaves the road at
// control point `from` and joins it again at `to` (from < to, not across
// the finish line), straight through the points of `via` (x, z; the height
// runs evenly between the two ends). What it asks of the car is its kind:
// a gate, the strip's narrow `width`, taken at speed only on a tight line;
// missed, the car meets the rail beside it or drops off the strip.
enum class ShortcutKind { Gate };

struct Shortcut {
  float from = 0.f, to = 0.f;
  ShortcutKind kind = ShortcutKind::Gate;
  float width = 6.f;
  std::vector<Vec3> via;
};

struct Pose {
  Vec3 position{};
  Quat rotation{};
};

struct CheckpointWall {
  std::string name;
  Vec3 position{};
  Quat rotation{};
};

struct TrackData {
  int index = 0;
  std::string name;
  std::string place;  // the room or place of the house
  bool expectDirt = false;

  // Room theme.
  Color floorColor = Color::Hex(0xb89a72);
  Color wallColor = Color::Hex(0xe8e2d4);
  std::string floorMaterial = "floor";
  float roomSize = 400.f;  // square room, metres per side
  float wallHeight = 80.f;
  bool outdoor = false;  // garden: no walls, a fence instead
  std::vector<PlacedObject> furniture;

  std::string roadMaterial = "road";
  Color roadColor = Color::Hex(0x6d6d72);
  Color dirtColor = Color::Hex(0x8a6a44);
  Color kerbColor = Color::Hex(0xd8d8d8);
  std::vector<ControlPoint> centreLine;
  std::vector<Stretch> surfaces;
  float barrierHeight = 1.2f;
  Color barrierColor = Color::Hex(0xd23c32);
  std::vector<Stretch> barrierGaps;
  std::vector<Ramp> ramps;
  std::vector<Shortcut> shortcuts;
  std::vector<PlacedObject> decoration;
  std::vector<PlacedObject> props;
  std::vector<PlacedObject> obstacles;
  std::vector<Ramp> freeRideRamps;
  // The race opponents' speed on this track as a share of their own
  // (kOpponentPaceMin..kOpponentPaceMax): the tracks get harder in order.
  float opponentPace = 1.f;

  // Authored by the track tool.
  std::vector<Pose> startGrid;  // five, before the finish line
  std::optional<Pose> finishLine;
  std::optional<Pose> halfLapLine;
  Vec3 wallSize{1.f, 1.f, 1.f};
  std::vector<CheckpointWall> checkpoints;

  bool authored() const {
    return startGrid.size() == kGridSize && finishLine && halfLapLine && checkpoints.size() >= 2;
  }
};

// Parses a description. On a malformed file returns nullopt and sets
// `error` to a line that names the problem.
std::optional<TrackData> ParseTrackData(const std::string& text, std::string* error);
// Writes the description back (the track tool round-trips files with it).
std::string TrackDataToJson(const TrackData& track);

// File name of track `index` inside the asset folder.
std::string TrackFileName(int index);
// Reads track `index` from the asset folder. A missing or broken file is
// logged and replaced by a plain fallback oval, so the race can still run.
TrackData LoadTrack(int index);
// The plain oval used when a description cannot be read.
TrackData FallbackTrack(int index);

inline constexpr float kOpponentPaceMin = 0.5f, kOpponentPaceMax = 1.5f;

}  // namespace tq
