/*
 * Turns the JSON text into checked DressingData and keeps one loaded copy for the whole program.
 * Shipped fills the slot on first use through Load, which reads the asset and hands its text to
 * Parse; Parse runs Read, which calls one small reader per kind of entry. A reader that meets a
 * bad value throws Broken with a message naming the place, and Parse turns that into an error
 * string. Nothing is accepted in part: one bad entry rejects the whole text, and Load then returns
 * empty data.
 */
#include "world/DressingData.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/app/Assets.h"
#include "platform/log/Log.h"

namespace tq {

using nlohmann::json;

namespace dressing_read {

// Carries a reader's message up to Parse, which catches it, so it does not reach callers of
// DressingData.
struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Wide around the shipped file, narrow enough that dressing a room stays quick.
constexpr std::size_t kMaxFileBytes = 1u << 20;
constexpr std::size_t kMaxEntries = 200;  // items, places, models, pieces
constexpr std::size_t kMaxWants = 50;     // per place
constexpr int kMaxCount = 100;            // of one item in a place
constexpr float kMaxFootprint = 500.f;    // m
constexpr float kMaxCoordinate = 1000.f;  // garage pieces, m
constexpr float kMinSize = 0.01f, kMaxSize = 500.f;
constexpr float kMaxAngle = 3600.f;
constexpr float kMinTile = 5.f, kMaxTile = 500.f;  // floor patterns, m
constexpr int kMaxRepeat = 100;                    // per step
constexpr long kMaxPieceCopies = 2000;             // all pieces with their repeats
constexpr char kFile[] = "tracks/dressing.json";

// Returns a reference into `j`, which must outlive its use. `where` only opens the error message,
// as in: item "x" lacks "radius".
const json& Field(const json& j, const char* key, const std::string& where) {
  if (!j.is_object() || !j.contains(key)) throw Broken(where + " lacks \"" + key + "\"");
  return j.at(key);
}

float Number(const json& v, float lo, float hi, const std::string& what) {
  if (!v.is_number()) throw Broken(what + " is not a number");
  const double d = v.get<double>();
  // The comparison is made in double, before narrowing to float, and both limits are themselves
  // allowed.
  if (!std::isfinite(d) || d < lo || d > hi) {
    char range[64];
    std::snprintf(range, sizeof range, "%g .. %g", static_cast<double>(lo), static_cast<double>(hi));
    throw Broken(what + " is outside " + range);
  }
  return static_cast<float>(d);
}

int Whole(const json& v, int lo, int hi, const std::string& what) {
  // A value written as 3.0 is refused too, because the JSON library stores it as a floating-point
  // number.
  if (!v.is_number_integer()) throw Broken(what + " is not a whole number");
  const auto n = v.get<long long>();
  if (n < lo || n > hi) throw Broken(what + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi));
  return static_cast<int>(n);
}

bool Flag(const json& j, const char* key, const std::string& where) {
  // An absent flag means false, but one that is present with another type, such as 1 or null, is
  // an error.
  if (!j.contains(key)) return false;
  if (!j.at(key).is_boolean()) throw Broken(where + " \"" + key + "\" is not true or false");
  return j.at(key).get<bool>();
}

Vec3 Triple(const json& v, float lo, float hi, const std::string& what) {
  if (!v.is_array() || v.size() != 3) throw Broken(what + " needs three numbers");
  return {Number(v[0], lo, hi, what), Number(v[1], lo, hi, what), Number(v[2], lo, hi, what)};
}

Color Colour(const json& v, const std::string& what) {
  unsigned rgb = 0;
  const std::string s = v.is_string() ? v.get<std::string>() : "";
  // The characters are checked before sscanf runs, because %x alone would also take leading
  // spaces, a sign or a 0x prefix. "#6d6d72" passes and gives 0x6d6d72.
  if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos ||
      std::sscanf(s.c_str() + 1, "%6x", &rgb) != 1)
    throw Broken(what + " is not a colour like #rrggbb");
  return Color::Hex(rgb);
}

// Fetches a member that must itself be an object and limits its size before a caller loops over
// it.
const json& Object(const json& j, const char* key, const std::string& where) {
  const json& v = Field(j, key, where);
  if (!v.is_object()) throw Broken("\"" + std::string(key) + "\" is not an object");
  if (v.size() > kMaxEntries)
    throw Broken("\"" + std::string(key) + "\" has more than " + std::to_string(kMaxEntries) + " entries");
  return v;
}

std::vector<DressingWant> Wants(const json& v, const DressingData& d, const std::string& where) {
  if (!v.is_array() || v.size() > kMaxWants)
    throw Broken(where + " is not a list of at most " + std::to_string(kMaxWants) + " [item, count] pairs");
  std::vector<DressingWant> out;
  for (const json& w : v) {
    if (!w.is_array() || w.size() != 2 || !w[0].is_string())
      throw Broken(where + " holds an entry that is not [item, count]");
    DressingWant want{w[0].get<std::string>(), Whole(w[1], 0, kMaxCount, where + " count")};
    // This lookup needs `d.items` to be filled already, so Read must handle the items before any
    // list of wants. A count of 0 is accepted.
    if (!d.items.count(want.item)) throw Broken(where + " names \"" + want.item + "\", which has no footprint");
    out.push_back(std::move(want));
  }
  return out;
}

// `known` decides which builder names are valid, so furniture and decoration share this reader,
// each with its own set.
std::map<std::string, std::string> Models(const json& j, const char* key, bool (*known)(const std::string&)) {
  std::map<std::string, std::string> out;
  for (const auto& [name, builder] : Object(j, key, "the file").items()) {
    if (!builder.is_string() || !known(builder.get<std::string>()))
      throw Broken("\"" + std::string(key) + "\" gives \"" + name + "\" an unknown builder");
    out[name] = builder.get<std::string>();
  }
  return out;
}

RoomPiece Piece(const json& p, std::size_t index) {
  const std::string where = "garage piece " + std::to_string(index);
  RoomPiece piece;
  const json& shape = Field(p, "shape", where);
  // A JSON value that is not a string equals neither word, so a wrong type ends in the same error
  // as a wrong word.
  if (shape != "box" && shape != "cylinder") throw Broken(where + " \"shape\" is not box or cylinder");
  piece.cylinder = shape == "cylinder";
  piece.position = Triple(Field(p, "position", where), -kMaxCoordinate, kMaxCoordinate, where + " \"position\"");
  piece.size = Triple(Field(p, "size", where), kMinSize, kMaxSize, where + " \"size\"");
  if (p.contains("rotation")) piece.rotation = Triple(p.at("rotation"), -kMaxAngle, kMaxAngle, where + " \"rotation\"");
  const json& color = Field(p, "color", where);
  // A single colour is stored as a list of one, so a piece that gets through here has between one
  // and eight colours.
  if (color.is_array()) {
    if (color.empty() || color.size() > 8) throw Broken(where + " \"color\" needs one to eight colours");
    for (const json& c : color) piece.colors.push_back(Colour(c, where + " \"color\""));
  } else {
    piece.colors.push_back(Colour(color, where + " \"color\""));
  }
  // A group that is not a string becomes empty text here and reaches the throw below, since only a
  // missing key falls back to solid.
  const std::string group = p.contains("group") && p.at("group").is_string() ? p.at("group").get<std::string>() : "";
  if (group == "solid" || !p.contains("group")) piece.group = PieceGroup::Solid;
  else if (group == "flat") piece.group = PieceGroup::Flat;
  else if (group == "glow") piece.group = PieceGroup::Glow;
  else throw Broken(where + " \"group\" is not solid, flat or glow");
  if (p.contains("repeat")) {
    const json& r = p.at("repeat");
    if (!r.is_array() || r.size() > 3) throw Broken(where + " \"repeat\" needs one to three [count, step] pairs");
    for (const json& step : r) {
      if (!step.is_array() || step.size() != 2) throw Broken(where + " \"repeat\" entry is not [count, step]");
      // A count of at least 1 keeps a step from wiping out the piece, and keeps the product that
      // Read forms above zero.
      piece.repeats.push_back({Whole(step[0], 1, kMaxRepeat, where + " repeat count"),
                               Triple(step[1], -kMaxCoordinate, kMaxCoordinate, where + " repeat step")});
    }
  }
  return piece;
}

DressingRoom Room(const json& r, const std::string& place) {
  const std::string where = "room \"" + place + "\"";
  struct Named {
    const char* name;
    FloorKind kind;
    bool tiled;
  };
  // `tiled` marks the floors for which "tile" is required; for the others the key is not read and
  // the default size stays.
  static constexpr Named kFloors[] = {{"plain", FloorKind::Plain, false},  {"paving", FloorKind::Paving, true},
                                      {"lawn", FloorKind::Lawn, false},    {"tiles", FloorKind::Tiles, true},
                                      {"slabs", FloorKind::Slabs, true},   {"boards", FloorKind::Boards, true},
                                      {"planks", FloorKind::Planks, false}};
  const json& floor = Field(r, "floor", where);
  const Named* named = nullptr;
  for (const Named& n : kFloors)
    if (floor == n.name) named = &n;
  if (!named) throw Broken(where + " \"floor\" is not plain, paving, lawn, tiles, slabs, boards or planks");
  DressingRoom room;
  room.floor = named->kind;
  if (named->tiled) room.tile = Number(Field(r, "tile", where), kMinTile, kMaxTile, where + " \"tile\"");
  if (r.contains("shade")) room.shade = Number(r.at("shade"), 0.5f, 1.5f, where + " \"shade\"");
  room.dim = Flag(r, "dim", where);
  return room;
}

// The order matters: items come first because the place lists and both fallback lists are checked
// against them. The first error ends the reading.
DressingData Read(const json& j) {
  if (!j.is_object()) throw Broken("the file is not a JSON object");
  DressingData d;
  for (const auto& [name, f] : Object(j, "items", "the file").items()) {
    const std::string where = "item \"" + name + "\"";
    if (!IsRoomItem(name)) throw Broken(where + " has no builder");
    DressingFootprint fp;
    fp.radius = Number(Field(f, "radius", where), 0.f, kMaxFootprint, where + " \"radius\"");
    fp.roadGap = Number(Field(f, "roadGap", where), 0.f, kMaxFootprint, where + " \"roadGap\"");
    fp.wall = Flag(f, "wall", where);
    fp.shadow = Flag(f, "shadow", where);
    d.items[name] = fp;
  }
  for (const auto& [place, list] : Object(j, "places", "the file").items())
    d.places[place] = Wants(list, d, "place \"" + place + "\"");
  for (const auto& [place, r] : Object(j, "rooms", "the file").items()) d.rooms[place] = Room(r, place);
  d.otherIndoor = Wants(Field(j, "otherIndoor", "the file"), d, "\"otherIndoor\"");
  d.otherOutdoor = Wants(Field(j, "otherOutdoor", "the file"), d, "\"otherOutdoor\"");
  d.furnitureModels = Models(j, "furnitureModels", IsFurnitureBuilder);
  d.decorationModels = Models(j, "decorationModels", IsDecorationBuilder);
  const json& garage = Field(j, "garage", "the file");
  if (!garage.is_array() || garage.size() > kMaxEntries)
    throw Broken("\"garage\" is not a list of at most " + std::to_string(kMaxEntries) + " pieces");
  long copies = 0;
  for (std::size_t i = 0; i < garage.size(); ++i) {
    d.garage.push_back(Piece(garage[i], i));
    long n = 1;
    // Repeats multiply: counts of 10 and 4 make 40 copies, and a piece without repeats counts as
    // one. Three steps of 100 give at most 1,000,000 per piece, so 200 pieces stay within a 32-bit
    // long.
    for (const RoomPiece::Repeat& r : d.garage.back().repeats) n *= r.count;
    copies += n;
  }
  if (copies > kMaxPieceCopies) throw Broken("the garage has more than " + std::to_string(kMaxPieceCopies) + " pieces");
  return d;
}

// Being local to the function, the slot is built on first call, so it can be used even during
// static initialisation elsewhere.
std::unique_ptr<DressingData>& ShippedSlot() {
  static std::unique_ptr<DressingData> slot;
  return slot;
}

// Both failures log a warning and return empty data instead of throwing, so callers need no error
// path.
DressingData Load() {
  const auto text = Assets::ReadText(kFile, kMaxFileBytes);
  if (!text) {
    Log::Warning(std::string(kFile) + " is missing; the rooms stay bare");
    return {};
  }
  std::string error;
  auto d = DressingData::Parse(*text, error);
  if (!d) {
    Log::Warning(std::string(kFile) + " is broken (" + error + "); the rooms stay bare");
    return {};
  }
  return std::move(*d);
}

}  // namespace dressing_read

// A place with its own empty list stays empty; the fallback lists serve only places that have no
// entry at all.
const std::vector<DressingWant>& DressingData::ContentsOf(const std::string& place, bool outdoor) const {
  const auto it = places.find(place);
  if (it != places.end()) return it->second;
  return outdoor ? otherOutdoor : otherIndoor;
}

// The fallback is static so that the returned reference stays valid after the call.
const DressingRoom& DressingData::RoomOf(const std::string& place) const {
  static const DressingRoom plain;
  const auto it = rooms.find(place);
  return it != rooms.end() ? it->second : plain;
}

std::optional<DressingData> DressingData::Parse(const std::string& text, std::string& error) {
  // The last argument turns off parse exceptions, so bad syntax comes back as a discarded value,
  // tested next.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  try {
    return dressing_read::Read(j);
  } catch (const dressing_read::Broken& e) { error = e.what(); } catch (const json::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

// An empty result from a failed load is kept as well, so the file is not tried again until Reload.
// References obtained here end with Reload and must be fetched anew.
const DressingData& DressingData::Shipped() {
  auto& slot = dressing_read::ShippedSlot();
  if (!slot) slot = std::make_unique<DressingData>(dressing_read::Load());
  return *slot;
}

// Only drops the copy; the file is read at the next call of Shipped.
void DressingData::Reload() { dressing_read::ShippedSlot().reset(); }

}  // namespace tq
