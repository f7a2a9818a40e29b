/*
 * Draws the screen's flat layer, which is canvases with their images, texts and particles, plus
 * the picture particles of the 3D world, as one list of textured quads sent to GL in a single
 * call. Drawing walks each canvas's object tree, passing place and tint down by value, and the
 * draw methods turn what they find into quads, nearly all through shape or quad. Nothing is sorted
 * by depth: what is appended later covers what came before, so the order of calls is the picture's
 * order. init must have succeeded first, and preparePictures runs ahead of draw so that the
 * sprites are ready.
 */
#include "platform/backend/UiPass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Camera.h"
#include "platform/Pointer.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/backend/Particles.h"

namespace sm {

namespace {

// These numbers travel to the shader as a float in params.y and are compared there with plain
// literals, so a change here needs the same change in kFragment.
enum Mode { kRoundRect = 0, kStar = 1, kGlyph = 2, kSoftRect = 3, kGlyphShadow = 4, kPicture = 5 };

// Positions come in window pixels with y down and leave in clip space with y up. On an 800 by 600
// screen (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalf;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vParams;
out vec4 vColor;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vHalf = aHalf;
  vParams = aParams;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// vParams holds the corner radius, the mode, the blur and the gloss. Distances are in pixels and
// negative inside, so clamp(0.5 - d) gives an edge one pixel wide: half cover at d = 0, none from
// d = 0.5 on. Glyphs take their edge where the font texture reads 0.5, softened by how fast it
// changes per pixel; a glyph's shadow starts at 0.2, so it spreads past the letter.
const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vParams;
in vec4 vColor;
uniform sampler2D uFont;
uniform sampler2D uPictures;
out vec4 fragColor;

float roundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Five-pointed star, point up, outer radius r, inner radius r * rf.
float star5(vec2 p, float r, float rf) {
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
  int mode = int(vParams.y + 0.5);
  vec3 rgb = vColor.rgb;
  float a;
  if (mode == 2) {
    float d = texture(uFont, vUv).r;
    float w = clamp(fwidth(d) * 0.7, 0.01, 0.25);
    a = smoothstep(0.5 - w, 0.5 + w, d);
  } else if (mode == 4) {
    float d = texture(uFont, vUv).r;
    a = smoothstep(0.2, 0.5, d);
  } else if (mode == 1) {
    float r = min(vHalf.x, vHalf.y);
    float round = r * 0.08;
    float d = star5(vec2(vLocal.x, -vLocal.y + r * 0.06), r - round, 0.5) - round;
    a = clamp(0.5 - d, 0.0, 1.0);
    rgb *= 1.0 + 0.18 * clamp(-vLocal.y / r, -1.0, 1.0);
  } else if (mode == 5) {
    // Stored premultiplied, so smoothing never darkens an edge; tinted straight.
    vec4 t = texture(uPictures, vUv);
    a = t.a;
    rgb *= t.rgb / max(t.a, 0.0001);
  } else if (mode == 3) {
    float d = roundBox(vLocal, vHalf, min(vParams.x, min(vHalf.x, vHalf.y)));
    a = 1.0 - smoothstep(-vParams.z, vParams.z, d);
  } else {
    float d = roundBox(vLocal, vHalf, min(vParams.x, min(vHalf.x, vHalf.y)));
    a = clamp(0.5 - d, 0.0, 1.0);
    // Buttons catch a little light from above.
    float t = clamp(-vLocal.y / max(vHalf.y, 1.0), -1.0, 1.0);
    rgb *= 1.0 + vParams.w * (0.07 * t + 0.05 * step(0.45, t) * step(d, -3.0));
  }
  fragColor = vec4(min(rgb, vec3(1.0)), vColor.a * a);
}
)";

vec3 darker(vec3 c, float f) {
  return c * f;
}

float luminance(vec3 c) {
  return glm::dot(c, vec3(0.299f, 0.587f, 0.114f));
}

// How much the object's own and its parents' scale shrink or grow it.
float objectScale(const GameObject& o, const UiRect& r) {
  const RectTransform* rt = o.get<RectTransform>();
  // Without a rect, or with one of almost no height, the ratio below would have nothing sound to
  // divide by, so the transform's own scale is used.
  if (!rt || std::abs(rt->size.y) < 1e-4f) return std::abs(o.lossyScale().y);
  return std::abs(r.size().y / rt->size.y);
}

}  // namespace

// Deletes GL objects, so the context that made them must still be current here.
UiPass::~UiPass() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

// False leaves the reason in error, from the font or from the shader. The vertex array is bound
// before both buffers because it records the index buffer and the attribute layout; draw then
// needs only the vertex array to have them back.
bool UiPass::init(const std::filesystem::path& contentDir, PictureAtlas::IconPainter painter,
                  std::string* error) {
  if (!font_.load(contentDir, error)) return false;
  program_ = gl::program(kVertex, kFragment, "UI", error);
  if (!program_) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uFont_ = glGetUniformLocation(program_, "uFont");
  uPictures_ = glGetUniformLocation(program_, "uPictures");
  pictures_.init(contentDir, std::move(painter));
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  auto attr = [](GLuint loc, int n, GLenum type, bool norm, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, type, norm, sizeof(Vertex), reinterpret_cast<void*>(offset));
  };
  // The locations, counts and types here must agree with kVertex and with Vertex. Colour is the
  // one attribute sent as bytes, normalized so that 255 reads as 1.0.
  attr(0, 2, GL_FLOAT, false, offsetof(Vertex, pos));
  attr(1, 2, GL_FLOAT, false, offsetof(Vertex, uv));
  attr(2, 2, GL_FLOAT, false, offsetof(Vertex, local));
  attr(3, 2, GL_FLOAT, false, offsetof(Vertex, half));
  attr(4, 4, GL_FLOAT, false, offsetof(Vertex, params));
  attr(5, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, color));
  glBindVertexArray(0);
  return true;
}

// Appends exactly four vertices or none, which lets draw count quads as vertices over four. The
// corners run top left, top right, bottom right, bottom left, the order the index pattern expects.
// Faint, empty or inverted quads are dropped, which also keeps the division by mx - mn away from
// zero.
void UiPass::quad(vec2 mn, vec2 mx, vec2 uvMin, vec2 uvMax, vec2 center, vec2 half, vec4 color,
                  vec4 params) {
  if (color.w <= 0.002f || mx.x <= mn.x || mx.y <= mn.y) return;
  Vertex v{};
  // The half added makes the cast round to nearest: 0.5 becomes 128, and 1.0 becomes 255.5, cut to
  // 255. Without the clamp a brighter colour would not fit its byte.
  vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
  for (int i = 0; i < 4; ++i) v.color[i] = static_cast<uint8_t>(c[i]);
  v.half = half;
  v.params = params;
  const vec2 corners[4] = {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}};
  for (const vec2& p : corners) {
    v.pos = p;
    vec2 t = (p - mn) / (mx - mn);
    v.uv = glm::mix(uvMin, uvMax, t);
    v.local = p - center;
    vertices_.push_back(v);
  }
}

// The outline is worked out from mn and mx alone; clipMax only cuts the quad that shows it. A bar
// 200 pixels wide clipped at 100 keeps its round left corners and ends in a straight edge at 100,
// since no room is added on a side that was cut.
void UiPass::shape(vec2 mn, vec2 mx, vec2 clipMax, vec4 color, float radius, int mode, float blur,
                   float gloss) {
  vec2 center = (mn + mx) * 0.5f;
  vec2 half = (mx - mn) * 0.5f;
  vec2 grow(mode == kSoftRect ? blur : 1.0f);  // room for the soft or smoothed edge
  quad(mn - grow, glm::min(mx, clipMax) + grow * vec2(clipMax.x >= mx.x ? 1 : 0, 1), vec2(0),
       vec2(0), center, half, color, vec4(radius, float(mode), blur, gloss));
}

// Changes its caller's state as it draws: tint goes on to the object's text and children, and
// childPlace to the children. walk therefore calls it before either is drawn.
void UiPass::drawImage(const World& world, const GameObject& o, const Image& img, Place place,
                       Tint& tint, Place* childPlace) {
  UiRect r = screenRect(o);
  vec2 mn = place.apply(r.min), mx = place.apply(r.max);
  float s = objectScale(o, r) * place.scale;  // window pixels per authored pixel
  vec4 c = img.color * tint.mul;
  const Button* button = o.get<Button>();
  bool isButton = button && button->enabled();
  if (isButton && !button->interactable) {
    vec3 grey(luminance(vec3(c)));
    c = vec4(glm::mix(vec3(c), grey, 0.65f) * 0.9f, c.w * 0.6f);
    // c already has its own fade; this one is for the label and whatever else lies under the
    // disabled button.
    tint.mul.w *= 0.6f;
  }
  float radius = img.cornerRadius * s;
  float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  vec2 clip(mn.x + (mx.x - mn.x) * fill, mx.y);
  if (!img.sprite.empty()) {
    // Made by preparePictures; one that failed was reported there and shows nothing.
    const PictureAtlas::Entry* e = pictures_.get(img.sprite, world.log());
    if (!e || !e->ok) return;
    // The picture is cut, not squeezed: a fill of 0.25 shows the left quarter of the sprite over
    // the left quarter of the rect. This branch returns before overScene is cleared, so a picture
    // alone does not count as a backing for text.
    vec2 uvMax(glm::mix(e->uvMin.x, e->uvMax.x, fill), e->uvMax.y);
    quad(mn, vec2(clip.x, mx.y), e->uvMin, uvMax, vec2(0), vec2(0), c, vec4(0, kPicture, 0, 0));
    return;
  }
  // s / place.scale is the object's own scale, so the test is on the authored size, 300 by 200,
  // and a dialog still growing into view counts as a panel from the start.
  bool panel = !isButton && img.cornerRadius >= 16 && r.size().x >= 300 * s / place.scale &&
               r.size().y >= 200 * s / place.scale;
  if (panel) {
    // A dialog in front of play: dim what is behind it, lift it with a soft shadow.
    if (const Canvas* canvas = canvasOf(o); canvas && o.parent() == &canvas->gameObject()) {
      // The dimming follows the dialog's scale up to full size: at half scale an opaque panel dims
      // by 0.19 instead of 0.38, so it fades in as the dialog grows.
      float grow = std::min(1.0f, s / std::max(place.scale, 1e-3f));
      shape(vec2(-10), vec2(1e5f), vec2(1e5f), vec4(0.02f, 0.04f, 0.1f, 0.38f * c.w * grow), 0,
            kRoundRect);
    }
    float blur = 22 * s;
    shape(mn + vec2(0, 12 * s), mx + vec2(0, 12 * s), vec2(1e9f), vec4(0, 0, 0.08f, 0.3f * c.w),
          radius, kSoftRect, blur);
  }
  if (isButton && c.w > 0.4f) {
    // A chunky lip under the face; held down, the face sinks onto it.
    float lip = 6 * s;
    bool held =
        std::find(pressed_.begin(), pressed_.end(), &o) != pressed_.end() && button->interactable;
    // The lip is placed before any sinking, so it stays where it is while the face moves. A held
    // face goes down 0.7 of the 6 authored pixels, 4.2, and leaves 1.8 of the lip in sight.
    shape(mn + vec2(0, lip), mx + vec2(0, lip), mx + vec2(0, lip),
          vec4(darker(vec3(c), 0.68f), c.w), radius, kRoundRect);
    if (held) {
      vec2 sink(0, lip * 0.7f);
      mn += sink;
      mx += sink;
      // The clip has to move with the face, or the old limit would cut off its lower edge.
      clip += sink;
      childPlace->offset += sink;
      c = vec4(darker(vec3(c), 0.9f), c.w);
    }
  }
  shape(mn, mx, clip, c, radius, kRoundRect, 0, isButton ? 1.0f : 0.0f);
  // Text drawn after this, on the object or below it, has a solid enough ground and needs no pill
  // of its own.
  if (c.w > 0.3f) tint.overScene = false;
}

// Draws back to front: the pill, then the glyphs' shadows, then the glyphs.
void UiPass::drawText(const GameObject& o, const Text& t, Place place, const Tint& tint) {
  if (t.text.empty()) return;
  std::string_view shown = t.text;
  if (shown.size() > kLongestText) {
    // Cut at a character's first byte, and said once for each object.
    size_t cut = kLongestText;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    // In UTF-8 a byte of the form 10xxxxxx continues a character. If the first byte left out is
    // one, the cut moves back to that character's start, so the whole character goes rather than
    // half of it.
    shown = shown.substr(0, cut);
    if (cutTexts_.insert(o.path()).second)
      o.world().log().line("\"" + o.path() + "\": a text of " + std::to_string(t.text.size()) +
                           " bytes is drawn up to its first " + std::to_string(kLongestText));
  }
  UiRect r = screenRect(o);
  vec2 mn = place.apply(r.min), mx = place.apply(r.max);
  const float k = objectScale(o, r) * place.scale;
  float px = t.fontSize * k;
  if (t.minFontSize > 0.0f) {
    const vec2 box = mx - mn;
    // Both the wanted and the least size are scaled by k, since the box they are tried against is
    // in window pixels. A minFontSize of zero leaves the size as authored.
    px = fittedSize([&](float p) { return font_.lines(shown, t.bold, p, box.x); }, px,
                    t.minFontSize * k, box);
  }
  if (px < 1.0f) return;
  vec4 c = t.color * tint.mul;
  glyphs_.clear();
  vec2 inkMin, inkMax;
  int align = t.align == TextAlign::Left ? 0 : t.align == TextAlign::Right ? 2 : 1;
  font_.layout(shown, t.bold, px, mn.x, mx.x - mn.x, (mn.y + mx.y) * 0.5f, align, &glyphs_, &inkMin,
               &inkMax);
  // Judged on the authored colour, so fading does not change the style. Green is weighted most:
  // pure green, at 0.587, counts as light and pure red, at 0.299, does not.
  bool light = luminance(vec3(t.color)) > 0.55f;
  if (tint.overScene && light) {
    // Over the 3D view, light text sits on a translucent pill to read against any shelf.
    vec2 pad(px * 0.5f, px * 0.32f);
    vec2 a = inkMin - pad, b = inkMax + pad;
    shape(a, b, b, vec4(0.06f, 0.1f, 0.22f, 0.42f * c.w), (b.y - a.y) * 0.5f, kRoundRect);
  }
  if (light) {
    vec2 drop(0, std::max(1.5f, px * 0.06f));
    vec4 sc(0.05f, 0.08f, 0.2f, 0.45f * c.w);
    // All the shadows go before any glyph, so no letter's shadow falls on the face of its
    // neighbour.
    for (const PlacedGlyph& g : glyphs_)
      quad(g.min + drop, g.max + drop, g.uvMin, g.uvMax, vec2(0), vec2(0), sc,
           vec4(0, kGlyphShadow, 0, 0));
  }
  for (const PlacedGlyph& g : glyphs_)
    quad(g.min, g.max, g.uvMin, g.uvMax, vec2(0), vec2(0), c, vec4(0, kGlyph, 0, 0));
}

// Each place is worked out afresh from the particle's age, with nothing kept between frames.
// Negative y is up: with random.y at 0 a particle rises at 520 and is pulled back at 1300, so it
// peaks at age 0.4, 104 units above the origin. Without a usable picture it is a small rounded
// square in the system's colour.
void UiPass::drawParticles(const World& world, const GameObject& o, const ParticleSystem& ps,
                           Place place) {
  UiRect r = screenRect(o);
  vec2 origin = place.apply(r.center());
  float s = place.scale;
  const PictureAtlas::Entry* picture = pictures_.get(ps.sprite, world.log());
  forEachParticle(ps, [&](const Particle& p) {
    vec2 v(p.random.x * 420.0f, -520.0f - p.random.y * 380.0f);
    vec2 at = origin + (v * p.age + vec2(0, 0.5f * 1300.0f) * p.age * p.age) * s;
    float size = (10.0f + 8.0f * p.random.z) * s * (1.0f - 0.5f * p.life);
    float fade = 1.0f - p.life * p.life;
    if (picture && picture->ok) {
      vec2 half = vec2(size * 2.0f, size * 2.0f * picture->size.y / picture->size.x);
      quad(at - half, at + half, picture->uvMin, picture->uvMax, vec2(0), vec2(0),
           vec4(vec3(0.85f + 0.3f * p.random.w), fade), vec4(0, kPicture, 0, 0));
      return;
    }
    vec4 c = ps.color * vec4(vec3(0.8f + 0.4f * p.random.w), fade);
    shape(at - size * 0.5f, at + size * 0.5f, at + size * 0.5f, c, size * 0.2f, kRoundRect);
  });
}

// Takes only systems without a RectTransform; those with one are drawn by walk, within their
// canvas. Called before the canvases, so the interface covers these particles.
void UiPass::drawWorldParticles(const World& world) {
  std::vector<Camera*> cameras = drawingCameras(world);
  if (cameras.empty()) return;
  const Camera& cam = *cameras.back();
  // The clamp keeps the tangent positive and finite, as it becomes a divisor below.
  const float halfHeight = std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 170.0f)) * 0.5f);
  const float screenHeight = std::max(world.screenSize().y, 1.0f);
  for (const Component* c : world.componentsOf(ParticleSystem::staticInfo())) {
    const auto* ps = static_cast<const ParticleSystem*>(c);
    if (ps->isDestroyed() || ps->sprite.empty() || !ps->isActiveAndEnabled() ||
        ps->gameObject().get<RectTransform>())
      continue;
    const PictureAtlas::Entry* picture = pictures_.get(ps->sprite, world.log());
    if (!picture || !picture->ok) continue;
    vec3 origin = ps->gameObject().position();
    forEachParticle(*ps, [&](const Particle& p) {
      WorldParticle w = worldParticle(p, origin);
      vec3 at = cam.worldToScreen(w.at);
      // Also keeps points behind the camera away from the division by at.z.
      if (at.z < cam.nearClip) return;
      // A note tumbling end over end shows its face narrower and wider in turn.
      float turn = std::abs((w.spin * vec3(0, 0, 1)).z);
      // Perspective size in pixels: with a field of view of 90 degrees, a screen 720 high and a
      // size of 0.1 at depth 2, this is 0.1 * 1.4 * 720 / 4 = 25.2. Seen edge on, the width falls
      // to 0.3 of that and never to nothing.
      float across = w.size * 1.4f * screenHeight / (2.0f * at.z * halfHeight);
      vec2 half =
          vec2(across * (0.3f + 0.7f * turn), across * picture->size.y / picture->size.x) * 0.5f;
      vec2 centre(at.x, at.y);
      quad(centre - half, centre + half, picture->uvMin, picture->uvMax, vec2(0), vec2(0),
           vec4(vec3(0.85f + 0.3f * p.random.w), 1.0f - p.life * p.life), vec4(0, kPicture, 0, 0));
    });
  }
}

// An inactive object hides its whole subtree. place and tint are copies, so what one object does
// to them reaches its descendants but not its siblings.
void UiPass::walk(const World& world, const Canvas& canvas, const GameObject& o, Place place,
                  Tint tint) {
  if (!o.activeInHierarchy()) return;
  UiRect r = screenRect(o);
  for (const auto& comp : o.components()) {
    const Animator* anim = dynamic_cast<const Animator*>(comp.get());
    if (!anim || anim->clip != "pulse" || !anim->playing()) continue;
    // Swings between 0.92 and 1.08. The offset is moved along with the scale so that the object
    // swells about its centre and not about the canvas's corner.
    float k = 1.0f + 0.08f * std::sin(anim->phase * anim->speed * 6.2831853f * 1.5f);
    vec2 c = place.apply(r.center());
    place.offset = (place.offset - c) * k + c;
    place.scale *= k;
  }
  Place childPlace = place;
  if (const Image* img = o.get<Image>(); img && img->enabled())
    drawImage(world, o, *img, place, tint, &childPlace);
  if (const Joystick* stick = o.get<Joystick>(); stick && stick->enabled()) {
    float s = objectScale(o, r) * place.scale;
    // Only the children follow the thumb; the stick's own image stays put. Drag has y up and the
    // window y down, hence the sign: a drag of (0, 1) with a radius of 80 at scale 1 lifts them 80
    // pixels.
    childPlace.offset += vec2(stick->drag.x, -stick->drag.y) * stick->radius * s;
  }
  if (const Text* text = o.get<Text>(); text && text->enabled()) drawText(o, *text, place, tint);
  if (const ParticleSystem* ps = o.get<ParticleSystem>(); ps && ps->isPlaying())
    drawParticles(world, o, *ps, place);
  for (size_t i = 0; i < o.childCount(); ++i)
    if (const GameObject* child = o.child(i)) walk(world, canvas, *child, childPlace, tint);
}

// Asks for the sprites of all enabled images and particle systems before drawing starts, and calls
// finish only once the last has been asked for.
void UiPass::preparePictures(const World& world) {
  for (const Component* c : world.componentsOf(Image::staticInfo())) {
    const auto* img = static_cast<const Image*>(c);
    if (!img->sprite.empty() && !img->isDestroyed() && img->isActiveAndEnabled())
      pictures_.get(img->sprite, world.log());
  }
  for (const Component* c : world.componentsOf(ParticleSystem::staticInfo())) {
    const auto* ps = static_cast<const ParticleSystem*>(c);
    if (!ps->sprite.empty() && !ps->isDestroyed() && ps->isActiveAndEnabled())
      pictures_.get(ps->sprite, world.log());
  }
  pictures_.finish();
}

void UiPass::draw(const World& world, glm::ivec2 size) {
  drawCalls_ = 0;
  vertices_.clear();
  // Each finger down sinks the button under it: a thumb on the stick and another on a
  // button show that button held.
  pressed_.clear();
  for (const PointerState& p : world.input().pointers()) {
    if (!p.held) continue;
    // Climbs from what was touched to the nearest button, so a finger on a label presses the
    // button that holds it.
    for (const GameObject* g = uiElementAt(world, p.position); g; g = g->parent())
      if (g->get<Button>()) {
        pressed_.push_back(g);
        break;
      }
  }
  drawWorldParticles(world);
  std::vector<const Canvas*> canvases;
  for (const Canvas* c : world.all<Canvas>())
    if (c->isActiveAndEnabled()) canvases.push_back(c);
  // Stable, so canvases of equal sortOrder keep the world's order and do not swap from frame to
  // frame.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (const Canvas* canvas : canvases) {
    Place place;
    place.scale = canvasScale(world, *canvas);
    place.offset = canvasToWindow(world, *canvas, vec2(0.0f));
    canvasScale_ = place.scale;
    walk(world, *canvas, canvas->gameObject(), place, Tint{});
  }
  if (vertices_.empty()) return;

  size_t quads = vertices_.size() / 4;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), vertices_.data(),
               GL_STREAM_DRAW);
  // The index pattern is the same for every frame, so it is rebuilt only when there are more quads
  // than ever before, at least doubling: 120 quads after room for 100 make room for 200. Quad 1
  // gets 4, 5, 6, 4, 6, 7.
  if (quads > iboQuads_) {
    iboQuads_ = std::max(quads, iboQuads_ * 2);
    std::vector<uint32_t> idx;
    idx.reserve(iboQuads_ * 6);
    for (uint32_t q = 0; q < iboQuads_; ++q)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
  }
  glUseProgram(program_);
  glUniform2f(uScreen_, float(size.x), float(size.y));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_.texture());
  glUniform1i(uFont_, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, pictures_.texture());
  glUniform1i(uPictures_, 1);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha is added up apart from colour so that the frame stays opaque: half cover over 1 gives
  // 0.5 + 0.5 = 1, where the colour's factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  glBindVertexArray(0);
  // A depth clear obeys this mask, so it must be on again for the next frame. Blending stays on,
  // and depth testing and culling off, for whoever draws next to set.
  glDepthMask(GL_TRUE);
}

}  // namespace sm
