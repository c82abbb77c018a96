#pragma once
// The GL renderer as a subsystem that draws only the frames that are looked
// at: a test runs hundreds of frames between two looks, which a software
// renderer would draw slowly. Needs a window with a GL context.

#include "platform/app/Engine.h"
#include "platform/render/gl/GlRenderer.h"

namespace tq::testutil {

class DrawnOnRequest : public Subsystem {
 public:
  GlRenderer gl;
  bool draw = false;
  void Attached(Engine& e) override { gl.Attached(e); }
  void BeginFrame() override { gl.BeginFrame(); }
  void AfterUpdate(float dt) override { gl.AfterUpdate(dt); }
  void BeginGui() override { gl.BeginGui(); }
  void EndGui() override { gl.EndGui(); }
  void Render(float alpha) override {
    if (draw) gl.Render(alpha);
  }
  void EndFrame() override { gl.EndFrame(); }
  void SceneUnloading() override { gl.SceneUnloading(); }
  void Shutdown() override { gl.Shutdown(); }
};

}  // namespace tq::testutil
