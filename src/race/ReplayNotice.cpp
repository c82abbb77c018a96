#include "race/ReplayNotice.h"

#include "platform/app/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UIBuilder.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace tq {

void ReplayNotice::Show(const std::string& reason) {
  SceneObject* canvas = uibuild::Canvas("ReplayNotice", 90);
  UIImage* back =
      uibuild::Image(canvas, "Back", {0.5f, 0.f}, {0.f, 40.f}, {1100.f, 150.f}, Color::Hex(0x5a1d1d, 0.94f));
  back->rounding = 18.f;
  back->raycastTarget = false;  // the screen under it stays usable
  uibuild::Label(back->sceneObject(), "Title", "This replay cannot be watched", 34.f, {0.5f, 1.f}, {0.f, -28.f},
                 {1060.f, 44.f}, TextAnchor::MiddleCenter, Color::Hex(0xffd23f));
  uibuild::Label(back->sceneObject(), "Reason", reason, 24.f, {0.5f, 0.f}, {0.f, 44.f}, {1060.f, 80.f},
                 TextAnchor::MiddleCenter, Color::White());
  canvas->AddComponent<ReplayNotice>();
}

void ReplayNotice::Update() {
  shown_ += Time::unscaledDeltaTime();
  if (shown_ >= seconds) Engine::Current().Destroy(sceneObject());
}

}  // namespace tq
