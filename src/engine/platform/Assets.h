#pragma once
// The folder of the files shipped with the game (assets/): the JY_ASSET_DIR
// environment variable when set and not empty, else the folder the build was
// configured with (or "assets" when none was).
#include <string>
#include <string_view>

namespace engine {

std::string AssetDir();
// AssetDir() + "/" + relative.
std::string AssetPath(std::string_view relative);

}  // namespace engine
