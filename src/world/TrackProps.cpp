/*
 * Turns a placed object into a prop that moves, reacts or appears. AddPropBehaviour first gives
 * the kinds accepted by PropHasBody a collider and a Rigidbody, then switches on the kind to tune
 * that body and add the matching script. Falling fences and revealed objects also get a separate
 * trigger volume on the road, whose script points back at the object. The body has to exist before
 * the switch, because several cases write through its pointers.
 */
#include "world/TrackProps.h"

#include "platform/mesh/MeshFilter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"
#include "props/BounceBall.h"
#include "props/FallingFencesTrigger.h"
#include "props/JustRotate.h"
#include "props/MovingBall.h"
#include "props/RollingSide.h"
#include "props/RunningVehicle.h"
#include "props/TriggerEvents.h"
#include "world/TrackGeometry.h"

namespace tq {

namespace {

// Radius 0.5 and size 1 describe a unit shape, since the object itself already carries its scale.
Collider* AddBodyCollider(SceneObject* o, Shape shape) {
  switch (shape) {
    case Shape::Sphere: {
      auto* c = o->AddComponent<SphereCollider>();
      c->setRadius(0.5f);
      return c;
    }
    case Shape::Box:
    case Shape::Plane: {
      auto* c = o->AddComponent<BoxCollider>();
      c->setSize({1.f, 1.f, 1.f});
      return c;
    }
    default: {
      auto* c = o->AddComponent<MeshCollider>();
      // Without a MeshFilter the collider is still added and returned, only with no mesh set.
      if (auto* mf = o->GetComponent<MeshFilter>()) c->setSharedMesh(mf->mesh);
      c->setConvex(true);
      return c;
    }
  }
}

SceneObject* TriggerVolume(SceneObject* o, const PropBehaviour& b, const TrackPath& path) {
  // The object's name without its markers, so the volume is plain scenery.
  const std::string& n = o->name();
  // With no '%' in the name, find gives npos and substr keeps all of it. "Fence%a" becomes "Fence
  // Trigger".
  SceneObject* t = SceneObject::Create(n.substr(0, n.find('%')) + " Trigger", o->parent());
  t->setLayer(kIgnoreRaycastLayer);
  const Pose pose = PlaceOnRoad(path, b.trigger);
  // Raised along world up by half its height, so a box 4 high has its centre 2 above the road
  // pose.
  t->transform().setPositionAndRotation(pose.position + Vec3{0.f, b.triggerSize.y * 0.5f, 0.f}, pose.rotation);
  auto* box = t->AddComponent<BoxCollider>();
  box->setSize(b.triggerSize);
  box->setIsTrigger(true);
  return t;
}

}  // namespace

// Must stay in step with the switch in AddPropBehaviour: a case there that uses `rb` or `col`
// needs its kind listed here, or the pointer is null.
bool PropHasBody(PropKind kind) {
  switch (kind) {
    case PropKind::Roaming:
    case PropKind::Shuttle:
    case PropKind::Launched:
    case PropKind::Hopping:
    case PropKind::FallingFence: return true;
    default: return false;
  }
}

void AddPropBehaviour(SceneObject* o, const PlacedObject& p, const TrackPath& path) {
  const PropBehaviour& b = p.behaviour;
  if (b.kind == PropKind::None) return;
  Rigidbody* rb = nullptr;
  Collider* col = nullptr;
  if (PropHasBody(b.kind)) {
    col = AddBodyCollider(o, p.shape);
    rb = o->AddComponent<Rigidbody>();
    rb->setMass(b.mass);
    rb->interpolation = RigidbodyInterpolation::Interpolate;
  }
  switch (b.kind) {
    case PropKind::Roaming: {
      col->setBounciness(0.3f);
      o->AddComponent<MovingBall>()->speed = b.speed;
      break;
    }
    case PropKind::Shuttle: {
      // Glides without turning and never drifts along the road, so it only
      // ever stops against the end stops (the barriers).
      col->setFriction(0.f);
      // One horizontal axis is locked: Z when sideX is set, otherwise X. Y stays free in both
      // cases.
      rb->setConstraints(kFreezeRotation | (b.sideX ? kFreezePositionZ : kFreezePositionX));
      auto* rs = o->AddComponent<RollingSide>();
      rs->speed = b.speed;
      rs->sideX = b.sideX;
      break;
    }
    case PropKind::Launched: {
      auto* rv = o->AddComponent<RunningVehicle>();
      // The casts drop the fraction towards zero, so 7.9 gives 7 and -7.9 gives -7.
      rv->x = static_cast<int>(b.velocity.x);
      rv->y = static_cast<int>(b.velocity.y);
      rv->z = static_cast<int>(b.velocity.z);
      break;
    }
    case PropKind::Hopping: {
      SceneObject* sensor = SceneObject::Create("Sensor", o);
      sensor->setLayer(kIgnoreRaycastLayer);
      auto* s = sensor->AddComponent<SphereCollider>();
      s->setRadius(0.58f);  // a little beyond the ball, so it feels the ground first
      s->setIsTrigger(true);
      o->AddComponent<BounceBall>();
      break;
    }
    case PropKind::FallingFence: {
      // Gravity is off from the start, so the fence does not drop before its trigger script acts
      // on it.
      rb->useGravity = false;
      TriggerVolume(o, b, path)->AddComponent<FallingFencesTrigger>()->fences = o;
      break;
    }
    case PropKind::Revealed: {
      TriggerVolume(o, b, path)->AddComponent<TriggerEvents>()->obj = o;
      // The volume hangs under the object's parent, not under the object, so hiding the object
      // leaves the trigger active.
      o->SetActive(false);
      break;
    }
    case PropKind::Spinner: o->AddComponent<JustRotate>(); break;
    case PropKind::None: break;
  }
}

}  // namespace tq
