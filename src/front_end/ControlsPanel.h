#pragma once
// The Controls panel of the configuration pop-ups: a table of the driving
// actions with their two keys and two pad inputs. Pressing a cell waits for
// the new key (or pad button, stick direction or trigger) and binds it; an
// input already bound elsewhere moves here and the panel says from where.
// While it waits, Backspace (a key cell) or the pad's Back (a pad cell)
// clears the cell, Escape (or B) cancels, and so does doing nothing for a few
// seconds. "Reset to defaults" brings back the default layouts. Every
// change is kept in the settings store at once.

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "vehicle/ControlBindings.h"

namespace tq {

class ControlsPanel : public Component {
 public:
  struct Cell {
    ControlBindings::Slot slot;
    Ref<UIButton> button;
    Ref<UIText> label;
  };
  std::vector<Cell> cells;
  Ref<UIText> status;
  // On a touch device the key and pad table gives way to a note.
  Ref<SceneObject> table;
  Ref<SceneObject> touchNote;
  float captureSeconds = 6.f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void StartCapture(const ControlBindings::Slot& slot);
  void ResetToDefaults();
  bool capturing() const { return capture_.has_value(); }
  const ControlBindings& bindings() const { return bindings_; }
  std::string statusText() const;

 private:
  void Refresh();
  void Finish(const std::string& message);
  void Bound(const std::optional<ControlBindings::Slot>& from, const std::string& what);
  void CaptureKey();
  void CapturePad();

  ControlBindings bindings_;
  std::optional<ControlBindings::Slot> capture_;
  long long captureFrame_ = 0;
  double captureStart_ = 0.0;
};

}  // namespace tq
