#include "platform/backend/Screenshot.h"

#include <stb_image_write.h>

#include <algorithm>

#include "platform/backend/Gl.h"

namespace sm {

ScreenPicture readScreen(glm::ivec2 size) {
  ScreenPicture picture;
  if (size.x <= 0 || size.y <= 0) return picture;
  picture.size = size;
  const size_t row = size_t(size.x) * 4;
  std::vector<unsigned char>& pixels = picture.pixels;
  pixels.resize(row * size.y);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom up; a picture file's top down.
  for (int y = 0; y < size.y / 2; ++y)
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                     pixels.begin() + (size.y - 1 - y) * row);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the screen has no holes
  return picture;
}

bool savePicture(const std::string& path, const ScreenPicture& picture, std::string* error) {
  const glm::ivec2 size = picture.size;
  const size_t row = size_t(std::max(size.x, 0)) * 4;
  if (size.x <= 0 || size.y <= 0 || picture.pixels.size() != row * size_t(size.y)) {
    *error = "nothing to save in " + path + ": the picture is empty";
    return false;
  }
  if (!stbi_write_png(path.c_str(), size.x, size.y, 4, picture.pixels.data(), int(row))) {
    *error = "cannot write the screenshot " + path;
    return false;
  }
  return true;
}

}  // namespace sm
