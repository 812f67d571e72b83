#pragma once
// The frame just drawn, as a PNG: read back before the swap, rows flipped
// (GL's first row is the bottom), written with stb_image_write.
#include <string>

namespace window {

// Returns an empty string, or why the file could not be written.
std::string WriteScreenshot(const std::string& path, int width, int height);

}  // namespace window
