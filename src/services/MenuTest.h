#pragma once
// Developer panel for trying the ad manager and the games service by hand:
// a frame-rate readout and two columns of buttons, worked by the mouse, a
// finger, the keys or a pad like every other screen.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class PlayServicesManager;
class AdmobManager;

class MenuTest : public Component {
 public:
  Ref<PlayServicesManager> GPSManager;
  Ref<AdmobManager> GoogleAdsManager;

  static void OutputMessage(std::string message) { outputMessage = std::move(message); }

  void Awake() override;
  void Update() override;
  void OnGUI() override;

  float smoothedDeltaTime() const { return deltaTime; }
  // The readout's text for the current smoothed frame time.
  std::string FpsText() const;

 private:
  float deltaTime = 0.f;
  static inline std::string outputMessage;
};

}  // namespace tq
