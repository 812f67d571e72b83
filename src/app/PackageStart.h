#pragma once
// What every front end does for the monetisation package at the start of a
// session, before it loads the splash scene (where the package starts up):
// the sandbox services of the session and the wall clock.
//
//  - the sandbox: its own random source (PackageSeed of the run's seed and
//    the saved day), the profile, offline or not, the data folder for
//    analytics.jsonl and remote-config.json, the remote document given
//  - the device: the phone the profile presents (--device, sdk/Phone.h),
//    or else the machine's own memory, cores, heap and battery
//    (MachineFacts.h)
//  - the wall clock: simulated at the session's day headless
//    (WallClock::kDefaultStart + (day - 1) x 24 h, then real seconds), so a
//    run repeats; the machine's clock for a front end a person plays in real
//    time (systemClock)
#include <cstdint>
#include <filesystem>
#include <optional>

#include "sdk/Profile.h"

namespace engine {
class World;
}

namespace app {

struct PackageStart {
  std::uint64_t seed = 1;  // the run's seed
  int day = 1;             // the saved day the session plays
  std::filesystem::path dataDir;
  sdk::Profile sandbox;  // how the services answer
  bool offline = false;
  std::optional<std::filesystem::path> remoteConfig;
  bool systemClock = false;
};

void StartPackage(engine::World& w, const PackageStart& start);

// The seed of the package's own random source in the session that plays
// saved day `day` of a run seeded with `seed`: unrelated to the game's, so
// the package draws nothing from the game's sequence.
std::uint64_t PackageSeed(std::uint64_t seed, int day);

}  // namespace app
