#pragma once
// The headless game: in-game days played at a fixed step, as fast as the CPU
// allows, one line per day and a summary.
//
// Every day is a session of its own, played exactly as a player would play
// it by starting the program, playing one day and quitting:
//  1. the save in the data folder is opened (a damaged store is moved aside
//     with a message; one that cannot be used ends the run)
//  2. a fresh world on it, its random source seeded from the run's seed and
//     the saved day number (SessionSeed)
//  3. the package's outside services (the sandbox) for the session and the
//     wall clock at the day's date (StartPackage, PackageStart.h)
//  4. the scenes registered; with a player factory, a persistent object made
//     and handed to it; the splash scene loaded, where the package starts
//     and, once its start-up is done, lets the main menu in
//  5. without a player, frames until the main menu is up, one more (the
//     menu binds its buttons), then Play is pressed through the button; a
//     player waits through the splash and presses it itself
//  6. fixed-step frames until the saved day number ("Day") has advanced: the
//     clock's day change just after midnight; without a player the runner
//     closes each full-screen ad as soon as its close button shows
//  7. the save closed (every write committed), the world destroyed, then the
//     day's line printed: a printed line is a day in the save
// So a run of 5 days and then another of 5 plays the same sessions as one
// run of 10, by construction.
//
// A session ends the run early:
//   day not over within two in-game days of frames   error line, status 1
//     (frames under a full-screen ad, when game time stands still, count
//     apart: kCapAdSeconds of them end the run the same way)
//   the save cannot be opened or written             error line, status 1
//     (a failing write is seen one frame after the flush that made it)
//   the save is at kMaxDay, the last day counted     error line, status 1
//   the main menu not up within kSplashCapSeconds    error line, status 1
//   the menu has no Play button to press             error line, status 1
//   the application asked to quit (the menu's Exit)  notice, summary, status 0
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "sdk/Profile.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game::scenes {
struct TrellwickConfig;
}  // namespace game::scenes

namespace app {

// The scripted player's seam. Called at the start of every session, inside a
// build scope, with an object that survives the session's scene loads; it
// adds the player's components, which from their first frame on play through
// the UI: press Play on the main menu, then play the day. The runner then
// presses nothing itself.
using PlayerFactory = std::function<void(engine::GameObject& persistent)>;

struct HeadlessRun {
  int days = 3;
  std::uint64_t seed = 1;
  std::filesystem::path dataDir;
  bool verbose = false;  // the game's log lines go to the error stream, and the menu leaves the log on
  PlayerFactory player;  // empty: the store runs alone
  // The yard every session plays; null: the scene builder reads the file.
  std::shared_ptr<const game::scenes::TrellwickConfig> yard;
  // Called after every frame of every session (tests check the game's
  // invariants here); optional.
  std::function<void(engine::World&)> onFrame;
  // The package's outside services.
  sdk::Profile sandbox;                               // how they answer (the built-in profile unless set)
  bool offline = false;                               // no network reachability
  std::optional<std::filesystem::path> remoteConfig;  // in place of dataDir/remote-config.json
  // The run's reports (RunReport.h): a CSV row per day played, written as
  // each day ends, and the chart of the whole run, written when it ends
  // (also when a day fails). A file that cannot be written: error, status 1.
  std::optional<std::filesystem::path> reportCsv;
  std::optional<std::filesystem::path> reportSvg;
};

// Real seconds of frames the splash may take before the run gives up (the
// package's own deadlines release the menu well within it).
inline constexpr double kSplashCapSeconds = 120;
// Real seconds of frames a session may stand still under full-screen ads.
inline constexpr double kCapAdSeconds = 900;

// Plays run.days sessions; returns the exit status (0, or 1 as above).
int RunHeadless(const HeadlessRun& run, std::ostream& out, std::ostream& err);

// Steps 1 to 4 of a session (the desktop window plays one session the same
// way): the world on the save, the package's services, the scenes, the
// player, the splash loaded. Null, after an error line, when the save cannot
// be used. run.days and run.onFrame play no part here.
struct SessionOptions {
  bool systemClock = false;  // the package's wall clock is the machine's, not simulated at the saved day
  bool saveBehind = false;   // the save commits on its writer thread (real time) rather than at once
};
std::unique_ptr<engine::World> OpenSession(const HeadlessRun& run, std::ostream& err,
                                           const SessionOptions& options = {});

// The message of the failed write of the session's save, checked after every
// frame by every front end: a failed write is known one frame after the flush
// that made it, and the session stops with this message rather than play on
// unsaved. Null while the writes succeed.
std::optional<std::string> FailingWrite(engine::World& w);

// The random seed of the session that plays saved day `day` of a run seeded
// with `seed`: both mixed through splitmix64, so neighbouring seeds and days
// give unrelated games.
std::uint64_t SessionSeed(std::uint64_t seed, int day);

}  // namespace app
