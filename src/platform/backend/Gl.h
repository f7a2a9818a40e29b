// OpenGL ES 3.0 for the backend, and the few helpers every drawing part shares.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace sm::gl {

// A linked program from GLSL ES 3.00 sources; 0 with the compiler's message on failure.
GLuint program(const char* vertexSource, const char* fragmentSource, const char* name,
               std::string* error);
// Whether the current context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader),
// read from GL_RENDERER: there multisampling costs a whole frame's fill again and is left
// out.
bool softwareRasteriser();

}  // namespace sm::gl
