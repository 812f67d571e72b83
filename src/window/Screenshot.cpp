/*
 * Reads the back buffer into memory, turns its rows over and writes them as a PNG, returning a
 * message when the size or the write fails.
 */
#include "window/Screenshot.h"

#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "window/Gl.h"

namespace window {

std::string WriteScreenshot(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) return "the window has no size";
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::vector<unsigned char> pixels(w * h * 3), flipped(w * h * 3);
  // With GL's default alignment of 4, a 5-pixel row would take 16 bytes instead of 15 and overrun
  // the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  for (std::size_t y = 0; y < h; ++y) std::memcpy(&flipped[y * w * 3], &pixels[(h - 1 - y) * w * 3], w * 3);
  if (!stbi_write_png(path.c_str(), width, height, 3, flipped.data(), width * 3))
    return "could not write the screenshot to " + path;
  return {};
}

}  // namespace window
