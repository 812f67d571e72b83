/*
 * Turns type values into their texts and back, reading the tables in the header.
 */
#include "core/Types.h"

#include <string>

namespace game {

namespace {
// Decimal texts of the values a hand-edited asset might hold, made once.
const std::array<std::string, 1024>& Numbers() {
  // Function-local static: built on first use and kept until exit, so the views Name returns stay
  // valid.
  static const std::array<std::string, 1024> numbers = [] {
    std::array<std::string, 1024> n;
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = std::to_string(i);
    return n;
  }();
  return numbers;
}
}  // namespace

std::string_view Name(MachineType t) {
  const int i = static_cast<int>(t);
  if (const MachineTypeRow* row = RowOf(t)) return row->name;
  // With 11 rows, value 12 reads as "12", while -1 and 1024 fall through to "?".
  if (i >= 0 && i < static_cast<int>(Numbers().size())) return Numbers()[static_cast<std::size_t>(i)];
  return "?";
}

std::optional<MachineType> MachineTypeFromName(std::string_view name) {
  for (const MachineTypeRow& row : kMachineTypes)
    if (row.name == name) return row.type;
  // Only row names match, so a number text made by Name does not convert back.
  return std::nullopt;
}

std::string_view Name(SubscriptionType t) {
  const int i = static_cast<int>(t);
  if (i >= 0 && i < kSubscriptionTypeCount) return kSubscriptionTypeNames[static_cast<std::size_t>(i)];
  return "?";
}

}  // namespace game
