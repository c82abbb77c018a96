/*
 * Rebuilds the whole arrangement on each call: one pass stacks the lines and measures the height,
 * a second collects the visible buttons and sums their width, and a last one spreads them from the
 * row's left end.
 */
#include "race/FinishPopUpLayout.h"

#include <algorithm>

#include "game_data/DataManager.h"
#include "game_data/ModeRace.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace tq {

namespace {

// A cleared label (the coins line of a lost race) takes no room either.
UIRect* LayoutPlaced(const Ref<SceneObject>& ref) {
  SceneObject* o = ref.get();
  if (!o || !o->activeSelf()) return nullptr;
  if (const auto* t = o->GetComponent<UIText>(); t && t->text.empty()) return nullptr;
  return o->GetComponent<UIRect>();
}

}  // namespace

void FinishPopUpLayout::Arrange() {
  float y = -top;
  for (const auto& line : lines) {
    UIRect* r = LayoutPlaced(line);
    if (!r) continue;
    r->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    r->pivot = {0.5f, 1.f};
    r->anchoredPosition = {0.f, y};
    y -= r->sizeDelta.y + gap;
  }
  if (roomBelow > 0.f)
    if (auto* own = sceneObject()->GetComponent<UIRect>()) own->sizeDelta.y = -y + roomBelow;
  std::vector<UIRect*> row;
  float width = 0.f;
  const DataManager* data = DataManager::Instance();
  const bool trial = data && data->actualMode == ModeValue(ModeRace::Time) && !trialButtons.empty();
  for (const auto& b : trial ? trialButtons : buttons)
    if (UIRect* r = LayoutPlaced(b)) {
      width += (row.empty() ? 0.f : buttonGap) + r->sizeDelta.x;
      row.push_back(r);
    }
  if (auto* own = sceneObject()->GetComponent<UIRect>()) {
    // Taken once, on the first pass. Reading it again later would return an already widened panel,
    // which could then never shrink back.
    if (builtWidth_ < 0.f) builtWidth_ = own->sizeDelta.x;
    own->sizeDelta.x = std::max(builtWidth_, width + 2.f * sideRoom);
  }
  // Two buttons 240 wide with a gap of 28 make a width of 508: x starts at -254 and the centres
  // land at -134 and 134.
  float x = -width / 2.f;
  for (UIRect* r : row) {
    r->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    r->pivot = {0.5f, 0.f};
    r->anchoredPosition = {x + r->sizeDelta.x / 2.f, r->anchoredPosition.y};
    x += r->sizeDelta.x + buttonGap;
  }
}

}  // namespace tq
