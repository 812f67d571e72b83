#include "app/Windowed.h"

#include <ostream>

#include "app/Headless.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"

namespace app {

namespace {
WindowFrontEnd installed = nullptr;
}

void InstallWindow(WindowFrontEnd frontEnd) { installed = frontEnd; }
WindowFrontEnd InstalledWindow() { return installed; }

std::unique_ptr<engine::World> OpenWindowGame(const WindowRun& run, std::ostream& err) {
  // A person plays in real time: the save is written behind the frames, and
  // the clock is the machine's, unless frames are counted (a screenshot
  // replays the same game).
  std::unique_ptr<engine::World> world =
      OpenSession(run.session, err, SessionOptions{.systemClock = run.frames == 0, .saveBehind = true});
  if (world) world->platform().application().useDesktopOpener(true);  // the settings' links open a browser
  return world;
}

bool CloseWindowGame(std::unique_ptr<engine::World> world, std::ostream& err,
                     std::optional<std::string> failedWrite) {
  if (!world) return true;
  world->prefs().Close();
  if (!failedWrite) failedWrite = world->prefs().lastError();
  if (failedWrite) err << "junkyard: the save could not be written: " << *failedWrite << "\n";
  world.reset();
  return !failedWrite;
}

}  // namespace app
