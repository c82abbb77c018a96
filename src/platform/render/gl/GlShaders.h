#pragma once
// GLSL ES 3.00 sources of the renderer's programs and a small compile helper.
// Sources come without their #version line: BuildProgram puts it first,
// then the variant's #defines, then (fragment shaders) the colour grade.
//
// Mesh variants (#define ... 1 when on): TEX (samples uTex), LIT (sun,
// ambient and shadows; unlit otherwise), SHADOW_TAPS (0, 1 or 4 filtered
// shadow-map taps), FOG. Every fragment shader that writes scene colour may
// be built with GRADE: the post-processing look applied at the end of the
// shader instead of in a pass of its own (see kGradeGlsl).

#include <GLES3/gl3.h>

#include <string>

namespace tq::gl {

extern const char* const kMeshVS;
extern const char* const kMeshFS;
extern const char* const kDepthVS;
extern const char* const kDepthFS;
extern const char* const kSkyVS;
extern const char* const kSkyFS;
extern const char* const kBackgroundFS;  // with kSkyVS: a flat colour at the far plane
extern const char* const kColorVS;
extern const char* const kColorFS;
extern const char* const kParticleVS;
extern const char* const kParticleFS;
extern const char* const kPostVS;
extern const char* const kPostFS;
// vec3 Grade(vec3 c): saturation, contrast, brightness, tint and vignette;
// the identity when GRADE is not defined.
extern const char* const kGradeGlsl;

// 0 (and a log line with the compiler's message) on failure. `defines` is
// inserted after the #version line of both stages.
GLuint BuildProgram(const char* name, const char* vs, const char* fs, const std::string& defines = "");

}  // namespace tq::gl
