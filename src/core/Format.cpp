/*
 * Writes floats as decimal text and, for two places, rounds by editing the digit characters, since
 * scaling the float could shift a tie. NonFinite goes first in both functions because the later
 * steps expect plain digits.
 */
#include "core/Format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace game {

namespace {

bool NonFinite(float v, std::string& out) {
  if (std::isnan(v)) {
    out = "NaN";
    return true;
  }
  if (std::isinf(v)) {
    out = v < 0 ? "-Infinity" : "Infinity";
    return true;
  }
  return false;
}

}  // namespace

std::string General(float v) {
  std::string out;
  if (NonFinite(v, out)) return out;
  // Room for any finite float in fixed form: the largest has 39 integer digits.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string FixedMoney(float v) {
  std::string out;
  if (NonFinite(v, out)) return out;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, r.ptr);
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.erase(0, 1);
  }
  std::string intPart = s, frac;
  if (auto dot = s.find('.'); dot != std::string::npos) {
    intPart = s.substr(0, dot);
    frac = s.substr(dot + 1);
  }
  // Round the decimal digits to two places, half away from zero.
  const bool roundUp = frac.size() > 2 && frac[2] >= '5';
  // Pads or cuts to two digits, so roundUp has to read the third one before this.
  frac.resize(2, '0');
  std::string digits = intPart + frac;
  // Carries leftwards through nines: 9.996 leaves the digits 999, which turn to 000 and then 1000,
  // printed as 10.00.
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
        --i;
      } else {
        ++digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  intPart = digits.substr(0, digits.size() - 2);
  frac = digits.substr(digits.size() - 2);
  while (intPart.size() > 1 && intPart[0] == '0') intPart.erase(0, 1);
  while (intPart.size() < 2) intPart.insert(intPart.begin(), '0');
  // Tested after rounding, so -0.001 prints as 00.00 without a sign.
  const bool zero = intPart == "00" && frac == "00";
  return (negative && !zero ? "-" : "") + intPart + "." + frac;
}

}  // namespace game
