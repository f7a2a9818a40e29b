// Saves what was drawn as a PNG file.
#pragma once

#include <string>

#include "platform/Math.h"

namespace sm {

// Reads `size` pixels from the framebuffer bound for reading and writes them, top row
// first, to `path`. False with a message naming the file.
bool writeScreenshot(const std::string& path, glm::ivec2 size, std::string* error);

}  // namespace sm
