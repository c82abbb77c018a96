/*
 * Restarts an age counter on each enable and derives the label's font size and alpha from it,
 * copying both and the text to the face label.
 */
#include "race/CountDownPop.h"

#include "platform/math/MathUtil.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/UIText.h"

namespace tq {

void CountDownPop::Awake() {
  text_ = sceneObject()->GetComponent<UIText>();
  if (text_) baseSize_ = text_->fontSize;
}

void CountDownPop::OnEnable() {
  age_ = 0.f;
  Update();
}

void CountDownPop::Update() {
  if (!text_) return;
  const float k = SmoothStep(0.f, 1.f, duration > 0.f ? age_ / duration : 1.f);
  // With growth 0.9, a size of 100 starts at 190 and settles at 100.
  text_->fontSize = baseSize_ * (1.f + growth * (1.f - k));
  text_->tint.a = 0.25f + 0.75f * k;
  if (UIText* f = face.get()) {
    f->text = text_->text;
    f->fontSize = text_->fontSize;
    f->tint.a = text_->tint.a;
  }
  age_ += Time::deltaTime();
}

}  // namespace tq
