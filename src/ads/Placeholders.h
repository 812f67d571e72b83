#pragma once
// The ad placeholders of the game (Vantorix::Placeholders). A value's name is
// its entry in the placeholder configuration and the placeholder text sent in
// analytics: never rename an entry.
#include <array>
#include <optional>
#include <string_view>

namespace pkg {

enum class Placeholders : int {
  Default = 0,
  Menu = 1,
  Selection = 2,
  Selection1 = 3,
  LevelComplete = 4,
  LevelFailed = 5,
  GamePlay = 6,
  GamePlay1 = 7,
  AdBreak = 8,
  Revive = 9,
  Reward = 10,
  SkipLevel = 11,
  Shop = 12,
};
inline constexpr int kPlaceholderCount = 13;
inline constexpr std::array<std::string_view, kPlaceholderCount> kPlaceholderNames{
    "Default",   "Menu",    "Selection", "Selection1", "LevelComplete", "LevelFailed", "GamePlay",
    "GamePlay1", "AdBreak", "Revive",    "Reward",     "SkipLevel",     "Shop"};

constexpr std::string_view Name(Placeholders p) {
  const auto i = static_cast<std::size_t>(p);
  return i < kPlaceholderNames.size() ? kPlaceholderNames[i] : std::string_view("Default");
}

}  // namespace pkg
