#pragma once
// Command-line options of the game. One table lists every flag, its value and
// its help text; parsing and --help both read it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;  // no window even when a display is available
  int days = 3;           // in-game days to play headless
  std::uint64_t seed = 1;
  std::optional<std::string> dataDir;    // default: the user's data folder
  bool fresh = false;                    // move an existing save aside first
  bool bot = true;                       // the scripted player plays
  bool verbose = false;                  // device log lines to stderr
  std::optional<std::string> report;     // headless: a CSV row per day played
  std::optional<std::string> reportSvg;  // headless: the run's chart as SVG

  // The desktop window.
  bool window = false;                    // a window even where no display is detected
  int width = 1280, height = 720;         // the window's size, --size WxH
  bool mute = false;                      // no sound device
  bool watch = false;                     // --bot: the scripted player plays in the window
  std::optional<std::string> screenshot;  // a PNG of frame `frames` (or of the last frame)
  int frames = 0;                         // quit after this many frames; 0: play on
  std::optional<std::string> dumpUi;      // the drawn widgets as JSON, with the screenshot
  // The package's outside services (the sandbox).
  std::optional<std::string> sandbox;       // profile file; default assets/sandbox/default.json
  bool offline = false;                     // no network reachability
  std::optional<std::string> remoteConfig;  // remote document; default DATA_DIR/remote-config.json
  std::optional<std::string> device;        // a phone preset (sdk/Phone.h) in place of the machine's facts
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the arguments were valid
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage(const std::string& program);

}  // namespace app
