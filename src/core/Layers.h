#pragma once
// Object layers of the gameplay scene (bits of a physics layer mask).
#include <cstdint>

namespace game::layers {

inline constexpr int Default = 0;
inline constexpr int UI = 5;
inline constexpr int Interactable = 8;  // what the look ray may hit
inline constexpr int Player = 9;        // the player's body and tool triggers
inline constexpr int Customers = 10;
inline constexpr int Mess = 11;  // garbage, dirt and smell pieces

constexpr std::uint32_t Bit(int layer) { return 1u << layer; }

}  // namespace game::layers
