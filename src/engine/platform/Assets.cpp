/*
 * Builds the paths of shipped files; the environment is read again on every call, so a changed
 * variable takes effect.
 */
#include "engine/platform/Assets.h"

#include <cstdlib>

namespace engine {

std::string AssetDir() {
  if (const char* dir = std::getenv("JY_ASSET_DIR"); dir && *dir) return dir;
#ifdef JY_ASSET_DIR
  return JY_ASSET_DIR;
#else
  return "assets";
#endif
}

std::string AssetPath(std::string_view relative) {
  std::string path = AssetDir();
  path += '/';
  path += relative;
  return path;
}

}  // namespace engine
