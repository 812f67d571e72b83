#pragma once
// Saved numbers read through their range. The save can hold anything (an
// old build, a hand edit, a damaged disk), so every reader of a saved number
// that arithmetic or a list depends on reads it through one of these:
//
//   stored value            read as                          written back, logged
//   absent                  the fallback                     no
//   within [lo, hi]         itself                           no
//   outside [lo, hi]        the nearer bound                 yes, one error line
//   a float NaN or infinity the fallback                     yes, one error line
//
// Writing the repaired value back means the line is written once. A value
// that cannot be read as a number at all is the store's business: it reads
// as the fallback and stays in the save (see PrefStore).
#include <string_view>

namespace game {

int SavedInt(std::string_view key, int fallback, int lo, int hi);
float SavedFloat(std::string_view key, float fallback, float lo, float hi);

// Bounds that more than one reader, or the yard's configuration, shares.
inline constexpr int kMaxDay = 10'000'000;     // more than a century of play at six minutes a day
inline constexpr int kMaxLevel = 1'000'000;    // internal levels
inline constexpr int kMaxLevelXp = 1'000'000;  // points of one level, so points plus an award never overflow

}  // namespace game
