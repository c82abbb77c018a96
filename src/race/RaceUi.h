#pragma once
// Small helpers the race components share for the scene objects they hold.

#include <string>

#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/TuningValues.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIText.h"
#include "services/AdmobManager.h"

namespace tq::raceui {

// The banner at the end of a race and in the in-race menu, when tuning allows it.
inline void BannerOn() {
  if (AdmobManager* ads = AdmobManager::Instance())
    if (TuningValues::IsEnabled(tuning::kBannerEnabled)) ads->ShowBanner();
}

inline void BannerOff() {
  if (AdmobManager* ads = AdmobManager::Instance())
    if (TuningValues::IsEnabled(tuning::kBannerEnabled)) ads->HideBanner();
}

inline void SetText(SceneObject* o, const std::string& text) {
  if (!o) return;
  if (auto* t = o->GetComponent<UIText>()) t->text = text;
}

inline void SetText(const Ref<SceneObject>& o, const std::string& text) { SetText(o.get(), text); }

// The best-time line of the finish pop-up: a new record stands out.
inline void SetBestLine(const Ref<SceneObject>& o, const std::string& text, bool newBest) {
  SetText(o, text);
  if (SceneObject* obj = o.get())
    if (auto* t = obj->GetComponent<UIText>()) t->color = newBest ? Color::Hex(0x6ee07a) : Color::Hex(0xffd23f);
}

// What both mode managers do after a reward video: half a second later the
// reward button goes, and a completed video shows its notice and pays 100 coins.
inline Routine RewardVideoClosed(Ref<SceneObject> button, Ref<SceneObject> notice, bool result) {
  co_await WaitForSeconds{0.5f};
  Show(button, false);
  if (!result) co_return;
  Show(notice, true);
  if (GlobalCash* cash = DataManager::Cash()) cash->increaseCash(100);
}

}  // namespace tq::raceui
