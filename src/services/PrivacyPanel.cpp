/*
 * Lays a markdown text out as fixed-width rows once and shows a window of kRows of them through a
 * fixed set of labels. Awake reads the text and builds the widgets; from then on buttons,
 * navigation keys and swipes end in Scroll, which moves top_ and has Refresh rewrite the labels.
 * Closing only deactivates the object, so Open finds it again through s_instance and rewinds it.
 */
#include "services/PrivacyPanel.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "front_end/UiKit.h"
#include "platform/app/Application.h"
#include "platform/app/Assets.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusScope.h"
#include "platform/ui/UIRect.h"

namespace tq {

namespace {

constexpr int kSortOrder = 120;  // over every pop-up, under the house ads

bool IsHeading(const std::string& row) { return row.rfind("# ", 0) == 0 || row.rfind("## ", 0) == 0; }

// The carriage return counts as a blank because getline leaves it on lines of CRLF files. An
// all-blank string has to leave early: substr would throw on npos.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Breaks a paragraph at blanks; a word longer than the width is cut.
void Wrap(const std::string& text, std::size_t width, const std::string& indent, std::vector<std::string>& out) {
  std::istringstream words(text);
  std::string word, row;
  bool first = true;
  while (words >> word) {
    // Pieces are width - indent.size() long, so that an indented piece fills the row exactly;
    // width must therefore be larger than the indent.
    while (word.size() > width) {
      if (!row.empty()) out.push_back(row), row.clear(), first = false;
      out.push_back((first ? "" : indent) + word.substr(0, width - indent.size()));
      word = word.substr(width - indent.size());
      first = false;
    }
    // The first row goes without the indent, as a list item brings its own "- ". With width 10 and
    // a two-blank indent, "- one two three" gives "- one two" (9 characters; "three" would make
    // 15), then "  three".
    const std::string lead = row.empty() ? (first ? "" : indent) : row + " ";
    if (lead.size() + word.size() > width) {
      out.push_back(row);
      row = indent + word;
      first = false;
    } else {
      row = lead + word;
    }
  }
  if (!row.empty()) out.push_back(row);
}

}  // namespace

// Source lines gather in `paragraph` until a blank line, heading, list item or the end flushes
// them; `item` belongs to the pending paragraph. "a", "b", a blank line and "- c" give the rows "a
// b", "" and "- c".
std::vector<std::string> PrivacyPanel::Layout(const std::string& markdown, std::size_t width) {
  std::vector<std::string> out;
  std::string paragraph;
  bool item = false;
  auto flush = [&] {
    if (!paragraph.empty()) Wrap(paragraph, width, item ? "  " : "", out);
    paragraph.clear();
    item = false;
  };
  std::istringstream in(markdown);
  std::string raw;
  while (std::getline(in, raw)) {
    const std::string line = Trimmed(raw);
    if (line.empty()) {
      flush();
      // Runs of blank lines become one empty row, and none comes first.
      if (!out.empty() && !out.back().empty()) out.emplace_back();
    } else if (line[0] == '#') {
      flush();
      // The marks stay on the row, since Refresh recognises headings by them.
      out.push_back(line);
    } else if (line.rfind("- ", 0) == 0) {
      flush();
      paragraph = "- " + Trimmed(line.substr(2));
      item = true;
    } else {
      // A plain line after a list item joins that item.
      paragraph += (paragraph.empty() ? "" : " ") + line;
    }
  }
  // The last paragraph may have no blank line after it to flush it.
  flush();
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

PrivacyPanel* PrivacyPanel::Open() {
  PrivacyPanel* panel = s_instance.get();
  if (!panel) panel = SceneObject::Create("PrivacyPanel")->AddComponent<PrivacyPanel>();
  panel->top_ = 0;
  panel->sceneObject()->SetActive(true);
  panel->Refresh();
  return panel;
}

void PrivacyPanel::Awake() {
  s_instance = Ref<PrivacyPanel>(this);
  SceneObject* root = sceneObject();
  root->DontDestroyOnLoad();
  if (const auto text = Assets::ReadText(kPolicyAsset)) {
    lines_ = Layout(*text, kLineWidth);
  } else {
    Log::Warning("The privacy policy could not be read; the panel says so");
    // These rows skip Layout, so they are written in its output form, heading mark included.
    lines_ = {"# Privacy policy", "", "The policy file " + Assets::Path(kPolicyAsset).string() + " could not be read.",
              host::kInBrowser ? "Torquella keeps your progress in this browser's storage for its site."
                               : "Torquella keeps your progress in its data folder on this computer."};
  }

  SceneObject* canvas = ui::Canvas("PrivacyCanvas", kSortOrder, root);
  ui::Fill(canvas, "Shade", Color(0.f, 0.f, 0.f, 0.7f));
  SceneObject* panel =
      ui::Box(canvas, "Panel", Color(0.09f, 0.11f, 0.18f, 1.f), {0.5f, 0.5f}, {0.f, 0.f}, {1200.f, 680.f});
  Ref<PrivacyPanel> self(this);
  // Rows are 34 units apart: row 14 is placed 24 + 14 * 34 = 500 units below the panel's top.
  for (int i = 0; i < kRows; ++i) {
    UIText* row =
        ui::Label(panel, "Row" + std::to_string(i), "", 24.f, {0.f, 1.f}, {30.f, -24.f - static_cast<float>(i) * 34.f},
                  {1000.f, 34.f}, ui::kPolicyBody, TextAnchor::MiddleLeft);
    rows_.push_back(Ref<UIText>(row));
  }
  // A page is 13 rows, so two of the old rows stay in view.
  ui::Button(panel, "UpButton", "UP", {1.f, 1.f}, {-24.f, -24.f}, {130.f, 80.f}, [self] {
    if (self) self->Scroll(-(kRows - 2));
  });
  ui::Button(panel, "DownButton", "DOWN", {1.f, 1.f}, {-24.f, -120.f}, {130.f, 80.f}, [self] {
    if (self) self->Scroll(kRows - 2);
  });
  UIButton* close = ui::Button(panel, "CloseButton", "CLOSE", {1.f, 0.f}, {-24.f, 24.f}, {200.f, 80.f}, [self] {
    if (self) self->Close();
  });
  const std::string online = ServiceHub::Get().build().Get("privacy_policy_url");
  if (!online.empty())
    ui::Button(panel, "OnlineButton", "READ ONLINE", {1.f, 0.f}, {-24.f, 120.f}, {200.f, 80.f},
               [online] { Application::OpenURL(online); });

  auto* scope = canvas->AddComponent<UIFocusScope>();
  scope->firstFocus = Ref<UIButton>(close);
  scope->backButton = Ref<UIButton>(close);
  // Takes Up and Down, three rows a press, and returns false for other actions.
  scope->onAction = [self](NavAction a) {
    if (!self || (a != NavAction::Up && a != NavAction::Down)) return false;
    self->Scroll(a == NavAction::Up ? -3 : 3);
    return true;
  };
  Refresh();
}

void PrivacyPanel::Update() {
  if (!shown()) return;
  const UIText* first = rows_.empty() ? nullptr : rows_.front().get();
  const UIRect* rect = first ? first->sceneObject()->GetComponent<UIRect>() : nullptr;
  if (!rect) return;
  const float rowPx = rect->screenRect().height;  // a row's height on the screen
  const auto& touches = Input::touches();
  // Lets go of a finger that vanished without its Ended being seen here, for instance because the
  // panel was hidden meanwhile; otherwise no new swipe could begin.
  if (std::none_of(touches.begin(), touches.end(), [this](const Touch& t) { return t.fingerId == swipeFinger_; }))
    swipeFinger_ = -1;
  for (const Touch& t : touches) {
    if (t.phase == TouchPhase::Began && swipeFinger_ < 0) {
      swipeFinger_ = t.fingerId;
      swipeFromY_ = t.y;
      swipeFromTop_ = top_;
    } else if (t.fingerId == swipeFinger_ && rowPx > 0.f) {
      // The text follows the finger: up shows what comes further down.
      const int lines = static_cast<int>(std::lround((swipeFromY_ - t.y) / rowPx));
      // The target is counted from where the swipe began, so rounding does not add up over frames.
      // With 34-pixel rows, a finger moving from y 400 to 298 gives 3 lines; from top row 5 that
      // means row 8.
      if (swipeFromTop_ + lines != top_) Scroll(swipeFromTop_ + lines - top_);
      if (t.phase == TouchPhase::Ended) swipeFinger_ = -1;
    }
  }
}

void PrivacyPanel::OnDestroy() {
  // Another panel may have taken over s_instance in its Awake; that one must stay registered.
  if (s_instance.get() == this) s_instance = {};
}

void PrivacyPanel::Close() { sceneObject()->SetActive(false); }

bool PrivacyPanel::shown() const { return sceneObject()->activeInHierarchy(); }

void PrivacyPanel::Scroll(int lines) {
  // The last top row still fills the panel: 40 lines give 25. A text shorter than kRows gives 0
  // and does not scroll.
  const int last = std::max(0, static_cast<int>(lines_.size()) - kRows);
  top_ = std::clamp(top_ + lines, 0, last);
  Refresh();
}

std::vector<std::string> PrivacyPanel::visibleRows() const {
  std::vector<std::string> out;
  for (const Ref<UIText>& r : rows_)
    if (r) out.push_back(r->text);
  return out;
}

void PrivacyPanel::Refresh() {
  // Labels past the end of the text are set to an empty string, or they would keep their old row.
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    UIText* row = rows_[static_cast<std::size_t>(i)].get();
    if (!row) continue;
    const int at = top_ + i;
    std::string text = at < static_cast<int>(lines_.size()) ? lines_[static_cast<std::size_t>(at)] : std::string();
    const bool heading = IsHeading(text);
    // Cuts the marks up to the first blank: "## Data" becomes "Data".
    if (heading) text = Trimmed(text.substr(text.find(' ')));
    row->text = text;
    row->color = heading ? ui::kPolicyHeading : ui::kPolicyBody;
    row->fontSize = heading ? 30.f : 24.f;
  }
}

}  // namespace tq
