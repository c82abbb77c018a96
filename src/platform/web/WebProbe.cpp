// A look into the running scene from the page, for browser tests and for
// anyone curious in the browser's console:
//   Module._tq_web_probe(name) -> JSON of the first shown object of that
//   name (or tag; "Parent/Child" for a child of a shown one): {"found":true,"position":[x,y,z],"forward":[x,y,z],
//   "rect":[x,y,w,h],"text":"..."}, its interface rect in CSS pixels of the
//   page and its text (a button's caption) when it has them;
//   Module._tq_web_layout() -> JSON of every shown control and text:
//   {"buttons":[{"name":...,"rect":[x,y,w,h]}],"texts":[{"name":...,
//   "rect":[...],"px":font size}]}, in CSS pixels of the page;
//   Module._tq_web_setting(key, fallback) -> the settings store's value.
// Read-only; the game itself never calls it.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "platform/app/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* tq_web_probe(const char* name) {
  static std::string out;
  out = "{\"found\":false}";
  tq::Engine* engine = tq::Engine::CurrentOrNull();
  if (!engine || !name) return out.c_str();
  const std::string path = name;
  const std::size_t slash = path.find('/');
  tq::SceneObject* o = engine->Find(path.substr(0, slash));
  if (!o && slash == std::string::npos) o = engine->FindWithTag(path);
  if (o && slash != std::string::npos) o = o->FindDescendant(path.substr(slash + 1));
  if (!o || !o->activeInHierarchy()) return out.c_str();
  const tq::Vec3 p = o->transform().position();
  const tq::Vec3 f = o->transform().forward();
  char buf[256];
  std::snprintf(buf, sizeof buf, "{\"found\":true,\"position\":[%.3f,%.3f,%.3f],\"forward\":[%.3f,%.3f,%.3f]", p.x, p.y,
                p.z, f.x, f.y, f.z);
  out = buf;
  if (const auto* rect = o->GetComponent<tq::UIRect>()) {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double sx = tq::Screen::width() > 0 ? cssW / tq::Screen::width() : 1.0;
    const double sy = tq::Screen::height() > 0 ? cssH / tq::Screen::height() : 1.0;
    const tq::UIBox b = rect->screenRect();
    std::snprintf(buf, sizeof buf, ",\"rect\":[%.1f,%.1f,%.1f,%.1f]", b.x * sx, b.y * sy, b.width * sx, b.height * sy);
    out += buf;
  }
  // Its text, or its caption's for a button.
  const tq::UIText* text = o->GetComponent<tq::UIText>();
  if (!text)
    if (const tq::SceneObject* caption = o->FindChild("Text")) text = caption->GetComponent<tq::UIText>();
  if (text) {
    out += ",\"text\":\"";
    for (const char c : text->text) {
      if (c == '"' || c == '\\') out += '\\';
      if (static_cast<unsigned char>(c) < 0x20) continue;
      out += c;
    }
    out += '"';
  }
  out += "}";
  return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int tq_web_setting(const char* key, int fallback) {
  tq::Engine* engine = tq::Engine::CurrentOrNull();
  if (!engine || !key) return fallback;
  return engine->settings().GetInt(key, fallback);
}

namespace {

// CSS pixels per screen pixel.
void PageScale(double& sx, double& sy) {
  double cssW = 0.0, cssH = 0.0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  sx = tq::Screen::width() > 0 ? cssW / tq::Screen::width() : 1.0;
  sy = tq::Screen::height() > 0 ? cssH / tq::Screen::height() : 1.0;
}

void AppendEntry(std::string& out, const tq::SceneObject* o, double sx, double sy, double px) {
  const auto* rect = o->GetComponent<tq::UIRect>();
  if (!rect) return;
  const tq::UIBox b = rect->screenRect();
  char buf[160];
  if (out.back() != '[') out += ',';
  out += "{\"name\":\"";
  for (const char c : o->name())
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) out += c;
  std::snprintf(buf, sizeof buf, "\",\"rect\":[%.1f,%.1f,%.1f,%.1f]", b.x * sx, b.y * sy, b.width * sx, b.height * sy);
  out += buf;
  if (px > 0.0) {
    std::snprintf(buf, sizeof buf, ",\"px\":%.1f", px);
    out += buf;
  }
  out += '}';
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* tq_web_layout() {
  static std::string out;
  double sx = 1.0, sy = 1.0;
  PageScale(sx, sy);
  std::string buttons = "[", texts = "[";
  for (const tq::UICanvas* canvas : tq::UICanvas::allCanvases()) {
    const tq::SceneObject* root = canvas->sceneObject();
    if (!root->activeInHierarchy()) continue;
    for (const tq::UIButton* b : root->GetComponentsInChildren<tq::UIButton>())
      if (b->sceneObject()->GetComponentInParent<tq::UICanvas>() == canvas)
        AppendEntry(buttons, b->sceneObject(), sx, sy, 0.0);
    for (const tq::UIText* t : root->GetComponentsInChildren<tq::UIText>())
      if (t->sceneObject()->GetComponentInParent<tq::UICanvas>() == canvas && !t->text.empty())
        AppendEntry(texts, t->sceneObject(), sx, sy, t->fontSize * canvas->scaleFactor() * sy);
  }
  out = "{\"buttons\":" + buttons + "],\"texts\":" + texts + "]}";
  return out.c_str();
}
