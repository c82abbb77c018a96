#include "race/ReplayNotice.h"

#include "front_end/UiKit.h"
#include "platform/app/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace tq {

void ReplayNotice::Show(const std::string& reason) {
  SceneObject* canvas = ui::Canvas("ReplayNotice", 90);
  // Over the upper part of the screen, clear of the controls along the bottom.
  SceneObject* back = ui::Box(canvas, "Back", ui::kNoticeBack, {0.5f, 1.f}, {0.f, -190.f}, {1100.f, 170.f}, 18.f);
  back->GetComponent<UIImage>()->raycastTarget = false;  // the screen under it stays usable
  ui::Label(back, "Title", "This replay cannot be watched", 34.f, {0.5f, 1.f}, {0.f, -18.f}, {1060.f, 44.f}, ui::kGold);
  ui::Label(back, "Reason", reason, 24.f, {0.5f, 0.f}, {0.f, 16.f}, {1060.f, 84.f});
  canvas->AddComponent<ReplayNotice>();
}

void ReplayNotice::Update() {
  shown_ += Time::unscaledDeltaTime();
  if (shown_ >= seconds) Engine::Current().Destroy(sceneObject());
}

}  // namespace tq
