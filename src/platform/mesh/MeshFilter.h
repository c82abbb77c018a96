#pragma once
// Holds the mesh of its scene object (drawn by a MeshRenderer, collided by a MeshCollider).

#include <memory>

#include "platform/mesh/Mesh.h"
#include "platform/scene/Component.h"

namespace tq {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace tq
