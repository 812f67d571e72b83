#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/object/World.h"
#include "support/Isolation.h"

namespace testing_support {

namespace {

std::vector<LeftBehind>& Checks() {
  static std::vector<LeftBehind> checks;
  return checks;
}

// Fails the test that just ended when it left state for the next one.
class IsolationListener : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo&) override {
    if (engine::World::currentOrNull()) ADD_FAILURE() << "the test left a world alive";
    for (const LeftBehind& check : Checks())
      if (const std::string what = check(); !what.empty())
        ADD_FAILURE() << "the test left " << what << " set";
  }
};

}  // namespace

void AddIsolationCheck(LeftBehind check) { Checks().push_back(std::move(check)); }

}  // namespace testing_support

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Before the printer, so that a failure it adds is reported with its test.
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new testing_support::IsolationListener);
  if (printer) listeners.Append(printer);
  return RUN_ALL_TESTS();
}
