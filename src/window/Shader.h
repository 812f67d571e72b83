#pragma once
// A linked GL program from vertex and fragment sources, with its uniform
// locations looked up once.
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "window/Gl.h"

namespace window {

class Shader {
 public:
  Shader() = default;
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;
  ~Shader();

  // Compiles and links; on failure returns false and sets error().
  bool Build(std::string_view name, const char* vertex, const char* fragment);
  const std::string& error() const { return error_; }

  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
  GLuint id() const { return program_; }

 private:
  GLuint program_ = 0;
  std::string error_;
};

// Uniform setters for the engine's types.
void SetUniform(GLint at, const engine::Mat4& m);
void SetUniform(GLint at, engine::Vec3 v);
void SetUniform(GLint at, engine::Vec4 v);
void SetUniform(GLint at, engine::Vec2 v);
void SetUniform(GLint at, float f);
void SetUniform(GLint at, int i);

}  // namespace window
