#pragma once
// The desktop keys: one table of what each key does. Walking keys hold the
// engine's keys (the controller walks and sprints from them, as from the
// joystick); every other key presses one of the HUD's own buttons by name,
// and only a button a person could press there and then: shown, pressable
// and on top at its centre (PointerRouter::OnTop). A key lists buttons in
// order of preference and presses the first that qualifies, so Escape
// pauses in the yard and resumes on the pause panel.
//
// Keys are named as the window's keyboard names them ("E", "Tab",
// "Escape", "Left Shift"). README's controls list the same table.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "engine/input/Input.h"

namespace engine {
class World;
class Button;
}  // namespace engine

namespace app {

struct WalkKey {
  const char* key;
  engine::Key engineKey;
};

struct KeyBinding {
  const char* key;
  std::array<const char*, 5> buttons;  // object names, most wanted first; null ends the list
  bool hold;                           // pressed while the key is down (tool use), else a tap
  const char* help;
};

std::span<const WalkKey> WalkKeys();
std::span<const KeyBinding> KeyBindings();
std::optional<engine::Key> FindWalkKey(std::string_view key);
const KeyBinding* FindBinding(std::string_view key);

// The button the key presses now, or null when none of its buttons qualifies.
engine::Button* KeyTarget(const engine::World& world, const KeyBinding& binding);

}  // namespace app
