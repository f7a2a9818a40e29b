// The renderer's shaders, GLSL ES 3.00: the same sources serve OpenGL ES 3.0 and WebGL2.
#include "platform/backend/RendererParts.h"

namespace sm::render {

// The mesh shader in three kinds: FLAT for boxes and planes, whose faces are flat and
// lit alike all over but for the darkening near the floor and the light off the eye;
// RECEIVES for those of them whose tops take baked shadows; round shapes without either.
// A software rasteriser runs both sides of a branch, so what a kind does not need is left out
// of its source, not branched round. The light is soft in all three: it wraps a little past
// the side turned from it, and the sky gives way to the ground on a smooth curve, so no face
// drops to a flat grey.
static const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
// The eye less the surface's place: a straight function of the place, so as exact when
// passed per corner as worked out per fragment.
out vec3 vView;
#ifdef FLAT
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
flat out vec3 vNormal;
flat out vec4 vColor;  // lit by the sky, the ground and the light
flat out vec2 vFace;   // the normal's cosine to the light, and how far the face darkens
#else
out vec3 vNormal;
flat out vec4 vColor;
#endif
#ifdef RECEIVES
uniform vec4 uShadowMap[8];  // a baked layer's corner in x and z, and its size's inverse
out vec2 vShadowAt;
flat out int vShadowLayer;
#endif
void main() {
  // An affine model's bottom row is 0 0 0 1, so its first slot carries the baked shadow
  // layer this surface receives, plus one (0: none), and the second and third the sizes
  // that chose the mesh's detail.
  mat4 model = mat4(vec4(iModel0.xyz, 0.0), vec4(iModel1.xyz, 0.0), vec4(iModel2.xyz, 0.0),
                    iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vView = uEye - world.xyz;
  // Rotation and scale (no shear): the inverse transpose is the model over scale squared,
  // and costs far less per vertex than inverse() on a software rasteriser.
  mat3 m3 = mat3(model);
  vec3 scale2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
  vec3 normal = m3 * (aNormal / max(scale2, vec3(1e-8)));
#ifdef FLAT
  // A face's corners share its normal: what depends on the normal alone is the face's.
  vec3 n = normalize(normal);
  vNormal = n;
  float toLight = dot(n, uLightDir);
  vec3 ambient = mix(uGround, uSky, smoothstep(-1.0, 1.0, n.y));
  float wrapped = max((toLight + kWrap) * (1.0 / (1.0 + kWrap)), 0.0);
  vColor = vec4(iColor.rgb * (ambient + uLightColor * (wrapped * kWrapGain)), iColor.a);
  vFace = vec2(toLight, kContact * (1.0 - abs(n.y)));
#else
  vNormal = normal;
  vColor = iColor;
#endif
#ifdef RECEIVES
  // Only tops take shadows.
  int layer = int(iModel0.w + 0.5) - 1;
  vShadowLayer = n.y > 0.5 ? layer : -1;
  vec4 map = uShadowMap[max(layer, 0)];
  vShadowAt = (world.xz - map.xy) * map.zw;
#endif
  gl_Position = uViewProj * world;
}
)";

static const char* const kMeshFragment = R"(
precision highp float;
in vec3 vView;
flat in vec4 vColor;
#ifdef FLAT
flat in vec3 vNormal;
flat in vec2 vFace;
#else
in vec3 vNormal;
#endif
#ifdef RECEIVES
in vec2 vShadowAt;
flat in int vShadowLayer;
uniform mediump sampler2DArray uShadows;
#endif
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  float height = uEye.y - vView.y;
#ifdef FLAT
  vec3 n = vNormal;
  vec3 lit = vColor.rgb;
  float toLight = vFace.x, dark = vFace.y;
#else
  vec3 n = normalize(vNormal);
  float toLight = dot(n, uLightDir);
  vec3 ambient = mix(uGround, uSky, smoothstep(-1.0, 1.0, n.y));
  float wrapped = max((toLight + kWrap) * (1.0 / (1.0 + kWrap)), 0.0);
  vec3 lit = vColor.rgb * (ambient + uLightColor * (wrapped * kWrapGain));
  float dark = kContact * (1.0 - abs(n.y));
#endif
  // Sides darken towards the floor, to 0.76 of their light at it and fading out by 1.4 m,
  // eased so the shade gathers at the foot: a cheap stand-in for the light that corners
  // block.
  float open = smoothstep(0.0, 1.4, height);
  vec3 rgb = lit * (1.0 - dark * (1.0 - open) * (1.0 - open * 0.5));
  // Cosines to the eye and to half way between it and the light, worked out from those to
  // the light and along the view: the same as from the normalized vectors, with fewer made.
  float toEye = inversesqrt(dot(vView, vView));
  float nv = dot(n, vView) * toEye;
  float lv = dot(uLightDir, vView) * toEye;
  // Powers by squaring: pow() is a pair of transcendental calls a fragment on phones.
  // The eye straight against the light makes no half way: nothing rather than 0 / 0.
  float shine = max((toLight + nv) * inversesqrt(max(2.0 + 2.0 * lv, 1e-6)), 0.0);
  shine *= shine;
  shine *= shine;
  shine *= shine;
  shine *= shine;
  shine *= shine;
  rgb += uLightColor * shine * 0.12;
  float rim = 1.0 - max(nv, 0.0);
  rim = rim * rim * rim;
  rgb += uSky * rim * 0.08;
  rgb = min(rgb, vec3(1.0));
#ifdef RECEIVES
  // The contact shadows of what stands still, baked as the light they let through; the
  // same colour and blend as a shadow drawn over the surface.
  if (vShadowLayer >= 0) {
    float light = texture(uShadows, vec3(vShadowAt, float(vShadowLayer))).r;
    rgb = mix(vec3(0.05, 0.06, 0.12), rgb, light);
  }
#endif
  fragColor = vec4(rgb, vColor.a);
}
)";

// How far past the side turned away the light reaches (in cosines), the light's strength
// kept about as bright where it falls square, and the darkest the foot of a side gets. The
// fragment source sets its precision again after them, the same.
static const char* const kLightTerms =
    "precision highp float;\n"
    "const float kWrap = 0.3;\n"
    "const float kWrapGain = 0.92;\n"
    "const float kContact = 0.24;\n";

std::string meshShader(MeshKind kind, bool fragment) {
  std::string source = "#version 300 es\n";
  if (kind != MeshKind::Round) source += "#define FLAT\n";
  if (kind == MeshKind::Receives) source += "#define RECEIVES\n";
  return source + kLightTerms + (fragment ? kMeshFragment : kMeshVertex);
}

const char* const kBlobVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iPlace;  // centre, softness
layout(location = 3) in vec4 iShape;  // half size along the object's x and z, its x in xz
uniform mat4 uViewProj;
out vec2 vLocal;
out vec2 vHalf;
out float vSoft;
void main() {
  vec2 local = aPos.xz * (iShape.xy + iPlace.w);
  vec2 ax = iShape.zw;
  vec2 az = vec2(-ax.y, ax.x);
  vec2 xz = local.x * ax + local.y * az;
  vLocal = local;
  vHalf = iShape.xy;
  vSoft = iPlace.w;
  gl_Position = uViewProj * vec4(iPlace.x + xz.x, iPlace.y, iPlace.z + xz.y, 1.0);
}
)";

const char* const kBlobFragment = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in vec2 vHalf;
in float vSoft;
out vec4 fragColor;
void main() {
  float r = min(vHalf.x, vHalf.y) * 0.5;
  vec2 q = abs(vLocal) - vHalf + r;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  fragColor = vec4(0.05, 0.06, 0.12, 0.3 * (1.0 - smoothstep(-vSoft, vSoft, d)));
}
)";

}  // namespace sm::render
