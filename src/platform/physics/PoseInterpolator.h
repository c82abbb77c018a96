#pragma once
// For a scene object that code moves in physics steps without being a
// rigid body (a car's vehicle object on its ball, a camera rig following
// it): the physics world draws it between its poses at the end of the last
// two steps, as it draws an interpolated body, so it glides at any refresh
// rate instead of standing still between steps. Game code always sees the
// step pose while it runs in FixedUpdate; in Update and after, it sees the
// drawn one.
//
// Moving the object between steps from code (in Update, say) teleports the
// drawn pose with it. A move made inside a step is taken for motion; call
// Teleported() after a jump so that no frame shows it halfway.

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace tq {

class PhysicsWorld;

class PoseInterpolator : public Component {
 public:
  // Also blend the rotation; off for objects whose rotation code sets every
  // frame itself.
  bool rotation = true;

  // The next step pose is drawn as it is, not blended from the last one.
  void Teleported() { snap_ = true; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool snap_ = true;
  bool drawn_ = false;  // the transform shows a blended pose
  Vec3 prevPos_{}, currPos_{}, drawnPos_{};
  Quat prevRot_{}, currRot_{}, drawnRot_{};
};

}  // namespace tq
