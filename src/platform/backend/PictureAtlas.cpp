/*
 * Packs named pictures into a single texture and hands back where each one lies in it. A first
 * request through get runs make, which parses the name, decodes the file, has place reserve and
 * clear a cell, then uploads the pixels or lets the painter draw there. The texture, its side and
 * the packing cursor are shared state: place may call grow, which swaps the texture and rescales
 * the entries already stored. So init has to run first, and finish after new pictures and before
 * drawing.
 */
#include "platform/backend/PictureAtlas.h"

#include <stb_image.h>

#include <algorithm>

#include "platform/ContentFiles.h"
#include "platform/Log.h"
#include "platform/Pictures.h"

namespace sm {

namespace {

// Pictures sit on a grid of this many texels with as much empty border round each, so the
// texture's three smaller levels never mix a picture with its neighbour.
constexpr int kPad = 8;
// Levels 0 to 3; a texel of the last covers 8 by 8 of the first, exactly kPad, so more levels
// would need a wider border.
constexpr int kLevels = 4;

// Rounds up to a multiple of kPad: 50 gives 57 / 8 * 8 = 56. Cells thus start on multiples of 8,
// in step with the smallest level's texels.
int roundUp(int v) {
  return (v + kPad - 1) / kPad * kPad;
}

}  // namespace

bool decodePng(const std::string& bytes, DecodedPicture* out, std::string* error) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                              int(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    *error = std::string("not a readable PNG (") + (why ? why : "unknown") + ")";
    return false;
  }
  out->width = w;
  out->height = h;
  // Widened to size_t before multiplying, so a large picture's byte count does not overflow int.
  out->rgba.assign(data, data + size_t(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool loadPicture(const std::filesystem::path& contentDir, const std::string& name,
                 DecodedPicture* out, std::string* error) {
  PictureRef ref;
  std::string why;
  const std::string quoted = "picture \"" + name + "\": ";
  if (!parsePictureName(name, &ref, &why) || ref.kind != PictureKind::File) {
    *error = quoted + (why.empty() ? "not a picture file" : why);
    return false;
  }
  std::string bytes;
  if (!readContentText(contentDir, ref.file, &bytes, &why)) {
    *error = quoted + why;
    return false;
  }
  PngHeader header;
  // The header check comes first, so bytes it turns down are never decoded.
  if (!checkPng(bytes, &header, &why) || !decodePng(bytes, out, &why)) {
    *error = quoted + ref.file + ": " + why;
    return false;
  }
  return true;
}

PictureAtlas::~PictureAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void PictureAtlas::init(std::filesystem::path contentDir, IconPainter painter) {
  dir_ = std::move(contentDir);
  painter_ = std::move(painter);
  side_ = kFirstSide;
  texture_ = makeTexture(side_);
}

GLuint PictureAtlas::makeTexture(int side) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // This storage cannot be resized, which is why grow makes a second texture and copies. Its
  // texels are undefined until place clears a cell.
  glTexStorage2D(GL_TEXTURE_2D, kLevels, GL_RGBA8, side, side);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kLevels - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

bool PictureAtlas::grow() {
  if (side_ >= kSide) return false;
  const int oldSide = side_;
  side_ *= 2;
  GLuint bigger = makeTexture(side_);
  // The pictures so far are copied texel for texel into the top-left quarter; the side
  // is a power of two, so their coordinates halve exactly.
  GLint previousRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  glBindTexture(GL_TEXTURE_2D, bigger);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, oldSide, oldSide);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &texture_);
  texture_ = bigger;
  // Halves the coordinates: texel 128 was 0.25 of 512 and is 0.125 of 1024. Entries change in
  // place, so pointers from get see the new values, but copied coordinates go stale.
  const float shrink = float(oldSide) / float(side_);
  for (auto& [name, e] : entries_) {
    e.uvMin *= shrink;
    e.uvMax *= shrink;
  }
  dirty_ = true;
  return true;
}

bool PictureAtlas::place(glm::ivec2 size, glm::ivec2* at) {
  glm::ivec2 cell(roundUp(size.x) + 2 * kPad, roundUp(size.y) + 2 * kPad);
  // Refused before any growing, so a picture that can never fit does not enlarge the texture for
  // nothing. The longest side that passes is 2032.
  if (cell.x > kSide || cell.y > kSide) return false;
  // Rows keep the width they were started at; a grown texture's new width serves the
  // row in hand and the rows after it.
  while (cell.x > side_ || cell.y > side_) {
    if (!grow()) return false;
  }
  // An icon's cell is 192 + 16 = 208 wide, so at side 512 two fit in a row and a third (416 + 208
  // = 624) starts the next.
  if (cursor_.x + cell.x > side_) {
    cursor_ = glm::ivec2(0, cursor_.y + rowHeight_);
    rowHeight_ = 0;
  }
  while (cursor_.y + cell.y > side_) {
    if (!grow()) return false;
  }
  // The whole cell is cleared first: the border must be empty at every level.
  std::vector<unsigned char> clear(size_t(cell.x) * cell.y * 4, 0);
  // Bound only now, because grow may have replaced the texture.
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, cursor_.x, cursor_.y, cell.x, cell.y, GL_RGBA, GL_UNSIGNED_BYTE,
                  clear.data());
  *at = cursor_ + glm::ivec2(kPad);
  cursor_.x += cell.x;
  rowHeight_ = std::max(rowHeight_, cell.y);
  return true;
}

PictureAtlas::Entry PictureAtlas::make(const std::string& name, std::string* error) {
  Entry e;
  PictureRef ref;
  if (!parsePictureName(name, &ref, error)) {
    *error = "picture \"" + name + "\": " + *error;
    return e;
  }
  glm::ivec2 size(kIconSide), at;
  DecodedPicture picture;
  if (ref.kind == PictureKind::File) {
    if (!loadPicture(dir_, name, &picture, error)) return e;
    size = glm::ivec2(picture.width, picture.height);
  }
  if (!place(size, &at)) {
    *error = "picture \"" + name + "\": no room left among the UI's pictures";
    return e;
  }
  if (ref.kind == PictureKind::File) {
    // Premultiplies, rounding to nearest: 200 at alpha 128 becomes 25727 / 255 = 100, and alpha
    // 255 leaves colours unchanged.
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
      unsigned a = picture.rgba[i + 3];
      for (int k = 0; k < 3; ++k) picture.rgba[i + k] = (picture.rgba[i + k] * a + 127) / 255;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE,
                    picture.rgba.data());
  } else if (!painter_ || !painter_(ref.model, texture_, at)) {
    *error = "picture \"" + name + "\": the model \"" + ref.model + "\" cannot be drawn";
    // The cursor has already moved on, so the cell stays taken.
    return e;
  }
  dirty_ = true;
  // Uses the side after place, since grow cannot rescale an entry not yet stored.
  e.uvMin = vec2(at) / float(side_);
  e.uvMax = vec2(at + size) / float(side_);
  e.size = vec2(size);
  e.ok = true;
  return e;
}

const PictureAtlas::Entry* PictureAtlas::get(const std::string& name, Log& log) {
  if (name.empty() || !texture_) return nullptr;
  if (auto it = entries_.find(name); it != entries_.end()) return &it->second;
  std::string error;
  Entry e = make(name, &error);
  if (!e.ok) log.line(error);
  // Failures are stored too, so they are not retried; callers get a non-null entry with ok false.
  // Map nodes stay put, so earlier pointers survive later insertions.
  return &entries_.emplace(name, e).first->second;
}

void PictureAtlas::finish() {
  if (!dirty_) return;
  dirty_ = false;
  // Rebuilds every smaller level from level 0, once for however many pictures were added.
  glBindTexture(GL_TEXTURE_2D, texture_);
  glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace sm
