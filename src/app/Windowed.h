#pragma once
// The seam between the program and its desktop window. The window lives in
// its own target (src/window, the only code that sees SDL, GL, stb and Dear
// ImGui) above this one: the program's main installs it when it is built, and
// RunApp opens it when a display is there or one is asked for.
//
// One window session is one continuous game, as a player starting the
// program and playing until they close it:
//  1. the save opened as the headless game opens it (a damaged store moved
//     aside with a message, one that cannot be used ends the run)
//  2. a world seeded from the run's seed and the saved day (SessionSeed),
//     the scenes registered, the scripted player added when watching, the
//     main menu loaded (OpenWindowGame)
//  3. frames at the real time each took (or a fixed step for a screenshot),
//     until the application quits, the window is closed or --frames runs out
//  4. the save closed, every write committed (CloseWindowGame)
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}
namespace game::scenes {
struct TrellwickConfig;
}

namespace app {

struct WindowRun {
  std::filesystem::path dataDir;
  std::uint64_t seed = 1;
  bool watch = false;    // the scripted player plays
  bool verbose = false;  // the game's log lines to the error stream
  bool mute = false;
  int width = 1280, height = 720;  // window units
  int frames = 0;                  // quit after this many frames; 0: play on
  std::optional<std::string> screenshot;
  std::optional<std::string> dumpUi;
  bool required = false;  // asked for: failing to open is an error, not a reason to play headless
  // The yard the session plays; null: the scene builder reads the file.
  std::shared_ptr<const game::scenes::TrellwickConfig> yard;
};

// What a window front end returns besides an exit status: it could not open
// (no display, no GL 3.3); the program then plays headless unless the
// window was required.
inline constexpr int kNoWindow = -1;

using WindowFrontEnd = int (*)(const WindowRun& run, std::ostream& out, std::ostream& err);
void InstallWindow(WindowFrontEnd frontEnd);
WindowFrontEnd InstalledWindow();

// Steps 1 and 2 above; null after printing why the save cannot be used.
std::unique_ptr<engine::World> OpenWindowGame(const WindowRun& run, std::ostream& err);
// Step 4; returns false after printing why the save could not be written.
bool CloseWindowGame(std::unique_ptr<engine::World> world, std::ostream& err);

}  // namespace app
