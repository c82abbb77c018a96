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

  // First material, or nullptr.
  Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
};

}  // namespace tq
