#pragma once
// Keeps the finish pop-up tidy whatever it shows: the lines stack from the
// top with no gaps for hidden or empty ones (so two notices never share a
// spot), and the buttons shown sit as one centred row, left to right in
// reading order. The panel can shrink to what it shows.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class FinishPopUpLayout : public Component {
 public:
  std::vector<Ref<SceneObject>> lines;    // top to bottom
  std::vector<Ref<SceneObject>> buttons;  // left to right
  // A time trial's row instead, when given: going again comes first there.
  std::vector<Ref<SceneObject>> trialButtons;
  float top = 100.f;  // below the panel's top edge
  float gap = 8.f;
  float buttonGap = 40.f;
  // The panel widens beyond its built width when the row needs it, keeping
  // this much of it either side of the row.
  float sideRoom = 32.f;
  // When above 0, the panel's own height follows its lines, with this much
  // room under the last one for the button row.
  float roomBelow = 0.f;

  void LateUpdate() override { Arrange(); }
  // A replay that stands still still shows buttons coming and going.
  bool RunsInViewFrames() const override { return true; }
  void Arrange();

 private:
  float builtWidth_ = -1.f;
};

}  // namespace tq
