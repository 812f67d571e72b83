/*
 * Pairs each enumeration with a table of texts indexed by the enumerator's value, and gives an
 * overload of Name for each that looks the text up through one bounds-checked helper. The
 * enumerators carry no explicit numbers, so their position alone ties them to the table. Any
 * insertion or reordering has to be made in both places at once.
 */
#pragma once
// The analytics vocabulary's enumerations (FirebaseManager holds them under
// its own name: FirebaseManager::LevelStatus and so on). A value's name is the
// text sent in events, so the tables are part of the analytics format: never
// rename an entry.
#include <array>
#include <string_view>

namespace pkg {

enum class LevelType : int { Classic, Boss, Multiplayer, Challenge, MetaGame, Puzzle, Mode1, Mode2, Mode3 };
enum class LevelStatus : int { LevelStart, LevelFailed, LevelComplete, LevelSkip };
enum class AdFormats : int {
  Banner,
  MedRect,
  OpenAd,
  Interestitial,
  RewardedVideo,
  RewardedInterestitial,
  NativeAds
};
// These names are used as whole event names by the ad logging in FirebaseManager, as the
// LevelStatus names are by its level logging; the AdFormats names are sent as a parameter.
enum class AdStatus : int { AdRequest, AdClick, AdPaid, AdFailedToShow };
enum class LevelFailReason : int { NotApplicable, OutOfTime, OutOfMoves, Collided, OutOfHealth };
enum class PowerUpNames : int {
  PowerUp1,
  PowerUp2,
  PowerUp3,
  PowerUp4,
  PowerUp5,
  PowerUp6,
  PowerUp7,
  PowerUp8,
  PowerUp9,
  PowerUp10
};

// The size is written out, so an extra text fails to compile, but a missing one leaves an empty
// text at the end. An enumerator added without growing the table reads "?".
inline constexpr std::array<std::string_view, 9> kLevelTypeNames{
    "Classic", "Boss", "Multiplayer", "Challenge", "MetaGame", "Puzzle", "Mode1", "Mode2", "Mode3"};
inline constexpr std::array<std::string_view, 4> kLevelStatusNames{"LevelStart", "LevelFailed",
                                                                   "LevelComplete", "LevelSkip"};
inline constexpr std::array<std::string_view, 7> kAdFormatNames{
    "Banner", "MedRect", "OpenAd", "Interestitial", "RewardedVideo", "RewardedInterestitial", "NativeAds"};
inline constexpr std::array<std::string_view, 4> kAdStatusNames{"AdRequest", "AdClick", "AdPaid",
                                                                "AdFailedToShow"};
inline constexpr std::array<std::string_view, 5> kLevelFailReasonNames{
    "NotApplicable", "OutOfTime", "OutOfMoves", "Collided", "OutOfHealth"};
inline constexpr std::array<std::string_view, 10> kPowerUpNames{
    "PowerUp1", "PowerUp2", "PowerUp3", "PowerUp4", "PowerUp5",
    "PowerUp6", "PowerUp7", "PowerUp8", "PowerUp9", "PowerUp10"};

namespace detail {
template <class E, std::size_t N>
constexpr std::string_view NameIn(const std::array<std::string_view, N>& names, E e) {
  // The cast to an unsigned type makes one comparison enough: -1 becomes a huge index and gives
  // "?", just as 9 does for the nine level types.
  const auto i = static_cast<std::size_t>(e);
  return i < N ? names[i] : std::string_view("?");
}
}  // namespace detail

constexpr std::string_view Name(LevelType e) { return detail::NameIn(kLevelTypeNames, e); }
constexpr std::string_view Name(LevelStatus e) { return detail::NameIn(kLevelStatusNames, e); }
constexpr std::string_view Name(AdFormats e) { return detail::NameIn(kAdFormatNames, e); }
constexpr std::string_view Name(AdStatus e) { return detail::NameIn(kAdStatusNames, e); }
constexpr std::string_view Name(LevelFailReason e) { return detail::NameIn(kLevelFailReasonNames, e); }
constexpr std::string_view Name(PowerUpNames e) { return detail::NameIn(kPowerUpNames, e); }

}  // namespace pkg
