// The UI's pictures in one texture, so the whole UI stays one draw: PNG files decoded on
// first use, and model icons the renderer draws into the places kept for them. Texels are
// stored with their colour premultiplied by alpha, so smoothing never bleeds a dark fringe.
// The texture starts small and doubles its side when a picture finds no room, up to kSide:
// a scene with a few pictures keeps a few megabytes less than the full size would.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/backend/Gl.h"

namespace sm {

class Log;

struct DecodedPicture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // rows from the top, straight (not premultiplied) alpha
};

// Decodes PNG bytes; false with the reason (stb's) in `error`.
bool decodePng(const std::string& bytes, DecodedPicture* out, std::string* error);
// Reads and decodes a picture of the content by name; false with an error naming the
// picture and its file ("picture \"coin\": pictures/coin.png: cannot read").
bool loadPicture(const std::filesystem::path& contentDir, const std::string& name,
                 DecodedPicture* out, std::string* error);

class PictureAtlas {
 public:
  static constexpr int kSide = 2048;      // the largest side the texture grows to
  static constexpr int kFirstSide = 512;  // the side it starts at
  static constexpr int kIconSide = 192;   // pixels a model icon is drawn at

  struct Entry {
    vec2 uvMin{0.0f}, uvMax{0.0f};  // uvMin is the picture's top left
    vec2 size{0.0f};                // pixels
    bool ok = false;                // false: the picture failed and was reported
  };
  // Draws a model's icon into the atlas: `at` is the top-left texel of a square of
  // kIconSide; false if the model cannot be read (reported by the caller).
  using IconPainter = std::function<bool(const std::string& model, GLuint texture, glm::ivec2 at)>;

  PictureAtlas() = default;
  ~PictureAtlas();
  PictureAtlas(const PictureAtlas&) = delete;
  PictureAtlas& operator=(const PictureAtlas&) = delete;

  void init(std::filesystem::path contentDir, IconPainter painter);
  // The picture, made on first use; null for no picture (an empty name). A picture that
  // fails is logged once and drawn as nothing.
  const Entry* get(const std::string& name, Log& log);
  // Brings the texture's smaller levels up to date after pictures were added.
  void finish();
  GLuint texture() const { return texture_; }
  int pictureCount() const { return int(entries_.size()); }
  int side() const { return side_; }  // texels, now

 private:
  bool place(glm::ivec2 size, glm::ivec2* at);
  GLuint makeTexture(int side);
  // Doubles the side, the pictures kept where they are; false at kSide.
  bool grow();
  Entry make(const std::string& name, std::string* error);

  std::filesystem::path dir_;
  IconPainter painter_;
  GLuint texture_ = 0;
  int side_ = kFirstSide;
  std::map<std::string, Entry> entries_;
  // Shelf packing: rows left to right, each as tall as its tallest picture.
  glm::ivec2 cursor_{0};
  int rowHeight_ = 0;
  bool dirty_ = false;
};

}  // namespace sm
