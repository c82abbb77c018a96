/*
 * Copies the button's interactable state each frame to the padlock, the open content and the face
 * and rim colours; with no button the track shows as locked.
 */
#include "front_end/TrackButtonLock.h"

namespace tq {

void TrackButtonLock::LateUpdate() {
  const UIButton* b = button.get();
  const bool open = b && b->interactable;
  if (SceneObject* icon = lockIcon.get())
    if (icon->activeSelf() == open) icon->SetActive(!open);
  if (SceneObject* content = openContent.get())
    if (content->activeSelf() != open) content->SetActive(open);
  if (UIImage* img = face.get()) img->color = open ? openColor : lockedColor;
  if (UIImage* img = rim.get()) img->color = open ? openRimColor : lockedRimColor;
}

}  // namespace tq
