#pragma once
// What the program settles before it plays: the yard's configuration, read
// once for the whole run, and the lock on the save folder, held for the
// whole run. Each check that refuses prints one line and names its file or
// folder; the caller then exits with status 1, having touched nothing.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

#include "engine/prefs/SaveStore.h"
#include "scenes/TrellwickConfig.h"

namespace app {

// The yard of scenes::TrellwickConfigPath(): the file's, or the built-in one
// when there is no file (said in one line on `err`). A file that is present
// but not valid is refused: one line on `err` naming the file, the member
// and the rule, and null.
std::shared_ptr<const game::scenes::TrellwickConfig> LoadYard(std::ostream& err);

// The lock on the save folder (made when missing). Refused (nothing): a
// second copy of the game plays this folder, or the folder cannot be made;
// one line on `err`. A file system without locks is said in one line and
// the run goes on.
std::optional<engine::SaveFolderLock> LockSaveFolder(const std::filesystem::path& dataDir, std::ostream& err);

}  // namespace app
