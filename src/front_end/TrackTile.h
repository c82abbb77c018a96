#pragma once
// One tile of the track grid. Every tile shows its number, the room it is
// set in and what the chosen mode asks there (the laps of a race, or one lap
// against the clock); an open tile adds the coins a win pays and the
// player's best time, a closed one a padlock badge and the win that opens
// it. Open or closed follows the tile's button (TrackLocker sets it), the
// mode follows DataManager.

#include <cstdint>
#include <string>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace tq {

class TrackTile : public Component {
 public:
  int track = 0;
  Ref<UIButton> button;
  Ref<UIText> number;
  Ref<UIText> room;
  Ref<UIText> laps;
  Ref<UIText> reward;  // open tiles
  Ref<UIText> best;    // open tiles
  Ref<UIText> opens;   // closed tiles: what opens them
  Ref<SceneObject> lockBadge;
  Ref<UIImage> face;  // takes openColor or lockedColor
  Color openColor = Color::White();
  Color lockedColor = Color(0.4f, 0.4f, 0.45f, 1.f);
  Ref<UIImage> rim;  // the button's own edge, likewise
  Color openRimColor = Color::White();
  Color lockedRimColor = Color(0.25f, 0.25f, 0.3f, 1.f);

  void LateUpdate() override;

  // The room of track `k` as the tile names it ("Living room"), read once
  // from the track's description.
  static const std::string& RoomOf(int k);

 private:
  void Refresh(bool open, std::int32_t mode, std::int32_t lapCount, std::int32_t seconds, std::int32_t bestMs);
  void LayOutRoom(bool twoLines);
  std::string shown_;  // what the labels were last written from
  bool twoLineRoom_ = false;
  // Canvas units the number gives up, and the room's second line takes, for a long name.
  static constexpr float kNumberShrink = 8.f, kRoomSecondLine = 22.f;
};

}  // namespace tq
