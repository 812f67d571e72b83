/*
 * Draws the view into an offscreen framebuffer when the scale or the samples call for one, and
 * copies it to the back buffer afterwards. Begin picks the size, has Make build the buffers when
 * they no longer fit, and leaves the framebuffer bound. End relies on the active flag, size and
 * sample count that Begin left, so the two are called as a pair around the drawing of the view.
 */
#include "window/SceneTarget.h"

#include <algorithm>
#include <cmath>

namespace window {

SceneTarget::~SceneTarget() {
  Free(drawn_);
  Free(resolved_);
}

void SceneTarget::Free(Buffers& b) {
  if (b.fbo) glDeleteFramebuffers(1, &b.fbo);
  if (b.color) glDeleteRenderbuffers(1, &b.color);
  if (b.depth) glDeleteRenderbuffers(1, &b.depth);
  b = Buffers{};
}

// Drops the old buffers first and leaves framebuffer 0 bound. An incomplete framebuffer is freed
// again, so b.fbo is nonzero only after success.
bool SceneTarget::Make(Buffers& b, int width, int height, int samples, bool withDepth) {
  Free(b);
  glGenFramebuffers(1, &b.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
  glGenRenderbuffers(1, &b.color);
  glBindRenderbuffer(GL_RENDERBUFFER, b.color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
  if (withDepth) {
    glGenRenderbuffers(1, &b.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) Free(b);
  return complete;
}

engine::Vec2 SceneTarget::Begin(engine::Vec2 drawable, float scale, int samples) {
  // clamp would let NaN through, so a scale that is not finite counts as 1.
  scale = std::clamp(std::isfinite(scale) ? scale : 1.f, 0.25f, 1.f);
  // After one refusal later frames ask for no samples, so the comparison below matches and the
  // buffers are not remade each frame.
  if (samplesRefused_) samples = 0;
  active_ = scale < 1.f || samples > 0;
  if (!active_) return drawable;
  const int width = std::max(1, static_cast<int>(std::lround(drawable.x * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(drawable.y * scale)));
  if (width != width_ || height != height_ || samples != samples_ || !drawn_.fbo) {
    bool made = Make(drawn_, width, height, samples, true);
    if (!made && samples > 0) {
      error_ = "the driver refuses a multisampled view; the view is drawn without anti-aliasing";
      samplesRefused_ = true;
      samples = 0;
      made = Make(drawn_, width, height, 0, true);
    }
    if (made && samples > 0) made = Make(resolved_, width, height, 0, false);
    if (!made) {
      error_ = "the driver refuses an offscreen view; the view is drawn at the window's resolution";
      Free(drawn_);
      Free(resolved_);
      active_ = false;
      // With the buffers freed, the next Begin that needs a target tries to make them again.
      width_ = height_ = 0;
      return drawable;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, drawn_.fbo);
  return {static_cast<float>(width_), static_cast<float>(height_)};
}

void SceneTarget::End(engine::Vec2 drawable) {
  if (!active_) return;
  GLuint source = drawn_.fbo;
  // GL resolves samples only between rectangles of equal size, so the resolve goes to resolved_
  // and the stretch is a second blit.
  if (samples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.fbo);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolved_.fbo;
  }
  const auto w = static_cast<GLint>(drawable.x), h = static_cast<GLint>(drawable.y);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  // The back buffer's depth was not drawn: nothing of the view lies in it.
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace window
