#pragma once
// Window tests: the program run as a person runs it, under SDL's offscreen
// video driver (no X server) and its dummy or disk sound driver, and the
// pictures it writes read back.
//
// Each test says what it needs; where a driver or a tool is missing it is
// skipped with a message saying which (CI installs them through
// scripts/setup), never failed.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace window_test {

namespace fs = std::filesystem;

// Quotes a word for the shell.
inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Result {
  int status = -1;
  std::string output;  // what the program printed, both streams
};

// Runs a shell command line, its output gathered in `log`.
inline Result Shell(const std::string& command, const fs::path& log) {
  Result r;
  const int raw = std::system((command + " >" + Quoted(log.string()) + " 2>&1").c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(log);
  std::stringstream s;
  s << in.rdbuf();
  r.output = s.str();
  return r;
}

// Under the sanitizers the program's leak check is off: the GL driver and SDL
// leave allocations behind in libraries they unload at exit, which the check
// reports without a name to tell them from ours (the program's own code is
// leak-checked by the engine and game suites, in process).
inline const char* kNoLeakCheck = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";

// The game with arguments, in the environment of this test (the offscreen
// and dummy drivers unless the test sets others).
inline Result Junkyard(const std::vector<std::string>& args, const fs::path& log,
                       const std::string& env = "") {
  // Appended piece by piece: g++ 12 at -O2 warns falsely (-Wrestrict) of
  // " " + a temporary string.
  std::string command = kNoLeakCheck;
  command.append(" ").append(env).append(" ").append(Quoted(JY_JUNKYARD_BIN));
  for (const std::string& a : args) command.append(" ").append(Quoted(a));
  return Shell(command, log);
}

inline bool OnPath(const std::string& tool) {
  return std::system(("command -v " + Quoted(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Image&) const = default;
  // The pixel at window point (x, y), origin top-left.
  std::array<int, 3> At(double x, double y) const {
    const int px = std::clamp(static_cast<int>(x), 0, width - 1),
              py = std::clamp(static_cast<int>(y), 0, height - 1);
    const std::size_t i =
        (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline std::optional<Image> ReadPng(const fs::path& file) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 3);
  if (!data) return std::nullopt;
  Image img;
  img.width = w;
  img.height = h;
  img.rgb.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  stbi_image_free(data);
  return img;
}

inline nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// The first widget of the dump with that name, or null.
inline const nlohmann::json* Widget(const nlohmann::json& dump, const std::string& name) {
  if (!dump.contains("widgets")) return nullptr;
  for (const nlohmann::json& w : dump["widgets"])
    if (w.value("name", "") == name) return &w;
  return nullptr;
}

// The window's own message when it cannot open (no driver, no GL 3.3).
inline bool NoWindow(const Result& r) {
  return r.status != 0 && (r.output.find("junkyard: no display") != std::string::npos ||
                           r.output.find("junkyard: no window") != std::string::npos ||
                           r.output.find("junkyard: no OpenGL") != std::string::npos);
}

// The largest difference of a pixel from a dumped colour, in 0..255.
inline int Distance(std::array<int, 3> a, const nlohmann::json& c) {
  int d = 0;
  for (std::size_t i = 0; i < 3; ++i)
    d = std::max(d, std::abs(a[i] - static_cast<int>(std::lround(c[i].get<double>() * 255))));
  return d;
}

}  // namespace window_test
