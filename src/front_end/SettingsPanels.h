#pragma once
// The Options and Controls panels, built into a configuration pop-up (the
// main menu's and the race's) so that they close with it. Both start
// hidden; Open shows one over the pop-up, its CLOSE button goes back.

#include <functional>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

struct SettingsPanels {
  Ref<SceneObject> options;
  Ref<SceneObject> controls;
  Ref<SceneObject> touch;  // opened from Options on a touch device
};

// `popUp` is the pop-up's root (shown while the pop-up is open).
SettingsPanels BuildSettingsPanels(SceneObject* popUp);
// What the pop-up's OPTIONS and CONTROLS buttons do.
std::function<void()> OpenPanel(const Ref<SceneObject>& panel);

// True while an Options or Controls panel is open: the back key (Escape,
// B on a pad) is theirs then, closing the panel or cancelling a rebinding,
// and the pop-up beneath leaves it alone.
bool SettingsPanelOpen();
// Kept by the panels as they open and close.
void SettingsPanelShown(bool shown);

}  // namespace tq
