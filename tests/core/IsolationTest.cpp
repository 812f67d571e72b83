// A game test that leaves a component's slot set fails; run alone by the
// `isolation` tests (tests/CMakeLists.txt), which expect that failure.
#include <gtest/gtest.h>

#include "clock/TimeManager.h"

namespace {

TEST(Isolation, DISABLED_LeavesAStaticSlotSet) {
  static char stand_in;
  game::TimeManager::instance = reinterpret_cast<game::TimeManager*>(&stand_in);
  SUCCEED();
}

}  // namespace
