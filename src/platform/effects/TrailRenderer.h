#pragma once
// Ribbon left behind a moving object (skid marks). While `emitting`, the
// renderer records the object's path; old points fade after `time` seconds.

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace tq {

class TrailRenderer : public Component {
 public:
  bool emitting = false;
  float time = 1.5f;    // seconds a point stays
  float width = 0.12f;  // metres
  Color color = Color(0.1f, 0.1f, 0.1f, 0.6f);
  float minVertexDistance = 0.1f;
};

}  // namespace tq
