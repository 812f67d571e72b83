// The isolation check after every test. The cases that break isolation on
// purpose are disabled: the `isolation` tests run them alone and expect the
// check to fail them (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <memory>

#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"

namespace {

TEST(Isolation, DISABLED_LeavesAWorldAlive) {
  static std::unique_ptr<engine::World> kept;
  kept = std::make_unique<engine::World>(engine::WorldOptions{});
  SUCCEED();
}

}  // namespace
