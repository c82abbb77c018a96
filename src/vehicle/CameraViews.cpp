/*
 * Moves the race camera between a list of local poses and remembers the chosen index in the
 * settings store. Start checks the stored index and Next steps it, wrapping at the end; both
 * finish in Apply.
 */
#include "vehicle/CameraViews.h"

#include <string>

#include "game_data/StoreKeys.h"
#include "platform/log/Log.h"
#include "platform/math/Quat.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

void CameraViews::Start() {
  const int n = static_cast<int>(views.size());
  const int stored = store_keys::kCameraView.Get();
  // An empty list leaves the stored choice alone, since there is nothing to check it against.
  if (n > 0 && (stored < 0 || stored >= n)) {
    Log::Warning("Camera: stored view " + std::to_string(stored) + " does not exist; the first view is used");
    store_keys::kCameraView.Set(0);
  }
  current_ = n > 0 && stored >= 0 && stored < n ? stored : 0;
  Apply();
}

void CameraViews::Next() {
  if (views.empty()) return;
  current_ = (current_ + 1) % static_cast<int>(views.size());
  store_keys::kCameraView.Set(current_);
  Apply();
}

void CameraViews::Apply() {
  SceneObject* cam = camera.get();
  if (!cam || views.empty()) return;
  const View& v = views[static_cast<std::size_t>(current_)];
  cam->transform().setLocalPosition(v.position);
  cam->transform().setLocalRotation(Quat::Euler(v.eulerAngles));
}

}  // namespace tq
