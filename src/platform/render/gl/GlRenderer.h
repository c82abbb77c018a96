#pragma once
// GlRenderer: draws the scene with OpenGL ES 3.0 (the only module that calls
// GL). Per frame:
//   1. the sun's shadow map (mesh renderers with castShadows), fitted around
//      the main camera's view;
//   2. every enabled Camera in draw order into its viewport rect: clear (sky
//      gradient, solid colour, depth only or nothing), flat-shaded meshes
//      with one material per sub-mesh (sun + hemisphere ambient + shadows +
//      fog from RenderSettings), trails, smoke particles, debug lines;
//   3. the PostProcess grade and vignette when one is enabled;
//   4. the on-screen interface: UICanvas elements, then Dear ImGui windows,
//      then the immediate-mode Gui of OnGUI, all through Dear ImGui's draw
//      lists with DejaVu Sans;
//   5. the result goes to the window (when there is one) and stays readable
//      with ReadPixels for screenshots and tests.
// It also owns the Dear ImGui frame around the OnGUI pass (BeginGui/EndGui)
// and simulates particles and trails after Update.
//
// Needs a current GL ES 3.0 context (from SdlWindow) when created.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Subsystem.h"

namespace tq {

class GlRendererImpl;

class GlRenderer : public Subsystem {
 public:
  struct Options {
    int shadowMapSize = 2048;
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    bool presentToWindow = true;  // blit the frame to the default framebuffer
  };
  struct Stats {
    int cameras = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int particles = 0;
  };

  explicit GlRenderer(Options options);
  GlRenderer() : GlRenderer(Options{}) {}
  ~GlRenderer() override;

  void Attached(Engine& engine) override;
  void AfterUpdate(float deltaTime) override;
  void BeginGui() override;
  void EndGui() override;
  void Render(float alpha) override;
  void SceneUnloading() override;
  void Shutdown() override;

  // The last rendered frame, RGBA8, rows top to bottom.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
  // Writes the last frame as PNG.
  bool SaveScreenshot(const std::string& path) const;
  // Writes a PNG of frame number `frame` (Time::frameCount) once it is drawn.
  void RequestScreenshot(std::string path, std::int64_t frame);
  bool screenshotDone() const;

  // Waits until the GPU has finished the frame (for honest timings).
  void Finish() const;
  const Stats& stats() const;
  // GL_RENDERER / GL_VERSION, for the log.
  std::string description() const;

 private:
  std::unique_ptr<GlRendererImpl> impl_;
};

}  // namespace tq
