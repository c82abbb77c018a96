#include "platform/render/gl/GlShaders.h"

#include <string>

#include "platform/log/Log.h"

namespace tq::gl {

const char* const kMeshVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightVP;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out vec4 vShadow;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(uNormalMat * aNormal);
  vColor = aColor;
  vUV = aUV;
  vShadow = uLightVP * w;
  gl_Position = uViewProj * w;
}
)";

const char* const kMeshFS = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uFogOn;
out vec4 frag;

float ShadowAt() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float ref = p.z - 0.0015;
  // Four filtered taps half a texel apart: soft edges at a software-friendly cost.
  vec2 o = vec2(0.5 * uShadowTexel);
  float s = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), ref)) +
            texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), ref)) +
            texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), ref)) +
            texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), ref));
  return s * 0.25;
}

void main() {
  vec4 base = uColor * vColor;
  if (uHasTex != 0) base *= texture(uTex, vUV);
  vec3 c;
  if (uUnlit != 0) {
    c = base.rgb;
  } else {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uSunDir), 0.0);
    float sh = (uShadows != 0 && ndl > 0.0) ? ShadowAt() : 1.0;
    sh = mix(1.0, sh, uShadowStrength);
    vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    c = base.rgb * (amb + uSunColor * ndl * sh);
  }
  if (uFogOn != 0) {
    float d = length(vWorld - uCamPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  frag = vec4(c, base.a);
}
)";

const char* const kDepthVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * uModel * vec4(aPos, 1.0); }
)";

const char* const kDepthFS = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* const kSkyVS = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFS = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec4 frag;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  vec3 c = up >= 0.0 ? mix(uHorizon, uSky, pow(up, 0.55)) : uHorizon * (1.0 + up * 0.25);
  frag = vec4(c, 1.0);
}
)";

const char* const kColorVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kColorFS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 frag;
void main() { frag = vColor; }
)";

const char* const kParticleVS = R"(#version 300 es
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

const char* const kParticleFS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUV;
out vec4 frag;
void main() {
  float r = length(vUV);
  float a = smoothstep(1.0, 0.45, r);
  if (a <= 0.0) discard;
  float shade = 0.82 + 0.18 * clamp(vUV.y * 0.5 + 0.5, 0.0, 1.0);
  frag = vec4(vColor.rgb * shade, vColor.a * a);
}
)";

const char* const kPostVS = R"(#version 300 es
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPostFS = R"(#version 300 es
precision mediump float;
in vec2 vUV;
uniform sampler2D uScene;
uniform float uSaturation;
uniform float uContrast;
uniform float uBrightness;
uniform vec3 uTint;
uniform float uVignette;
out vec4 frag;
void main() {
  vec3 c = texture(uScene, vUV).rgb;
  c = (c - 0.5) * uContrast + 0.5 + uBrightness;
  float l = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(vec3(l), c, uSaturation) * uTint;
  float d = length(vUV - 0.5) * 1.41421;
  c *= 1.0 - uVignette * smoothstep(0.45, 1.0, d);
  frag = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

namespace {
GLuint Compile(const char* name, GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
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
}  // namespace

GLuint BuildProgram(const char* name, const char* vs, const char* fs) {
  GLuint v = Compile(name, GL_VERTEX_SHADER, vs);
  GLuint f = Compile(name, GL_FRAGMENT_SHADER, fs);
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
