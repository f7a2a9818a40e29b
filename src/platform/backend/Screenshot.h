// Saves what was drawn as a PNG file.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

namespace sm {

// A picture read back from the framebuffer: RGBA, top row first, every pixel opaque, held
// as bands of kScreenBandRows rows (the last may have fewer).
struct ScreenPicture {
  glm::ivec2 size{0};
  std::vector<std::vector<unsigned char>> bands;
};
inline constexpr int kScreenBandRows = 8;

// Reads `size` pixels from the framebuffer bound for reading.
ScreenPicture readScreen(glm::ivec2 size);
// Writes `picture` to `path` as a PNG file. It needs no drawing context, so a caller may let
// the renderer and the context go first. False with a message naming the file.
bool savePicture(const std::string& path, const ScreenPicture& picture, std::string* error);

}  // namespace sm
