#pragma once
// Shader programs written once for both GL dialects: the caller passes the version line (and
// precision for GLES 3) as `header`, prepended to each body.
#include <string>

namespace tether {

// A linked program from the two bodies; 0 (the compiler's or linker's message logged) on failure.
unsigned LinkGLProgram(const std::string& header, const char* vertexBody, const char* fragmentBody);

}  // namespace tether
