/*
 * Holds the keyboard tables and answers lookups in them. A key name is matched by its text against
 * the walking keys, which give an engine key, or against the bindings, which give a row of button
 * names. KeyTarget then turns such a row into the button that can be pressed in the given world.
 * The tables are constants and nothing is cached, so each call judges the buttons afresh.
 */
#include "app/KeyTable.h"

#include "engine/object/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerRouter.h"

namespace app {

namespace {

// Both Shift names give the same engine key, so the table can be read from name to key but not
// back.
constexpr std::array kWalkKeys{
    WalkKey{"W", engine::Key::W},
    WalkKey{"A", engine::Key::A},
    WalkKey{"S", engine::Key::S},
    WalkKey{"D", engine::Key::D},
    WalkKey{"Up", engine::Key::Up},
    WalkKey{"Down", engine::Key::Down},
    WalkKey{"Left", engine::Key::Left},
    WalkKey{"Right", engine::Key::Right},
    WalkKey{"Left Shift", engine::Key::Shift},
    WalkKey{"Right Shift", engine::Key::Shift},
};

// A row has room for five button names and Escape fills all five; a sixth would not compile.
// Shorter rows are filled up with nulls, which KeyTarget takes as the end.
constexpr std::array kBindings{
    KeyBinding{"E", {"interactButton"}, false, "interact: the register, a door, a container, a tool"},
    KeyBinding{"F", {"PickupButton"}, false, "pick up garbage or lift a trash bag"},
    KeyBinding{"G", {"PlaceButton"}, false, "place what you carry"},
    KeyBinding{"Q", {"DropButton"}, false, "drop what you carry"},
    KeyBinding{"R", {"RepairButton"}, true, "hold to repair with the wrench"},
    KeyBinding{"B", {"BroomButton", "SprayButton"}, true, "hold to sweep with the broom or spray a smell"},
    KeyBinding{"T", {"ToolsButton"}, false, "open the tool belt"},
    KeyBinding{"1", {"NoToolButton"}, false, "on the tool belt: hands"},
    KeyBinding{"2", {"BroomToolButton"}, false, "on the tool belt: broom"},
    KeyBinding{"3", {"SprayToolButton"}, false, "on the tool belt: spray"},
    KeyBinding{"4", {"WrenchToolButton"}, false, "on the tool belt: wrench"},
    KeyBinding{"Tab", {"TabletButton", "TabletCloseButton"}, false, "open or close the tablet"},
    KeyBinding{"Escape",
               {"pauseButton", "ResumeButton", "TabletCloseButton", "ClosePurchaseBtn", "LeaveCounter"},
               false,
               "pause or resume; closes the tablet or a purchase, leaves the register"},
    KeyBinding{"Return", {"PlayBtn", "DayReportClose"}, false, "main menu: play; closes the day report"},
};

}  // namespace

std::span<const WalkKey> WalkKeys() { return kWalkKeys; }
std::span<const KeyBinding> KeyBindings() { return kBindings; }

std::optional<engine::Key> FindWalkKey(std::string_view key) {
  for (const WalkKey& k : kWalkKeys)
    if (key == k.key) return k.engineKey;
  return std::nullopt;
}

// The pointer leads into the constant table, so it stays valid and the caller must not free it.
const KeyBinding* FindBinding(std::string_view key) {
  for (const KeyBinding& b : kBindings)
    if (key == b.key) return &b;
  return nullptr;
}

engine::Button* KeyTarget(const engine::World& world, const KeyBinding& binding) {
  for (const char* name : binding.buttons) {
    if (!name) break;
    engine::GameObject* go = world.Find(name);
    engine::Button* b = go ? go->GetComponent<engine::Button>() : nullptr;
    // A missing object, one without a Button, or a covered button only passes the turn to the next
    // name.
    if (b && engine::PointerRouter::OnTop(world, *b)) return b;
  }
  return nullptr;
}

}  // namespace app
