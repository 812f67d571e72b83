#pragma once
// A fresh world per test: memory store, fixed 1/60 s step, seed 1.
#include <gtest/gtest.h>

#include <memory>

#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::WorldOptions o;
    o.seed = 1;
    world_ = std::make_unique<engine::World>(std::move(o));
    world_->log().Capture(true);
  }
  void TearDown() override { world_.reset(); }

  engine::World& world() { return *world_; }
  void Frames(int n) { world_->StepFrames(n); }
  void Seconds(double s) { world_->RunFor(s); }

  std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
