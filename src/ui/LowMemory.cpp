/*
 * Keeps its object across scene loads and disables the log.
 */
#include "ui/LowMemory.h"

namespace game {

void LowMemory::Start() {
  engine::scenes().DontDestroyOnLoad(gameObject());
  engine::log().enabled(false);
}

}  // namespace game
