// The UI's picture atlas in a real (offscreen) drawing context: it starts small and grows as
// pictures come, every picture kept texel for texel where its coordinates say.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/backend/PictureAtlas.h"
#include "platform/backend/Window.h"
#include "support/DrawInChild.h"

namespace sm {
namespace {

namespace fs = std::filesystem;

// An opaque square of one colour, `side` texels, as a PNG file's bytes.
std::string squarePng(int side, unsigned char shade) {
  std::vector<unsigned char> rgba(size_t(side) * side * 4, 255);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = shade;
  std::string bytes;
  stbi_write_png_to_func(
      [](void* to, void* data, int n) { static_cast<std::string*>(to)->append((char*)data, n); },
      &bytes, side, side, 4, rgba.data(), side * 4);
  return bytes;
}

// The texel of the atlas's first level at `uv`.
std::array<unsigned char, 4> texelAt(const PictureAtlas& atlas, vec2 uv) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas.texture(), 0);
  const glm::ivec2 at = glm::ivec2(uv * float(atlas.side()));
  std::array<unsigned char, 4> texel{};
  glReadPixels(at.x, at.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  return texel;
}

void growAndCheck() {
  Window window;
  WindowSetup setup;
  setup.hidden = true;
  setup.width = setup.height = 64;
  std::string error;
  if (!window.open(setup, &error)) _exit(test::kNoOffscreenGl);
  const fs::path dir = fs::path(::testing::TempDir()) / "atlas-content";
  fs::remove_all(dir);
  fs::create_directories(dir / "pictures");
  // Squares of 200 texels take a cell of 224: five to a row of 1024, nine to 2048.
  const int kCount = 40;
  for (int i = 0; i < kCount; ++i)
    std::ofstream(dir / "pictures" / ("p" + std::to_string(i) + ".png"), std::ios::binary)
        << squarePng(200, static_cast<unsigned char>(10 + i * 5));
  std::ofstream(dir / "pictures" / "huge.png", std::ios::binary) << squarePng(2100, 0);

  PictureAtlas atlas;
  atlas.init(dir, nullptr);
  EXPECT_EQ(atlas.side(), PictureAtlas::kFirstSide);
  Log log;
  log.setEcho(false);
  std::vector<int> sides;
  for (int i = 0; i < kCount; ++i) {
    const PictureAtlas::Entry* e = atlas.get("p" + std::to_string(i), log);
    ASSERT_TRUE(e && e->ok) << i << ": " << (log.lines().empty() ? "" : log.lines().back());
    if (sides.empty() || sides.back() != atlas.side()) sides.push_back(atlas.side());
  }
  EXPECT_EQ(sides, (std::vector<int>{512, 1024, 2048}));
  atlas.finish();
  for (int i = 0; i < kCount; ++i) {
    const PictureAtlas::Entry* e = atlas.get("p" + std::to_string(i), log);
    EXPECT_EQ(e->size, vec2(200.0f));
    EXPECT_FLOAT_EQ((e->uvMax.x - e->uvMin.x) * float(atlas.side()), 200.0f) << i;
    const auto shade = static_cast<unsigned char>(10 + i * 5);
    for (vec2 corner : {e->uvMin, e->uvMax - vec2(1.0f / float(atlas.side()))}) {
      const auto t = texelAt(atlas, corner);
      EXPECT_EQ(t[0], shade) << "picture " << i;
      EXPECT_EQ(t[2], 255) << "picture " << i;
      EXPECT_EQ(t[3], 255) << "picture " << i;
    }
    // Just outside the picture: the empty border that keeps neighbours apart.
    EXPECT_EQ(texelAt(atlas, e->uvMin - vec2(1.0f / float(atlas.side())))[3], 0) << i;
  }
  // Past the largest side: refused with a message, and drawn as nothing.
  const PictureAtlas::Entry* huge = atlas.get("huge", log);
  ASSERT_TRUE(huge);
  EXPECT_FALSE(huge->ok);
  EXPECT_TRUE(log.contains("no room left")) << log.lines().back();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(PictureAtlas, GrowsAsPicturesComeAndKeepsEveryOneWhereItWas) {
  test::drawInChild(&growAndCheck);
}

}  // namespace
}  // namespace sm
