#include "props/PropTemplates.h"

#include "platform/math/Color.h"
#include "platform/render/PostProcess.h"
#include "props/PostProcessingManager.h"

namespace tq {

void RegisterPropTemplates(Engine& engine) {
  engine.RegisterTemplate(kPostProcessingTemplate, [](SceneObject& root) {
    root.setName(kPostProcessingTemplate);
    root.AddComponent<PostProcessingManager>();
    // A gentle grade: a touch more colour and contrast, a faint warm cast
    // (the house in afternoon light) and soft corners.
    auto* pp = root.AddComponent<PostProcess>();
    pp->saturation = 1.12f;
    pp->contrast = 1.06f;
    pp->brightness = 0.01f;
    pp->tint = Color(1.f, 0.98f, 0.94f, 1.f);
    pp->vignette = 0.3f;
  });
}

}  // namespace tq
