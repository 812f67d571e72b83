#pragma once
// Where the 3D view is drawn when the quality settings ask for less or more
// than the back buffer gives: a render resolution below the window's (the
// dynamic resolution, the quality settings' resolutionScale) or
// multisampling (their antiAliasing).
//
//  Begin(drawable, scale, samples)  with scale 1 and no samples: nothing (the
//      view is drawn straight into the back buffer, as before); otherwise an
//      offscreen framebuffer of drawable x scale pixels (rounded, at least 1)
//      with `samples` samples is bound and its size returned. A framebuffer
//      the driver refuses with samples is made again without them (reported
//      once in error()).
//  End(drawable)   the offscreen view resolved (multisampled) and stretched
//      over the whole back buffer with linear filtering; the back buffer
//      bound again for the HUD, which always draws at the full resolution.
// Framebuffers are kept and only remade when the size or samples change.
#include <string>

#include "engine/math/Math.h"
#include "window/Gl.h"

namespace window {

class SceneTarget {
 public:
  SceneTarget() = default;
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;
  ~SceneTarget();

  // The size to draw the view at (the drawable size when no target is used).
  engine::Vec2 Begin(engine::Vec2 drawable, float scale, int samples);
  void End(engine::Vec2 drawable);

  bool active() const { return active_; }
  int samples() const { return samples_; }
  const std::string& error() const { return error_; }

 private:
  struct Buffers {
    GLuint fbo = 0, color = 0, depth = 0;
  };
  bool Make(Buffers& b, int width, int height, int samples, bool withDepth);
  static void Free(Buffers& b);

  Buffers drawn_;     // the view is drawn here (multisampled when asked)
  Buffers resolved_;  // the multisampled view resolved, before it is stretched
  int width_ = 0, height_ = 0, samples_ = 0;
  bool active_ = false;
  bool samplesRefused_ = false;
  std::string error_;
};

}  // namespace window
