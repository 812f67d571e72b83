#pragma once
// The two money formats of the interface.
//
//  FixedMoney   at least two integer digits and exactly two decimals, the
//               HUD cash bar and the purchase panel: 5 -> "05.00",
//               123.5 -> "123.50", -5 -> "-05.00", 0 -> "00.00".
//  General      the shortest text that reads back to the same float, never
//               in exponent form: 50 -> "50", 12.5 -> "12.5", 162.5 -> "162.5".
//               Lists and the main menu add "$" (Dollars).
// Rounding to two decimals works on the shortest decimal form of the float
// and rounds half away from zero (12.125 -> "12.13"), the way a player reads
// the number. NaN and infinities print as "NaN", "Infinity", "-Infinity".
#include <string>

namespace game {

std::string FixedMoney(float v);
std::string General(float v);
inline std::string Dollars(float v) { return General(v) + "$"; }

}  // namespace game
