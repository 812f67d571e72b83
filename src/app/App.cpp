/*
 * Turns the command line into one run of the game and its exit status. Arguments are checked
 * first, then the yard is loaded and the save folder locked, and only then may --fresh move the
 * old save. The options are gathered into a HeadlessRun, which either front end plays: the window
 * gets a copy of it inside a WindowRun, and the headless runner takes it directly when no window
 * is wanted or an optional one cannot open.
 */
#include "app/App.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/Headless.h"
#include "app/Options.h"
#include "app/ScriptedPlayer.h"
#include "app/StartChecks.h"
#include "app/Windowed.h"
#include "engine/prefs/SaveStore.h"
#include "sdk/Firebase.h"
#include "sdk/Phone.h"
#include "sdk/Profile.h"

namespace app {

namespace {

// A variable that is set but empty counts as unset, so DISPLAY="" does not make a display.
bool Set(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v;
}

// A display to open a window on, or a video driver asked for (offscreen).
bool HasDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER"); }

// The sandbox profile of the run: the given file, or the shipped one (the
// built-in profile when the shipped file is missing). Refused: an error.
bool LoadPackageOptions(const Options& o, HeadlessRun& run, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  const std::string path = o.sandbox ? *o.sandbox : sdk::DefaultProfilePath();
  // Only the default path may be missing; a file named by the user goes on to ReadProfileFile,
  // whose error ends the run.
  if (!o.sandbox && !std::filesystem::exists(path, ec)) {
    out << "No sandbox profile at " << path << ": the outside services answer promptly and well.\n";
  } else {
    sdk::ProfileLoad load = sdk::ReadProfileFile(path);
    if (!load.ok()) {
      err << "junkyard: the sandbox profile is refused: " << load.error << "\n";
      return false;
    }
    run.sandbox = std::move(*load.profile);
  }
  run.offline = o.offline;
  // Applied after the profile is read, so the chosen device replaces the one in the file.
  if (o.device) run.sandbox.device = sdk::DevicePreset(*o.device);
  if (o.remoteConfig) {
    std::string why;
    // Read here only to refuse a bad document before any session starts; the run itself carries
    // just the path.
    if (!sdk::ReadRemoteDocument(*o.remoteConfig, why)) {
      err << "junkyard: the remote configuration is refused: " << why << "\n";
      return false;
    }
    run.remoteConfig = *o.remoteConfig;
  }
  return true;
}

}  // namespace

int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // A parse error is handled before help, so a bad argument beside --help still returns 2.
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
  // Each option that needs a window also asks for one: --frames 10 alone counts the same as
  // --window.
  const bool windowAsked = o.window || o.screenshot || o.dumpUi || o.frames > 0;
  if (o.headless && windowAsked) {
    err << "junkyard: --headless cannot go with --window, --screenshot, --dump-ui or --frames\n\n"
        << Usage("junkyard");
    return 2;
  }
  // The reports are of headless runs: asking for one plays headless.
  const bool reporting = o.report || o.reportSvg;
  if (reporting && windowAsked) {
    err << "junkyard: --report and --report-svg are for headless runs and cannot go with --window, "
           "--screenshot, --dump-ui or --frames\n\n"
        << Usage("junkyard");
    return 2;
  }

  const std::filesystem::path dataDir =
      o.dataDir ? std::filesystem::path(*o.dataDir) : engine::DefaultDataDir();
  if (dataDir.empty()) {
    err << "junkyard: no home folder is known for the save; give one with --data-dir\n";
    return 1;
  }
  const auto yard = LoadYard(err);
  if (!yard) return 1;
  // Held until the run ends: from here on, this copy is the only one on the save.
  const std::optional<engine::SaveFolderLock> lock = LockSaveFolder(dataDir, err);
  if (!lock) return 1;
  // Done under the lock, so no other copy is using the save while it is moved. Nothing is printed
  // when no earlier save was moved.
  if (o.fresh) {
    const engine::SaveMove moved = engine::MoveSaveAside(dataDir);
    if (!moved.error.empty()) {
      err << "junkyard: " << moved.error << "\n";
      return 1;
    }
    if (!moved.movedTo.empty()) out << "Earlier save moved to " << moved.movedTo.string() << "\n";
  }

  HeadlessRun run;
  if (!LoadPackageOptions(o, run, out, err)) return 1;
  run.days = o.days;
  run.seed = o.seed;
  run.dataDir = dataDir;
  run.verbose = o.verbose;
  run.yard = yard;
  if (o.report) run.reportCsv = *o.report;
  if (o.reportSvg) run.reportSvg = *o.reportSvg;

  // Without options, a machine with DISPLAY=":0" tries a window and one without a display plays
  // headless. --headless or a report rules the window out even where a display exists.
  if (!o.headless && !reporting && (windowAsked || HasDisplay())) {
    WindowRun w;
    w.session = run;
    // The player is set on the window's copy only; a headless run takes its player from --bot
    // below.
    if (o.watch) w.session.player = ScriptedPlayerFactory(o.seed);
    w.mute = o.mute;
    w.width = o.width;
    w.height = o.height;
    w.frames = o.frames;
    w.screenshot = o.screenshot;
    w.dumpUi = o.dumpUi;
    // Decides what a failed opening means: an error for a window that was asked for, a headless
    // game for one that was merely possible.
    w.required = windowAsked;
    const WindowFrontEnd window = InstalledWindow();
    if (!window && w.required) {
      err << "junkyard: this build has no desktop window (SDL2 was missing when it was built)\n";
      return 1;
    }
    if (window) {
      const int status = window(w, out, err);
      // kNoWindow is the one status that does not end the program here; any other is the result of
      // a run that was played.
      if (status != kNoWindow) return status;
      if (w.required) return 1;
      out << "No window could be opened: playing headless.\n";
    }
  }
  if (o.bot) {
    run.player = ScriptedPlayerFactory(o.seed);
  }
  return RunHeadless(run, out, err);
}

}  // namespace app
