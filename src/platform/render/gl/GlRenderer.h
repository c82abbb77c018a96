#pragma once
// GlRenderer: draws the scene with OpenGL ES 3.0 (the only module that calls
// GL). A software rasteriser pays for every pixel, so each pixel is filled
// as few times and as cheaply as the picture allows. Per frame:
//   1. the sun's shadow map (mesh renderers with castShadows), fitted around
//      the main camera's view. Static renderers are lit by their baked light
//      (LightBake, once per set of them) and stay out of it: then it covers
//      only a small square near the camera's focus, for what moves;
//   2. every enabled Camera in draw order into its viewport rect, straight
//      into the window: flat-shaded meshes with one material per sub-mesh
//      (sun + hemisphere ambient + shadows + fog from RenderSettings), opaque
//      ones near to far, then the sky (or flat background) where nothing was
//      drawn, then transparent ones far to near, trails, smoke particles and
//      debug lines. Large meshes are drawn in pieces, each culled against the
//      view and given the cheapest program that draws it the same (no shadow
//      lookups outside the shadow map, one tap far away, no fog before it
//      starts). The PostProcess grade and vignette are part of every one of
//      these programs rather than a pass of their own;
//   3. the on-screen interface: UICanvas elements, then Dear ImGui windows,
//      then the immediate-mode Gui of OnGUI, all through Dear ImGui's draw
//      lists with DejaVu Sans, always at the window's resolution.
// RenderQuality may draw the 3D view smaller (into a target of its own, then
// scaled up under the interface) and leave out shadows or the grade.
// ReadPixels reads the frame until the window shows it (the swap), so
// screenshots are taken in Render, right after drawing.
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
    int shadowMapSize = 1024;  // texels a side, over the shadowed square of RenderSettings
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    bool presentToWindow = true;  // false: the frame goes to a target of its own
    // Grade the finished 3D view in a full-screen pass of its own (the way
    // the folded grade is checked against).
    bool separatePostPass = false;
    // Static mesh renderers get their light baked (sun shadows and ambient
    // occlusion per vertex) instead of shadow-map lookups; the shadow map
    // then holds only what moves, over this many metres of the
    // RenderSettings' shadow distance. Off by default: on a software
    // rasteriser the extra triangles along shadow edges cost about what the
    // lookups save, and the bake stalls the first frame of a race for a
    // second or more until it is kept between runs.
    bool bakeStaticLight = false;
    float dynamicShadowMetres = 15.f;
  };
  struct Stats {
    int cameras = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
    std::int64_t shadowTriangles = 0;  // drawn into the shadow map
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

  // The last rendered frame, RGBA8, rows top to bottom (before the swap).
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
  // Writes the last frame as PNG.
  bool SaveScreenshot(const std::string& path) const;
  // Writes a PNG of frame number `frame` (Time::frameCount) once it is drawn.
  void RequestScreenshot(std::string path, std::int64_t frame);
  bool screenshotDone() const;

  // Waits until the GPU has finished the frame (for honest timings).
  void Finish() const;
  const Stats& stats() const;
  // Options from the next frame on (the font only at start).
  Options& options();
  // The 3D view's resolution in the last frame, a fraction of the window's.
  float viewScale() const;
  // GL_RENDERER / GL_VERSION, for the log.
  std::string description() const;

 private:
  std::unique_ptr<GlRendererImpl> impl_;
};

}  // namespace tq
