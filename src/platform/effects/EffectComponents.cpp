// ParticleSystem and TrailRenderer are plain data; the renderer simulates and draws them.
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
