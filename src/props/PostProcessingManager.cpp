/*
 * Marks its object at Awake to outlive scene changes.
 */
#include "props/PostProcessingManager.h"

#include "platform/scene/SceneObject.h"

namespace tq {

void PostProcessingManager::Awake() { sceneObject()->DontDestroyOnLoad(); }

}  // namespace tq
