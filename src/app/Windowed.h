#pragma once
// The seam between the program and its desktop window. The window lives in
// its own target (src/window, the only code that sees SDL, GL, stb and Dear
// ImGui) above this one: the program's main installs it when it is built, and
// RunApp opens it when a display is there or one is asked for.
//
// One window session is one continuous game, as a player starting the
// program and playing until they close it:
//  1. the session opened as a headless day's is (OpenSession, Headless.h):
//     the save, the package's services, the scenes, the scripted player when
//     watching, the splash
//  2. frames at the real time each took (or a fixed step for a screenshot),
//     until the application quits, the window is closed, --frames runs out
//     or a write of the save fails (FailingWrite after every frame, as
//     headless: the game stops rather than play on unsaved)
//  3. the save closed, every write committed (CloseWindowGame); a failed
//     write, in step 2 or now, is the headless runner's one line and status 1
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/Headless.h"

namespace engine {
class World;
}

namespace app {

struct WindowRun {
  HeadlessRun session;  // the session's save, seed, yard and services; its player plays when watching
  bool mute = false;
  int width = 1280, height = 720;  // window units
  int frames = 0;                  // quit after this many frames; 0: play on
  std::optional<std::string> screenshot;
  std::optional<std::string> dumpUi;
  bool required = false;  // asked for: failing to open is an error, not a reason to play headless
};

// What a window front end returns besides an exit status: it could not open
// (no display, no GL 3.3); the program then plays headless unless the
// window was required.
inline constexpr int kNoWindow = -1;

using WindowFrontEnd = int (*)(const WindowRun& run, std::ostream& out, std::ostream& err);
void InstallWindow(WindowFrontEnd frontEnd);
WindowFrontEnd InstalledWindow();

// Step 1; null after printing why the save cannot be used.
std::unique_ptr<engine::World> OpenWindowGame(const WindowRun& run, std::ostream& err);
// Step 3; returns false after printing why the save could not be written
// (`failedWrite`: the message step 2 stopped on, if it did).
bool CloseWindowGame(std::unique_ptr<engine::World> world, std::ostream& err,
                     std::optional<std::string> failedWrite = std::nullopt);

}  // namespace app
