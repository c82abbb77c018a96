/*
 * Keeps one track tile in step with the game by polling. LateUpdate gathers whether the button is
 * pressable, the mode, the track's tuning values and its stored best time, and hands them to
 * Refresh. Refresh compares them with what was last drawn and, on a change, rewrites the labels,
 * visibility and colours, calling LayOutRoom when the room name needs the other layout.
 */
#include "front_end/TrackTile.h"

#include <array>
#include <cctype>

#include "game_data/BestTimes.h"
#include "game_data/CashValues.h"
#include "game_data/DataManager.h"
#include "game_data/GameCounts.h"
#include "game_data/ModeRace.h"
#include "game_data/TuningValues.h"
#include "platform/ui/UIRect.h"
#include "world/TrackData.h"

namespace tq {

namespace {

void Write(const Ref<UIText>& label, const std::string& text) {
  if (UIText* t = label.get()) t->text = text;
}

void Show(const Ref<UIText>& label, bool on) {
  if (UIText* t = label.get())
    if (t->sceneObject()->activeSelf() != on) t->sceneObject()->SetActive(on);
}

}  // namespace

// An index outside the tracks yields an empty string. The returned reference stays valid, because
// the cache is static and its slots do not move.
const std::string& TrackTile::RoomOf(int k) {
  static std::array<std::string, kTrackCount> rooms;
  static std::array<bool, kTrackCount> read{};
  static const std::string none;
  if (k < 0 || k >= kTrackCount) return none;
  const auto i = static_cast<std::size_t>(k);
  // Marked as read before loading, so a track without a place name is not loaded again on later
  // calls.
  if (!read[i]) {
    read[i] = true;
    std::string place = LoadTrack(k).place;
    // toupper is undefined for negative char values, hence the cast to unsigned char.
    if (!place.empty()) place[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(place[0])));
    rooms[i] = place;
  }
  return rooms[i];
}

void TrackTile::LateUpdate() {
  const UIButton* b = button.get();
  const bool open = b && b->interactable;
  const DataManager* data = DataManager::Instance();
  // Without a DataManager the tile reads as a race. Free mode gets the race's laps and record too,
  // since only trials are told apart.
  const std::int32_t mode = data ? data->actualMode : static_cast<std::int32_t>(ModeRace::Race);
  const bool trial = mode == static_cast<std::int32_t>(ModeRace::Time);
  const std::int32_t lapCount = TuningValues::GetInt(tuning::LapsTrack(track));
  const std::int32_t seconds = TuningValues::GetInt(tuning::TimeTrack(track));
  const std::int32_t bestMs =
      BestTimes::Read(trial ? BestTimes::Record::TrialTime : BestTimes::Record::RaceTime, track);
  Refresh(open, mode, lapCount, seconds, bestMs);
}

// The number a little smaller, the room on two lines, and the lines below
// one step lower; and back.
void TrackTile::LayOutRoom(bool twoLines) {
  // The shifts are relative, so two calls with the same value would add up; Refresh calls this
  // only when the layout changes. For two lines the number loses 8 units, the room moves up 8 and
  // grows by 22, and the lines below drop 22 - 8 = 14.
  twoLineRoom_ = twoLines;
  const float sign = twoLines ? 1.f : -1.f;
  auto rectOf = [](const Ref<UIText>& t) { return t ? t->sceneObject()->GetComponent<UIRect>() : nullptr; };
  if (UIText* n = number.get()) n->fontSize -= sign * kNumberShrink;
  if (UIRect* r = rectOf(number)) r->sizeDelta.y -= sign * kNumberShrink;
  if (UIText* t = room.get()) t->wrap = twoLines;
  if (UIRect* r = rectOf(room)) {
    r->anchoredPosition.y += sign * kNumberShrink;
    r->sizeDelta.y += sign * kRoomSecondLine;
  }
  for (const Ref<UIText>* below : {&laps, &reward, &best, &opens})
    if (UIRect* r = rectOf(*below)) r->anchoredPosition.y -= sign * (kRoomSecondLine - kNumberShrink);
}

void TrackTile::Refresh(bool open, std::int32_t mode, std::int32_t lapCount, std::int32_t seconds,
                        std::int32_t bestMs) {
  // Written only when something they show has changed.
  const std::string state = std::to_string(open) + "/" + std::to_string(mode) + "/" + std::to_string(lapCount) + "/" +
                            std::to_string(seconds) + "/" + std::to_string(bestMs);
  if (state == shown_) return;
  shown_ = state;

  const bool trial = mode == static_cast<std::int32_t>(ModeRace::Time);
  Write(room, RoomOf(track));
  // A long name ("Whole house and garden") on two lines, readable on a phone.
  const bool longName = RoomOf(track).size() > 16;
  if (longName != twoLineRoom_) LayOutRoom(longName);
  if (trial) Write(laps, "1 lap in " + std::to_string(seconds) + " s");
  else Write(laps, std::to_string(lapCount) + (lapCount == 1 ? " lap" : " laps"));
  const CashValues* prices = DataManager::Prices();
  Write(reward, "Prize $" + std::to_string(prices ? prices->getTrackReward(track) : 0));
  Write(best, bestMs > 0 ? "Best " + BestTimes::Format(bestMs) : std::string("No best time yet"));
  // `track` counts from 0, so its value is the previous track's number counted from 1: index 3,
  // the fourth track, asks for a win on track 3.
  Write(opens,
        trial ? "Win the trial of track " + std::to_string(track) : "Win track " + std::to_string(track) + " to open");
  Show(reward, open);
  Show(best, open);
  Show(opens, !open);
  if (SceneObject* badge = lockBadge.get())
    if (badge->activeSelf() == open) badge->SetActive(!open);
  if (UIImage* img = face.get()) img->color = open ? openColor : lockedColor;
  if (UIImage* img = rim.get()) img->color = open ? openRimColor : lockedRimColor;
}

}  // namespace tq
