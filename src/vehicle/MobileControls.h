#pragma once
// The on-screen driving panel: a control source of the car it drives, so
// held buttons become the car's control operations when the car takes its
// controls (only while the panel is shown); jump goes through at once.
// With the player's touch options it also steers by tilting the device and
// holds the gas down by itself (TouchOptions).

#include <map>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "vehicle/Vehicle.h"

namespace tq {

class MobileControls : public Component, public VehicleControlSource {
 public:
  Ref<Vehicle> vehicle;
  std::map<std::string, bool> controls;

  void ResetControls();
  void PressButton(const std::string& b);
  void ReleaseButton(const std::string& b);
  void PressJump();
  void setCar(Vehicle* car);

  void Awake() override;
  // Joins the car it drives now as one of its control sources.
  void Update() override;
  void OnDestroy() override;
  void FeedControls(Vehicle& car) override;

 private:
  // The four drive flags inside `controls`, so Update reads them without a
  // lookup. Re-pointed whenever the map is replaced.
  void BindFlags();
  bool* left_ = nullptr;
  bool* right_ = nullptr;
  bool* accelerate_ = nullptr;
  bool* brake_ = nullptr;
  Ref<Vehicle> fed_;  // the car this panel is a source of
  bool tiltAsked_ = false;
};

}  // namespace tq
