#pragma once
// Per-test isolation: after every test (its fixture torn down), the test
// fails if it left a world alive or any registered static slot set. The game
// tests register the game's component slots (GameSlots.cpp); a slot added to
// the game joins that list.
#include <functional>
#include <string>

namespace testing_support {

// A check run after every test: the name of what was left behind, or "".
using LeftBehind = std::function<std::string()>;
void AddIsolationCheck(LeftBehind check);

}  // namespace testing_support
