#pragma once
// GLSL ES 3.00 sources of the renderer's programs and a small compile helper.

#include <GLES3/gl3.h>

namespace tq::gl {

extern const char* const kMeshVS;
extern const char* const kMeshFS;
extern const char* const kDepthVS;
extern const char* const kDepthFS;
extern const char* const kSkyVS;
extern const char* const kSkyFS;
extern const char* const kColorVS;
extern const char* const kColorFS;
extern const char* const kParticleVS;
extern const char* const kParticleFS;
extern const char* const kPostVS;
extern const char* const kPostFS;

// 0 (and a log line with the compiler's message) on failure.
GLuint BuildProgram(const char* name, const char* vs, const char* fs);

}  // namespace tq::gl
