#include "core/Types.h"

namespace game {

namespace {
constexpr std::array<std::string_view, 16> kSmallNumbers{"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                                         "8", "9", "10", "11", "12", "13", "14", "15"};
}

std::string_view Name(MachineType t) {
  const int i = static_cast<int>(t);
  if (i >= 0 && i < kMachineTypeCount) return kMachineTypeNames[static_cast<std::size_t>(i)];
  if (i >= 0 && i < static_cast<int>(kSmallNumbers.size())) return kSmallNumbers[static_cast<std::size_t>(i)];
  return "?";
}

std::optional<MachineType> MachineTypeFromName(std::string_view name) {
  for (int i = 0; i < kMachineTypeCount; ++i)
    if (kMachineTypeNames[static_cast<std::size_t>(i)] == name) return static_cast<MachineType>(i);
  return std::nullopt;
}

std::string_view Name(SubscriptionType t) {
  const int i = static_cast<int>(t);
  if (i >= 0 && i < kSubscriptionTypeCount) return kSubscriptionTypeNames[static_cast<std::size_t>(i)];
  return "?";
}

}  // namespace game
