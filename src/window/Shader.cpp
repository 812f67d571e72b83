/*
 * Compiles and links two shader stages into a program and sends values to the uniforms of the
 * program in use. Build runs Compile for each stage, stops at the first failure and leaves the
 * driver's log in error_ behind the given name.
 */
#include "window/Shader.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace window {

namespace {

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte keeps log.data() a valid empty string when the driver reports no
    // log.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(s, length, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

bool Shader::Build(std::string_view name, const char* vertex, const char* fragment) {
  std::string e;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, e);
  // Skipped when the vertex stage failed, so e still holds that stage's message.
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, e) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    error_ = std::string(name) + ": " + e;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    error_ = std::string(name) + ": link: " + log;
    return false;
  }
  return true;
}

// glm stores matrices column by column, as GL expects, so nothing is transposed. GL ignores a
// location of -1.
void SetUniform(GLint at, const engine::Mat4& m) { glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(m)); }
void SetUniform(GLint at, engine::Vec3 v) { glUniform3f(at, v.x, v.y, v.z); }
void SetUniform(GLint at, engine::Vec4 v) { glUniform4f(at, v.x, v.y, v.z, v.w); }
void SetUniform(GLint at, engine::Vec2 v) { glUniform2f(at, v.x, v.y); }
void SetUniform(GLint at, float f) { glUniform1f(at, f); }
void SetUniform(GLint at, int i) { glUniform1i(at, i); }

}  // namespace window
