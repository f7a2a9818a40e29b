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
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Read back while the driver still holds its memory, so at the run's highest point: bands
  // of a few kilobytes fit in what the heap has free (the renderer's own, let go first),
  // where one block of the picture (3.5 MB at 1280x720) is fresh memory on top. GL's rows
  // run bottom up, a picture file's top down: bands from the framebuffer's top, each turned.
  for (int top = 0; top < size.y; top += kScreenBandRows) {
    const int rows = std::min(kScreenBandRows, size.y - top);
    std::vector<unsigned char> band(row * rows);
    glReadPixels(0, size.y - top - rows, size.x, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    for (int y = 0; y < rows / 2; ++y)
      std::swap_ranges(band.begin() + y * row, band.begin() + (y + 1) * row,
                       band.begin() + (rows - 1 - y) * row);
    for (size_t i = 3; i < band.size(); i += 4) band[i] = 255;  // the screen has no holes
    picture.bands.push_back(std::move(band));
  }
  return picture;
}

bool savePicture(const std::string& path, const ScreenPicture& picture, std::string* error) {
  const glm::ivec2 size = picture.size;
  const size_t row = size_t(std::max(size.x, 0)) * 4;
  std::vector<unsigned char> pixels;
  pixels.reserve(row * size_t(std::max(size.y, 0)));
  for (const std::vector<unsigned char>& band : picture.bands)
    pixels.insert(pixels.end(), band.begin(), band.end());
  if (size.x <= 0 || size.y <= 0 || pixels.size() != row * size_t(size.y)) {
    *error = "nothing to save in " + path + ": the picture is empty";
    return false;
  }
  if (!stbi_write_png(path.c_str(), size.x, size.y, 4, pixels.data(), int(row))) {
    *error = "cannot write the screenshot " + path;
    return false;
  }
  return true;
}

}  // namespace sm
