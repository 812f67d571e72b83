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
//  3. the scenes registered; with a player factory, a persistent object made
//     and handed to it; "MainMenu" loaded
//  4. without a player, one frame (the menu binds its buttons), then Play is
//     pressed through the button; a player presses it itself
//  5. fixed-step frames until the saved day number ("Day") has advanced: the
//     clock's day change just after midnight
//  6. the save closed (every write committed), the world destroyed, then the
//     day's line printed: a printed line is a day in the save
// So a run of 5 days and then another of 5 plays the same sessions as one
// run of 10, by construction.
//
// A session ends the run early:
//   day not over within two in-game days of frames   error line, status 1
//   the save cannot be opened or written             error line, status 1
//   the menu has no Play button to press             error line, status 1
//   the application asked to quit (the menu's Exit)  notice, summary, status 0
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>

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
};

// Plays run.days sessions; returns the exit status (0, or 1 as above).
int RunHeadless(const HeadlessRun& run, std::ostream& out, std::ostream& err);

// The random seed of the session that plays saved day `day` of a run seeded
// with `seed`: both mixed through splitmix64, so neighbouring seeds and days
// give unrelated games.
std::uint64_t SessionSeed(std::uint64_t seed, int day);

}  // namespace app
