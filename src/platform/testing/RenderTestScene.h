#pragma once
// The renderer's test scene: a garden with trees round an oval track
// (about 20,000 triangles), three box-built cars driving laps with exhaust
// smoke and tyre trails, a sun with shadows, fog, a light colour grade and
// an interface overlay with ten labels and a button. Used by the frame-time
// benchmark, the screenshot check and `torquella --render-test`.

namespace tq {

class Camera;

struct RenderTestSceneInfo {
  int triangles = 0;
  Camera* camera = nullptr;
};

RenderTestSceneInfo BuildRenderTestScene();

}  // namespace tq
