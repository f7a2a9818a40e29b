// The renderer's shaders, GLSL ES 3.00: the same sources serve OpenGL ES 3.0 and WebGL2.
#include "platform/backend/RendererParts.h"

namespace sm::render {

const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out int vShadowLayer;
void main() {
  // An affine model's bottom row is 0 0 0 1, so its first slot carries the baked shadow
  // layer this surface receives, plus one (0: none), and the second and third the sizes
  // that chose the mesh's detail.
  mat4 model = mat4(vec4(iModel0.xyz, 0.0), vec4(iModel1.xyz, 0.0), vec4(iModel2.xyz, 0.0),
                    iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vShadowLayer = int(iModel0.w + 0.5) - 1;
  // Rotation and scale (no shear): the inverse transpose is the model over scale squared,
  // and costs far less per vertex than inverse() on a software rasteriser.
  mat3 m3 = mat3(model);
  vec3 scale2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
  vNormal = m3 * (aNormal / max(scale2, vec3(1e-8)));
  vColor = iColor;
  gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
flat in int vShadowLayer;
uniform mediump sampler2DArray uShadows;
uniform vec4 uShadowMap[8];  // a baked layer's corner in x and z, and its size's inverse
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uLightDir), 0.0);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  // Sides darken towards the floor: a cheap stand-in for the light that corners block.
  float side = 1.0 - abs(n.y);
  float occlusion = mix(1.0, mix(0.72, 1.0, smoothstep(0.0, 1.1, vWorld.y)), side);
  vec3 base = vColor.rgb;
  vec3 rgb = base * (ambient + uLightColor * diffuse) * occlusion;
  vec3 v = normalize(uEye - vWorld);
  vec3 h = normalize(uLightDir + v);
  // Powers by squaring: pow() is a pair of transcendental calls a fragment on phones.
  float shine = max(dot(n, h), 0.0);
  shine *= shine;
  shine *= shine;
  shine *= shine;
  shine *= shine;
  shine *= shine;
  rgb += uLightColor * shine * 0.12;
  float rim = 1.0 - max(dot(n, v), 0.0);
  rim = rim * rim * rim;
  rgb += uSky * rim * 0.08;
  rgb = min(rgb, vec3(1.0));
  // The contact shadows of what stands still, baked as the light they let through; the
  // same colour and blend as a shadow drawn over the surface.
  if (vShadowLayer >= 0 && n.y > 0.5) {
    vec4 map = uShadowMap[vShadowLayer];
    vec2 uv = (vWorld.xz - map.xy) * map.zw;
    rgb = mix(vec3(0.05, 0.06, 0.12), rgb, texture(uShadows, vec3(uv, float(vShadowLayer))).r);
  }
  fragColor = vec4(rgb, vColor.a);
}
)";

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
