#pragma once
// A map of the track in a corner of the race screen: the outline from the
// centre line, the start line, and a dot for every car (the player's gold,
// the two rivals red and blue, the free ride's traffic grey), north up. The
// Options panel switches it off.

#include <vector>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIGeometry.h"

namespace tq {

class TrackProgress;
class TrackRoute;

class Minimap : public Component {
 public:
  Ref<SceneObject> map;  // the backing the map is drawn on; its size is the map's
  float margin = 12.f;   // kept clear round the outline, canvas units

  void Update() override;

  // Where a world point lies on the map: canvas units from the backing's
  // lower left corner.
  Vec2 MapPoint(const Vec3& world) const;
  // The dot drawn for a car, nullptr when it has none.
  SceneObject* DotOf(const TrackProgress* car) const;

 private:
  void Layout(TrackRoute& route);
  void PlaceDots();

  struct Dot {
    const TrackProgress* car = nullptr;
    Ref<SceneObject> object;
  };
  Ref<TrackRoute> route_;
  Ref<SceneObject> outline_;
  std::vector<Dot> dots_;
  Vec3 centre_{};
  float scale_ = 1.f;
  Vec2 size_{};
};

}  // namespace tq
