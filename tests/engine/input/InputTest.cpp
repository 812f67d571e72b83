/*
 * Checks how held keys become walking axes, how mouse motion adds up within a frame, and how long
 * the input object lives. Tests reach it through engine::input(), which belongs to the current
 * world: held keys outlast a scene load but not the world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "support/EngineFixture.h"

using engine::Key;
using engine::Vec2;

class Input : public testing_support::EngineTest {};

TEST_F(Input, KeysMakeUnitWalkingAxes) {
  struct Case {
    std::vector<Key> held;
    Vec2 axes;
  };
  const float d = 0.70710678f;
  const std::vector<Case> cases = {
      {{}, {0, 0}},
      {{Key::W}, {0, 1}},
      {{Key::Down}, {0, -1}},
      {{Key::A}, {-1, 0}},
      {{Key::Right}, {1, 0}},
      {{Key::W, Key::D}, {d, d}},
      {{Key::S, Key::Left}, {-d, -d}},
      {{Key::W, Key::S}, {0, 0}},
      {{Key::W, Key::Up, Key::A}, {-d, d}},  // a key and its arrow count once
      {{Key::Shift}, {0, 0}},
  };
  auto& in = engine::input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held.size());
    // One input object serves all cases, so keys of the previous case must be let go first.
    in.Reset();
    for (Key k : c.held) in.Hold(k);
    EXPECT_NEAR(in.moveAxes().x, c.axes.x, 1e-6f);
    EXPECT_NEAR(in.moveAxes().y, c.axes.y, 1e-6f);
  }
  // Relies on the last case in the table, which leaves Shift held.
  EXPECT_TRUE(in.sprintHeld());
  in.Release(Key::Shift);
  EXPECT_FALSE(in.sprintHeld());
}

TEST_F(Input, OneInputPerWorldThatSurvivesSceneLoadsAndDiesWithItsWorld) {
  world().scenes().Register("Next", [](engine::Scene&) {});
  auto& in = engine::input();
  EXPECT_EQ(&engine::input(), &in);
  in.Hold(Key::W);
  ASSERT_TRUE(world().scenes().LoadScene("Next"));
  Frames(1);
  EXPECT_EQ(&engine::input(), &in);
  EXPECT_TRUE(engine::input().GetKey(Key::W));

  // The reference taken above dies with the old world, so from here on the input has to be fetched
  // again.
  world_.reset();
  world_ = std::make_unique<engine::World>();
  EXPECT_FALSE(engine::input().GetKey(Key::W));
  EXPECT_EQ(world().FindObjectsOfType<engine::Input>(true).size(), 1u);
}

TEST_F(Input, ALookMotionCountsForExactlyOneFrame) {
  auto& in = engine::input();
  Frames(1);
  in.AddLookDelta({3, 4});
  in.AddLookDelta({1, -1});
  EXPECT_EQ(in.lookDelta(), Vec2(4, 3));
  Frames(1);
  EXPECT_EQ(in.lookDelta(), Vec2(0, 0));
}
