/*
 * Builds a template of marked cubes under a root with a Track, instantiates it once, then reads
 * each piece's collider, shadow flag and PhysicsObject. An unmarked piece sets the baseline, so a
 * changed value on a marked piece can be put down to its marker.
 */
#include <gtest/gtest.h>

#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "props/PhysicsObject.h"
#include "world/Track.h"

using namespace tq;

namespace {

// The filter and the collider share one cube mesh. All three components are added because the
// test's lookups use them without a null check.
SceneObject* Piece(const std::string& name, SceneObject* parent) {
  SceneObject* o = SceneObject::Create(name, parent);
  auto mesh = Mesh::Cube();
  o->AddComponent<MeshFilter>()->mesh = mesh;
  o->AddComponent<MeshRenderer>()->materials = {Material::Make("m", Color::White())};
  o->AddComponent<MeshCollider>()->setSharedMesh(mesh);
  return o;
}

TEST(TrackMarkers, EachMarkerAppliesOnItsOwnAndTogether) {
  Harness h;
  h.engine().RegisterTemplate("Markers", [](SceneObject& root) {
    root.AddComponent<Track>();
    Piece("Plain", &root);
    Piece("Crate%physics", &root);
    Piece("Fern%billboard", &root);
    Piece("Pond%water", &root);
    // Two markers in one name: the piece must become loose and also lose its collider, so neither
    // marker may end the handling of the other.
    Piece("Sign%physics%billboard", &root);
    SceneObject* hidden = Piece("Hidden%billboard", &root);
    hidden->SetActive(false);
    // Sits one level deeper, so looking only at the root's direct children would miss it.
    Piece("Nested%water", SceneObject::Create("Group", &root));
  });
  SceneObject* t = h.engine().Instantiate("Markers");
  // The lookups take the full name, marker included.
  auto collider = [&](const char* n) { return t->FindDescendant(n)->GetComponent<MeshCollider>()->enabled(); };
  auto shadows = [&](const char* n) { return t->FindDescendant(n)->GetComponent<MeshRenderer>()->castShadows; };
  auto loose = [&](const char* n) { return t->FindDescendant(n)->GetComponent<PhysicsObject>() != nullptr; };

  EXPECT_TRUE(collider("Plain"));
  EXPECT_TRUE(shadows("Plain"));
  EXPECT_FALSE(loose("Plain"));
  EXPECT_TRUE(loose("Crate%physics"));
  EXPECT_NE(t->FindDescendant("Crate%physics")->GetComponent<Rigidbody>(), nullptr);
  EXPECT_FALSE(collider("Fern%billboard"));
  EXPECT_TRUE(shadows("Fern%billboard"));
  EXPECT_FALSE(collider("Pond%water"));
  EXPECT_FALSE(shadows("Pond%water"));
  EXPECT_TRUE(loose("Sign%physics%billboard"));
  EXPECT_FALSE(collider("Sign%physics%billboard"));
  EXPECT_FALSE(collider("Nested%water"));
  // Only objects shown at build time are prepared.
  EXPECT_TRUE(collider("Hidden%billboard"));
}

}  // namespace
