/*
 * Lets the keyboard work the menu by moving a highlight over the buttons of the topmost usable
 * screen. Every frame Update() gathers those buttons, drops a highlight that is no longer among
 * them, handles at most one key action and then places the frame. On the main menu, left and right
 * step the carousel, and Enter without a highlight presses the centre car's control. Elsewhere all
 * four arrows move the highlight.
 */
#include "front_end/MenuKeyboard.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"

namespace tq {

namespace {

// Also serves as the mark by which Candidates() leaves out the highlight's own canvas, so no other
// menu canvas should use this number.
constexpr int kFrameSortOrder = 95;
constexpr float kFrameWidth = 6.f;

void Click(SceneObject* o) {
  if (!o || !o->activeInHierarchy()) return;
  if (UIButton* b = o->GetComponent<UIButton>())
    if (b->interactable) b->Click();
}

}  // namespace

void MenuKeyboard::Awake() {
  // The highlight: four bars on a canvas above the menu's screens.
  SceneObject* root = SceneObject::Create("KeyboardFocus", sceneObject());
  root->AddComponent<UICanvas>()->sortOrder = kFrameSortOrder;
  for (const char* side : {"Left", "Right", "Bottom", "Top"}) {
    SceneObject* bar = SceneObject::Create(side, root);
    bar->AddComponent<UIRect>();
    auto* img = bar->AddComponent<UIImage>();
    img->color = Color(1.f, 0.95f, 0.35f, 1.f);
    // The bars lie above the menu, so they must not catch the pointer meant for the buttons.
    img->raycastTarget = false;
  }
  root->SetActive(false);
  frame_ = Ref<SceneObject>(root);
}

// Walks the canvases from the last to the first and stops at the first with a button that accepts
// the pointer, so buttons of different screens never mix. When none has one, the list is empty and
// canvasOut is left untouched.
std::vector<UIButton*> MenuKeyboard::Candidates(UICanvas** canvasOut) const {
  std::vector<UIButton*> out;
  const auto canvases = UICanvas::allCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    UICanvas* c = *it;
    if (c->sortOrder == kFrameSortOrder || !c->isActiveAndEnabled()) continue;
    for (UIButton* b : c->sceneObject()->GetComponentsInChildren<UIButton>(false))
      if (b->AcceptsPointer()) out.push_back(b);
    if (out.empty()) continue;
    if (canvasOut) *canvasOut = c;
    break;
  }
  // Reading order: rows from the top, then left to right.
  std::stable_sort(out.begin(), out.end(), [](UIButton* a, UIButton* b) {
    const UIBox ra = a->sceneObject()->GetComponent<UIRect>()->rect();
    const UIBox rb = b->sceneObject()->GetComponent<UIRect>()->rect();
    const float ya = ra.y + ra.height * 0.5f, yb = rb.y + rb.height * 0.5f;
    if (std::fabs(ya - yb) > 30.f) return ya > yb;
    return ra.x < rb.x;
  });
  return out;
}

// MenuButtons must itself be the canvas the candidates came from; another screen on top makes this
// false, even while the menu is still shown.
bool MenuKeyboard::OnMainMenu(UICanvas* canvas) const {
  const ButtonOption* bo = menu.get();
  return bo && canvas && bo->popUp() == ButtonOption::PopUpType::MainMenu && Shown(bo->MenuButtons) &&
         canvas->sceneObject() == bo->MenuButtons.get();
}

// Presses the first shown control of select, unlock and watch video, then stops, so one Enter
// gives at most one click.
void MenuKeyboard::PressCarControl() const {
  const ButtonOption* bo = menu.get();
  for (const Ref<SceneObject>* control : {&bo->CarSelectionButton, &bo->CarUnlockButton, &bo->WatchVideoCar})
    if (Shown(*control)) {
      Click(control->get());
      return;
    }
}

void MenuKeyboard::Move(const std::vector<UIButton*>& list, int step) {
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), focus_.get());
  // With no highlight, a forward step starts at -1 and lands on the first button; a backward step
  // starts at 0 and wraps to the last.
  int index = it == list.end() ? (step > 0 ? -1 : 0) : static_cast<int>(it - list.begin());
  const int n = static_cast<int>(list.size());
  // Adding n keeps the index from going negative, since % keeps the sign in C++: with 5 buttons, 0
  // - 1 gives -1, then 4.
  index = ((index + step) % n + n) % n;
  focus_ = Ref<UIButton>(list[static_cast<std::size_t>(index)]);
}

void MenuKeyboard::Update() {
  ButtonOption* bo = menu.get();
  if (!bo) return;
  UICanvas* canvas = nullptr;
  const std::vector<UIButton*> list = Candidates(&canvas);
  // A highlight that left the topmost screen (or was hidden) is dropped.
  if (canvas != focusCanvas_.get() || std::find(list.begin(), list.end(), focus_.get()) == list.end()) focus_ = {};
  focusCanvas_ = Ref<UICanvas>(canvas);

  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  const bool enter = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space);
  const bool mainMenu = OnMainMenu(canvas);

  if (mainMenu && (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::RightArrow))) {
    // The arrow keys act as the carousel's step controls.
    SceneObject* root = bo->MenuButtons.get();
    Click(root->FindDescendant(Input::GetKeyDown(KeyCode::LeftArrow) ? "CarLeftButton" : "CarRightButton"));
    // Dropping the highlight lets the next Enter act on the centre car instead of a button chosen
    // earlier.
    focus_ = {};
  } else if (Input::GetKeyDown(KeyCode::Tab)) {
    Move(list, shift ? -1 : 1);
  } else if (Input::GetKeyDown(KeyCode::DownArrow) || (!mainMenu && Input::GetKeyDown(KeyCode::RightArrow))) {
    Move(list, 1);
  } else if (Input::GetKeyDown(KeyCode::UpArrow) || (!mainMenu && Input::GetKeyDown(KeyCode::LeftArrow))) {
    Move(list, -1);
  } else if (enter) {
    if (UIButton* b = focus_.get()) {
      // Click() may hide the button or its screen; PlaceFrame() runs afterwards and hides the
      // frame if the button is no longer active.
      b->Click();
    } else if (mainMenu) {
      PressCarControl();
    } else {
      Move(list, 1);  // first Enter shows where the highlight is
    }
  }
  PlaceFrame();
}

// Fits the bars round the highlighted button, or hides them when there is none.
void MenuKeyboard::PlaceFrame() {
  SceneObject* root = frame_.get();
  if (!root) return;
  UIButton* b = focus_.get();
  if (!b || !b->isActiveAndEnabled()) {
    if (root->activeSelf()) root->SetActive(false);
    return;
  }
  if (!root->activeSelf()) root->SetActive(true);
  const UIBox r = b->sceneObject()->GetComponent<UIRect>()->rect();
  // The frame lies just outside the button: with x 100 and width 200, the left bar starts at 94
  // and the right one at 94 + 212 - 6 = 300.
  const float w = kFrameWidth, x = r.x - w, y = r.y - w, width = r.width + 2.f * w, height = r.height + 2.f * w;
  // The order must match the children made in Awake(): left, right, bottom, top, since GetChild(i)
  // pairs them by index.
  const UIBox bars[4] = {
      {x, y, w, height}, {x + width - w, y, w, height}, {x, y, width, w}, {x, y + height - w, width, w}};
  for (int i = 0; i < 4; ++i)
    if (UIRect* rect = root->GetChild(i)->GetComponent<UIRect>())
      rect->Place({0.f, 0.f}, {bars[i].x, bars[i].y}, {bars[i].width, bars[i].height});
}

}  // namespace tq
