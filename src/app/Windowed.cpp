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
  // Counted frames (a screenshot) replay the same game: the simulated clock.
  std::unique_ptr<engine::World> world = OpenSession(run.session, err, run.frames == 0);
  if (world) world->platform().application().useDesktopOpener(true);  // the settings' links open a browser
  return world;
}

bool CloseWindowGame(std::unique_ptr<engine::World> world, std::ostream& err) {
  if (!world) return true;
  world->prefs().Close();
  const std::optional<std::string> e = world->prefs().lastError();
  if (e) err << "junkyard: the save could not be written: " << *e << "\n";
  world.reset();
  return !e;
}

}  // namespace app
