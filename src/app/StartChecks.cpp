/*
 * Turns the outcomes of a load and a lock attempt into a value to run with, or an empty result
 * after a line on `err`.
 */
#include "app/StartChecks.h"

#include <ostream>
#include <string>
#include <utility>

namespace app {

std::shared_ptr<const game::scenes::TrellwickConfig> LoadYard(std::ostream& err) {
  const std::string path = game::scenes::TrellwickConfigPath();
  game::scenes::TrellwickConfigLoad load = game::scenes::LoadTrellwickConfig(path);
  if (!load.ok()) {
    err << "junkyard: refusing the yard configuration " << load.error << "\n";
    return nullptr;
  }
  if (load.missing) err << "junkyard: no yard configuration at " << path << "; playing the built-in yard\n";
  // Reached only once ok() has passed; the config is moved out of the local result, and const
  // keeps its sharers from changing it.
  return std::make_shared<const game::scenes::TrellwickConfig>(std::move(*load.config));
}

std::optional<engine::SaveFolderLock> LockSaveFolder(const std::filesystem::path& dataDir,
                                                     std::ostream& err) {
  engine::SaveFolderLock lock = engine::SaveFolderLock::Acquire(dataDir);
  switch (lock.status()) {
    case engine::SaveFolderLock::Status::Locked:
      break;
    // The optional is filled here too, so a value means the run may go on, not that a lock is
    // held.
    case engine::SaveFolderLock::Status::NoLock:
      err << "junkyard: " << lock.error() << "\n";
      break;
    case engine::SaveFolderLock::Status::InUse:
    case engine::SaveFolderLock::Status::Failed:
      err << "junkyard: " << lock.error() << "\n";
      return std::nullopt;
  }
  return lock;
}

}  // namespace app
