#include "platform/render/gl/GlShaders.h"

#include <string>

#include "platform/log/Log.h"

namespace tq::gl {

// Faces are flat (one normal per triangle), so lighting is the same over a
// face and is worked out per vertex: the fragment shader only adds the
// sun's shadowed share, fog and the grade. vLit is the colour the face has
// in full shadow, vSun what the sun adds where it is not shadowed.
// BAKED geometry brings its own share of the sun and ambient occlusion per
// vertex (aLight); anything else is given its share as a whole (uSunShare).
const char* const kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
#if BAKED
layout(location = 4) in vec2 aLight;
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightVP;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform float uShadowStrength;
uniform float uSunShare;
// Neighbouring pieces of one mesh may be drawn by different variants: their
// shared edges must land on the same pixels.
invariant gl_Position;
out vec4 vLit;
#if LIT && SHADOW_TAPS > 0
out vec3 vSun;
out vec4 vShadow;
#endif
#if FOG
out vec3 vWorld;
#endif
#if TEX
out vec2 vUV;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec4 base = uColor * aColor;
#if LIT
  vec3 n = normalize(uNormalMat * aNormal);
  float ndl = max(dot(n, -uSunDir), 0.0);
  vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
#if BAKED
  amb *= aLight.y;
  float share = aLight.x;
#else
  float share = uSunShare;
#endif
#if SHADOW_TAPS > 0
  vec3 sun = base.rgb * uSunColor * ndl;
  vLit = vec4(base.rgb * amb + sun * (1.0 - uShadowStrength), base.a);
  vSun = sun * (uShadowStrength * share);
  vShadow = uLightVP * w;
#else
  vLit = vec4(base.rgb * (amb + uSunColor * ndl * (1.0 - uShadowStrength * (1.0 - share))), base.a);
#endif
#else
  vLit = base;
#endif
#if FOG
  vWorld = w.xyz;
#endif
#if TEX
  vUV = aUV;
#endif
  gl_Position = uViewProj * w;
}
)";

const char* const kMeshFS = R"(
precision highp sampler2DShadow;
in vec4 vLit;
#if LIT && SHADOW_TAPS > 0
in vec3 vSun;
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#endif
#if FOG
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
#endif
#if TEX
in vec2 vUV;
uniform sampler2D uTex;
#endif
out vec4 frag;

#if LIT && SHADOW_TAPS > 0
float ShadowAt() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float ref = p.z - 0.0015;
#if SHADOW_TAPS >= 4
  // Four filtered taps half a texel apart: soft edges at a software-friendly cost.
  vec2 o = vec2(0.5 * uShadowTexel);
  float s = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), ref)) +
            texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), ref)) +
            texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), ref)) +
            texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), ref));
  return s * 0.25;
#else
  // Far from the camera a texel is about a pixel: one filtered tap will do.
  return texture(uShadowMap, vec3(p.xy, ref));
#endif
}
#endif

void main() {
#if LIT && SHADOW_TAPS > 0
  vec3 c = vLit.rgb + vSun * ShadowAt();
#else
  vec3 c = vLit.rgb;
#endif
  float a = vLit.a;
#if TEX
  vec4 t = texture(uTex, vUV);
  c *= t.rgb;
  a *= t.a;
#endif
#if FOG
  float d = length(vWorld - uCamPos);
  float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  c = mix(c, uFogColor, f);
#endif
  frag = vec4(Grade(c), a);
}
)";

const char* const kDepthVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * uModel * vec4(aPos, 1.0); }
)";

const char* const kDepthFS = R"(
void main() {}
)";

// The view ray of each corner: over the far plane it changes linearly
// across the screen, so the corners' rays interpolate to every pixel's and
// the fragment shader has no matrix work left.
const char* const kSkyVS = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFS = R"(
in vec3 vDir;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec4 frag;
void main() {
  float up = vDir.y * inversesqrt(dot(vDir, vDir));
  vec3 c = up >= 0.0 ? mix(uHorizon, uSky, pow(up, 0.55)) : uHorizon * (1.0 + up * 0.25);
  frag = vec4(Grade(c), 1.0);
}
)";

const char* const kBackgroundFS = R"(
uniform vec3 uBackground;
out vec4 frag;
void main() { frag = vec4(Grade(uBackground), 1.0); }
)";

const char* const kColorVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kColorFS = R"(
in vec4 vColor;
out vec4 frag;
void main() { frag = vec4(Grade(vColor.rgb), vColor.a); }
)";

const char* const kParticleVS = R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aCornerSize;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec4 vColor;
out vec2 vUV;
void main() {
  vColor = aColor;
  vUV = aCornerSize.xy;
  vec3 p = aCenter + (uCamRight * aCornerSize.x + uCamUp * aCornerSize.y) * aCornerSize.z * 0.5;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const kParticleFS = R"(
in vec4 vColor;
in vec2 vUV;
out vec4 frag;
void main() {
  float r = length(vUV);
  float a = smoothstep(1.0, 0.45, r);
  if (a <= 0.0) discard;
  float shade = 0.82 + 0.18 * clamp(vUV.y * 0.5 + 0.5, 0.0, 1.0);
  frag = vec4(Grade(vColor.rgb * shade), vColor.a * a);
}
)";

const char* const kPostVS = R"(
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The grade as a pass of its own over a finished 3D view (kept for effects
// that need the whole picture, and as the reference of the folded grade).
const char* const kPostFS = R"(
in vec2 vUV;
uniform sampler2D uScene;
out vec4 frag;
void main() { frag = vec4(Grade(texture(uScene, vUV).rgb), 1.0); }
)";

// Affine in the colour and a per-pixel factor, so it can be applied to each
// draw before blending: a blend of graded colours is the graded blend. The
// saturation, contrast, brightness and tint come as one matrix and offset
// (uGradeM, uGradeK); uVignette darkens the corners; uInvTarget is 1 / the
// size in pixels of the 3D view's target, over which the vignette spans.
const char* const kGradeGlsl = R"(
#if GRADE
uniform mat3 uGradeM;
uniform vec3 uGradeK;
uniform float uVignette;
uniform vec2 uInvTarget;
vec3 Grade(vec3 c) {
  c = uGradeM * clamp(c, 0.0, 1.0) + uGradeK;
  float d = length(gl_FragCoord.xy * uInvTarget - 0.5) * 1.41421;
  return clamp(c * (1.0 - uVignette * smoothstep(0.45, 1.0, d)), 0.0, 1.0);
}
#else
vec3 Grade(vec3 c) { return c; }
#endif
)";

namespace {
GLuint CompileStage(const char* name, GLenum type, const std::string& src) {
  GLuint s = glCreateShader(type);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    Log::Error(std::string("Shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + std::string(buf, static_cast<std::size_t>(n)));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Every switch a source tests, so an #if of one left out reads as off.
constexpr const char* kDefaultSwitches =
    "#ifndef TEX\n#define TEX 0\n#endif\n#ifndef LIT\n#define LIT 0\n#endif\n"
    "#ifndef SHADOW_TAPS\n#define SHADOW_TAPS 0\n#endif\n#ifndef FOG\n#define FOG 0\n#endif\n"
    "#ifndef GRADE\n#define GRADE 0\n#endif\n#ifndef BAKED\n#define BAKED 0\n#endif\n";
}  // namespace

GLuint BuildProgram(const char* name, const char* vs, const char* fs, const std::string& defines) {
  const std::string head = std::string("#version 300 es\n") + defines + kDefaultSwitches;
  GLuint v = CompileStage(name, GL_VERTEX_SHADER, head + vs);
  GLuint f = CompileStage(name, GL_FRAGMENT_SHADER, head + "precision highp float;\n" + kGradeGlsl + fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(p, sizeof buf, &n, buf);
    Log::Error(std::string("Program ") + name + " does not link: " + std::string(buf, static_cast<std::size_t>(n)));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace tq::gl
