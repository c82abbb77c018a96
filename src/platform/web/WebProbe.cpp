// A look into the running scene from the page, for browser tests and for
// anyone curious in the browser's console:
//   Module._tq_web_probe(name) -> JSON of the first shown object of that
//   name (or tag; "Parent/Child" for a child of a shown one): {"found":true,"position":[x,y,z],"forward":[x,y,z],
//   "rect":[x,y,w,h]}, its interface rect in CSS pixels of the page when it
//   has one;
//   Module._tq_web_setting(key, fallback) -> the settings store's value.
// Read-only; the game itself never calls it.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "platform/app/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIRect.h"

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
  out += "}";
  return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int tq_web_setting(const char* key, int fallback) {
  tq::Engine* engine = tq::Engine::CurrentOrNull();
  if (!engine || !key) return fallback;
  return engine->settings().GetInt(key, fallback);
}
