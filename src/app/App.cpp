#include "app/App.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/EngineDemo.h"
#include "app/Options.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveStore.h"

namespace app {

int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const ParseResult parsed = ParseOptions(args);
  if (!parsed.error.empty()) {
    err << "junkyard: " << parsed.error << "\n\n" << Usage("junkyard");
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    out << Usage("junkyard");
    return 0;
  }

  std::filesystem::path dataDir = o.dataDir ? std::filesystem::path(*o.dataDir) : engine::DefaultDataDir();
  if (dataDir.empty()) {
    err << "junkyard: no home folder is known for the save; give one with --data-dir\n";
    return 1;
  }
  if (o.fresh) {
    engine::SaveMove moved = engine::MoveSaveAside(dataDir);
    if (!moved.error.empty()) {
      err << "junkyard: " << moved.error << "\n";
      return 1;
    }
    if (!moved.movedTo.empty()) out << "Earlier save moved to " << moved.movedTo.string() << "\n";
  }
  engine::SaveStoreOpening opening = engine::OpenSaveStore(dataDir);
  for (const std::string& m : opening.messages) err << "junkyard: " << m << "\n";
  if (!opening) {
    err << "junkyard: " << opening.error << "\n";
    return 1;
  }

  engine::WorldOptions wo;
  wo.seed = o.seed;
  wo.prefs = std::move(opening.backend);
  {
    engine::World world(std::move(wo));
    if (o.verbose)
      world.log().SetSink([](engine::LogLevel level, std::string_view text) {
        std::cerr << (level == engine::LogLevel::Error ? "[error] " : "[info] ") << text << "\n";
      });
    if (!o.headless && std::getenv("DISPLAY"))
      out << "No desktop window yet: running headless.\n";
    RegisterEngineDemo();
    RunEngineDemo(o.days, out);
    world.prefs().Close();
    if (auto e = world.prefs().lastError()) {
      err << "junkyard: the save could not be written: " << *e << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace app
