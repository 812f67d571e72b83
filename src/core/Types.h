#pragma once
// Shared enumerations of the store and their name texts. The names appear in
// saved keys, catalogue rows and analytics texts, so they are part of the save
// format: never rename an entry.
#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class MachineType : int {
  Treadmill = 0,
  MetalMachine = 1,
  Weight = 2,
  ChangeRoom = 3,
  BenchPress = 4,
  Bicycle = 5,
  LatPulldown = 6,
  RowMachine = 7,
  MassageChair = 8,
  Rack = 9,
  PaperMechine = 10,
};
inline constexpr int kMachineTypeCount = 11;

inline constexpr std::array<std::string_view, kMachineTypeCount> kMachineTypeNames{
    "Treadmill",   "MetalMachine", "Weight",       "ChangeRoom", "BenchPress",  "Bicycle",
    "LatPulldown", "RowMachine",   "MassageChair", "Rack",       "PaperMechine"};

// The name of a type; an out-of-range value (a hand-edited asset) reads as its
// number (0 to 1023; anything else as "?").
std::string_view Name(MachineType t);
std::optional<MachineType> MachineTypeFromName(std::string_view name);
// Every type other than a changing room and a helmet rack is a working machine.
inline constexpr bool IsWorkingMachine(MachineType t) {
  return t != MachineType::ChangeRoom && t != MachineType::Rack;
}

enum class SubscriptionType : int { Paper = 0, Metal = 1, Plastic = 2 };
inline constexpr int kSubscriptionTypeCount = 3;
inline constexpr std::array<std::string_view, kSubscriptionTypeCount> kSubscriptionTypeNames{"Paper", "Metal",
                                                                                             "Plastic"};
std::string_view Name(SubscriptionType t);

}  // namespace game
