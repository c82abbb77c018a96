#include "platform/web/WebWindow.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/app/Display.h"
#include "platform/app/Engine.h"
#include "platform/files/AtomicFile.h"
#include "platform/log/Log.h"
#include "platform/render/Screen.h"
#include "platform/web/WebKeys.h"

namespace tq {

namespace {

constexpr const char* kCanvas = "#canvas";

// Focus as the player sees it: the page shown and its window in front.
bool g_pageHidden = false;
bool g_pageBlurred = false;
// A phone held upright shows the page's ask to turn it instead of the game.
bool g_pageUpright = false;

void Persist() { EM_ASM(Module['torquella'].persist()); }

void ApplyPageFocus() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  const bool focused = !g_pageHidden && !g_pageBlurred && !g_pageUpright;
  if (!focused) engine->input().ReleaseAll();
  engine->SetFocus(focused);
  // Hidden pages may be closed without another word: keep what was saved.
  if (!focused) Persist();
}

// The page's buttons are left, middle, right; the engine's left, right, middle.
int MouseButton(unsigned short pageButton) {
  switch (pageButton) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    default: return -1;
  }
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* /*self*/) {
  const KeyCode key = KeyFromDom(e->key, e->code);
  if (key == KeyCode::None) return EM_FALSE;
  if (!e->repeat)
    if (Engine* engine = Engine::CurrentOrNull()) engine->input().QueueKey(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
  // Shortcuts with Ctrl, Alt or Meta stay the browser's.
  return KeyHasPageAction(key) && !e->ctrlKey && !e->altKey && !e->metaKey;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* /*e*/, void* /*self*/) {
  g_pageBlurred = type == EMSCRIPTEN_EVENT_BLUR;
  ApplyPageFocus();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* /*self*/) {
  g_pageHidden = e->hidden;
  ApplyPageFocus();
  return EM_FALSE;
}

const char* OnBeforeUnload(int /*type*/, const void* /*reserved*/, void* /*self*/) {
  if (Engine* engine = Engine::CurrentOrNull()) engine->settings().Save();
  Persist();
  return nullptr;  // no "leave this page?" question
}

EM_BOOL OnContextLost(int /*type*/, const void* /*reserved*/, void* /*self*/) {
  Log::Error("The browser took the WebGL context away; progress is saved, the page has to be reloaded");
  if (Engine* engine = Engine::CurrentOrNull()) engine->settings().Save();
  Persist();
  EM_ASM(Module['torquella'].contextLost());
  return EM_TRUE;
}

}  // namespace

}  // namespace tq

// The page's back button, from the history entry that catches it.
extern "C" EMSCRIPTEN_KEEPALIVE void tq_web_back() {
  if (tq::Engine* engine = tq::Engine::CurrentOrNull()) {
    engine->input().QueueKey(tq::kBackKey, true);
    engine->input().QueueKey(tq::kBackKey, false);
  }
}

// The device's tilt as a steering wheel, from the page's orientation events.
extern "C" EMSCRIPTEN_KEEPALIVE void tq_web_tilt(float degrees) {
  if (tq::Engine* engine = tq::Engine::CurrentOrNull()) {
    engine->input().tiltDegrees = degrees;
    engine->input().tiltKnown = true;
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void tq_web_upright(int upright) {
  tq::g_pageUpright = upright != 0;
  tq::ApplyPageFocus();
}

namespace tq {

std::unique_ptr<Window> Window::Open(const Options& options) { return WebWindow::Create(options); }

std::unique_ptr<WebWindow> WebWindow::Create(const Options& /*options*/) {
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  // The 3D view is drawn straight onto the canvas when it needs no pass of
  // its own, so the canvas has a depth buffer like the desktop window; no
  // stencil or smoothing.
  a.alpha = EM_FALSE;
  a.depth = EM_TRUE;
  a.stencil = EM_FALSE;
  a.antialias = EM_FALSE;
  a.preserveDrawingBuffer = EM_FALSE;
  a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  a.failIfMajorPerformanceCaveat = EM_FALSE;
  a.enableExtensionsByDefault = EM_TRUE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &a);
  if (context <= 0) {
    Log::Error("This browser gives no WebGL 2 context");
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);

  std::unique_ptr<WebWindow> w(new WebWindow());
  w->context_ = static_cast<std::intptr_t>(context);
  w->UpdateSize();
  w->RegisterCallbacks();
  w->lastFrame_ = w->lastPersist_ = emscripten_get_now();
  // A phone or tablet: the driving buttons are the controls.
  w->touchScreen_ = EM_ASM_INT(return matchMedia('(pointer: coarse)').matches ? 1 : 0) != 0;
  // Every replaced file (the settings store, the service files) goes on to
  // the browser's lasting storage.
  SetAtomicWriteHook([](const std::filesystem::path&) { Persist(); });
  EM_ASM(Module['torquella'].trapBack());
  EM_ASM(Module['torquella'].watchUpright());
  Application::SetScreenKeeper([](bool on) { EM_ASM(Module['torquella'].keepScreenOn($0), on ? 1 : 0); });
  return w;
}

WebWindow::~WebWindow() {
  SetAtomicWriteHook(nullptr);
  Application::SetScreenKeeper(nullptr);
  EM_ASM(Module['torquella'].keepScreenOn(0));
  emscripten_html5_remove_all_event_listeners();
  if (context_ > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

void WebWindow::RegisterCallbacks() {
  const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(win, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(win, this, EM_TRUE, OnKey);

  auto onMouse = [](int type, const EmscriptenMouseEvent* e, void* self) -> EM_BOOL {
    auto* w = static_cast<WebWindow*>(self);
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return EM_FALSE;
    const float sx = w->cssW_ > 0.0 ? static_cast<float>(w->drawW_ / w->cssW_) : 1.f;
    const float sy = w->cssH_ > 0.0 ? static_cast<float>(w->drawH_ / w->cssH_) : 1.f;
    engine->input().QueuePointerMove(static_cast<float>(e->targetX) * sx, static_cast<float>(e->targetY) * sy);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const int b = MouseButton(e->button);
    if (b < 0) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    w->buttonsHeld_ = down ? w->buttonsHeld_ | (1u << b) : w->buttonsHeld_ & ~(1u << b);
    engine->input().QueuePointerButton(b, down);
    return EM_TRUE;
  };
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, onMouse);
  // A button let go beside the canvas still ends the press (the page sees
  // the event after the canvas, which clears what it handled).
  emscripten_set_mouseup_callback(win, this, EM_FALSE, [](int, const EmscriptenMouseEvent* e, void* self) -> EM_BOOL {
    auto* w = static_cast<WebWindow*>(self);
    const int b = MouseButton(e->button);
    Engine* engine = Engine::CurrentOrNull();
    if (b < 0 || !engine || !(w->buttonsHeld_ & (1u << b))) return EM_FALSE;
    w->buttonsHeld_ &= ~(1u << b);
    engine->input().QueuePointerButton(b, false);
    return EM_FALSE;
  });

  auto onTouch = [](int type, const EmscriptenTouchEvent* e, void* self) -> EM_BOOL {
    auto* w = static_cast<WebWindow*>(self);
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return EM_TRUE;
    const float sx = w->cssW_ > 0.0 ? static_cast<float>(w->drawW_ / w->cssW_) : 1.f;
    const float sy = w->cssH_ > 0.0 ? static_cast<float>(w->drawH_ / w->cssH_) : 1.f;
    const bool lifted = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const float x = static_cast<float>(t.targetX) * sx, y = static_cast<float>(t.targetY) * sy;
      const int id = w->fingers_.Of(t.identifier, lifted);
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) engine->input().QueueFingerMove(id, x, y);
      else engine->input().QueueFinger(id, x, y, type == EMSCRIPTEN_EVENT_TOUCHSTART);
    }
    // No scrolling, zooming or mouse events made up from the touch.
    return EM_TRUE;
  };
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);

  emscripten_set_blur_callback(win, this, EM_TRUE, OnFocus);
  emscripten_set_focus_callback(win, this, EM_TRUE, OnFocus);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  emscripten_set_beforeunload_callback(this, OnBeforeUnload);
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, OnContextLost);
}

void WebWindow::UpdateSize() {
  double cssW = 0.0, cssH = 0.0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  if (cssW <= 0.0 || cssH <= 0.0) return;  // not laid out yet: keep the last size
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, kMaxPixelRatio);
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  cssW_ = cssW;
  cssH_ = cssH;
  if (w == drawW_ && h == drawH_) return;
  emscripten_set_canvas_element_size(kCanvas, w, h);
  drawW_ = w;
  drawH_ = h;
  Screen::SetSize(w, h);
}

bool WebWindow::PumpEvents(Engine& engine, InputState& input) {
  // Events arrive between frames and are queued as they come; here only the
  // page's size is caught up with (rotations, zoom, the address bar) and
  // the display's mode.
  UpdateSize();
  input.touchScreenDevice = touchScreen_;
  bool on = false;
  if (Display::TakeFullscreenRequest(on)) {
    // Browsers allow it shortly after the player's press, which this follows.
    EM_ASM(Module['torquella'].fullscreen($0), on ? 1 : 0);
  }
  if (input.TakeTiltRequest()) EM_ASM(Module['torquella'].requestTilt());
  if (const float buzz = input.TakeVibrationRequest(); buzz > 0.f)
    EM_ASM(Module['torquella'].vibrate($0), static_cast<int>(std::lround(buzz * 1000.f)));
  bool vsyncAsked = true;
  Display::TakeVsyncRequest(vsyncAsked);  // the browser paces frames to the display: always on
  Display::Report(EM_ASM_INT(return Module['torquella'].isFullscreen()) != 0, true);
  if (engine.sceneLoadCount() != sceneLoads_) {
    ReportFrameTimes();
    sceneLoads_ = engine.sceneLoadCount();
    scene_ = engine.activeScene();
  }
  return true;
}

double WebWindow::NextFrameTime(Engine& /*engine*/) {
  const double now = emscripten_get_now();
  const double ms = now - lastFrame_;
  lastFrame_ = now;
  if (!firstOfScene_) sceneFrames_.Add(ms);
  firstOfScene_ = false;
  // A stall (a hidden tab, a debugger) must not fling the simulation ahead;
  // whole steps of the frame-time grid, as a replay records them.
  const double dt = std::clamp(ms / 1000.0, 1e-4, 0.1);
  return std::round(dt * kFrameTimeSteps) / kFrameTimeSteps;
}

void WebWindow::EndFrame(Engine& /*engine*/) {
  // The browser shows the canvas once the frame's callback returns.
  if (lastFrame_ - lastPersist_ >= kPersistSeconds * 1000.0) {
    lastPersist_ = lastFrame_;
    Persist();
  }
}

void WebWindow::Loop(std::function<bool()> frame) {
  frame_ = std::move(frame);
  lastFrame_ = emscripten_get_now();
  // Called back on every display refresh; does not return.
  emscripten_set_main_loop_arg(&WebWindow::Tick, this, 0, EM_TRUE);
}

void WebWindow::Tick(void* self) {
  auto* w = static_cast<WebWindow*>(self);
  if (w->frame_()) return;
  emscripten_cancel_main_loop();
  w->ReportFrameTimes();
  Persist();
  // The page's own message and button take the keys and touches from here.
  emscripten_html5_remove_all_event_listeners();
  Log::Info("The game has ended");
  EM_ASM(Module['torquella'].ended());
}

void WebWindow::ReportFrameTimes() {
  if (sceneFrames_.frames() > 0) {
    // {"scene":"HouseTrack","frame_stats":{...}}: the desktop's --frame-stats line with its scene.
    const std::string stats = sceneFrames_.ToJson();
    std::printf("{\"scene\":\"%s\",%s\n", scene_.c_str(), stats.c_str() + 1);
    std::fflush(stdout);
  }
  sceneFrames_.Clear();
  firstOfScene_ = true;
}

}  // namespace tq
