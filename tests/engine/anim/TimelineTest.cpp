/*
 * Steps a timeline in frames of 1/60 s and checks when its clock runs, holds and returns to zero,
 * and when onFinished fires. The fixture's Make configures the timeline while its object is
 * inactive, then activates it; finished counts the event over a whole test, so tests compare
 * running totals.
 */
#include <gtest/gtest.h>

#include "engine/anim/Timeline.h"
#include "engine/object/World.h"
#include "support/EngineFixture.h"

namespace e = engine;

class Timeline : public testing_support::EngineTest {
 protected:
  e::Timeline& Make(float duration, bool playOnEnable = true) {
    go = &world().CreateObject("cutscene");
    // Inactive during setup, so playOnEnable, the duration and the listener are in place before
    // the component is first enabled.
    go->SetActive(false);
    auto& t = go->AddComponent<e::Timeline>();
    t.duration(duration);
    t.playOnEnable(playOnEnable);
    t.onFinished.AddListener([this] { ++finished; });
    go->SetActive(true);
    return t;
  }
  e::GameObject* go = nullptr;
  int finished = 0;
};

TEST_F(Timeline, FinishesOnceWhenItReachesItsDuration) {
  auto& t = Make(0.5f);
  EXPECT_TRUE(t.playing());
  // 0.5 s is 30 frames, so 29 stop one short of the end.
  Frames(29);
  EXPECT_TRUE(t.playing());
  EXPECT_NEAR(t.time(), 29.f / 60.f, 1e-5f);
  EXPECT_EQ(finished, 0);
  Frames(1);
  EXPECT_EQ(t.time(), 0.5f);
  EXPECT_FALSE(t.playing());
  EXPECT_EQ(finished, 1);
  Frames(30);
  EXPECT_EQ(t.time(), 0.5f);
  EXPECT_EQ(finished, 1);
}

TEST_F(Timeline, RestartsFromZeroEachTimeItsObjectIsActivated) {
  auto& t = Make(0.5f);
  Frames(30);
  ASSERT_EQ(finished, 1);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(t.time(), 0.f);
  EXPECT_TRUE(t.playing());
  Frames(15);
  go->SetActive(false);
  Frames(10);  // inactive: time holds
  EXPECT_NEAR(t.time(), 0.25f, 1e-5f);
  go->SetActive(true);  // mid-way: from 0 again
  EXPECT_EQ(t.time(), 0.f);
  // Had it resumed at 0.25 s, 15 frames would have finished it; 29 show it began at 0.
  Frames(29);
  EXPECT_EQ(finished, 1);
  Frames(1);
  EXPECT_EQ(finished, 2);
}

TEST_F(Timeline, PlayPauseAndStopWithoutPlayOnEnable) {
  auto& t = Make(1.f, false);
  Frames(10);
  EXPECT_FALSE(t.playing());
  EXPECT_EQ(t.time(), 0.f);

  t.Play();
  Frames(30);
  EXPECT_NEAR(t.time(), 0.5f, 1e-5f);
  t.Pause();
  Frames(30);
  EXPECT_NEAR(t.time(), 0.5f, 1e-5f);
  t.Play();  // resumes where it paused
  Frames(15);
  EXPECT_NEAR(t.time(), 0.75f, 1e-5f);

  // Deactivated while playing, it goes on from there when activated again.
  go->SetActive(false);
  Frames(5);
  go->SetActive(true);
  EXPECT_NEAR(t.time(), 0.75f, 1e-5f);
  Frames(15);
  EXPECT_EQ(finished, 1);

  t.Play();  // after the end: from 0
  EXPECT_EQ(t.time(), 0.f);
  Frames(30);
  t.Stop();
  EXPECT_FALSE(t.playing());
  EXPECT_EQ(t.time(), 0.f);
  Frames(60);
  EXPECT_EQ(finished, 1);
}

TEST_F(Timeline, AdvancesWithGameTime) {
  auto& t = Make(1.f);
  world().time().timeScale(0.f);
  Frames(30);
  EXPECT_EQ(t.time(), 0.f);
  EXPECT_TRUE(t.playing());
  world().time().timeScale(2.f);
  // 30 frames at double speed are 1 s of game time, exactly the duration.
  Frames(30);
  EXPECT_EQ(finished, 1);
}
