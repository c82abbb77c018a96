#pragma once
// Surface look of one sub-mesh. Shared between renderers via shared_ptr.

#include <memory>
#include <string>

#include "platform/math/Color.h"

namespace tq {

struct Material {
  std::string name;
  Color color = Color::White();
  std::string texture;  // file path (or picture key); empty: plain colour
  bool unlit = false;   // ignores lights (sky, glowing signs)
  bool transparent = false;

  static std::shared_ptr<Material> Make(std::string name, Color color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
  }
};

}  // namespace tq
