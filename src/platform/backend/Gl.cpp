/*
 * Builds shader programs from source text and tells from the renderer's name whether drawing is
 * done on the CPU. A program's two stages are compiled one after the other and then linked; a
 * failure at any step frees what was made, writes the driver's log to error and returns 0. A GL
 * context must be current throughout.
 */
#include "platform/backend/Gl.h"

#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sm::gl {

namespace {
GLuint compile(GLenum type, const char* source, const char* name, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  // With no log the length can be 0; the one zeroed byte then still reads as an empty string.
  std::vector<char> log(std::max(len, 1));
  glGetShaderInfoLog(s, len, nullptr, log.data());
  *error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
           " shader: " + log.data();
  glDeleteShader(s);
  return 0;
}
}  // namespace

GLuint program(const char* vertexSource, const char* fragmentSource, const char* name,
               std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here: they live until the program goes, so
  // glDeleteProgram below frees them too.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  GLint len = 0;
  glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> log(std::max(len, 1));
  glGetProgramInfoLog(p, len, nullptr, log.data());
  *error = std::string(name) + " program: " + log.data();
  glDeleteProgram(p);
  return 0;
}

#ifdef __EMSCRIPTEN__
// WebGL names itself only ("WebKit WebGL"); the driver under it is behind an extension.
// clang-format off
EM_JS(int, unmaskedRenderer, (char* out, int room), {
  const info = GLctx && GLctx.getExtension("WEBGL_debug_renderer_info");
  const name = info ? String(GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) || "") : "";
  stringToUTF8(name, out, room);
  return name.length;
});
// clang-format on
#endif

bool softwareRasteriser() {
#ifdef __EMSCRIPTEN__
  char unmasked[256] = {};
  // Falls back to the plain name when the extension is absent or gives an empty string.
  const char* r = unmaskedRenderer(unmasked, sizeof unmasked) > 0
                      ? unmasked
                      : reinterpret_cast<const char*>(glGetString(GL_RENDERER));
#else
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
#endif
  // Without a name the renderer is taken for hardware.
  if (!r) return false;
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (std::strstr(r, name)) return true;
  return false;
}

}  // namespace sm::gl
