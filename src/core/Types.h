#pragma once
// Shared enumerations of the store and their name texts. The names appear in
// saved keys, catalogue rows and analytics texts, so they are part of the save
// format: never rename an entry.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Math.h"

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

// What a station is to a customer.
enum class StationKind : std::uint8_t {
  Machine,       // a working (recycling) machine: used, worn and repaired
  ChangingRoom,  // where a customer changes, before and after
  HelmetRack,    // where a customer takes a helmet
};

// How a broken station shows (Recycling_Mechine.h has the whole look).
enum class BrokenLook : std::uint8_t {
  None,        // nothing changes
  ThirdChild,  // the Model's third child is shown
  Indicator,   // RepairError is shown
  Animator,    // the Model's animator plays "Used" ("Idle" when working)
};

// Everything the game keeps per type, one row each, in value order: the
// store's stations, the scene's station builder and the catalogue read it.
struct MachineTypeRow {
  MachineType type;
  std::string_view name;  // in saved keys, catalogue rows and analytics texts: never rename
  StationKind kind;
  BrokenLook broken;
  int unlockLevel;        // displayed level the catalogue unlocks it at; 0 and 1 never lock
  engine::Vec3 size;      // footprint and height, metres
  engine::Color color;    // the body's colour, and the catalogue picture's
  std::string_view prop;  // the part hidden while a customer works
};

// clang-format off
inline constexpr std::array<MachineTypeRow, kMachineTypeCount> kMachineTypes{{
//   type                       name            kind                       broken                  unlock  size                 color                      prop
    {MachineType::Treadmill,    "Treadmill",    StationKind::Machine,      BrokenLook::ThirdChild, 1, {1.0f, 1.3f, 2.0f}, {0.3f, 0.4f, 0.55f, 1},   "Belt"},
    {MachineType::MetalMachine, "MetalMachine", StationKind::Machine,      BrokenLook::Indicator,  1, {1.6f, 1.8f, 1.6f}, {0.72f, 0.38f, 0.18f, 1}, "ScrapLoad"},
    {MachineType::Weight,       "Weight",       StationKind::Machine,      BrokenLook::Animator,   2, {1.4f, 1.2f, 1.0f}, {0.25f, 0.25f, 0.28f, 1}, "Plates"},
    {MachineType::ChangeRoom,   "ChangeRoom",   StationKind::ChangingRoom, BrokenLook::None,       0, {1.6f, 2.3f, 1.6f}, {0.25f, 0.55f, 0.35f, 1}, "Curtain"},
    {MachineType::BenchPress,   "BenchPress",   StationKind::Machine,      BrokenLook::Animator,   2, {1.2f, 1.1f, 2.0f}, {0.45f, 0.2f, 0.2f, 1},   "Bar"},
    {MachineType::Bicycle,      "Bicycle",      StationKind::Machine,      BrokenLook::ThirdChild, 3, {0.7f, 1.2f, 1.5f}, {0.2f, 0.5f, 0.7f, 1},    "Pedals"},
    {MachineType::LatPulldown,  "LatPulldown",  StationKind::Machine,      BrokenLook::ThirdChild, 4, {1.2f, 2.2f, 1.2f}, {0.4f, 0.4f, 0.45f, 1},   "Handle"},
    {MachineType::RowMachine,   "RowMachine",   StationKind::Machine,      BrokenLook::ThirdChild, 3, {0.7f, 0.9f, 2.2f}, {0.35f, 0.3f, 0.5f, 1},   "Seat"},
    {MachineType::MassageChair, "MassageChair", StationKind::Machine,      BrokenLook::ThirdChild, 4, {1.0f, 1.3f, 1.4f}, {0.55f, 0.3f, 0.45f, 1},  "Cushion"},
    {MachineType::Rack,         "Rack",         StationKind::HelmetRack,   BrokenLook::Animator,   0, {1.8f, 1.8f, 0.6f}, {0.5f, 0.45f, 0.2f, 1},   "Helmets"},
    {MachineType::PaperMechine, "PaperMechine", StationKind::Machine,      BrokenLook::Animator,   0, {1.6f, 1.6f, 1.6f}, {0.85f, 0.82f, 0.7f, 1},  "PaperLoad"},
}};
// clang-format on

namespace detail {
// Names every enumerator with no default: a MachineType added without a row
// makes this switch incomplete (-Wswitch, an error in the dev build).
constexpr bool IsEnumerator(MachineType t) {
  switch (t) {
    case MachineType::Treadmill:
    case MachineType::MetalMachine:
    case MachineType::Weight:
    case MachineType::ChangeRoom:
    case MachineType::BenchPress:
    case MachineType::Bicycle:
    case MachineType::LatPulldown:
    case MachineType::RowMachine:
    case MachineType::MassageChair:
    case MachineType::Rack:
    case MachineType::PaperMechine:
      return true;
  }
  return false;
}
constexpr bool RowsCoverEveryType() {
  int enumerators = 0;
  for (int i = 0; i < 64; ++i) enumerators += IsEnumerator(static_cast<MachineType>(i)) ? 1 : 0;
  if (enumerators != kMachineTypeCount) return false;
  for (std::size_t i = 0; i < kMachineTypes.size(); ++i)
    if (static_cast<std::size_t>(kMachineTypes[i].type) != i || kMachineTypes[i].name.empty()) return false;
  return true;
}
}  // namespace detail
static_assert(detail::RowsCoverEveryType(), "kMachineTypes: one row per MachineType, in value order");

// The row of a type; null for a value outside the enumeration (a hand-edited asset).
constexpr const MachineTypeRow* RowOf(MachineType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < kMachineTypeCount ? &kMachineTypes[static_cast<std::size_t>(i)] : nullptr;
}

// The name of a type; an out-of-range value (a hand-edited asset) reads as its
// number (0 to 1023; anything else as "?").
std::string_view Name(MachineType t);
std::optional<MachineType> MachineTypeFromName(std::string_view name);
// Every type other than a changing room and a helmet rack is a working
// machine (a value outside the enumeration too).
constexpr bool IsWorkingMachine(MachineType t) {
  const MachineTypeRow* row = RowOf(t);
  return !row || row->kind == StationKind::Machine;
}

enum class SubscriptionType : int { Paper = 0, Metal = 1, Plastic = 2 };
inline constexpr int kSubscriptionTypeCount = 3;
inline constexpr std::array<std::string_view, kSubscriptionTypeCount> kSubscriptionTypeNames{"Paper", "Metal",
                                                                                             "Plastic"};
std::string_view Name(SubscriptionType t);

}  // namespace game
