// The renderer's shaders. Flat low-poly shading takes the face normal from screen
// derivatives, so meshes carry positions only.
#include "render/Shaders.h"

namespace render::shaders {

// Models: affine model matrix as four columns, colour (alpha > 1 = emissive), and a
// flicker (rate, a, b, dim): rate 0 is steady; dim below 0 marks a pulse
// a + b * sin(rate * t), else a blink lit while fract(rate * t + a) < b, dim when not.
// The flicker repeats Flicker::At in DrawLists.cpp.
const char* const kWorldVs = R"(
in vec3 aPos;
in vec3 iC0;
in vec3 iC1;
in vec3 iC2;
in vec3 iT;
in vec4 iColor;
in vec4 iFlicker;
uniform mat4 uViewProj;
uniform float uTime;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vec3 w = iC0 * aPos.x + iC1 * aPos.y + iC2 * aPos.z + iT;
  vWorld = w;
  float k = 1.0;
  if (iFlicker.x != 0.0) {
    if (iFlicker.w < 0.0) k = iFlicker.y + iFlicker.z * sin(uTime * iFlicker.x);
    else k = fract(uTime * iFlicker.x + iFlicker.y) < iFlicker.z ? 1.0 : iFlicker.w;
  }
  vColor = vec4(iColor.rgb * k, iColor.a);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Crossing the two screen derivatives of the world position gives one normal for the whole
// triangle. Its sign depends on how the triangle faces the screen, so it is turned toward the eye
// and winding does not matter. A normal pointing up takes all its ambient from uSkyAmbient, one
// pointing down from uGroundAmbient, a vertical wall half of each. Alpha is only a flag here: from
// 1.5 up the colour skips lighting, though not fog, and the output is always opaque. uFog holds
// the start and end distance, and the start must be the smaller, as smoothstep is undefined
// otherwise.
const char* const kWorldFs = R"(
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 oColor;
void main() {
  // Faces seen edge-on far away can give a zero cross product: no NaN from it.
  vec3 toEye = uEye - vWorld;
  vec3 face = cross(dFdx(vWorld), dFdy(vWorld));
  float area = dot(face, face);
  vec3 n = area > 1e-20 ? face * inversesqrt(area) : vec3(0.0, 1.0, 0.0);
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 c = vColor.rgb;
  if (vColor.a < 1.5) {
    float sun = max(dot(n, uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    c *= ambient + uSunColor * sun;
  }
  float f = smoothstep(uFog.x, uFog.y, length(toEye));
  oColor = vec4(mix(c, uFogColor, f), 1.0);
}
)";

// Lays the quad flat: aCorner spreads along world x and z while y stays at the centre's height.
// iShadow is the centre in xyz and the radius in w, so centre (4, 0.03, 10) with radius 2 puts
// corner (1, -1) at (6, 0.03, 8). The corner is also passed on unscaled, which lets the fragment
// shader measure distance in radii whatever the size. SceneCollector::AddModel raises the centre
// 0.03 above the surface; at exactly the same height the two would fight for depth.
const char* const kShadowVs = R"(
in vec2 aCorner;
in vec4 iShadow;
in float iAlpha;
uniform mat4 uViewProj;
out vec2 vUv;
out float vAlpha;
void main() {
  vUv = aCorner;
  vAlpha = iAlpha;
  vec3 w = vec3(iShadow.x + aCorner.x * iShadow.w, iShadow.y, iShadow.z + aCorner.y * iShadow.w);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The blob keeps its full alpha out to 0.35 of the radius, then fades smoothly to nothing at 1.
// With vAlpha 0.5, a point at r = 0.675 is halfway through the fade and gets 0.25. The quad's
// corners lie beyond r = 1 and come out with alpha 0, so the square never shows as long as
// blending by source alpha is on. Nothing is discarded: those clear corners would still write
// depth if depth writes were enabled.
const char* const kShadowFs = R"(
in vec2 vUv;
in float vAlpha;
out vec4 oColor;
void main() {
  float r = length(vUv);
  float a = vAlpha * (1.0 - smoothstep(0.35, 1.0, r));
  oColor = vec4(0.12, 0.14, 0.3, a);
}
)";

// Camera-facing billboards; sprite 0 soft dot, 1 star, 2 ring, 3 spark.
const char* const kParticleVs = R"(
in vec2 aCorner;
in vec4 iPosSize;
in vec4 iColor;
in vec2 iSpriteSpin;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
out vec2 vUv;
out vec4 vColor;
out float vSprite;
out float vDist;
void main() {
  float c = cos(iSpriteSpin.y), s = sin(iSpriteSpin.y);
  vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
  vec3 w = iPosSize.xyz + (uRight * r.x + uUp * r.y) * iPosSize.w;
  vUv = aCorner;
  vColor = iColor;
  vSprite = iSpriteSpin.x;
  vDist = length(iPosSize.xyz - uEye);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The shape is computed from the unrotated corner, so it turns with the quad the vertex shader has
// spun. vSprite is the same at every corner of a billboard; adding 0.5 before the cast keeps a
// slightly low interpolated value from dropping to the sprite below. The star's edge swings
// between about 0.36 and 0.95 five times around, the ring is solid within 0.08 of radius 0.7, and
// the spark is a diamond three times as tall as wide. The soft dot squares its falloff, then
// boosts it: at r = 0.5, 0.25 * 1.6 = 0.4. Fog tints the colour but leaves alpha alone.
const char* const kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vSprite;
in float vDist;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 oColor;
float star(vec2 p) {
  float a = atan(p.y, p.x);
  float r = length(p);
  float k = 0.55 + 0.45 * cos(5.0 * a);
  return r - (0.35 + 0.6 * k * k);
}
void main() {
  int sprite = int(vSprite + 0.5);
  float r = length(vUv);
  float a;
  if (sprite == 1) a = 1.0 - smoothstep(-0.05, 0.05, star(vUv));
  else if (sprite == 2) a = 1.0 - smoothstep(0.08, 0.16, abs(r - 0.7));
  else if (sprite == 3) a = 1.0 - smoothstep(0.9, 1.0, abs(vUv.x) * 3.0 + abs(vUv.y));
  else { a = 1.0 - smoothstep(0.0, 1.0, r); a *= a; a = min(1.0, a * 1.6); }
  float f = smoothstep(uFog.x, uFog.y, vDist);
  oColor = vec4(mix(vColor.rgb, uFogColor, f), vColor.a * a);
  if (oColor.a < 0.01) discard;
}
)";

// A full-screen triangle with the sky's vertical gradient.
const char* const kSkyVs = R"(
out float vY;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vY = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// vY is the height on the screen, 0 at the bottom and 1 at the top, not a view direction, so the
// gradient stays put when the camera tilts. The lowest 35% is plain uHorizon, and the two colours
// are mixed equally at 0.675.
const char* const kSkyFs = R"(
in float vY;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 oColor;
void main() {
  oColor = vec4(mix(uHorizon, uTop, smoothstep(0.35, 1.0, vY)), 1.0);
}
)";

// The scene's offscreen image over the whole screen; its drawn part is the lower-left
// uScale of the texture, sampled no nearer its edge than half a texel.
const char* const kPresentVs = R"(
uniform vec2 uScale;
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p * uScale;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Linear filtering at the drawn part's upper or right edge would blend in texels this frame did
// not draw; the clamp to uMaxUv prevents that. For a texture 1920 wide with 960 drawn, uScale.x is
// 0.5 and half a texel inside is 959.5 / 1920, about 0.4997. The lower and left edges get no clamp
// here, since there the drawn part ends with the texture itself.
const char* const kPresentFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uMaxUv;
out vec4 oColor;
void main() {
  oColor = vec4(texture(uScene, min(vUv, uMaxUv)).rgb, 1.0);
}
)";

// aParams steers kUiFs: xy is the quad's size in pixels, z the shape number, w the fraction of the
// width to show. A w of 0.25 keeps the left quarter, 1 the whole. All corners of a quad must carry
// the same values, or interpolation would pass through other shapes. aUv runs 0 to 1 with y
// upward, except for shape 1, where it addresses the atlas and size and w are ignored. The size
// sets proportions too: a 200 x 40 quad of shape 2 gets corners of radius 40 * 0.18 = 7.2.
const char* const kUiVs = R"(
in vec3 aPos;
in vec2 aUv;
in vec4 aColor;
in vec4 aParams;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

// Shapes as signed distances in pixels from the quad's centre, anti-aliased over one
// pixel. Shape numbers follow UiShape.
const char* const kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 oColor;
float dot2(vec2 v) { return dot(v, v); }
float sdBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdSegment(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h) - r;
}
float sdHeart(vec2 p) {
  p.x = abs(p.x);
  if (p.y + p.x > 1.0) return sqrt(dot2(p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
  return sqrt(min(dot2(p - vec2(0.0, 1.0)), dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}
float sdStar(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
void main() {
  int shape = int(vParams.z + 0.5);
  if (shape == 1) {
    oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
    if (oColor.a < 0.004) discard;
    return;
  }
  if (vUv.x > vParams.w) discard;
  vec2 size = vParams.xy;
  vec2 p = (vUv - 0.5) * size;
  float s = min(size.x, size.y);
  vec2 q = p / s;
  vec3 col = vColor.rgb;
  vec3 ink = vec3(0.12, 0.1, 0.2);
  float outline = 0.0;
  float d;
  if (shape == 0) {
    d = sdBox(p, size * 0.5, 0.0);
  } else if (shape == 2) {
    d = sdBox(p, size * 0.5, s * 0.18);
  } else if (shape == 12) {
    d = sdBox(p, size * 0.5, s * 0.5);
  } else if (shape == 13) {
    d = sdBox(p, size * 0.5, s * 0.3);
    col *= vUv.y < 0.16 ? 0.72 : 0.95 + 0.1 * vUv.y;
  } else if (shape == 3) {
    d = length(p) - s * 0.5;
  } else if (shape == 11) {
    d = abs(length(p) - s * 0.4) - s * 0.07;
  } else if (shape == 4) {
    vec2 h = q / 0.9;
    h.y += 0.55;
    d = sdHeart(h) * s * 0.9;
    outline = s * 0.06;
    col *= 0.9 + 0.25 * vUv.y;
  } else if (shape == 8) {
    d = sdStar(p, s * 0.5, 0.45);
    outline = s * 0.05;
  } else if (shape == 5) {
    // A hand pointing up; the fingertip sits a little above the quad's centre.
    float fd = sdSegment(q, vec2(0.02, 0.0), vec2(0.02, 0.36), 0.085);
    fd = min(fd, sdBox(q - vec2(0.05, -0.17), vec2(0.19, 0.16), 0.1));
    fd = min(fd, length(q - vec2(0.15, -0.02)) - 0.08);
    fd = min(fd, length(q - vec2(0.23, -0.06)) - 0.07);
    fd = min(fd, sdSegment(q, vec2(-0.1, -0.12), vec2(-0.25, 0.03), 0.065));
    float cuff = sdBox(q - vec2(0.05, -0.4), vec2(0.17, 0.07), 0.03);
    d = min(fd, cuff) * s;
    outline = s * 0.035;
    if (cuff < fd) col = vec3(0.25, 0.5, 0.95);
  } else if (shape == 6 || shape == 7) {
    float body = sdBox(q, vec2(0.16, 0.28), 0.05);
    float screen = sdBox(q - vec2(0.0, 0.02), vec2(0.11, 0.2), 0.02);
    float waves = 1e5;
    if (abs(q.y) < 0.13 && abs(q.x) > 0.2) {
      waves = min(abs(length(q) - 0.27) - 0.022, abs(length(q) - 0.37) - 0.022);
    }
    d = min(body, waves) * s;
    if (screen < 0.0) col *= 0.35;
    if (shape == 7) {
      float slash = sdSegment(q, vec2(-0.34, -0.34), vec2(0.34, 0.34), 0.045);
      if (slash < 0.0) col = vec3(0.95, 0.2, 0.2);
      d = min(d, slash * s);
    }
  } else if (shape == 14 || shape == 15) {
    // A speaker: its box, the widening cone and two sound waves; "off" crosses it out.
    float box = sdBox(q - vec2(-0.22, 0.0), vec2(0.07, 0.1), 0.02);
    float cone = max(abs(q.x + 0.05) - 0.1, abs(q.y) - (0.1 + (q.x + 0.15) * 0.9));
    float waves = 1e5;
    if (abs(q.y) < 0.2 && q.x > 0.1) {
      waves = min(abs(length(q - vec2(0.0, 0.0)) - 0.2) - 0.022, abs(length(q) - 0.31) - 0.022);
    }
    d = min(min(box, cone), waves) * s;
    if (shape == 15) {
      float slash = sdSegment(q, vec2(-0.34, -0.34), vec2(0.34, 0.34), 0.045);
      if (slash < 0.0) col = vec3(0.95, 0.2, 0.2);
      d = min(d, slash * s);
    }
  } else if (shape == 16 || shape == 17) {
    // Two beamed quavers; "off" crosses them out like the speaker.
    float heads = min(length((q - vec2(-0.15, -0.22)) * vec2(1.0, 1.4)) - 0.09,
                      length((q - vec2(0.15, -0.15)) * vec2(1.0, 1.4)) - 0.09);
    float stems = min(sdSegment(q, vec2(-0.07, -0.22), vec2(-0.07, 0.24), 0.025),
                      sdSegment(q, vec2(0.23, -0.15), vec2(0.23, 0.31), 0.025));
    float beam = sdSegment(q, vec2(-0.07, 0.22), vec2(0.23, 0.29), 0.05);
    d = min(min(heads, stems), beam) * s;
    if (shape == 17) {
      float slash = sdSegment(q, vec2(-0.34, -0.34), vec2(0.34, 0.34), 0.045);
      if (slash < 0.0) col = vec3(0.95, 0.2, 0.2);
      d = min(d, slash * s);
    }
  } else if (shape == 9) {
    float box = sdBox(q - vec2(0.0, -0.1), vec2(0.32, 0.26), 0.03);
    float lid = sdBox(q - vec2(0.0, 0.2), vec2(0.36, 0.08), 0.02);
    float bow = min(length(q - vec2(-0.1, 0.34)) - 0.08, length(q - vec2(0.1, 0.34)) - 0.08);
    d = min(min(box, lid), bow) * s;
    if (abs(q.x) < 0.06 || bow < 0.0) col = vec3(1.0, 0.82, 0.25);
    outline = s * 0.04;
  } else {
    d = sdBox(p, size * 0.5, 0.0);
    col *= 0.8 + 0.35 * vUv.y;
  }
  float a = clamp(0.5 - d, 0.0, 1.0);
  if (outline > 0.0) col = mix(ink, col, clamp(0.5 - (d + outline), 0.0, 1.0));
  oColor = vec4(col, vColor.a * a);
  if (oColor.a < 0.004) discard;
}
)";

}  // namespace render::shaders
