/*
 * Turns a JSON track description into a TrackData and back, and supplies a built-in oval when no
 * usable description can be had. LoadTrack fetches the text and hands it to ParseTrackData, which
 * runs Parse; the Read helpers check types and ranges as they go and throw BadTrack, so a caller
 * gets either a finished track or one line of error. TrackDataToJson mirrors this with the Write
 * helpers, some of which leave out values equal to the reader's defaults. The two sides have to
 * change together, or a field is lost when a description is rewritten.
 */
#include "world/TrackData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/app/Assets.h"
#include "platform/log/Log.h"

namespace tq {

using nlohmann::json;

namespace {

// Thrown for well-formed JSON that breaks the format. ParseTrackData hands the text on as its
// error, so each message has to name the problem by itself.
struct BadTrack : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The bounds of the format (assets/tracks/README.md lists them): wide
// around the shipped tracks, and narrow enough that building, dressing and
// racing a track stays quick and in memory whatever a file holds.
struct Range {
  // Both ends are allowed: InRange accepts a value equal to lo or hi.
  float lo, hi;
};
namespace bounds {
constexpr Range kIndex{0.f, 999.f};
constexpr Range kRoomSize{20.f, 2000.f};
constexpr Range kWallHeight{1.f, 200.f};
constexpr Range kCoordinate{-10000.f, 10000.f};  // any position, metres
constexpr Range kWidth{2.f, 40.f};
constexpr Range kHeight{0.f, 100.f};
constexpr Range kBank{-60.f, 60.f};
constexpr Range kParam{-10000.f, 10000.f};  // control-point units (they wrap)
constexpr Range kBarrierHeight{0.1f, 20.f};
constexpr Range kRampLength{0.5f, 100.f};
constexpr Range kRampHeight{0.05f, 20.f};
constexpr Range kRampWidthScale{0.05f, 1.f};
constexpr Range kOffset{-1000.f, 1000.f};
constexpr Range kAngle{-3600.f, 3600.f};
// The lower end is above zero, so no box, trigger or checkpoint wall read from a file can be flat
// or inside out.
constexpr Range kSize{0.01f, 500.f};
constexpr Range kMass{1e-3f, 1e4f};
constexpr Range kSpeed{-1000.f, 1000.f};
constexpr Range kPace{-1000.f, 1000.f};  // finite; brought into the opponents' range below with a warning
constexpr std::size_t kMaxPoints = 500;
constexpr std::size_t kMaxStretches = 100;
// Applied to the race ramps and the free-ride ramps separately, so a file may hold this many of
// each.
constexpr std::size_t kMaxRamps = 50;
constexpr std::size_t kMaxShortcuts = 10;
constexpr std::size_t kMaxVia = 20;
constexpr Range kShortcutWidth{3.f, 40.f};
constexpr std::size_t kMaxFurniture = 100;
constexpr std::size_t kMaxDecoration = 200;
constexpr std::size_t kMaxProps = 100;
constexpr std::size_t kMaxObstacles = 100;
constexpr std::size_t kMaxWalls = 5000;
// Loose and moving objects over all the lists: each is a body the physics
// steps, and a pile of hundreds in one spot takes the frame rate down to a
// few frames a second.
constexpr std::size_t kMaxLoose = 100;
constexpr float kMinSegment = 1.f;  // between neighbouring control points, metres
constexpr float kMinLoop = 100.f;   // the control polygon's length, metres
constexpr float kMaxLoop = 25000.f;
// 4 MiB; LoadTrack passes it to the asset reader as the size limit, ahead of any parsing.
constexpr std::size_t kMaxFileBytes = 4u << 20;
}  // namespace bounds

std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

// %g keeps messages short: 1.5 prints as "1.5", where std::to_string would give "1.500000". Six
// significant digits are enough for an error text, but not for data to be written back.
std::string NumberText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

float InRange(float v, Range r, const std::string& what) {
  // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
  // refused as well.
  if (!(v >= r.lo && v <= r.hi))
    throw BadTrack(what + " is " + NumberText(v) + ", outside " + NumberText(r.lo) + " .. " + NumberText(r.hi));
  return v;
}

float Number(const json& v, const std::string& what) {
  if (!v.is_number()) throw BadTrack(what + " is not a number");
  // Doubles beyond float range become infinite here and are refused below.
  const double d = v.get<double>();
  const float f = static_cast<float>(d);
  // Both checks matter: 1e39 is a finite double, yet it is infinite once narrowed to float.
  if (!std::isfinite(d) || !std::isfinite(f)) throw BadTrack(what + " is not finite");
  return f;
}

// A missing key yields `def` without a range check, so callers pass defaults that are valid
// already. A key that is present must be a number within `r`; a null is an error, not an absence.
float Num(const json& j, const char* key, float def, Range r) {
  if (!j.contains(key)) return def;
  return InRange(Number(j.at(key), Quoted(key)), r, Quoted(key));
}

std::string Str(const json& j, const char* key, const std::string& def) {
  if (!j.contains(key)) return def;
  if (!j.at(key).is_string()) throw BadTrack(std::string("\"") + key + "\" is not text");
  return j.at(key).get<std::string>();
}

// Exactly three numbers, with the same range applied to each component.
Vec3 ReadVec(const json& v, const char* what, Range r) {
  if (!v.is_array() || v.size() != 3) throw BadTrack(std::string("\"") + what + "\" needs three numbers");
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = InRange(Number(v[static_cast<std::size_t>(i)], Quoted(what)), r, Quoted(what));
  return out;
}

// Four numbers in the order x, y, z, w, as WritePose writes them. They need not have unit length:
// {0, 0, 0, 2} is accepted and comes back as {0, 0, 0, 1}.
Quat ReadQuat(const json& v) {
  if (!v.is_array() || v.size() != 4) throw BadTrack("\"rotation\" needs four numbers");
  float q[4];
  for (std::size_t i = 0; i < 4; ++i) { q[i] = InRange(Number(v[i], "\"rotation\""), {-2.f, 2.f}, "\"rotation\""); }
  const Quat r = Quat{q[0], q[1], q[2], q[3]};
  // A quaternion of almost no length has no direction to normalize, and dividing by its length
  // would give huge or undefined components.
  if (!(Dot(r, r) > 1e-6f) || !std::isfinite(Dot(r, r))) throw BadTrack("\"rotation\" is not a rotation");
  return r.normalized();
}

Color ReadColor(const json& j, const char* key, Color def) {
  if (!j.contains(key)) return def;
  const std::string s = Str(j, key, "");
  unsigned rgb = 0;
  // The length test comes first, so the scan starts behind the '#' of a seven-character text.
  if (s.size() != 7 || s[0] != '#' || std::sscanf(s.c_str() + 1, "%6x", &rgb) != 1)
    throw BadTrack(std::string("\"") + key + "\" is not a colour like #rrggbb");
  return Color::Hex(rgb);
}

// Inverse of ReadColor, to the nearest of 256 steps per channel: 0.5 becomes 127.5, rounds to 128
// and is written as "80".
std::string ColorText(Color c) {
  // Room for '#', six hex digits and the terminating zero. The clamp in `ch` keeps each channel at
  // two digits, which is what makes the text fit.
  char buf[8];
  auto ch = [](float f) { return static_cast<unsigned>(std::lround(std::fmin(std::fmax(f, 0.f), 1.f) * 255.f)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
  return buf;
}

// Lets callers loop over an optional list without asking whether it is there. The result refers
// into `j` or to the shared empty list, so it must not outlive `j`. The count is checked before a
// caller reads a single entry.
const json& ArrayOrEmpty(const json& j, const char* key, std::size_t maxCount) {
  // Static because a reference to it is returned.
  static const json empty = json::array();
  if (!j.contains(key)) return empty;
  if (!j.at(key).is_array()) throw BadTrack(std::string("\"") + key + "\" is not a list");
  if (j.at(key).size() > maxCount)
    throw BadTrack(Quoted(key) + " holds " + std::to_string(j.at(key).size()) + " entries, more than " +
                   std::to_string(maxCount));
  return j.at(key);
}

// Names are matched exactly, lower case included. A new shape needs an entry here and in
// ShapeText, or written files cannot be read again.
Shape ReadShape(const std::string& s) {
  if (s == "box") return Shape::Box;
  if (s == "cylinder") return Shape::Cylinder;
  if (s == "sphere") return Shape::Sphere;
  if (s == "plane") return Shape::Plane;
  if (s == "ramp") return Shape::Ramp;
  throw BadTrack("unknown shape \"" + s + "\"");
}

const char* ShapeText(Shape s) {
  switch (s) {
    case Shape::Box: return "box";
    case Shape::Cylinder: return "cylinder";
    case Shape::Sphere: return "sphere";
    case Shape::Plane: return "plane";
    case Shape::Ramp: return "ramp";
  }
  // Reached only by a value outside the enum; the switch covers every named shape.
  return "box";
}

// Shared by ReadBehaviour and WriteBehaviour, so one entry serves both directions. PropKind::None
// is left out on purpose of the lookup: it marks a kind that was not found.
constexpr std::pair<PropKind, const char*> kKindNames[] = {
    {PropKind::Roaming, "roaming"}, {PropKind::Shuttle, "shuttle"},           {PropKind::Launched, "launched"},
    {PropKind::Hopping, "hopping"}, {PropKind::FallingFence, "fallingFence"}, {PropKind::Revealed, "revealed"},
    {PropKind::Spinner, "spinner"},
};

// Absolute ("position") or along the road ("at", "offset", "lift"), with
// "yaw" and "roll"; `what` names the owner in errors.
Placement ReadPlacement(const json& j, const std::string& what) {
  Placement p;
  // An absolute position wins: if a file gives both, "at", "offset" and "lift" are not read.
  if (j.contains("position")) {
    p.position = ReadVec(j.at("position"), "position", bounds::kCoordinate);
  } else if (j.contains("at")) {
    p.onRoad = true;
    p.at = Num(j, "at", 0.f, bounds::kParam);
    p.offset = Num(j, "offset", 0.f, bounds::kOffset);
    p.lift = Num(j, "lift", 0.f, bounds::kOffset);
  } else {
    throw BadTrack("\"" + what + "\" has neither \"position\" nor \"at\"");
  }
  p.yaw = Num(j, "yaw", 0.f, bounds::kAngle);
  p.roll = Num(j, "roll", 0.f, bounds::kAngle);
  return p;
}

// Zero values are left out because ReadPlacement fills in zero for a missing key, so the placement
// reads back the same.
void WritePlacement(const Placement& p, json& j) {
  if (p.onRoad) {
    j["at"] = p.at;
    if (p.offset != 0.f) j["offset"] = p.offset;
    if (p.lift != 0.f) j["lift"] = p.lift;
  } else {
    j["position"] = {p.position.x, p.position.y, p.position.z};
  }
  if (p.yaw != 0.f) j["yaw"] = p.yaw;
  if (p.roll != 0.f) j["roll"] = p.roll;
}

PropBehaviour ReadBehaviour(const json& j, const std::string& owner) {
  if (!j.is_object()) throw BadTrack("the behaviour of \"" + owner + "\" is not an object");
  PropBehaviour b;
  const std::string kind = Str(j, "kind", "");
  // Leaves b.kind at None when no name matches, which the next check turns into an error. A
  // missing "kind" arrives as empty text and ends there too.
  for (const auto& [k, text] : kKindNames)
    if (kind == text) b.kind = k;
  if (b.kind == PropKind::None) throw BadTrack("\"" + owner + "\" has an unknown behaviour \"" + kind + "\"");
  const float speed = Num(j, "speed", static_cast<float>(b.speed), bounds::kSpeed);
  // The speed is stored as an int, so 7.5 is refused here instead of being cut to 7 by the cast
  // below. The range of +/-1000 keeps that cast well inside int.
  if (speed != std::floor(speed)) throw BadTrack("the speed of \"" + owner + "\" is not a whole number of m/s");
  b.speed = static_cast<int>(speed);
  const std::string axis = Str(j, "axis", "x");
  if (axis != "x" && axis != "z") throw BadTrack("the axis of \"" + owner + "\" is neither \"x\" nor \"z\"");
  b.sideX = axis == "x";
  if (j.contains("velocity")) {
    b.velocity = ReadVec(j.at("velocity"), "velocity", bounds::kSpeed);
    // Whole numbers only, since WriteBehaviour writes the velocity as ints; a fraction would be
    // lost on the way back.
    for (int i = 0; i < 3; ++i)
      if (b.velocity[i] != std::floor(b.velocity[i]))
        throw BadTrack("the velocity of \"" + owner + "\" needs whole numbers of m/s");
  }
  b.mass = Num(j, "mass", b.mass, bounds::kMass);
  // These two kinds wait for the player's car, so they cannot work without a volume to enter. For
  // the other kinds a "trigger" in the file is ignored.
  const bool triggered = b.kind == PropKind::FallingFence || b.kind == PropKind::Revealed;
  if (triggered) {
    if (!j.contains("trigger") || !j.at("trigger").is_object())
      throw BadTrack("\"" + owner + "\" needs a \"trigger\" volume");
    const json& t = j.at("trigger");
    b.trigger = ReadPlacement(t, owner + " trigger");
    // Without a "size" the trigger keeps the default volume from PropBehaviour, 24 x 4 x 2.
    if (t.contains("size")) b.triggerSize = ReadVec(t.at("size"), "size", bounds::kSize);
  }
  return b;
}

// Writes just the fields that the kind uses. ReadBehaviour reads speed, axis and mass for every
// kind, so a value given to a kind that has no use for it disappears when the track is written
// again.
json WriteBehaviour(const PropBehaviour& b) {
  json j;
  for (const auto& [k, text] : kKindNames)
    if (k == b.kind) j["kind"] = text;
  switch (b.kind) {
    case PropKind::Roaming: j["speed"] = b.speed; break;
    case PropKind::Shuttle:
      j["speed"] = b.speed;
      j["axis"] = b.sideX ? "x" : "z";
      break;
    case PropKind::Launched:
      j["velocity"] = {static_cast<int>(b.velocity.x), static_cast<int>(b.velocity.y), static_cast<int>(b.velocity.z)};
      break;
    case PropKind::FallingFence:
    case PropKind::Revealed: {
      json t;
      WritePlacement(b.trigger, t);
      t["size"] = {b.triggerSize.x, b.triggerSize.y, b.triggerSize.z};
      j["trigger"] = t;
      break;
    }
    default: break;
  }
  // A revealed prop and a spinner have no body mass to set; the remaining kinds carry theirs.
  if (b.kind != PropKind::Revealed && b.kind != PropKind::Spinner) j["mass"] = b.mass;
  return j;
}

PlacedObject ReadObject(const json& j) {
  if (!j.is_object()) throw BadTrack("a placed object is not an object");
  PlacedObject o;
  // Read first, because the errors of the placement and the behaviour use the name to say which
  // object is meant.
  o.name = Str(j, "name", "");
  if (o.name.empty()) throw BadTrack("a placed object has no name");
  o.shape = ReadShape(Str(j, "shape", "box"));
  o.place = ReadPlacement(j, o.name);
  if (j.contains("size")) o.size = ReadVec(j.at("size"), "size", bounds::kSize);
  o.color = ReadColor(j, "color", Color::White());
  if (j.contains("behaviour")) o.behaviour = ReadBehaviour(j.at("behaviour"), o.name);
  return o;
}

json WriteObject(const PlacedObject& o) {
  json j;
  j["name"] = o.name;
  j["shape"] = ShapeText(o.shape);
  WritePlacement(o.place, j);
  j["size"] = {o.size.x, o.size.y, o.size.z};
  j["color"] = ColorText(o.color);
  // An object that does nothing by itself gets no "behaviour" key. Writing one would fail on
  // reading, as None has no name in the table.
  if (o.behaviour.kind != PropKind::None) j["behaviour"] = WriteBehaviour(o.behaviour);
  return j;
}

Ramp ReadRamp(const json& j) {
  if (!j.is_object()) throw BadTrack("a ramp is not an object");
  Ramp r;
  r.at = Num(j, "at", 0.f, bounds::kParam);
  // The struct's own initial value serves as the default here and below, so Ramp in the header is
  // the one place to change it.
  r.length = Num(j, "length", r.length, bounds::kRampLength);
  r.height = Num(j, "height", r.height, bounds::kRampHeight);
  r.widthScale = Num(j, "widthScale", r.widthScale, bounds::kRampWidthScale);
  r.offset = Num(j, "offset", 0.f, bounds::kOffset);
  return r;
}

json WriteRamp(const Ramp& r) {
  json j{{"at", r.at}, {"length", r.length}, {"height", r.height}};
  // Left out when they equal what ReadRamp assumes: full road width and no sideways shift.
  if (r.widthScale != 1.f) j["widthScale"] = r.widthScale;
  if (r.offset != 0.f) j["offset"] = r.offset;
  return j;
}

constexpr std::pair<ShortcutKind, const char*> kShortcutKindNames[] = {{ShortcutKind::Gate, "gate"}};

// `pointCount`: the centre line's, read before.
Shortcut ReadShortcut(const json& j, std::size_t pointCount) {
  if (!j.is_object()) throw BadTrack("a shortcut is not an object");
  Shortcut c;
  const float n = static_cast<float>(pointCount);
  // Unlike stretches and ramps, the ends do not wrap: both lie in 0 .. n, where n is control point
  // 0 reached again at the end of the lap.
  c.from = Num(j, "from", 0.f, {0.f, n});
  c.to = Num(j, "to", 0.f, {0.f, n});
  // Across the finish line it would skip the line that counts the laps.
  if (!(c.to > c.from)) throw BadTrack("a shortcut ends (\"to\") before it starts (\"from\")");
  // With 10 control points, 2 to 7 skips exactly half and is accepted, while 2 to 7.5 is refused.
  // The measure is control-point units, not metres.
  if (c.to - c.from > 0.5f * n) throw BadTrack("a shortcut skips more than half the loop");
  const std::string kind = Str(j, "kind", "gate");
  const auto* k = std::find_if(std::begin(kShortcutKindNames), std::end(kShortcutKindNames),
                               [&](const auto& e) { return kind == e.second; });
  if (k == std::end(kShortcutKindNames)) throw BadTrack("unknown shortcut kind \"" + kind + "\"");
  c.kind = k->first;
  c.width = Num(j, "width", c.width, bounds::kShortcutWidth);
  for (const json& v : ArrayOrEmpty(j, "via", bounds::kMaxVia)) {
    if (!v.is_array() || v.size() != 2) throw BadTrack("a shortcut's \"via\" point needs two numbers");
    // The file holds x and z only. The height stays 0 here because the strip's height runs evenly
    // between its two ends.
    c.via.push_back({InRange(Number(v[0], "\"via\""), bounds::kCoordinate, "\"via\""), 0.f,
                     InRange(Number(v[1], "\"via\""), bounds::kCoordinate, "\"via\"")});
  }
  return c;
}

json WriteShortcut(const Shortcut& c) {
  // "gate" is a first value that the loop below replaces with the name found in the table.
  json j{{"from", c.from}, {"to", c.to}, {"kind", "gate"}, {"width", c.width}};
  for (const auto& [kind, name] : kShortcutKindNames)
    if (kind == c.kind) j["kind"] = name;
  if (!c.via.empty()) {
    j["via"] = json::array();
    for (const Vec3& v : c.via) j["via"].push_back({v.x, v.z});
  }
  return j;
}

// Surfaces and barrier gaps share this reader; only a surface must name a material. `from` may be
// larger than `to`, since a stretch can wrap past the last control point.
Stretch ReadStretch(const json& j, bool needsMaterial) {
  if (!j.is_object()) throw BadTrack("a stretch is not an object");
  Stretch s;
  s.from = Num(j, "from", 0.f, bounds::kParam);
  s.to = Num(j, "to", 0.f, bounds::kParam);
  s.material = Str(j, "material", "");
  if (needsMaterial && s.material.empty()) throw BadTrack("a surface stretch has no material");
  return s;
}

Pose ReadPose(const json& j) {
  if (!j.is_object() || !j.contains("position") || !j.contains("rotation"))
    throw BadTrack("a pose needs a \"position\" and a \"rotation\"");
  Pose p;
  p.position = ReadVec(j.at("position"), "position", bounds::kCoordinate);
  p.rotation = ReadQuat(j.at("rotation"));
  return p;
}

// The rotation goes out as x, y, z, w, the order ReadQuat expects.
json WritePose(const Pose& p) {
  return json{{"position", {p.position.x, p.position.y, p.position.z}},
              {"rotation", {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w}}};
}

// A loop the cars can drive round: neighbouring points apart, a length
// between a short sprint and a long tour, inside its room.
void CheckCentreLine(const TrackData& t) {
  float length = 0.f, minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
  const std::size_t n = t.centreLine.size();
  for (std::size_t i = 0; i < n; ++i) {
    const ControlPoint& a = t.centreLine[i];
    // The modulo joins the last point to the first, so the closing segment is measured too. It
    // needs at least one point; Parse has insisted on four by the time it calls this.
    const ControlPoint& b = t.centreLine[(i + 1) % n];
    // Distance on the floor plan: two points at the same x and z count as touching even if their
    // heights differ.
    const float d = std::hypot(b.x - a.x, b.z - a.z);
    if (d < bounds::kMinSegment)
      throw BadTrack("centre-line points " + std::to_string(i) + " and " + std::to_string((i + 1) % n) +
                     " are closer than " + NumberText(bounds::kMinSegment) + " m");
    length += d;
    minX = std::min(minX, a.x);
    maxX = std::max(maxX, a.x);
    minZ = std::min(minZ, a.z);
    maxZ = std::max(maxZ, a.z);
  }
  if (length < bounds::kMinLoop || length > bounds::kMaxLoop)
    throw BadTrack("the centre line is " + NumberText(length) + " m long, outside " + NumberText(bounds::kMinLoop) +
                   " .. " + NumberText(bounds::kMaxLoop));
  // Compares the loop's extent with the room's side, not its position, so the loop does not have
  // to be centred on the origin.
  if (maxX - minX > t.roomSize || maxZ - minZ > t.roomSize)
    throw BadTrack("the centre line does not fit in the room of " + NumberText(t.roomSize) + " m");
}

// Reads in an order that later steps rely on: the centre line before the shortcuts, whose ends are
// bounded by its point count, and the four object lists before the count of loose objects. Unknown
// keys are ignored and do not survive being written back. Any throw discards the half-filled
// track.
TrackData Parse(const json& j) {
  if (!j.is_object()) throw BadTrack("the file is not a JSON object");
  TrackData t;
  const float index = Num(j, "index", 0.f, bounds::kIndex);
  if (index != std::floor(index)) throw BadTrack("\"index\" is not a whole number");
  t.index = static_cast<int>(index);
  t.name = Str(j, "name", "Track");
  t.place = Str(j, "place", "");
  // json::value gives the default only when the key is missing; a value that is not a boolean
  // throws a json exception, which ParseTrackData catches.
  t.expectDirt = j.value("expectDirt", false);

  if (j.contains("room")) {
    const json& r = j.at("room");
    t.floorColor = ReadColor(r, "floorColor", t.floorColor);
    t.wallColor = ReadColor(r, "wallColor", t.wallColor);
    t.floorMaterial = Str(r, "floorMaterial", t.floorMaterial);
    t.roomSize = Num(r, "size", t.roomSize, bounds::kRoomSize);
    t.wallHeight = Num(r, "wallHeight", t.wallHeight, bounds::kWallHeight);
    t.outdoor = r.value("outdoor", false);
    for (const json& f : ArrayOrEmpty(r, "furniture", bounds::kMaxFurniture)) t.furniture.push_back(ReadObject(f));
  }
  if (j.contains("road")) {
    const json& r = j.at("road");
    t.roadMaterial = Str(r, "material", t.roadMaterial);
    t.roadColor = ReadColor(r, "color", t.roadColor);
    t.dirtColor = ReadColor(r, "dirtColor", t.dirtColor);
    t.kerbColor = ReadColor(r, "kerbColor", t.kerbColor);
  }
  for (const json& p : ArrayOrEmpty(j, "centreLine", bounds::kMaxPoints)) {
    if (!p.is_array() || p.size() < 2 || p.size() > 5)
      throw BadTrack("a centre-line point needs [x, z, width, height, bank]");
    // Defaults for what a short point leaves out: [5, -20] is a road 10 m wide, flat on the floor
    // and without bank. Only x and z are required.
    float v[5] = {0.f, 0.f, 10.f, 0.f, 0.f};
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (!p[i].is_number()) throw BadTrack("a centre-line point holds a non-number");
      v[i] = Number(p[i], "a centre-line point");
    }
    // Comes before the general width check to give the commonest limit a plainer message; the
    // upper limit is left to InRange.
    if (v[2] < bounds::kWidth.lo) throw BadTrack("the road is narrower than 2 m");
    InRange(v[0], bounds::kCoordinate, "a centre-line x");
    InRange(v[1], bounds::kCoordinate, "a centre-line z");
    InRange(v[2], bounds::kWidth, "a road width");
    InRange(v[3], bounds::kHeight, "a road height");
    InRange(v[4], bounds::kBank, "a road bank");
    t.centreLine.push_back({v[0], v[1], v[2], v[3], v[4]});
  }
  // Also catches a missing "centreLine", which arrives as an empty list.
  if (t.centreLine.size() < 4) throw BadTrack("the centre line needs at least 4 points");
  for (const json& s : ArrayOrEmpty(j, "surfaces", bounds::kMaxStretches)) t.surfaces.push_back(ReadStretch(s, true));
  if (j.contains("barriers")) {
    const json& b = j.at("barriers");
    t.barrierHeight = Num(b, "height", t.barrierHeight, bounds::kBarrierHeight);
    t.barrierColor = ReadColor(b, "color", t.barrierColor);
    for (const json& g : ArrayOrEmpty(b, "gaps", bounds::kMaxStretches)) t.barrierGaps.push_back(ReadStretch(g, false));
  }
  for (const json& r : ArrayOrEmpty(j, "ramps", bounds::kMaxRamps)) t.ramps.push_back(ReadRamp(r));
  for (const json& c : ArrayOrEmpty(j, "shortcuts", bounds::kMaxShortcuts))
    t.shortcuts.push_back(ReadShortcut(c, t.centreLine.size()));
  for (const json& o : ArrayOrEmpty(j, "decoration", bounds::kMaxDecoration)) t.decoration.push_back(ReadObject(o));
  for (const json& o : ArrayOrEmpty(j, "props", bounds::kMaxProps)) t.props.push_back(ReadObject(o));
  for (const json& o : ArrayOrEmpty(j, "obstacles", bounds::kMaxObstacles)) t.obstacles.push_back(ReadObject(o));
  std::size_t loose = 0;
  // The limits per list would allow 500 objects together, so the loose ones are counted across all
  // four. An object with both a behaviour and the %physics marker counts once. Exactly kMaxLoose
  // passes; one more is refused.
  for (const auto* list : {&t.furniture, &t.decoration, &t.props, &t.obstacles})
    for (const PlacedObject& o : *list)
      if (o.behaviour.kind != PropKind::None || o.name.find("%physics") != std::string::npos) ++loose;
  if (loose > bounds::kMaxLoose)
    throw BadTrack("the track holds " + std::to_string(loose) + " loose or moving objects, more than " +
                   std::to_string(bounds::kMaxLoose));
  if (j.contains("freeRide")) {
    for (const json& r : ArrayOrEmpty(j.at("freeRide"), "ramps", bounds::kMaxRamps))
      t.freeRideRamps.push_back(ReadRamp(r));
  }
  t.opponentPace = Num(j, "opponentPace", t.opponentPace, bounds::kPace);
  // A pace is corrected instead of refused, so a slightly wrong value does not cost the whole
  // track: 5 becomes 1.5 with a warning. Only a value outside kPace, such as 2000, is an error.
  if (t.opponentPace < kOpponentPaceMin || t.opponentPace > kOpponentPaceMax) {
    const float kept = std::fmin(std::fmax(t.opponentPace, kOpponentPaceMin), kOpponentPaceMax);
    Log::Warning("Track \"" + t.name + "\": opponentPace " + std::to_string(t.opponentPace) + " is outside " +
                 std::to_string(kOpponentPaceMin) + ".." + std::to_string(kOpponentPaceMax) + "; using " +
                 std::to_string(kept));
    t.opponentPace = kept;
  }

  // Leaving the grid out is fine and keeps authored() false, but a list that is present must be
  // complete; an empty one is refused too.
  if (j.contains("startGrid")) {
    for (const json& p : ArrayOrEmpty(j, "startGrid", 5)) t.startGrid.push_back(ReadPose(p));
    if (t.startGrid.size() != kGridSize) throw BadTrack("the start grid needs five positions");
  }
  if (j.contains("finishLine")) t.finishLine = ReadPose(j.at("finishLine"));
  if (j.contains("halfLapLine")) t.halfLapLine = ReadPose(j.at("halfLapLine"));
  if (j.contains("checkpoints")) {
    const json& c = j.at("checkpoints");
    if (c.contains("wallSize")) t.wallSize = ReadVec(c.at("wallSize"), "wallSize", bounds::kSize);
    for (const json& w : ArrayOrEmpty(c, "walls", bounds::kMaxWalls)) {
      if (!w.is_object() || !w.contains("position")) throw BadTrack("a checkpoint wall needs a \"position\"");
      CheckpointWall wall;
      wall.name = Str(w, "name", "");
      if (wall.name.find_first_of("0123456789") == std::string::npos)
        throw BadTrack("checkpoint wall \"" + wall.name + "\" has no number in its name");
      wall.position = ReadVec(w.at("position"), "position", bounds::kCoordinate);
      // A wall without a rotation is left unturned.
      wall.rotation = w.contains("rotation") ? ReadQuat(w.at("rotation")) : Quat::identity();
      t.checkpoints.push_back(wall);
    }
  }
  // Needs both the points and the room size, so it has to follow the two blocks that read them.
  CheckCentreLine(t);
  return t;
}

}  // namespace

// `error` may be null and is left untouched on success. Wrong types met by the json library
// itself, such as text for "outdoor", are reported as "not valid JSON" as well. Other exceptions,
// running out of memory for one, pass through.
std::optional<TrackData> ParseTrackData(const std::string& text, std::string* error) {
  try {
    const json j = json::parse(text);
    return Parse(j);
  } catch (const json::exception& e) {
    if (error) *error = std::string("not valid JSON: ") + e.what();
  } catch (const BadTrack& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

// Numbers survive the round trip: a float is widened to double and written with enough digits to
// give the same float when read. Keys come out in the json library's sorted order, not in the
// order of the file that was read.
std::string TrackDataToJson(const TrackData& t) {
  json j;
  j["index"] = t.index;
  j["name"] = t.name;
  j["place"] = t.place;
  j["expectDirt"] = t.expectDirt;
  json room{{"floorColor", ColorText(t.floorColor)},
            {"wallColor", ColorText(t.wallColor)},
            {"floorMaterial", t.floorMaterial},
            {"size", t.roomSize},
            {"wallHeight", t.wallHeight},
            {"outdoor", t.outdoor}};
  // Made an array explicitly so that an empty list is written as []. Left unset it would be null,
  // which ArrayOrEmpty refuses as "not a list".
  room["furniture"] = json::array();
  for (const auto& f : t.furniture) room["furniture"].push_back(WriteObject(f));
  j["room"] = room;
  j["road"] = {{"material", t.roadMaterial},
               {"color", ColorText(t.roadColor)},
               {"dirtColor", ColorText(t.dirtColor)},
               {"kerbColor", ColorText(t.kerbColor)}};
  j["centreLine"] = json::array();
  for (const auto& p : t.centreLine) j["centreLine"].push_back({p.x, p.z, p.width, p.height, p.bank});
  j["surfaces"] = json::array();
  for (const auto& s : t.surfaces) j["surfaces"].push_back({{"from", s.from}, {"to", s.to}, {"material", s.material}});
  json barriers{{"height", t.barrierHeight}, {"color", ColorText(t.barrierColor)}};
  barriers["gaps"] = json::array();
  for (const auto& g : t.barrierGaps) barriers["gaps"].push_back({{"from", g.from}, {"to", g.to}});
  j["barriers"] = barriers;
  j["ramps"] = json::array();
  for (const auto& r : t.ramps) j["ramps"].push_back(WriteRamp(r));
  if (!t.shortcuts.empty()) {
    j["shortcuts"] = json::array();
    for (const auto& c : t.shortcuts) j["shortcuts"].push_back(WriteShortcut(c));
  }
  for (const char* key : {"decoration", "props", "obstacles"}) j[key] = json::array();
  for (const auto& o : t.decoration) j["decoration"].push_back(WriteObject(o));
  for (const auto& o : t.props) j["props"].push_back(WriteObject(o));
  for (const auto& o : t.obstacles) j["obstacles"].push_back(WriteObject(o));
  j["freeRide"]["ramps"] = json::array();
  for (const auto& r : t.freeRideRamps) j["freeRide"]["ramps"].push_back(WriteRamp(r));
  j["opponentPace"] = t.opponentPace;
  // Written only when filled, because Parse refuses an empty grid while it accepts a missing one.
  if (!t.startGrid.empty()) {
    j["startGrid"] = json::array();
    for (const auto& p : t.startGrid) j["startGrid"].push_back(WritePose(p));
  }
  if (t.finishLine) j["finishLine"] = WritePose(*t.finishLine);
  if (t.halfLapLine) j["halfLapLine"] = WritePose(*t.halfLapLine);
  // wallSize goes out only together with walls; with no walls it returns to its default on the
  // next read.
  if (!t.checkpoints.empty()) {
    json c;
    c["wallSize"] = {t.wallSize.x, t.wallSize.y, t.wallSize.z};
    c["walls"] = json::array();
    for (const auto& w : t.checkpoints)
      c["walls"].push_back({{"name", w.name},
                            {"position", {w.position.x, w.position.y, w.position.z}},
                            {"rotation", {w.rotation.x, w.rotation.y, w.rotation.z, w.rotation.w}}});
    j["checkpoints"] = c;
  }
  return j.dump(1) + "\n";
}

// At least two digits: 7 gives tracks/track_07.json and 123 gives tracks/track_123.json. The
// buffer holds the longest int as well.
std::string TrackFileName(int index) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "tracks/track_%02d.json", index);
  return buf;
}

// Built in code, so it never passes through Parse or its checks. It has no grid, lines or
// checkpoints, so authored() is false and the poses have to be derived before a race.
TrackData FallbackTrack(int index) {
  TrackData t;
  t.index = index;
  t.name = "Fallback oval";
  t.place = "floor";
  // A long oval: two straights joined by half circles of radius 40.
  const float r = 40.f, half = 60.f;
  // Each point gives x, z and a width of 12; height and bank stay 0. The points go up one straight
  // at x = 0, round the far end and back down the other at x = 80.
  t.centreLine = {{0, -half, 12},
                  {0, half, 12},
                  {r * 0.3f, half + r * 0.95f, 12},
                  {r, half + r * 1.3f, 12},
                  {r * 1.7f, half + r * 0.95f, 12},
                  {2 * r, half, 12},
                  {2 * r, -half, 12},
                  {r * 1.7f, -half - r * 0.95f, 12},
                  {r, -half - r * 1.3f, 12},
                  {r * 0.3f, -half - r * 0.95f, 12}};
  // Control point 0 sits on the finish line at the origin, so shift the
  // loop to start there.
  for (auto& p : t.centreLine) p.z += half;
  return t;
}

// Always returns a track: both failures are logged and end in the fallback oval, so callers that
// care must look at the result or the log.
TrackData LoadTrack(int index) {
  const std::string file = TrackFileName(index);
  const auto text = Assets::ReadText(file, bounds::kMaxFileBytes);
  if (!text) {
    Log::Warning("Track " + std::to_string(index) + ": " + file + " is missing; using the fallback oval");
    return FallbackTrack(index);
  }
  std::string error;
  auto track = ParseTrackData(*text, &error);
  if (!track) {
    Log::Warning("Track " + std::to_string(index) + ": " + file + " is broken (" + error +
                 "); using the fallback oval");
    return FallbackTrack(index);
  }
  // The index asked for wins over the one in the file, so a copied description with an old "index"
  // still loads as the requested track.
  track->index = index;
  return *track;
}

}  // namespace tq
