#pragma once
// What the rooms hold, read from assets/tracks/dressing.json: the footprint
// of each kind of room item, the items each place gets, which placed objects
// are drawn as a model (and by which builder), and the pieces of the menu's
// garage. A missing or broken file is logged and leaves the rooms bare (plain
// shapes stay plain), so a race still runs.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"

namespace tq {

// Room space an item needs: what the scatter keeps clear around it.
struct DressingFootprint {
  float radius = 0.f;   // footprint
  float roadGap = 0.f;  // clear space kept beyond the barrier
  bool wall = false;    // stands against a wall, facing the room
  bool shadow = false;  // big enough to cast a shadow worth its cost
};

struct DressingWant {
  std::string item;
  int count = 0;
};

// The texture over a room's plain floor.
enum class FloorKind { Plain, Paving, Lawn, Tiles, Slabs, Boards, Planks };

struct DressingRoom {
  FloorKind floor = FloorKind::Plain;
  float tile = 10.f;   // paving, tiles, slabs, boards: m
  float shade = 1.2f;  // tiles: the lighter tiles' share of the floor colour
  bool dim = false;    // a dimmer, warmer light (cellars, lofts)
};

// Mesh group of a room piece: one mesh (and one draw) each.
enum class PieceGroup { Solid, Flat, Glow };

// A box or an upright cylinder (before `rotation`, Euler degrees), centred at
// `position`; repeated `count` times per step of each `repeats` entry, the
// colours alternating with the sum of the step indices.
struct RoomPiece {
  bool cylinder = false;
  Vec3 position, size, rotation;
  std::vector<Color> colors;
  PieceGroup group = PieceGroup::Solid;
  struct Repeat {
    int count = 1;
    Vec3 step;
  };
  std::vector<Repeat> repeats;
};

struct DressingData {
  std::map<std::string, DressingFootprint> items;
  std::map<std::string, std::vector<DressingWant>> places;
  std::map<std::string, DressingRoom> rooms;            // a place without one keeps a plain floor
  std::vector<DressingWant> otherIndoor, otherOutdoor;  // places without a list
  // Placed objects drawn as a model: furniture by the first word of its
  // name, decoration by its name without the number; the value names the
  // builder.
  std::map<std::string, std::string> furnitureModels, decorationModels;
  std::vector<RoomPiece> garage;

  const std::vector<DressingWant>& ContentsOf(const std::string& place, bool outdoor) const;
  const DressingRoom& RoomOf(const std::string& place) const;

  // The shipped file, read once; the bare fallback when it is broken.
  static const DressingData& Shipped();
  // Reads and validates a file's text; nullopt with `error` set when it is
  // broken.
  static std::optional<DressingData> Parse(const std::string& text, std::string& error);
  // Loads the shipped file again (tests point the asset folder elsewhere).
  static void Reload();
};

// The builders the file may name (TrackDecor owns them).
bool IsRoomItem(const std::string& item);
bool IsFurnitureBuilder(const std::string& builder);
bool IsDecorationBuilder(const std::string& builder);

}  // namespace tq
