/*
 * Simulates bodies and colliders with Bullet and keeps the result in step with the scene's
 * transforms. Registering a component makes a record and marks the world dirty; collision shapes
 * and world objects are built at the next step or query. A step builds, takes over transforms that
 * code moved, applies forces, simulates, writes poses back and reports new trigger overlaps last.
 * Between steps the transforms may show blended poses, so BeginFrame has to put the step poses
 * back before a frame's steps, and AfterPhysics blends again. Pose signatures tell code's changes
 * from the world's own writes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PoseInterpolator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"

namespace tq {

namespace physics_detail {

// Marks Bullet user pointers that point at a Link.
constexpr int kLinkTag = 0x54514c4b;

// The typed back-link every Bullet object carries: the collider it stands
// for, or for a compound body the colliders by child index.
struct ConcaveData;

// An own object or a body with one centred shape sets collider; a compound body sets children
// instead, and a body without shapes sets neither. rb is also set on the own objects of triggers
// and non-convex meshes that belong to a body, which is how the pair filter recognises parts of
// one body.
struct Link {
  Collider* collider = nullptr;
  const ConcaveData* concave = nullptr;  // a non-convex mesh's own object
  const std::vector<Collider*>* children = nullptr;
  Rigidbody* rb = nullptr;
  bool ownTrigger = false;   // a trigger's own object
  bool movedByCode = false;  // an own object that code has moved

  // A link with a collider of its own ignores the index, because for a mesh Bullet passes a
  // triangle number there. For a compound it is the child number, and -1 or a number past the end
  // gives null.
  Collider* ColliderOf(int childIndex) const {
    if (collider) return collider;
    if (children && childIndex >= 0 && childIndex < static_cast<int>(children->size()))
      return (*children)[static_cast<std::size_t>(childIndex)];
    return nullptr;
  }
};

// The tag is checked before the cast, so an object that was given no Link, such as the probe of
// BoxPushOut, yields null instead of a wild pointer.
const Link* LinkOf(const btCollisionObject* o) {
  if (!o || o->getUserIndex() != kLinkTag) return nullptr;
  return static_cast<const Link*>(o->getUserPointer());
}

// Triangle data of one mesh, shared by every non-convex collider using it.
struct ConcaveData {
  // The Bullet array points into vertices and indices instead of copying them, so neither vector
  // may grow or be reassigned once the array exists.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::unique_ptr<btTriangleInfoMap> edges;
  // Vertices whose triangles all lie in one plane: a contact there is
  // an artefact of the tessellation, not a corner to bump into.
  std::vector<char> flatVertex;
};

// Contacts of a ball with a flat part of a mesh. A ball rolling across an
// inner edge or vertex touches it before it reaches the next triangle; the
// slanted normal there, or (once corrected) the contact point kept on the
// ball's front, turns into an upward kick as the ball rolls on. Such
// contacts become what they would be in the middle of the face: the ball's
// lowest point against the face's plane.
void SmoothFlatContact(btManifoldPoint& cp, const btCollisionObjectWrapper* meshWrap,
                       const btCollisionObjectWrapper* ballWrap, const ConcaveData& d, int triangle, bool meshIsB) {
  // Only balls are smoothed; other shapes keep the contact Bullet found.
  if (ballWrap->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return;
  // A triangle needs three entries in indices. With 12 of them, triangle 3 ends at entry 11 and
  // passes, while triangle 4 would end at 14 and is refused.
  if (triangle < 0 || static_cast<std::size_t>(triangle) * 3 + 2 >= d.indices.size()) return;
  const btCollisionObject* meshObj = meshWrap->getCollisionObject();
  // The shared vertices are unscaled, so the object's scale is applied here; a mesh used at scale
  // one reports ones.
  const btVector3 scale = meshObj->getCollisionShape()->getLocalScaling();
  btVector3 v[3];
  std::size_t vi[3];
  for (int k = 0; k < 3; ++k) {
    vi[k] = static_cast<std::size_t>(d.indices[static_cast<std::size_t>(triangle) * 3 + static_cast<std::size_t>(k)]);
    v[k] = btVector3(d.vertices[3 * vi[k]], d.vertices[3 * vi[k] + 1], d.vertices[3 * vi[k] + 2]) * scale;
  }
  btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
  // A triangle without area has no usable normal, so its contact stays as it was.
  if (n.length2() < 1e-12f) return;
  const btTransform& mt = meshObj->getWorldTransform();
  n = mt.getBasis() * n.normalized();
  // Bullet's normal points from B towards A. With the mesh as B that is already towards the ball;
  // otherwise it has to be turned round.
  const btVector3 toBall = meshIsB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
  // 0.9998 is the cosine of about 1.15 degrees. A contact normal that close to the face normal
  // counts as a face contact and goes straight to the rewrite below.
  if (toBall.dot(n) < 0.9998f) {
    // Not yet a face contact: only a vertex with all its triangles in one
    // plane may be treated as one.
    const btVector3& p = meshIsB ? cp.m_localPointB : cp.m_localPointA;
    bool flatVertex = false;
    // The contact has to lie within 0.001 units of a corner, 1e-6 when squared, and that corner
    // must be marked flat.
    for (int k = 0; k < 3; ++k)
      if ((mt.invXform(mt * p) - v[k]).length2() < 1e-6f && d.flatVertex[vi[k]]) flatVertex = true;
    if (!flatVertex) return;
  }
  const auto* sphere = static_cast<const btSphereShape*>(ballWrap->getCollisionShape());
  // The wrapper's transform is the sphere's own place, which inside a compound differs from the
  // body's.
  const btVector3 onBall = ballWrap->getWorldTransform().getOrigin() - n * sphere->getRadius();
  // Signed distance to the plane, negative when the ball has sunk in. For radius 0.5 and a centre
  // 0.48 above the face it is -0.02, and onMesh is then the point straight above onBall on the
  // plane.
  const btScalar dist = (onBall - mt * v[0]).dot(n);
  const btVector3 onMesh = onBall - n * dist;
  // Local points are stored relative to the whole body, not the child sphere, since Bullet
  // refreshes kept contacts from the body's transform.
  const btTransform& bt = ballWrap->getCollisionObject()->getWorldTransform();
  if (meshIsB) {
    cp.m_positionWorldOnA = onBall;
    cp.m_positionWorldOnB = onMesh;
    cp.m_localPointA = bt.invXform(onBall);
    cp.m_localPointB = mt.invXform(onMesh);
    cp.m_normalWorldOnB = n;
  } else {
    cp.m_positionWorldOnA = onMesh;
    cp.m_positionWorldOnB = onBall;
    cp.m_localPointA = mt.invXform(onMesh);
    cp.m_localPointB = bt.invXform(onBall);
    // Here the ball is B, so the normal has to run from the ball to the mesh, against the face
    // normal.
    cp.m_normalWorldOnB = -n;
  }
  cp.m_distance1 = dist;
}

// Convex hull of one mesh: points and outward planes (n, d), inside when n.p + d < 0.
// The points are the hull shrunk by `margin`; Bullet's collision margin
// grows it back, so contacts stay cheap (no deep-penetration solver for
// resting props) while the faces stay where the mesh has them.
struct HullData {
  std::vector<btVector3> points;
  std::vector<btVector4> planes;  // of the unshrunk hull
  btScalar margin = 0.f;
};

// Holds weak pointers only, so the cache keeps no mesh or shape data alive. The data lives as long
// as some collider record shares it, and mesh with version tells whether it still fits.
struct MeshCacheEntry {
  std::weak_ptr<Mesh> mesh;
  std::uint32_t version = 0;
  std::weak_ptr<ConcaveData> concave;
  std::weak_ptr<HullData> hull;
};

// A collider is either a child of its body's shape or has an own object in the world, not both.
// placed says that this choice has been made; clearing it makes Rebuild choose again.
struct ColliderRec {
  Collider* collider = nullptr;
  std::uint64_t id = 0;
  // Bullet's user pointer aims at this member, so the record must not move in memory while its
  // object exists.
  Link link;
  // Also set for triggers and non-convex meshes, which belong to the body but stay outside its
  // shape.
  Rigidbody* body = nullptr;  // attached body
  bool inBodyShape = false;   // a child of the body's shape
  bool placed = false;        // in the body's shape or has its own object
  bool shapeDirty = true;
  bool valid = false;  // has a usable shape
  std::unique_ptr<btCollisionShape> ownShape;
  // For a mesh at scale one this is the shape inside concave, so that shared pointer must be held
  // as long as this one is used.
  btCollisionShape* shape = nullptr;  // ownShape or a shared mesh shape
  std::shared_ptr<ConcaveData> concave;
  std::shared_ptr<HullData> hull;
  std::unique_ptr<btCollisionObject> object;
  std::uint64_t poseSig = 0;
  Vec3 scaleUsed{1.f, 1.f, 1.f};
};

// prevPos to currPos and prevRot to currRot span the last step and are what drawing blends
// between. poseSig is the transform's signature after the world last read or wrote it, so any
// other value means that code moved the object.
struct BodyRec {
  Rigidbody* rb = nullptr;
  std::uint64_t id = 0;
  Link link;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> children;
  bool inWorld = false;
  bool shapeDirty = true;
  std::uint64_t poseSig = 0;
  Vec3 prevPos{}, currPos{};
  Quat prevRot{}, currRot{};
  bool drawnBlended = false;  // the transform shows an interpolated pose
  Vec3 drawnPos{};            // as read back from the transform
  Quat drawnRot{};
};

}  // namespace physics_detail

using namespace physics_detail;

namespace {

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }

// Shortens the spin to the limit and keeps its axis: (0, 20, 0) with limit 7 becomes (0, 7, 0). A
// negative limit counts as zero, and the test for m > 0 then prevents a division by zero for a
// body that is not spinning.
Vec3 CappedSpin(const Vec3& w, float limit) {
  const float m = w.magnitude();
  return m > limit && m > 0.f ? w * (std::max(limit, 0.f) / m) : w;
}

// Changes whenever the transform or one of its parents changes (or the
// object is moved under another parent).
std::uint64_t PoseSignature(const Transform& t) {
  std::uint64_t sig = 1469598103934665603ull;
  for (const Transform* p = &t; p; p = p->parent()) {
    // The address goes in along with the version, so that a new parent whose version happens to
    // equal the old one's still changes the result.
    sig ^= static_cast<std::uint64_t>(p->version()) + 0x9e3779b97f4a7c15ull +
           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    // Multiplying after each level makes the order of the ancestors count.
    sig *= 1099511628211ull;
  }
  return sig;
}

// Friction and bounciness of a contact: the average of both colliders'.
// Also smooths contacts on the inner edges of triangle meshes, so balls
// roll over a flat mesh without bumps.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                      const btCollisionObjectWrapper* w1, int part1, int index1) {
  const Link* l0 = LinkOf(w0->getCollisionObject());
  const Link* l1 = LinkOf(w1->getCollisionObject());
  const Collider* c0 = l0 ? l0->ColliderOf(index0) : nullptr;
  const Collider* c1 = l1 ? l1->ColliderOf(index1) : nullptr;
  if (c0 && c1) {
    // Replaces the product Bullet uses by default: 0.6 against 0.2 gives 0.4, not 0.12.
    cp.m_combinedFriction = 0.5f * (c0->friction() + c1->friction());
    cp.m_combinedRestitution = 0.5f * (c0->bounciness() + c1->bounciness());
  }
  // The object's shape is tested rather than the wrapper's, which during a mesh contact is a
  // single triangle. A scaled mesh has another shape type and goes on to the smoothing below
  // without this step.
  if (w1->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  else if (w0->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
  // Runs after Bullet's edge correction and so works on the corrected normal. The last argument
  // says which side the mesh is on.
  if (l1 && l1->concave) SmoothFlatContact(cp, w1, w0, *l1->concave, index1, true);
  else if (l0 && l0->concave) SmoothFlatContact(cp, w0, w1, *l0->concave, index0, false);
  return true;
}

// Trigger pairs need a body on at least one side; two triggers never pair;
// parts of one body never pair.
struct PairFilter : public btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Installing a filter callback replaces Bullet's own group and mask test, so it has to be
    // repeated here.
    const bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                          (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!collides) return false;
    const Link* a = LinkOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Link* b = LinkOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    // Keeps a body's own trigger or non-convex mesh from meeting the body that carries it.
    if (a->rb && a->rb == b->rb) return false;
    if (a->ownTrigger && b->ownTrigger) return false;
    if (a->ownTrigger || b->ownTrigger) return a->rb != nullptr || b->rb != nullptr;
    return true;
  }
};

// The world used last, kept as a shortcut. GetIfExists checks that it belongs to the current
// engine before returning it.
PhysicsWorld* g_world = nullptr;

}  // namespace

struct PhysicsWorld::Impl {
  // The world holds pointers to the configuration, dispatcher, broadphase and solver. Members are
  // destroyed in reverse order, so they must be declared before it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  // Stands in while a body has no shape or waits for a new one, as a Bullet body in the world
  // needs some shape to point at.
  btEmptyShape emptyShape;
  // The probe of BoxPushOut: a unit box scaled to each query's size.
  btBoxShape probeShape{btVector3(1.f, 1.f, 1.f)};
  btCollisionObject probe;
  Vec3 gravity{0.f, -9.81f, 0.f};

  // Records are held by pointer so that they stay in place when the vector grows; the components'
  // rec_ and Bullet's user pointers aim at them.
  std::vector<std::unique_ptr<ColliderRec>> colliders;  // in registration order
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<PoseInterpolator*> followers;  // in registration order
  std::map<const Mesh*, MeshCacheEntry> meshCache;
  std::size_t meshCachePruneAt = 64;
  // Shared by colliders and bodies and not reused. A collider that registers again gets a new id,
  // so its trigger overlaps count as new.
  std::uint64_t nextId = 1;
  bool dirty = false;
  std::int64_t steps = 0;

  // Compared by id alone, which orders trigger events by registration rather than by memory
  // address. The two Refs serve the delivery.
  struct Pair {
    std::uint64_t trigger, other;
    Ref<Collider> t, o;
    bool operator<(const Pair& p) const { return trigger != p.trigger ? trigger < p.trigger : other < p.other; }
    bool operator==(const Pair& p) const { return trigger == p.trigger && other == p.other; }
  };
  // overlaps holds the pairs of the last step, current those being gathered, and entries those in
  // current that were not in overlaps.
  std::vector<Pair> overlaps, current, entries;
  std::vector<Component*> scratch;

  Impl() {
    world.setGravity(btVector3(0, 0, 0));  // applied per body with the drag, see ApplyForces
    // Bullet then refreshes the bounds of active objects only, so code that moves a resting object
    // has to call updateSingleAabb itself.
    world.setForceUpdateAllAabbs(false);
    // Six solver passes hold resting props and stacks; ten cost more for nothing visible.
    world.getSolverInfo().m_numIterations = 6;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // This callback is global to Bullet, not a member of the world; the destructor clears it if it
    // is still this one.
    gContactAddedCallback = &CombineMaterials;
  }

  // Records are declared after the world and are destroyed before it, so their objects have to
  // leave the world here, while both still exist.
  ~Impl() {
    for (auto& b : bodies)
      if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& c : colliders)
      if (c->object) world.removeCollisionObject(c->object.get());
    if (gContactAddedCallback == &CombineMaterials) gContactAddedCallback = nullptr;
  }

  ColliderRec* RecOf(const Collider* c) const { return c->rec_; }
  BodyRec* RecOf(const Rigidbody* rb) const { return rb ? rb->rec_ : nullptr; }

  static btTransform TransformOf(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

  // Where a collider's own object sits: its object's pose, moved to the
  // shape's centre for spheres and boxes.
  static btTransform PoseOf(const Collider* c) {
    const Transform& t = c->transform();
    Vec3 p = t.position();
    if (c->type() == ColliderType::Sphere) p = t.TransformPoint(static_cast<const SphereCollider*>(c)->center());
    else if (c->type() == ColliderType::Box) p = t.TransformPoint(static_cast<const BoxCollider*>(c)->center());
    return TransformOf(p, t.rotation());
  }

  static std::shared_ptr<Mesh> MeshPtr(const MeshCollider* m) { return m->meshShared(); }

  MeshCacheEntry& CacheFor(const std::shared_ptr<Mesh>& mesh) {
    // Every build of a track brings meshes of its own (ramps, the floor);
    // entries of meshes gone would pile up race after race, each holding
    // its mesh's block through the weak pointer. Dropped now and then, at
    // amortised constant cost.
    if (meshCache.size() >= meshCachePruneAt && !meshCache.count(mesh.get())) {
      // The next threshold is twice what survived, but at least 64: with 50 entries left the next
      // pruning comes at 100, with 10 left at 64.
      std::erase_if(meshCache, [](const auto& kv) { return kv.second.mesh.expired(); });
      meshCachePruneAt = std::max<std::size_t>(64, 2 * meshCache.size());
    }
    MeshCacheEntry& e = meshCache[mesh.get()];
    // A new mesh can get the address of one that is gone, and a mesh can be edited in place, so
    // owner and version must both match. Otherwise the entry starts afresh; colliders that still
    // share the old data keep it until they are rebuilt.
    if (e.mesh.lock() != mesh || e.version != mesh->version()) {
      e = MeshCacheEntry{};
      e.mesh = mesh;
      e.version = mesh->version();
    }
    return e;
  }

  static bool MeshUsable(const Mesh& m, const std::string& who) {
    if (m.vertices.empty() || m.triangles().empty()) {
      Log::Warning("MeshCollider on '" + who + "': the mesh has no triangles; it collides with nothing");
      return false;
    }
    // Bullet reads vertices by these numbers without checking them, so one bad index would make it
    // read past the array.
    for (std::uint32_t i : m.triangles())
      if (i >= m.vertices.size()) {
        Log::Error("MeshCollider on '" + who + "': the mesh indexes a vertex that does not exist (" +
                   std::to_string(i) + "); it collides with nothing");
        return false;
      }
    return true;
  }

  std::shared_ptr<ConcaveData> Concave(const std::shared_ptr<Mesh>& mesh) {
    MeshCacheEntry& e = CacheFor(mesh);
    // While some collider still holds the data it is shared; once the last one has let go it is
    // built again.
    if (auto d = e.concave.lock()) return d;
    auto d = std::make_shared<ConcaveData>();
    d->vertices.reserve(mesh->vertices.size() * 3);
    for (const Vec3& v : mesh->vertices) {
      d->vertices.push_back(v.x);
      d->vertices.push_back(v.y);
      d->vertices.push_back(v.z);
    }
    d->indices.assign(mesh->triangles().begin(), mesh->triangles().end());
    d->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh->vertices.size()), d->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    d->shape = std::make_unique<btBvhTriangleMeshShape>(d->array.get(), true, true);
    // Every vertex starts as flat and loses the mark when two of its triangles disagree.
    d->flatVertex.assign(mesh->vertices.size(), 1);
    {
      std::vector<btVector3> firstNormal(mesh->vertices.size(), btVector3(0, 0, 0));
      const auto& t = mesh->triangles();
      for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec3 n =
            Cross(mesh->vertices[t[i + 1]] - mesh->vertices[t[i]], mesh->vertices[t[i + 2]] - mesh->vertices[t[i]]);
        // A sliver has no direction to compare and must not become a vertex's first normal.
        if (n.sqrMagnitude() < 1e-12f) continue;
        const btVector3 bn = ToBt(n.normalized());
        for (std::size_t k = 0; k < 3; ++k) {
          btVector3& f = firstNormal[t[i + k]];
          // A zero vector means that no triangle has reached this vertex yet. In the middle of a
          // floor the later normals give a dot product of 1 and the mark stays; where a wall meets
          // the floor at a shared vertex it is 0 and the mark goes.
          if (f.isZero()) f = bn;
          else if (f.dot(bn) < 0.9998f) d->flatVertex[t[i + k]] = 0;
        }
      }
    }
    d->edges = std::make_unique<btTriangleInfoMap>();
    // Also attaches the map to the shape, where btAdjustInternalEdgeContacts looks it up, so both
    // have to live equally long.
    btGenerateInternalEdgeInfo(d->shape.get(), d->edges.get());
    e.concave = d;
    return d;
  }

  std::shared_ptr<HullData> Hull(const std::shared_ptr<Mesh>& mesh) {
    MeshCacheEntry& e = CacheFor(mesh);
    if (auto h = e.hull.lock()) return h;
    auto h = std::make_shared<HullData>();
    btConvexHullComputer hull;
    // Asks for a shrink of 0.04, but at most a fifth of the distance from the centre to the
    // nearest face: a plate 0.2 thick, with 0.1 from centre to face, shrinks by 0.02. The return
    // value is the amount really used, and a negative one means that nothing was left.
    const btScalar shrink = hull.compute(&mesh->vertices[0].x, static_cast<int>(sizeof(Vec3)),
                                         static_cast<int>(mesh->vertices.size()), 0.04f, 0.2f);
    h->margin = shrink > 0 ? shrink : 0.f;
    btVector3 centroid(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) {
      h->points.push_back(hull.vertices[i]);
      centroid += hull.vertices[i];
    }
    if (!h->points.empty()) centroid /= static_cast<btScalar>(h->points.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
      // Three corners in a row along the face's edges are enough to fix its plane.
      const btConvexHullComputer::Edge* e0 = &hull.edges[hull.faces[f]];
      const btConvexHullComputer::Edge* e1 = e0->getNextEdgeOfFace();
      const btConvexHullComputer::Edge* e2 = e1->getNextEdgeOfFace();
      const btVector3& a = hull.vertices[e0->getSourceVertex()];
      const btVector3& b = hull.vertices[e1->getSourceVertex()];
      const btVector3& c = hull.vertices[e2->getSourceVertex()];
      btVector3 n = (b - a).cross(c - a);
      // Corners in a line, or nearly so, give no normal, and the face is left out of planes.
      if (n.length2() < 1e-12f) continue;
      n.normalize();
      // The side is decided by the centroid, which lies inside, so the corners' winding does not
      // matter.
      if (n.dot(centroid - a) > 0) n = -n;
      // The margin moves the plane back out to the mesh's face. A top face at y 0.5 shrunk to 0.46
      // gives d = -0.46 - 0.04 = -0.5, so a point at y 0.5 comes to exactly zero.
      h->planes.emplace_back(n.x(), n.y(), n.z(), -n.dot(a) - h->margin);
    }
    e.hull = h;
    return h;
  }

  // Frees the old shape, so the caller must first have taken the collider's own object out of the
  // world and emptied the body that used it. Rebuild does both.
  void BuildShape(ColliderRec& r) {
    r.shapeDirty = false;
    // Cleared at the start, so that the early returns below leave a collider without a shape,
    // which then joins neither the world nor a body.
    r.valid = false;
    r.ownShape.reset();
    r.shape = nullptr;
    r.concave.reset();
    r.hull.reset();
    Collider* c = r.collider;
    const Vec3 s = c->transform().lossyScale();
    // SyncFromTransforms compares against this to tell a plain move from a change of scale.
    r.scaleUsed = s;
    // A mirrored object has negative scale, but box extents must be positive. A size of 2 under
    // scale -3 gives a half extent of 3.
    const Vec3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    switch (c->type()) {
      case ColliderType::Sphere: {
        const float rad = static_cast<SphereCollider*>(c)->worldRadius();
        // The floor of 1e-4, here and for boxes, keeps a collider scaled to nothing from giving
        // Bullet a shape of zero size.
        r.ownShape = std::make_unique<btSphereShape>(std::max(rad, 1e-4f));
        break;
      }
      case ColliderType::Box: {
        const Vec3 half = Scale(static_cast<BoxCollider*>(c)->size(), as) * 0.5f;
        const Vec3 h{std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        // Bullet counts a box's margin inwards, so the outer size stays. A thin box with smallest
        // half extent 0.1 gets 0.02 instead of 0.04, which would eat up much of it.
        box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
        r.ownShape = std::move(box);
        break;
      }
      case ColliderType::Mesh: {
        auto* m = static_cast<MeshCollider*>(c);
        auto mesh = MeshPtr(m);
        if (!mesh) {
          Log::Warning("MeshCollider on '" + c->sceneObject()->name() + "' has no mesh; it collides with nothing");
          return;
        }
        if (!MeshUsable(*mesh, c->sceneObject()->name())) return;
        if (m->convex()) {
          r.hull = Hull(mesh);
          if (r.hull->points.empty()) return;
          auto hs = std::make_unique<btConvexHullShape>(&r.hull->points[0].x(), static_cast<int>(r.hull->points.size()),
                                                        static_cast<int>(sizeof(btVector3)));
          hs->setLocalScaling(ToBt(s));
          hs->setMargin(r.hull->margin);
          r.ownShape = std::move(hs);
        } else {
          r.concave = Concave(mesh);
          // At scale one the mesh's shape is used directly. Other scales get a thin wrapper round
          // it, so the triangle tree is built once per mesh rather than per collider.
          if (s == Vec3::one()) {
            r.shape = r.concave->shape.get();
          } else {
            r.ownShape = std::make_unique<btScaledBvhTriangleMeshShape>(r.concave->shape.get(), ToBt(s));
          }
        }
        break;
      }
    }
    if (r.ownShape) r.shape = r.ownShape.get();
    r.valid = r.shape != nullptr;
  }

  void RemoveOwnObject(ColliderRec& r) {
    if (r.object) {
      world.removeCollisionObject(r.object.get());
      r.object.reset();
    }
  }

  // Needs r.shape and r.body to be settled already: the shape goes to Bullet, and the body goes
  // into the link that the pair filter reads.
  void CreateOwnObject(ColliderRec& r) {
    Collider* c = r.collider;
    r.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = r.object.get();
    o->setCollisionShape(r.shape);
    o->setWorldTransform(PoseOf(c));
    o->setFriction(c->friction());
    o->setRestitution(c->bounciness());
    // The flag is what makes Bullet call CombineMaterials for contacts of this object.
    int flags = o->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    r.link = Link{};
    r.link.collider = c;
    r.link.rb = r.body;
    r.link.ownTrigger = c->isTrigger();
    r.link.concave = r.concave.get();
    o->setUserPointer(&r.link);
    o->setUserIndex(kLinkTag);
    // Taken now, so that the next sync does not mistake the new object for one that has moved.
    r.poseSig = PoseSignature(c->transform());
    // Never simulated itself: pairs with resting bodies then cost nothing.
    o->setActivationState(ISLAND_SLEEPING);
    // Fixed colliders leave their own group out of their mask, so two of them do not pair.
    // Triggers accept every group here and leave the finer choice to PairFilter.
    if (c->isTrigger()) world.addCollisionObject(o, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    else
      world.addCollisionObject(o, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }

  // Takes the body out of the world with an empty shape until its shape is
  // rebuilt (its children's shapes may be about to go).
  void InvalidateBody(BodyRec& b) {
    if (b.inWorld) {
      world.removeRigidBody(b.body.get());
      b.inWorld = false;
    }
    // The switch comes before the compound is freed, so that the body does not point at a dead
    // shape.
    b.body->setCollisionShape(&emptyShape);
    b.compound.reset();
    b.children.clear();
    b.shapeDirty = true;
    dirty = true;
  }

  // The nearest body wins, starting at the collider's own object. A Rigidbody that is not
  // registered is passed over and the search goes on upwards.
  Rigidbody* BodyAbove(const Collider* c) const {
    for (const SceneObject* o = c->sceneObject(); o; o = o->parent())
      for (const auto& comp : o->components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
          if (rb->rec_) return rb;
    return nullptr;
  }

  // Works in two passes: first it places the colliders that are new or changed, then it builds the
  // bodies this has touched. A body must come after all its colliders, since BuildBody gathers
  // them from the records.
  void Rebuild() {
    dirty = false;
    for (auto& rp : colliders) {
      ColliderRec& r = *rp;
      if (r.placed && !r.shapeDirty) continue;
      Collider* c = r.collider;
      Rigidbody* rb = BodyAbove(c);
      const bool concaveMesh = c->type() == ColliderType::Mesh && !static_cast<MeshCollider*>(c)->convex();
      // Triggers must not push, and Bullet does not simulate a non-convex mesh as part of a moving
      // body, so both keep an object of their own.
      const bool wantChild = rb && !c->isTrigger() && !concaveMesh;
      if (r.placed && rb == r.body && wantChild == r.inBodyShape && !r.shapeDirty) continue;
      // The old body has to let go of the shape before BuildShape frees it.
      if (r.inBodyShape && r.body) InvalidateBody(*RecOf(r.body));
      RemoveOwnObject(r);
      if (r.shapeDirty) BuildShape(r);
      if (concaveMesh && rb && !rb->isKinematic())
        Log::Warning("MeshCollider on '" + c->sceneObject()->name() +
                     "' is not convex but belongs to a moving Rigidbody; it follows the body without "
                     "taking part in its collisions");
      r.body = rb;
      // A collider without a usable shape still counts as placed, so it is not tried again until
      // something marks it.
      r.inBodyShape = wantChild && r.valid;
      r.placed = true;
      if (r.inBodyShape) InvalidateBody(*RecOf(rb));
      else if (r.valid) CreateOwnObject(r);
    }
    // Cleared a second time because InvalidateBody sets it during the first pass; left set, each
    // query would start another rebuild.
    dirty = false;
    for (auto& b : bodies)
      if (b->shapeDirty) BuildBody(*b);
  }

  void BuildBody(BodyRec& b) {
    // BodyChanged leaves the body in the world. It has to come out before its shape, mass and
    // collision group change.
    if (b.inWorld) {
      world.removeRigidBody(b.body.get());
      b.inWorld = false;
    }
    b.shapeDirty = false;
    b.compound.reset();
    b.children.clear();
    Rigidbody* rb = b.rb;
    std::vector<ColliderRec*> kids;
    for (auto& r : colliders)
      if (r->inBodyShape && r->body == rb) kids.push_back(r.get());

    btRigidBody* body = b.body.get();
    const btTransform bodyT = body->getWorldTransform();
    const Vec3 bodyPos = FromBt(bodyT.getOrigin());
    const Quat bodyRot = FromBt(bodyT.getRotation());
    btCollisionShape* shape = &emptyShape;
    b.link = Link{};
    b.link.rb = rb;
    // A mesh shape sits at its object's origin, so only spheres and boxes can be off centre.
    const auto centred = [](const Collider* c) {
      if (c->type() == ColliderType::Sphere) return static_cast<const SphereCollider*>(c)->center() == Vec3{};
      if (c->type() == ColliderType::Box) return static_cast<const BoxCollider*>(c)->center() == Vec3{};
      return true;
    };
    // One shape exactly at the body's origin needs no compound. The link then names the collider
    // itself, and contacts resolve to it whatever their index.
    if (kids.size() == 1 && kids[0]->collider->sceneObject() == rb->sceneObject() && centred(kids[0]->collider)) {
      shape = kids[0]->shape;
      b.link.collider = kids[0]->collider;
    } else if (!kids.empty()) {
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(kids.size()));
      const Quat inv = bodyRot.inverse();
      for (ColliderRec* k : kids) {
        const btTransform wt = PoseOf(k->collider);
        // Child poses are relative to the body: an unturned body at (5, 0, 0) with a collider at
        // (5, 1, 0) gives (0, 1, 0).
        const Vec3 rel = inv * (FromBt(wt.getOrigin()) - bodyPos);
        const Quat relRot = inv * FromBt(wt.getRotation());
        b.compound->addChildShape(TransformOf(rel, relRot), k->shape);
        // Added in step with addChildShape, so that Bullet's child index is also the index into
        // children; ColliderOf relies on this.
        b.children.push_back(k->collider);
      }
      shape = b.compound.get();
      b.link.children = &b.children;
    }
    body->setCollisionShape(shape);
    int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb->isKinematic()) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      body->setMassProps(0, btVector3(0, 0, 0));
      // A kinematic body is moved from outside and must not fall asleep, or bodies it touches
      // would not notice it moving.
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      // The body may have been kinematic at its last build, so the flag is cleared rather than
      // assumed absent.
      flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
      btVector3 inertia(0, 0, 0);
      if (shape != &emptyShape) shape->calculateLocalInertia(rb->mass(), inertia);
      // Bullet reads an inertia of zero as a body that cannot turn. One without shapes gets a
      // tenth of its mass on each axis, 0.2 for a mass of 2, so that torque still has an effect.
      if (inertia.isZero()) inertia.setValue(0.1f * rb->mass(), 0.1f * rb->mass(), 0.1f * rb->mass());
      body->setMassProps(rb->mass(), inertia);
      // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, the state a body has
      // after being kinematic.
      body->forceActivationState(ACTIVE_TAG);
    }
    // Written after setMassProps, which changes the static flag by itself: a mass of zero would
    // mark the kinematic body as static too.
    body->setCollisionFlags(flags);
    // ApplyForces reads the world-space inertia, which otherwise would still come from the old
    // mass and shape.
    body->updateInertiaTensor();
    const std::uint32_t k = rb->constraints();
    // A factor of 0 blocks an axis: with only kFreezePositionY set it is (1, 0, 1). ApplyForces
    // multiplies velocities by it too.
    body->setLinearFactor(
        btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
    body->setAngularFactor(
        btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
    if (rb->continuousCollision() && shape != &emptyShape) {
      // Swept once it moves more than a third of its smallest size in a step.
      btVector3 lo, hi;
      shape->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 size = hi - lo;
      const btScalar smallest = std::min({size.x(), size.y(), size.z()});
      // A ball 0.3 across is swept once it moves more than 0.1 in a step, with a sphere of radius
      // 0.12, which stays inside its real radius of 0.15.
      body->setCcdMotionThreshold(smallest / 3.f);
      body->setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
      body->setCcdMotionThreshold(0.f);
      body->setCcdSweptSphereRadius(0.f);
    }
    // ApplyForces adds gravity and drag itself. Without this flag and the zeroes below, Bullet
    // could add its own on top.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
    body->setDamping(0, 0);
    body->setUserPointer(&b.link);
    body->setUserIndex(kLinkTag);
    if (rb->isKinematic())
      world.addRigidBody(
          body, btBroadphaseProxy::KinematicFilter,
          btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
    else world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    body->activate(true);
  }

  // Called by steps and queries, so a raycast sees colliders added or changed just before it.
  // Moved transforms are taken over by SyncFromTransforms in a step.
  void EnsureBuilt() {
    if (dirty) Rebuild();
  }

  // Bodies and colliders whose transforms code changed go where the
  // transforms say.
  void SyncFromTransforms() {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.inWorld) continue;
      const Transform& t = b.rb->transform();
      const std::uint64_t sig = PoseSignature(t);
      // An equal signature means that the last write was the world's own, and the simulation's
      // pose stands.
      if (sig == b.poseSig) continue;
      b.poseSig = sig;
      const btTransform bt = TransformOf(t.position(), t.rotation());
      btRigidBody* body = b.body.get();
      body->setWorldTransform(bt);
      // A kinematic body keeps its old interpolation pose on purpose of Bullet's arithmetic: the
      // difference from the new pose becomes its velocity, which pushes what it touches. A
      // simulated body is placed without such a velocity, and equal previous and current poses
      // keep drawing from sliding across the jump.
      if (!b.rb->isKinematic()) {
        body->setInterpolationWorldTransform(bt);
        b.prevPos = b.currPos = t.position();
        b.prevRot = b.currRot = t.rotation();
      }
      world.updateSingleAabb(body);
      body->activate(true);
    }
    bool rescaled = false;
    for (auto& rp : colliders) {
      ColliderRec& r = *rp;
      // Colliders inside a body's shape have no object and travel with the body.
      if (!r.object) continue;
      const Transform& t = r.collider->transform();
      const std::uint64_t sig = PoseSignature(t);
      if (sig == r.poseSig) continue;
      r.poseSig = sig;
      // Scale is built into the shape, so it takes a rebuild rather than a new pose. That waits
      // until the loop is over.
      if (t.lossyScale() != r.scaleUsed) {
        r.shapeDirty = true;
        rescaled = true;
        continue;
      }
      r.object->setWorldTransform(PoseOf(r.collider));
      world.updateSingleAabb(r.object.get());
      if (!r.link.movedByCode) {
        // From now on it meets resting bodies too (triggers notice them,
        // solid colliders wake them).
        r.link.movedByCode = true;
        r.object->forceActivationState(DISABLE_DEACTIVATION);
      }
    }
    if (rescaled) {
      dirty = true;
      Rebuild();
    }
  }

  void ApplyForces(float h) {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      Rigidbody* rb = b.rb;
      const bool pending = rb->accel_ != Vec3{} || rb->velChange_ != Vec3{} || rb->torque_ != Vec3{} ||
                           rb->angImpulse_ != Vec3{} || rb->angAccel_ != Vec3{} || rb->angVelChange_ != Vec3{};
      if (b.inWorld && !rb->isKinematic()) {
        btRigidBody* body = b.body.get();
        // A sleeping body is skipped below, so one with a push waiting has to be woken first.
        if (pending) body->activate(true);
        if (body->isActive()) {
          Vec3 v = FromBt(body->getLinearVelocity());
          Vec3 w = FromBt(body->getAngularVelocity());
          // Velocity changes count in full, accelerations by the step's length: gravity of -9.81
          // over 0.02 s adds -0.1962.
          v += rb->velChange_ + (rb->accel_ + (rb->useGravity ? gravity : Vec3{})) * h;
          const btMatrix3x3& invI = body->getInvInertiaTensorWorld();
          // Torque and angular impulse are divided by inertia; the other two act on the spin
          // directly, whatever the body's mass.
          w += FromBt(invI * ToBt(rb->torque_ * h + rb->angImpulse_)) + rb->angAccel_ * h + rb->angVelChange_;
          // Dividing by 1 + drag * h slows the body but cannot reverse it, however large the drag:
          // drag 1 at 0.02 s leaves about 98 percent, drag 100 leaves a third.
          v *= 1.f / (1.f + std::max(rb->drag, 0.f) * h);
          w *= 1.f / (1.f + std::max(rb->angularDrag, 0.f) * h);
          w = CappedSpin(w, rb->maxAngularVelocity);
          body->setLinearVelocity(ToBt(v) * body->getLinearFactor());
          body->setAngularVelocity(ToBt(w) * body->getAngularFactor());
        }
      }
      // Cleared for kinematic and absent bodies as well, so what was added holds for one step and
      // does not pile up.
      rb->accel_ = rb->velChange_ = rb->torque_ = rb->angImpulse_ = rb->angAccel_ = rb->angVelChange_ = Vec3{};
    }
  }

  void WriteBackPoses() {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      // Kinematic bodies follow their transforms, so there is nothing to write back.
      if (!b.inWorld || b.rb->isKinematic()) continue;
      // A collision may have spun it past its limit.
      if (b.rb->maxAngularVelocity < 1e8f && b.body->isActive())
        b.body->setAngularVelocity(ToBt(CappedSpin(FromBt(b.body->getAngularVelocity()), b.rb->maxAngularVelocity)));
      // Done before the test for sleep, so that a body that has come to rest ends with equal
      // poses.
      b.prevPos = b.currPos;
      b.prevRot = b.currRot;
      if (!b.body->isActive()) continue;
      const btTransform& t = b.body->getWorldTransform();
      b.currPos = FromBt(t.getOrigin());
      b.currRot = FromBt(t.getRotation());
      Transform& tr = b.rb->transform();
      tr.setPositionAndRotation(b.currPos, b.currRot);
      // The write above changed the signature. Taking it again keeps the next sync from treating
      // the simulation's own result as a move by code.
      b.poseSig = PoseSignature(tr);
      b.drawnBlended = false;
    }
  }

  // Each moved-in-steps object takes its new step pose.
  void RecordFollowers() {
    for (PoseInterpolator* f : followers) {
      const Transform& t = f->transform();
      const Vec3 p = t.position();
      const Quat q = t.rotation();
      // After a snap both poses are the new one, so the jump is shown at once and not blended.
      f->prevPos_ = f->snap_ ? p : f->currPos_;
      f->prevRot_ = f->snap_ ? q : f->currRot_;
      f->snap_ = false;
      f->currPos_ = p;
      f->currRot_ = q;
    }
  }

  // Back to the step poses before the frame's steps; whatever code set
  // since the drawing stays.
  void RestoreStepPoses() {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.drawnBlended) continue;
      b.drawnBlended = false;
      Transform& t = b.rb->transform();
      if (!b.inWorld) continue;
      // Nothing has touched the transform since it was drawn, so the blended pose simply gives way
      // to the step pose.
      if (PoseSignature(t) == b.poseSig) {
        t.setPositionAndRotation(b.currPos, b.currRot);
        b.poseSig = PoseSignature(t);
        continue;
      }
      // Moved by code: the next step teleports the body to the pose code
      // gave it, taking the simulation's for what code left alone.
      const Vec3 p = t.position();
      const Quat q = t.rotation();
      // Position and rotation are judged apart: if code changed only the position, the rotation
      // goes back to currRot. poseSig stays as it was, so the next sync sees a change and moves
      // the body.
      t.setPositionAndRotation(p == b.drawnPos ? b.currPos : p, q == b.drawnRot ? b.currRot : q);
    }
    for (PoseInterpolator* f : followers) {
      if (!f->drawn_) continue;
      f->drawn_ = false;
      Transform& t = f->transform();
      Vec3 p = t.position();
      Quat q = t.rotation();
      // A position other than the drawn one was set by code. It becomes both ends of the blend, so
      // the object does not slide there from its old place.
      if (p == f->drawnPos_) p = f->currPos_;
      else f->prevPos_ = f->currPos_ = p;
      if (f->rotation) {
        if (q == f->drawnRot_) q = f->currRot_;
        else f->prevRot_ = f->currRot_ = q;
      }
      t.setPositionAndRotation(p, q);
    }
  }

  void DrawBetweenSteps(float alpha, float step) {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      const RigidbodyInterpolation mode = b.rb->interpolation;
      if (mode == RigidbodyInterpolation::None || !b.inWorld || b.rb->isKinematic()) continue;
      Transform& t = b.rb->transform();
      if (PoseSignature(t) != b.poseSig) continue;  // moved by code since the step
      Vec3 p = b.currPos;
      Quat q = b.currRot;
      if (!b.body->isActive()) {
        // Asleep: drawn where it came to rest.
      } else if (mode == RigidbodyInterpolation::Interpolate) {
        // Shows the body up to one step late: with alpha 0.25 between 0 and 4 it is drawn at 1.
        p = Lerp(b.prevPos, b.currPos, alpha);
        q = Slerp(b.prevRot, b.currRot, alpha);
      } else {
        // Carries the last pose on at its present velocity: alpha 0.5 of a 0.02 s step is 0.01 s,
        // in which a spin of 2 rad/s turns about 1.15 degrees.
        const float ahead = alpha * step;
        const Vec3 v = FromBt(b.body->getLinearVelocity());
        const Vec3 av = FromBt(b.body->getAngularVelocity());
        p = b.currPos + v * ahead;
        q = (Quat::AngleAxis(av.magnitude() * ahead * kRad2Deg, av) * b.currRot).normalized();
      }
      t.setPositionAndRotation(p, q);
      b.poseSig = PoseSignature(t);
      b.drawnBlended = true;
      // Read back rather than copied from p, because passing through the parent's transform can
      // round the value and RestoreStepPoses compares for equality.
      b.drawnPos = t.position();
      b.drawnRot = t.rotation();
    }
    for (PoseInterpolator* f : followers) {
      Transform& t = f->transform();
      const Vec3 p = Lerp(f->prevPos_, f->currPos_, alpha);
      if (f->rotation) t.setPositionAndRotation(p, Slerp(f->prevRot_, f->currRot_, alpha));
      else t.setPosition(p);
      f->drawn_ = true;
      f->drawnPos_ = t.position();
      f->drawnRot_ = t.rotation();
    }
  }

  void DetectTriggers() {
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const Link* la = LinkOf(m->getBody0());
      const Link* lb = LinkOf(m->getBody1());
      if (!la || !lb) continue;
      if (!la->ownTrigger && !lb->ownTrigger) {
        // A collider moved by code into a resting body wakes it.
        if (m->getNumContacts() > 0) {
          // Bullet does not wake the body itself, as the moved collider is not a simulated one.
          if (la->movedByCode && !m->getBody1()->isActive())
            const_cast<btCollisionObject*>(m->getBody1())->activate(true);
          if (lb->movedByCode && !m->getBody0()->isActive())
            const_cast<btCollisionObject*>(m->getBody0())->activate(true);
        }
        continue;
      }
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        // Bullet also keeps contact points that are still a small way apart; those do not count as
        // overlap.
        if (pt.getDistance() > 0.f) continue;
        Collider* ca = la->ColliderOf(pt.m_index0);
        Collider* cb = lb->ColliderOf(pt.m_index1);
        if (!ca || !cb || ca->isTrigger() == cb->isTrigger()) continue;
        Collider* t = ca->isTrigger() ? ca : cb;
        Collider* o = ca->isTrigger() ? cb : ca;
        if (!t->rec_ || !o->rec_) continue;
        current.push_back(Pair{t->rec_->id, o->rec_->id, t, o});
      }
    }
    std::sort(current.begin(), current.end());
    // One pair can have several contact points, so after sorting the copies lie side by side and
    // are dropped. set_difference needs the sorted order too.
    current.erase(std::unique(current.begin(), current.end()), current.end());
    entries.clear();
    // With (1,5) overlapping before and (1,5), (2,5) now, only (2,5) is an entry. A pair that
    // parts and meets again enters again.
    std::set_difference(current.begin(), current.end(), overlaps.begin(), overlaps.end(), std::back_inserter(entries));
    // Swapped before the handlers run, so overlaps already describes this step when game code is
    // called.
    overlaps.swap(current);
    for (const Pair& e : entries) {
      Collider* t = e.t.get();
      Collider* o = e.o.get();
      if (!t || !o) continue;
      Deliver(t, o);
      // The first handler may have destroyed either collider, so both are looked up again before
      // the other side is told.
      if (!e.t.get() || !e.o.get()) continue;
      Deliver(o, t);
    }
  }

  // OnTriggerEnter(other) on every component of c's object, then of its
  // body's object when that is another object.
  void Deliver(Collider* c, Collider* other) {
    SceneObject* first = c->sceneObject();
    Rigidbody* rb = c->rec_ ? c->rec_->body : nullptr;
    SceneObject* second = rb && rb->sceneObject() != first ? rb->sceneObject() : nullptr;
    const Ref<Collider> otherRef(other);
    for (SceneObject* obj : {first, second}) {
      if (!obj || !obj->alive()) continue;
      scratch.clear();
      // Handlers may add or remove components, which would upset a loop over the object's own
      // list, so the loop runs over a copy.
      for (const auto& comp : obj->components()) scratch.push_back(comp.get());
      for (Component* comp : scratch) {
        // Checked before each call, since the handler just run may have destroyed the other
        // collider or switched this object off.
        if (!otherRef.get() || !obj->alive() || !obj->activeInHierarchy()) break;
        if (comp->alive()) comp->OnTriggerEnter(other);
      }
    }
  }

  // Lets rays ignore colliders they start in. The comparisons are strict, so a point exactly on
  // the surface is outside.
  bool Contains(const Collider* c, const Vec3& p) const {
    const Transform& t = c->transform();
    switch (c->type()) {
      case ColliderType::Sphere: {
        auto* s = static_cast<const SphereCollider*>(c);
        const float r = s->worldRadius();
        return (p - t.TransformPoint(s->center())).sqrMagnitude() < r * r;
      }
      case ColliderType::Box: {
        auto* b = static_cast<const BoxCollider*>(c);
        // In the object's own space scale and rotation are undone, so the plain size serves: a box
        // of size 2 holds x 0.9 but not 1.0.
        const Vec3 l = t.InverseTransformPoint(p) - b->center();
        const Vec3 h = b->size() * 0.5f;
        return std::fabs(l.x) < h.x && std::fabs(l.y) < h.y && std::fabs(l.z) < h.z;
      }
      case ColliderType::Mesh: {
        const ColliderRec* r = c->rec_;
        // Non-convex meshes have no hull and hold no point; for them Raycast filters faces hit
        // from behind instead.
        if (!r || !r->hull || r->hull->planes.empty()) return false;
        const btVector3 l = ToBt(t.InverseTransformPoint(p));
        for (const btVector4& pl : r->hull->planes)
          if (pl.x() * l.x() + pl.y() * l.y() + pl.z() * l.z() + pl.w() >= 0) return false;
        return true;
      }
    }
    return false;
  }
};

namespace {

// Filters in two stages. An object that stands for one collider is judged before its shape is
// tested; a compound passes, and its children are judged in addSingleResult, where the child index
// is known.
struct RayCallback : public btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* impl = nullptr;
  Vec3 origin{};
  int layerMask = 0;
  bool hitTriggers = true;
  Collider* hitCollider = nullptr;
  btVector3 normal{0, 0, 0};
  int triangle = -1;

  bool Accept(const Collider* c) const {
    if (!c) return false;
    const int layer = c->sceneObject()->layer();
    // Layers are bits: layer 3 passes if the mask contains 8. The unsigned shift keeps layer 31
    // well defined.
    if (layer < 0 || layer > 31 || !((1u << layer) & static_cast<unsigned>(layerMask))) return false;
    if (c->isTrigger() && !hitTriggers) return false;
    return !impl->Contains(c, origin);
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!btCollisionWorld::RayResultCallback::needsCollision(proxy)) return false;
    const Link* l = LinkOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!l) return false;
    return l->collider ? Accept(l->collider) : true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const Link* l = LinkOf(r.m_collisionObject);
    // Returning the fraction unchanged drops this hit and lets the ray go on for others.
    if (!l) return m_closestHitFraction;
    Collider* c = l->collider;
    int tri = -1;
    if (!c) {
      c = l->ColliderOf(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
      // Judged per child, so a ray that starts inside one child can still hit another child of the
      // same body.
      if (!Accept(c)) return m_closestHitFraction;
    } else if (c->type() == ColliderType::Mesh && !static_cast<MeshCollider*>(c)->convex() && r.m_localShapeInfo) {
      tri = r.m_localShapeInfo->m_triangleIndex;
    }
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hitCollider = c;
    triangle = tri;
    return m_closestHitFraction;
  }
};

// Overlaps of the probe box with fixed colliders; keeps the deepest.
struct PushOutCallback : public btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  int layerMask = 0;
  float maxUp = 1.f;
  btVector3 normal{0, 0, 0};
  btScalar depth = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Link* l = LinkOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    // Bodies and whatever belongs to them have rb set, so what remains is fixed, solid colliders.
    if (!l || !l->collider || l->rb || l->ownTrigger) return false;
    const int layer = l->collider->sceneObject()->layer();
    return layer >= 0 && layer <= 31 && ((1u << layer) & static_cast<unsigned>(layerMask));
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const btScalar d = -cp.getDistance();
    // depth starts at zero, so contacts that merely touch or are still apart are refused along
    // with those shallower than the best so far.
    if (d <= depth) return 0;
    // The normal points from the second object to the first.
    const btVector3 out = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    // With maxUp 0.5 a floor, normal y 1, is left out and a wall, normal y 0, counts.
    if (out.y() > maxUp) return 0;
    depth = d;
    normal = out;
    return 0;
  }
};

}  // namespace

// --- PhysicsWorld ------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

// A null rec_ is how the methods here recognise an unregistered component, so one that outlives
// the world can still call them on another.
PhysicsWorld::~PhysicsWorld() {
  // Components still pointing here forget their records.
  for (auto& c : impl_->colliders) c->collider->rec_ = nullptr;
  for (auto& b : impl_->bodies) b->rb->rec_ = nullptr;
  if (g_world == this) g_world = nullptr;
}

void PhysicsWorld::Attached(Engine& engine) {
  engine_ = &engine;
  g_world = this;
}

// Returns the shortcut if it belongs to the current engine, else asks that engine and remembers
// the answer. Null when there is no engine or it has no world.
PhysicsWorld* PhysicsWorld::GetIfExists() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  if (g_world && g_world->engine_ == e) return g_world;
  PhysicsWorld* w = e->GetSubsystem<PhysicsWorld>();
  if (w) g_world = w;
  return w;
}

PhysicsWorld& PhysicsWorld::Get() {
  if (PhysicsWorld* w = GetIfExists()) return *w;
  return *Engine::Current().AddSubsystem(std::make_unique<PhysicsWorld>());
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::setGravity(const Vec3& g) {
  impl_->gravity = g;
  // Sleeping bodies get no forces, so without waking they would stay at rest under the new
  // gravity.
  for (auto& b : impl_->bodies)
    if (b->inWorld) b->body->activate(true);
}

// Takes everything out of the Bullet world but keeps the registrations, so the next step or query
// builds it all again in registration order. The objects must go before the broadphase reset,
// which Bullet carries out only when no object is left.
void PhysicsWorld::Reset() {
  Impl& w = *impl_;
  for (auto& r : w.colliders) {
    w.RemoveOwnObject(*r);
    r->body = nullptr;
    r->inBodyShape = false;
    r->placed = false;
  }
  for (auto& b : w.bodies) {
    if (b->inWorld) w.world.removeRigidBody(b->body.get());
    b->inWorld = false;
    b->body->setCollisionShape(&w.emptyShape);
    b->compound.reset();
    b->children.clear();
    b->shapeDirty = true;
  }
  // Empty now, so the broadphase can forget its trees, counters and ids.
  w.broadphase.resetPool(&w.dispatcher);
  w.solver.reset();
  // With the old pairs gone, triggers that still overlap after the rebuild report an entry again.
  w.overlaps.clear();
  w.current.clear();
  w.entries.clear();
  w.dirty = true;
}

std::int64_t PhysicsWorld::stepCount() const { return impl_->steps; }

// Counts bodies in the Bullet world, so one that has just registered is missing until the next
// build.
int PhysicsWorld::bodyCount() const {
  int n = 0;
  for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
  return n;
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
// May include meshes that are gone, until CacheFor next prunes.
int PhysicsWorld::cachedMeshCount() const { return static_cast<int>(impl_->meshCache.size()); }

void PhysicsWorld::Register(Collider* c) {
  if (c->rec_) return;
  auto r = std::make_unique<ColliderRec>();
  r->collider = c;
  r->id = impl_->nextId++;
  c->rec_ = r.get();
  impl_->colliders.push_back(std::move(r));
  impl_->dirty = true;
}

void PhysicsWorld::Unregister(Collider* c) {
  ColliderRec* r = c->rec_;
  if (!r) return;
  // The body's shape refers to this collider's shape, which goes with the record, so the body has
  // to drop it first.
  if (r->inBodyShape && r->body && r->body->rec_) impl_->InvalidateBody(*r->body->rec_);
  impl_->RemoveOwnObject(*r);
  c->rec_ = nullptr;
  auto& v = impl_->colliders;
  v.erase(std::find_if(v.begin(), v.end(), [r](const auto& p) { return p.get() == r; }));
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  if (!c->rec_) return;
  // The old shape stays in use until the next build, and several changes before then cost one
  // rebuild.
  c->rec_->shapeDirty = true;
  impl_->dirty = true;
}

void PhysicsWorld::Register(Rigidbody* rb) {
  if (rb->rec_) return;
  auto b = std::make_unique<BodyRec>();
  b->rb = rb;
  b->id = impl_->nextId++;
  const Transform& t = rb->transform();
  // There is no motion state, so poses are carried between Bullet and the transforms by hand, in
  // SyncFromTransforms and WriteBackPoses.
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, &impl_->emptyShape);
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setWorldTransform(Impl::TransformOf(t.position(), t.rotation()));
  b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
  b->prevPos = b->currPos = t.position();
  b->prevRot = b->currRot = t.rotation();
  b->poseSig = PoseSignature(t);
  rb->rec_ = b.get();
  impl_->bodies.push_back(std::move(b));
  // Colliders on and below the body now belong to it.
  impl_->dirty = true;
  SceneObject* o = rb->sceneObject();
  for (auto& r : impl_->colliders) {
    SceneObject* co = r->collider->sceneObject();
    // Makes Rebuild look for the owner again, which may still be another body that is nearer to
    // the collider.
    if (co == o || co->IsChildOf(o)) r->placed = false;
  }
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  BodyRec* b = rb->rec_;
  if (!b) return;
  if (b->inWorld) impl_->world.removeRigidBody(b->body.get());
  b->inWorld = false;
  b->body->setCollisionShape(&impl_->emptyShape);
  b->compound.reset();
  for (auto& r : impl_->colliders)
    if (r->body == rb) {
      // Own objects of triggers and non-convex meshes go too, because their links still name this
      // body. Rebuild then gives the colliders a new place.
      impl_->RemoveOwnObject(*r);
      r->body = nullptr;
      r->inBodyShape = false;
      r->placed = false;
    }
  rb->rec_ = nullptr;
  auto& v = impl_->bodies;
  v.erase(std::find_if(v.begin(), v.end(), [b](const auto& p) { return p.get() == b; }));
  impl_->dirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
  if (BodyRec* b = rb->rec_) {
    b->shapeDirty = true;
    impl_->dirty = true;
  }
}

void PhysicsWorld::Teleport(Rigidbody* rb, const Vec3& p, const Quat* q) {
  BodyRec* b = rb->rec_;
  if (!b) return;
  btRigidBody* body = b->body.get();
  // Without q the body keeps the rotation the simulation has, not the one its transform may be
  // showing.
  const Quat rot = q ? q->normalized() : FromBt(body->getWorldTransform().getRotation());
  const btTransform t = Impl::TransformOf(p, rot);
  body->setWorldTransform(t);
  body->setInterpolationWorldTransform(t);
  // Equal poses keep drawing from sweeping across the jump. Velocity is left as it is.
  b->prevPos = b->currPos = p;
  b->prevRot = b->currRot = rot;
  Transform& tr = rb->transform();
  tr.setPositionAndRotation(p, rot);
  // Everything is already in place, so the next sync must not see this as a move by code.
  b->poseSig = PoseSignature(tr);
  if (b->inWorld) {
    impl_->world.updateSingleAabb(body);
    body->activate(true);
  }
}

void PhysicsWorld::SetVelocity(Rigidbody* rb, const Vec3* v, const Vec3* w) {
  BodyRec* b = rb->rec_;
  if (!b || rb->isKinematic()) return;
  if (v) b->body->setLinearVelocity(ToBt(*v));
  if (w) b->body->setAngularVelocity(ToBt(*w));
  // Setting a velocity of zero does not wake a sleeping body.
  if ((v && *v != Vec3{}) || (w && *w != Vec3{})) b->body->activate(true);
}

Vec3 PhysicsWorld::Velocity(const Rigidbody* rb, bool angular) const {
  const BodyRec* b = rb->rec_;
  if (!b) return {};
  return FromBt(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
}

void PhysicsWorld::Pose(const Rigidbody* rb, Vec3& p, Quat& q) const {
  const BodyRec* b = rb->rec_;
  // p and q stay untouched for an unregistered body, so the caller should fill them beforehand.
  if (!b) return;
  const btTransform& t = b->body->getWorldTransform();
  p = FromBt(t.getOrigin());
  q = FromBt(t.getRotation());
}

bool PhysicsWorld::Sleeping(const Rigidbody* rb) const {
  const BodyRec* b = rb->rec_;
  return b && b->inWorld && !b->body->isActive();
}

void PhysicsWorld::Wake(Rigidbody* rb) {
  if (BodyRec* b = rb->rec_)
    if (b->inWorld && !rb->isKinematic()) b->body->activate(true);
}

bool PhysicsWorld::Contains(const Collider* c, const Vec3& p) const { return impl_->Contains(c, p); }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                           int layerMask) {
  const Vec3 dir = direction.normalized();
  // Written as a negation so that a NaN distance is refused as well as zero and negative ones.
  if (dir == Vec3{} || !(maxDistance > 0.f)) return false;
  impl_->EnsureBuilt();
  // The default distance is infinite, and Bullet needs a finite end point, so the ray stops at a
  // million units.
  const float len = std::min(maxDistance, 1e6f);
  const Vec3 to = origin + dir * len;
  RayCallback cb;
  cb.impl = impl_.get();
  cb.origin = origin;
  cb.layerMask = layerMask;
  cb.hitTriggers = queriesHitTriggers;
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  impl_->world.rayTest(ToBt(origin), ToBt(to), cb);
  if (!cb.hitCollider) return false;
  if (hit) {
    hit->collider = cb.hitCollider;
    // The fraction runs along the capped length: 0.25 of a ray of 40 is 10. On a miss hit is not
    // written at all.
    hit->distance = cb.m_closestHitFraction * len;
    hit->point = origin + dir * hit->distance;
    hit->normal = FromBt(cb.normal).normalized();
    hit->triangleIndex = cb.triangle;
  }
  return true;
}

bool PhysicsWorld::BoxPushOut(const Vec3& centre, const Quat& rotation, const Vec3& halfExtents, float maxNormalUp,
                              Vec3& move, int layerMask) {
  move = Vec3{};
  Impl& w = *impl_;
  w.EnsureBuilt();
  // The probe's half extents are 1, so scaling by halfExtents gives exactly the wanted box.
  w.probeShape.setLocalScaling(ToBt(halfExtents));
  w.probe.setCollisionShape(&w.probeShape);
  w.probe.setWorldTransform(Impl::TransformOf(centre, rotation.normalized()));
  PushOutCallback cb;
  cb.probe = &w.probe;
  cb.layerMask = layerMask;
  cb.maxUp = maxNormalUp;
  w.world.contactTest(&w.probe, cb);
  if (cb.depth <= 0) return false;
  // A wall with normal (1, 0, 0) and a depth of 0.2 gives a move of (0.2, 0, 0).
  move = FromBt(cb.normal) * cb.depth;
  return true;
}

void PhysicsWorld::PhysicsStep(float step) {
  Impl& w = *impl_;
  w.EnsureBuilt();
  // Comes before the forces, so that they act on bodies already where code put them.
  w.SyncFromTransforms();
  w.ApplyForces(step);
  // Time and fixed step are equal, so Bullet makes one step of exactly this length and does no
  // interpolation of its own.
  w.world.stepSimulation(step, 1, step);
  ++w.steps;
  w.WriteBackPoses();
  w.RecordFollowers();
  // Last, because its handlers run game code, which should find transforms and followers already
  // at the new step.
  w.DetectTriggers();
}

void PhysicsWorld::BeginFrame() { impl_->RestoreStepPoses(); }

// alpha is how far the drawn moment lies past the last step, as a fraction of a step.
void PhysicsWorld::AfterPhysics(float alpha) {
  if (!engine_) return;
  impl_->DrawBetweenSteps(alpha, engine_->clock().fixedDeltaTime);
}

void PhysicsWorld::Register(PoseInterpolator* p) {
  auto& v = impl_->followers;
  // A second registration is ignored; a double entry would record the step twice and make both
  // poses equal.
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}

void PhysicsWorld::Unregister(PoseInterpolator* p) { std::erase(impl_->followers, p); }

// Set by Rebuild, so it is null between registering and the next step or query, even with a body
// above.
Rigidbody* Collider::attachedRigidbody() const { return rec_ ? rec_->body : nullptr; }

}  // namespace tq
