/*
 * Draws the track seen from above and moves a dot for each car over it. Update runs the whole
 * path: it follows the minimap setting, finds the route through the player's progress, has Layout
 * rebuild the drawing when that route is a different object, then lets PlaceDots move the dots.
 * Layout fixes the size, centre and scale that MapPoint uses, so it has to run before anything is
 * placed.
 */
#include "race/Minimap.h"

#include <algorithm>
#include <cmath>

#include "front_end/Palette.h"
#include "front_end/UiKit.h"
#include "game_data/GameSettings.h"
#include "platform/app/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UIRect.h"
#include "race/TrackManager.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"

namespace tq {

namespace {
constexpr int kOutlineDots = 90;
constexpr float kOutlineDot = 5.f, kCarDot = 13.f, kPlayerDot = 17.f;
constexpr Color kOutline = Color::Hex(0xc8d0e4, 0.85f), kStartLine = Color::Hex(0xffffff);
constexpr Color kTraffic = Color::Hex(0xb8bcc8), kShortcut = Color::Hex(0xc8d0e4, 0.4f);

// A rect centred on a point of its parent measured from the lower left.
void MapPlace(SceneObject* o, Vec2 at) {
  if (auto* r = o->GetComponent<UIRect>()) {
    r->anchorMin = r->anchorMax = {0.f, 0.f};
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = at;
  }
}
}  // namespace

// World x runs right and world z runs up the map; height is ignored. The middle of the route's
// bounds lands in the middle of the backing.
Vec2 Minimap::MapPoint(const Vec3& world) const {
  return {size_.x * 0.5f + (world.x - centre_.x) * scale_, size_.y * 0.5f + (world.z - centre_.z) * scale_};
}

SceneObject* Minimap::DotOf(const TrackProgress* car) const {
  for (const Dot& d : dots_)
    if (d.car == car) return d.object.get();
  return nullptr;
}

// Starts from nothing: the old outline and the dots go first, because both were placed with the
// old scale. The backing's size and the margin are read only here, so a change to either shows at
// the next new route.
void Minimap::Layout(TrackRoute& route) {
  route_ = Ref<TrackRoute>(&route);
  SceneObject* box = map.get();
  if (SceneObject* old = outline_.get()) Engine::Current().DestroyImmediate(old);
  for (Dot& d : dots_)
    if (SceneObject* o = d.object.get()) Engine::Current().DestroyImmediate(o);
  dots_.clear();
  const auto* rect = box->GetComponent<UIRect>();
  size_ = rect ? rect->sizeDelta : Vec2{200.f, 200.f};
  Vec3 lo{1e30f, 0.f, 1e30f}, hi{-1e30f, 0.f, -1e30f};
  for (int i = 0; i < route.pointCount(); ++i) {
    const Vec3& p = route.point(i);
    lo = {std::min(lo.x, p.x), 0.f, std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), 0.f, std::max(hi.z, p.z)};
  }
  centre_ = (lo + hi) * 0.5f;
  // One scale for both axes keeps the track's shape, and the longer side decides it. On a 200 by
  // 200 backing with a margin of 12, a track 400 by 200 gets 176 / 400 = 0.44 and spans 12 to 188
  // across, 56 to 144 up. The floor of 1 keeps a route without extent from dividing by zero.
  const float span = std::max({hi.x - lo.x, hi.z - lo.z, 1.f});
  scale_ = (std::min(size_.x, size_.y) - 2.f * margin) / span;

  SceneObject* outline = ui::Group(box, "Outline");
  outline_ = Ref<SceneObject>(outline);
  // Dots are spaced by distance, not by route point, so uneven points still give an even outline:
  // a length of 1800 puts one every 20.
  const float step = route.length() / static_cast<float>(kOutlineDots);
  for (int k = 0; k < kOutlineDots; ++k)
    MapPlace(ui::Box(outline, "Track", kOutline, {0.f, 0.f}, {}, {kOutlineDot, kOutlineDot}, kOutlineDot * 0.5f),
             MapPoint(route.PointAt(step * static_cast<float>(k))));
  // The second lines, fainter.
  for (const TrackRoute::Shortcut& c : route.shortcuts)
    for (std::size_t i = 0; i < c.line.size(); i += 4)
      MapPlace(ui::Box(outline, "Shortcut", kShortcut, {0.f, 0.f}, {}, {kOutlineDot, kOutlineDot}, kOutlineDot * 0.5f),
               MapPoint(c.line[i]));
  // The start line across the road at the finish.
  const Vec3 across = Vec3{route.ForwardAt(0.f).z, 0.f, -route.ForwardAt(0.f).x};
  // Dividing by the scale cancels the multiplication in MapPoint, so the three dots keep the same
  // spacing on the map however long the track is. Being 4 wide and closer than that, they join
  // into a bar.
  for (float s : {-1.f, 0.f, 1.f})
    MapPlace(ui::Box(outline, "StartLine", kStartLine, {0.f, 0.f}, {}, {4.f, 4.f}),
             MapPoint(route.PointAt(0.f) + across * (s * 2.5f / std::max(scale_, 1e-3f))));
}

void Minimap::PlaceDots() {
  const TrackManager* tracks = TrackManager::Instance();
  const TrackProgress* player = tracks ? TrackProgress::Of(tracks->car.get()) : nullptr;
  const TrackProgress* rival1 = tracks ? TrackProgress::Of(tracks->op01.get()) : nullptr;
  const TrackProgress* rival2 = tracks ? TrackProgress::Of(tracks->op02.get()) : nullptr;
  const auto& cars = TrackProgress::All();
  // Cars gone (a rebuild, traffic taken away) lose their dot.
  std::erase_if(dots_, [&](Dot& d) {
    // The stored car pointer is only compared here, never followed, since the car may already be
    // gone. An entry whose object has vanished is dropped too, and the car gets a new dot below.
    if (std::find(cars.begin(), cars.end(), d.car) != cars.end() && d.object.get()) return false;
    if (SceneObject* o = d.object.get()) Engine::Current().DestroyImmediate(o);
    return true;
  });
  // The player's dot last, drawn over the others: a new car's dot puts it
  // back on top.
  bool added = false;
  auto place = [&](const TrackProgress* car) {
    if (!car->body.get()) return;
    SceneObject* dot = DotOf(car);
    const bool mine = car == player;
    // Only a dot made for another car in this pass forces the player's to be remade; otherwise the
    // existing one is just moved.
    if (mine && added && dot) {
      std::erase_if(dots_, [&](const Dot& d) { return d.car == car; });
      Engine::Current().DestroyImmediate(dot);
      dot = nullptr;
    }
    if (!dot) {
      const Color c = mine ? ui::kGold : car == rival1 ? ui::kRed : car == rival2 ? ui::kBlue : kTraffic;
      const float d = mine ? kPlayerDot : kCarDot;
      dot = ui::Box(map.get(), mine ? "PlayerDot" : "CarDot", c, {0.f, 0.f}, {}, {d, d}, d * 0.5f);
      dots_.push_back({car, Ref<SceneObject>(dot)});
      added = added || !mine;
    }
    MapPlace(dot, MapPoint(car->body.get()->position()));
  };
  for (const TrackProgress* car : cars)
    if (car != player) place(car);
  if (player) place(player);
}

void Minimap::Update() {
  SceneObject* box = map.get();
  if (!box) return;
  const bool on = GameSettings::minimap();
  if (box->activeSelf() != on) box->SetActive(on);
  if (!on) return;
  const TrackManager* tracks = TrackManager::Instance();
  const TrackProgress* player = tracks ? TrackProgress::Of(tracks->car.get()) : nullptr;
  TrackRoute* route = player ? player->route() : nullptr;
  if (!route || route->empty()) return;
  if (route != route_.get()) Layout(*route);
  PlaceDots();
}

}  // namespace tq
