#pragma once
// Draws the MeshFilter's mesh of the same object: material i for sub-mesh i
// (the last material repeats when there are fewer materials than sub-meshes).

#include <memory>
#include <vector>

#include "platform/mesh/Material.h"
#include "platform/scene/Component.h"

namespace tq {

class MeshRenderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  // Never moves: its light (sun shadows of everything static, ambient
  // occlusion) is baked once, and it stays out of the shadow map, which
  // then holds only what moves.
  bool isStatic = false;

  // First material, or nullptr.
  Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
};

}  // namespace tq
