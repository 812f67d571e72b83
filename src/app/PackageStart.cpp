#include "app/PackageStart.h"

#include "app/Headless.h"
#include "app/MachineFacts.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/Phone.h"
#include "sdk/Sandbox.h"

namespace app {

std::uint64_t PackageSeed(std::uint64_t seed, int day) {
  constexpr std::uint64_t kPackageSalt = 0x9a4c6b1f2d3e5a77ull;
  // SessionSeed mixes through splitmix64 already; the salt and one more
  // SessionSeed keep the two sequences apart.
  return SessionSeed(SessionSeed(seed, day) ^ kPackageSalt, day);
}

void StartPackage(engine::World& w, const PackageStart& start) {
  if (start.systemClock)
    w.platform().wallClock().UseSystemClock();
  else
    w.platform().wallClock().Simulate(engine::WallClock::kDefaultStart +
                                      (start.day - 1) * engine::WallClock::kSecondsPerDay);
  sdk::SandboxOptions options;
  options.seed = PackageSeed(start.seed, start.day);
  options.profile = start.sandbox;
  options.offline = start.offline;
  options.dataDir = start.dataDir;
  options.remoteConfig = start.remoteConfig;
  w.Install<sdk::Sandbox>(std::move(options));
  // The phone the run presents, or the machine it runs on.
  if (start.sandbox.device)
    sdk::ApplyDevice(*start.sandbox.device, w.platform());
  else
    w.Install<MachineFacts>();
}

}  // namespace app
