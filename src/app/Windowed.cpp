#include "app/Windowed.h"

#include <ostream>

#include "app/Headless.h"
#include "app/ScriptedPlayer.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveStore.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneRegistry.h"
#include "scenes/TrellwickConfig.h"

namespace app {

namespace {
WindowFrontEnd installed = nullptr;
}

void InstallWindow(WindowFrontEnd frontEnd) { installed = frontEnd; }
WindowFrontEnd InstalledWindow() { return installed; }

std::unique_ptr<engine::World> OpenWindowGame(const WindowRun& run, std::ostream& err) {
  engine::SaveStoreOpening opening = engine::OpenSaveStore(run.dataDir);
  for (const std::string& m : opening.messages) err << "junkyard: " << m << "\n";
  if (!opening) {
    err << "junkyard: " << opening.error << "\n";
    return nullptr;
  }
  engine::WorldOptions wo;
  wo.seed = run.seed;
  wo.prefs = std::move(opening.backend);
  auto world = std::make_unique<engine::World>(std::move(wo));
  engine::World& w = *world;
  w.random().Seed(SessionSeed(run.seed, w.prefs().GetInt("Day", 1)));
  if (run.verbose)
    w.log().SetSink([&err](engine::LogLevel level, std::string_view text) {
      err << (level == engine::LogLevel::Error ? "[error] " : "[info] ") << text << "\n";
    });
  w.platform().application().useDesktopOpener(true);

  game::scenes::RegisterScenes(w.scenes(), run.yard);
  if (run.verbose)
    w.scenes().Register(std::string(game::scenes::kMainMenuScene), [](engine::Scene& scene) {
      game::scenes::BuildMainMenu(scene, game::scenes::MainMenuSettings{.silenceLog = false});
    });
  if (run.watch) {
    engine::World::BuildScope scope(w);
    engine::GameObject& persistent = w.CreateObject("ScriptedPlayer");
    w.scenes().DontDestroyOnLoad(persistent);
    ScriptedPlayerFactory(run.seed)(persistent);
  }
  w.scenes().LoadImmediately(game::scenes::kMainMenuScene);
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
