/*
 * Computes the sheet's scale from the screen, the banner strip and the frame, then writes it to
 * the sheet's canvas. It runs on enabling and on every update, so a resized window is followed.
 */
#include "front_end/SheetFit.h"

#include <algorithm>

#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "services/HouseAdScreen.h"

namespace tq {

void SheetFit::Fit() {
  auto* canvas = sceneObject()->GetComponent<UICanvas>();
  SceneObject* parent = sceneObject()->parent();
  const UICanvas* popUp = parent ? parent->GetComponentInParent<UICanvas>() : nullptr;
  UIRect* rect = frame.get();
  if (!canvas || !popUp || !rect || frameSize.x <= 0.f || frameSize.y <= 0.f) return;
  const float w = static_cast<float>(std::max(Screen::width(), 1));
  const float h = static_cast<float>(std::max(Screen::height(), 1));
  const float usual = popUp->ScaleFactor(Screen::width(), Screen::height());
  const float banner = HouseAdScreen::kBannerHeight * usual;  // pixels
  const float fitW = w / (frameSize.x + 2.f * kMargin);
  const float fitH = std::max(h - banner, 1.f) / (frameSize.y + 2.f * kMargin);
  // The tightest limit wins: if the pop-up's scale is 1, the width allows 1.2 and the height 0.8,
  // the sheet gets 0.8.
  const float scale = std::min({usual, fitW, fitH});
  // Following the height alone, a reference height of h / scale gives the scale.
  canvas->matchWidthOrHeight = 1.f;
  canvas->referenceResolution = {canvas->referenceResolution.x, h / scale};
  rect->anchoredPosition = {0.f, -banner / (2.f * scale)};
}

}  // namespace tq
