#pragma once
// The privacy policy that ships with the game (assets/legal/privacy.md, in
// the browser privacy-web.md),
// shown in a scrollable panel over whatever screen asked for it: the consent
// pop-up, the menu's settings or the pause menu. Kept across scene loads;
// made the first time it is asked for.
//
// Up and Down (the keys, or the panel's buttons) scroll it, and so does a
// finger swiping the text; CLOSE or the
// back key close it. When the build names an online copy
// (privacy_policy_url), READ ONLINE opens it.

#include <string>
#include <vector>

#include "platform/app/Host.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIText.h"

namespace tq {

class PrivacyPanel : public Component {
 public:
  // Each platform's own text: the browser keeps the data in the site's storage.
  static constexpr const char* kDesktopPolicyAsset = "legal/privacy.md";
  static constexpr const char* kBrowserPolicyAsset = "legal/privacy-web.md";
  static constexpr const char* kPolicyAsset = host::kInBrowser ? kBrowserPolicyAsset : kDesktopPolicyAsset;
  static constexpr int kRows = 15;
  static constexpr std::size_t kLineWidth = 74;  // characters

  // Shows the panel (making it when there is none yet); returns it.
  static PrivacyPanel* Open();
  static PrivacyPanel* Instance() { return s_instance.get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Close();
  void Scroll(int lines);
  bool shown() const;
  int topLine() const { return top_; }
  const std::vector<std::string>& lines() const { return lines_; }
  // The rows on show now, top to bottom.
  std::vector<std::string> visibleRows() const;

  // The policy's text as rows of at most `width` characters: paragraphs
  // joined and wrapped, headings and list items on rows of their own.
  static std::vector<std::string> Layout(const std::string& markdown, std::size_t width);

 private:
  void Refresh();
  static inline Ref<PrivacyPanel> s_instance{};
  std::vector<std::string> lines_;
  std::vector<Ref<UIText>> rows_;
  int top_ = 0;
  // A finger dragging the text: which, where it went down, and the top row then.
  int swipeFinger_ = -1;
  float swipeFromY_ = 0.f;
  int swipeFromTop_ = 0;
};

}  // namespace tq
