#pragma once
// The on-screen driving panel: held buttons become the car's control
// operations every frame; jump goes through at once.

#include <map>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Vehicle;

class MobileControls : public Component {
 public:
  Ref<Vehicle> vehicle;
  std::map<std::string, bool> controls;

  void ResetControls();
  void PressButton(const std::string& b);
  void ReleaseButton(const std::string& b);
  void PressJump();
  void setCar(Vehicle* car);

  void Awake() override;
  void Update() override;

 private:
  // The four drive flags inside `controls`, so Update reads them without a
  // lookup. Re-pointed whenever the map is replaced.
  void BindFlags();
  bool* left_ = nullptr;
  bool* right_ = nullptr;
  bool* accelerate_ = nullptr;
  bool* brake_ = nullptr;
};

}  // namespace tq
