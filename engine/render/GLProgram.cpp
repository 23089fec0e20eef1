/*
 * Compiles a vertex and a fragment body, each behind the same header, and links them into one
 * program, logging the driver's message and returning 0 when a step fails.
 */
#include "engine/render/GLProgram.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/core/Log.h"

namespace tether {

namespace {

unsigned Compile(GLenum kind, const std::string& source) {
    const GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("shader compile failed: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned LinkGLProgram(const std::string& header, const char* vertexBody, const char* fragmentBody) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, header + vertexBody);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, header + fragmentBody);
    // Both stages are compiled before this test, so one run logs the errors of both;
    // glDeleteShader ignores the 0 of a stage that failed.
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it along with the program, which leaves
    // callers a single handle to own.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("shader link failed: ") + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace tether
