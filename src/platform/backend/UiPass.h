// Draws the canvases over the 3D view: rounded panels, stars, fills and text, all shapes
// cut out in the fragment shader so one vertex buffer and one draw cover the whole UI.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Math.h"
#include "platform/backend/Font.h"
#include "platform/backend/Gl.h"
#include "platform/backend/PictureAtlas.h"

namespace sm {

class World;
class GameObject;
class Canvas;

class UiPass {
 public:
  UiPass() = default;
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  // Needs the context current; `painter` draws the model icons the content names.
  bool init(const std::filesystem::path& contentDir, PictureAtlas::IconPainter painter,
            std::string* error);
  // Makes the pictures of the shown images that are not in the atlas yet. Run before the
  // frame's drawing: a model icon is drawn with the 3D pipeline into a framebuffer of its own.
  void preparePictures(const World& world);
  void draw(const World& world, glm::ivec2 size);
  const PictureAtlas& pictures() const { return pictures_; }
  int drawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    vec2 pos;
    vec2 uv;
    vec2 local;   // from the shape's centre, pixels
    vec2 half;    // the shape's half size, pixels
    vec4 params;  // corner radius, mode, blur, gloss
    uint8_t color[4];
  };
  // A placement inside the canvas: canvas pixels map to window pixels as p * scale + offset.
  struct Place {
    float scale = 1;
    vec2 offset{0.0f};
    vec2 apply(vec2 p) const { return p * scale + offset; }
  };
  struct Tint {
    vec4 mul{1.0f};
    bool overScene = true;  // no picture behind: text gets a backdrop to stay readable
  };
  void walk(const World& world, const Canvas& canvas, const GameObject& o, Place place, Tint tint);
  void drawImage(const World& world, const GameObject& o, const class Image& img, Place place,
                 Tint& tint, Place* childPlace);
  void drawText(const GameObject& o, const class Text& text, Place place, const Tint& tint);
  void drawParticles(const World& world, const GameObject& o, const class ParticleSystem& ps,
                     Place place);
  // Particles in the scene that show a picture, as the topmost camera sees them, under the
  // canvases.
  void drawWorldParticles(const World& world);
  void shape(vec2 min, vec2 max, vec2 clipMax, vec4 color, float radius, int mode, float blur = 0,
             float gloss = 0);
  void quad(vec2 min, vec2 max, vec2 uvMin, vec2 uvMax, vec2 center, vec2 half, vec4 color,
            vec4 params);

  Font font_;
  PictureAtlas pictures_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLint uScreen_ = -1, uFont_ = -1, uPictures_ = -1;
  std::vector<Vertex> vertices_;
  std::vector<PlacedGlyph> glyphs_;
  std::unordered_set<std::string> cutTexts_;  // paths of texts drawn cut short, told once
  size_t vboCapacity_ = 0, iboQuads_ = 0;
  int drawCalls_ = 0;
  std::vector<const GameObject*> pressed_;  // the buttons the pointers hold down
  float canvasScale_ = 1;
};

}  // namespace sm
