#pragma once
// Gui: the immediate-mode interface used from Component::OnGUI (developer
// panels, the services test menu). Rectangles are screen pixels, origin top
// left. Calls record into this frame's draw list, which the renderer draws
// over everything else; Button hit-tests this frame's pointer input itself,
// so OnGUI code works the same headless, under the test harness and in the
// window (where Dear ImGui, running around the OnGUI pass, draws the list).
//
//   Gui::Label({0, 0, W, H}, "60 fps", {.fontSize = 40, .textColor = {0, 0, 0.5f, 1},
//                                        .alignment = TextAnchor::LowerRight});
//   Gui::SetButtonFontSize(int(W * 0.035f));
//   if (Gui::Button({x, y, w, h}, "Request\nBanner")) ...

#include <string_view>

#include "platform/math/Color.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIGeometry.h"

namespace tq {

struct GuiStyle {
  int fontSize = 0;  // pixels; 0 = Gui::kDefaultFontSize
  Color textColor = Color::White();
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;
};

class Gui {
 public:
  static constexpr int kDefaultFontSize = 16;

  static void Label(const UIBox& rect, std::string_view text, const GuiStyle& style = {});
  // True in the frame a finger (or the mouse) that went down on the button
  // comes up over it.
  static bool Button(const UIBox& rect, std::string_view text);
  // The skin's button font size in pixels (0 = default); stays until changed.
  static void SetButtonFontSize(int px);
  static int buttonFontSize();

  // True inside OnGUI when Dear ImGui runs this frame (a window with the
  // renderer); developer panels may then call ImGui:: directly. Headless
  // runs have no Dear ImGui frame.
  static bool imguiFrameOpen();
  static void SetImGuiFrameOpen(bool open);

  // This frame's recorded drawing (empty when no OnGUI drew this frame).
  static const UIDrawList& drawList();
  // Starts a new frame's list; the interface pass calls it, Label/Button
  // also do when they notice a new frame.
  static void BeginFrame();
};

}  // namespace tq
