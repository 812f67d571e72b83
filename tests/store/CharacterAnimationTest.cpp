#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/SplinePath.h"
#include "engine/object/World.h"
#include "store/IKMovement.h"
#include "store/IdleAnimationHandler.h"
#include "store/NPCsManager.h"
#include "support/EngineFixture.h"

using engine::AvatarIKGoal;
using engine::Vec3;

namespace {

constexpr double kFrame = 1.0 / 60;  // the fixture's step

bool IsVariant(float idle) { return idle == 0.3f || idle == 0.6f || idle == 0.9f; }

}  // namespace

class IdleAnimation : public testing_support::EngineTest {
 protected:
  // A standing character, wired inside a build scope like the scene does.
  void MakeCharacter() {
    engine::World::BuildScope scope(world());
    auto& go = world().CreateObject("customer");
    animator = &go.AddComponent<engine::Animator>();
    animator->SetFloat("Blend", 0.f);
    idle = &go.AddComponent<game::IdleAnimationHandler>();
    idle->animator = animator;
  }
  float Idle() const { return animator->GetFloat("idle"); }
  double Now() { return world().time().time(); }
  // Steps until "idle" shows a variant (true) or the time runs out (false).
  bool StepUntilVariant(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      Frames(1);
      if (Idle() != 0.f) return true;
    }
    return false;
  }

  engine::Animator* animator = nullptr;
  game::IdleAnimationHandler* idle = nullptr;
};

TEST_F(IdleAnimation, AStandingCharacterShowsAVariantEvery5To10SecondsFor8Seconds) {
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    world_.reset();
    engine::WorldOptions o;
    o.seed = seed;
    world_ = std::make_unique<engine::World>(std::move(o));
    MakeCharacter();

    // Five rounds of waiting and playing, in 3 minutes of standing still.
    std::vector<float> shown;
    double waitFrom = 0;  // the first wait starts with the first frame
    for (int round = 0; round < 5; ++round) {
      ASSERT_TRUE(StepUntilVariant(11.0));
      const double wait = Now() - waitFrom;
      EXPECT_GE(wait, 5.0 - 1e-6);
      EXPECT_LE(wait, 10.0 + kFrame + 1e-6);
      EXPECT_TRUE(IsVariant(Idle())) << Idle();
      EXPECT_TRUE(idle->isIdleVariantPlaying);
      shown.push_back(Idle());

      const double start = Now() - kFrame;  // the variant's first frame began here
      const float value = Idle();
      while (Idle() == value && Now() - start < 9.0) Frames(1);
      EXPECT_EQ(Idle(), 0.f);
      EXPECT_FALSE(idle->isIdleVariantPlaying);
      EXPECT_NEAR(Now() - start, 8.0, 1.5 * kFrame);
      waitFrom = Now();
    }
    EXPECT_GE(idle->idleTimer, 5.f - 1e-6f);  // a fresh wait drawn after the last one
    EXPECT_LE(idle->idleTimer, 10.f);
  }
}

TEST_F(IdleAnimation, TheVariantsAndWaitsAreDrawnUniformly) {
  MakeCharacter();
  int counts[3] = {0, 0, 0};
  float shortest = 100, longest = 0;
  for (int round = 0; round < 90; ++round) {
    const float wait = idle->idleTimer;
    shortest = std::min(shortest, wait);
    longest = std::max(longest, wait);
    ASSERT_TRUE(StepUntilVariant(11.0));
    ++counts[static_cast<int>(std::lround(Idle() / 0.3f)) - 1];
    while (Idle() != 0.f) Frames(1);
  }
  for (int c : counts) EXPECT_GE(c, 15) << counts[0] << " " << counts[1] << " " << counts[2];
  EXPECT_LT(shortest, 6.f);
  EXPECT_GT(longest, 9.f);
}

TEST_F(IdleAnimation, AWalkingCharacterNeverShowsAVariant) {
  MakeCharacter();
  animator->SetFloat("Blend", 0.5f);
  for (int i = 0; i < static_cast<int>(30 / kFrame); ++i) {
    Frames(1);
    ASSERT_EQ(Idle(), 0.f) << "at " << Now();
    ASSERT_FALSE(idle->isIdleVariantPlaying);
  }
  // Working, or a blend on its way down to standing, is still moving.
  for (const float blend : {1.f, 0.25f, 0.01f}) {
    animator->SetFloat("Blend", blend);
    EXPECT_FALSE(StepUntilVariant(11.0)) << blend;
  }
}

TEST_F(IdleAnimation, AVariantStopsTheMomentTheCharacterMoves) {
  MakeCharacter();
  ASSERT_TRUE(StepUntilVariant(11.0));
  Frames(60);
  animator->SetFloat("Blend", 0.02f);  // the first frame of a blend to walking
  Frames(1);
  EXPECT_EQ(Idle(), 0.f);
  EXPECT_FALSE(idle->isIdleVariantPlaying);
  const float waitLeft = idle->idleTimer;
  Frames(120);
  EXPECT_EQ(idle->idleTimer, waitLeft);  // moving does not count down or redraw the wait
  EXPECT_EQ(Idle(), 0.f);
}

TEST_F(IdleAnimation, AWaitThatRanOutWhileWalkingEndsOnTheFirstStandingFrame) {
  MakeCharacter();
  Frames(1);
  const float wait = idle->idleTimer;
  Frames(static_cast<int>(std::ceil((wait - 1.f) / kFrame)));  // a second short of the variant
  ASSERT_EQ(Idle(), 0.f);
  animator->SetFloat("Blend", 0.5f);
  Frames(static_cast<int>(20 / kFrame));  // walks well past the end of the wait
  ASSERT_EQ(Idle(), 0.f);

  animator->SetFloat("Blend", 0.f);
  Frames(static_cast<int>(std::ceil(1.f / kFrame)) - 3);  // the second left of the wait
  EXPECT_EQ(Idle(), 0.f);
  Frames(3);
  EXPECT_TRUE(IsVariant(Idle()));

  // Interrupted in its turn: the wait is still used up, so standing again
  // brings a variant on the very first frame.
  animator->SetFloat("Blend", 0.5f);
  Frames(1);
  ASSERT_EQ(Idle(), 0.f);
  animator->SetFloat("Blend", 0.f);
  Frames(1);
  EXPECT_TRUE(IsVariant(Idle()));
  EXPECT_NEAR(idle->variantTimer, 8.f - static_cast<float>(kFrame), 1e-4f);
}

TEST_F(IdleAnimation, WithoutAnAnimatorNothingHappens) {
  MakeCharacter();
  idle->animator = nullptr;
  Seconds(12.0);
  EXPECT_FALSE(idle->isIdleVariantPlaying);
  EXPECT_FALSE(animator->HasParameter("idle"));
}

class LimbIK : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::World::BuildScope scope(world());
    auto& body = world().CreateObject("worker");
    body.transform().position({4, 0, -2});
    body.transform().eulerAngles({0, 40, 0});
    animator = &body.AddComponent<engine::Animator>();
    ik = &body.AddComponent<game::IKMovement>();
    // Targets under a turned handle, so local and world poses differ.
    auto& handle = world().CreateObject("handle", &body.transform());
    handle.transform().localPosition({0, 1, 0.5f});
    handle.transform().localEulerAngles({10, 20, 30});
    for (int i = 0; i < 2; ++i) {
      auto& t = world().CreateObject("grip", &handle.transform());
      t.transform().localPosition({i == 0 ? 0.3f : -0.3f, 0.1f, 0});
      t.transform().localEulerAngles({0, 0, i == 0 ? 15.f : -15.f});
      targets[i] = &t.transform();
    }
  }
  // Presets every goal as a finished animation frame would leave it.
  void PresetGoals(float weight) {
    for (AvatarIKGoal g : kGoals) {
      animator->SetIKPosition(g, kPreset);
      animator->SetIKRotation(g, engine::math::Euler(0, 90, 0));
      animator->SetIKPositionWeight(g, weight);
      animator->SetIKRotationWeight(g, weight);
    }
  }
  static void ExpectPose(const engine::Animator& a, AvatarIKGoal g, const engine::Transform& t, float w) {
    const Vec3 p = a.GetIKPosition(g), want = t.position();
    EXPECT_NEAR(glm::distance(p, want), 0.f, 1e-5f);
    EXPECT_NEAR(engine::math::Angle(a.GetIKRotation(g), t.rotation()), 0.f, 1e-2f);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(g), w);
    EXPECT_FLOAT_EQ(a.GetIKRotationWeight(g), w);
  }

  static constexpr AvatarIKGoal kGoals[4] = {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand,
                                             AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot};
  static constexpr Vec3 kPreset{9, 9, 9};
  engine::Animator* animator = nullptr;
  game::IKMovement* ik = nullptr;
  engine::Transform* targets[2] = {nullptr, nullptr};
};

TEST_F(LimbIK, InactiveIKZeroesEveryLimbWeightOnEveryPass) {
  ik->ikActive = false;
  ik->rightHandTarget = targets[0];
  ik->leftFootTarget = targets[1];
  for (int pass = 0; pass < 3; ++pass) {
    PresetGoals(1.f);
    Frames(1);
    for (AvatarIKGoal g : kGoals) {
      SCOPED_TRACE(static_cast<int>(g));
      EXPECT_EQ(animator->GetIKPositionWeight(g), 0.f);
      EXPECT_EQ(animator->GetIKRotationWeight(g), 0.f);
      EXPECT_EQ(animator->GetIKPosition(g), kPreset);  // only the weights change
    }
  }
}

TEST_F(LimbIK, LimbsWithTargetsFollowTheirWorldPoseAtIkWeight) {
  ik->ikWeight = 0.7f;
  ik->rightHandTarget = targets[0];
  ik->leftFootTarget = targets[1];
  ik->hipTarget = targets[0];  // drives nothing
  PresetGoals(0.25f);
  Frames(1);
  ExpectPose(*animator, AvatarIKGoal::RightHand, *targets[0], 0.7f);
  ExpectPose(*animator, AvatarIKGoal::LeftFoot, *targets[1], 0.7f);
  for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot}) {
    SCOPED_TRACE(static_cast<int>(g));  // no target: left to the animation
    EXPECT_EQ(animator->GetIKPosition(g), kPreset);
    EXPECT_EQ(animator->GetIKPositionWeight(g), 0.25f);
    EXPECT_EQ(animator->GetIKRotationWeight(g), 0.25f);
  }

  // The goals follow a moving target on the next pass.
  targets[0]->position({-3, 2, 7});
  targets[0]->rotation(engine::math::Euler(0, -60, 0));
  Frames(1);
  ExpectPose(*animator, AvatarIKGoal::RightHand, *targets[0], 0.7f);

  // Switching the IK off later lets go of the pinned limbs too.
  ik->ikActive = false;
  Frames(1);
  for (AvatarIKGoal g : kGoals) EXPECT_EQ(animator->GetIKPositionWeight(g), 0.f);
}

TEST(NPCsManager, SetsEveryWalkerWalkingAtStartUpWhileTheFollowerCarriesThem) {
  engine::World world;
  std::vector<engine::Animator*> walkers;
  engine::Animator* bystander = nullptr;
  engine::SplineFollower* follower = nullptr;
  game::NPCsManager* manager = nullptr;
  {
    engine::World::BuildScope scope(world);
    auto& path = world.CreateObject("path").AddComponent<engine::SplinePath>();
    path.points({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    auto& group = world.CreateObject("passers-by");
    follower = &group.AddComponent<engine::SplineFollower>();
    follower->path(&path);
    follower->speed(1.5f);
    for (int i = 0; i < 3; ++i)
      walkers.push_back(&world.CreateObject("walker", &group.transform()).AddComponent<engine::Animator>());
    bystander = &world.CreateObject("bystander").AddComponent<engine::Animator>();
    manager = &world.CreateObject("NPCs").AddComponent<game::NPCsManager>();
    manager->paths = &path;
    manager->NPCs = follower;
    manager->NPCsAnimators = {walkers[0], nullptr, walkers[1], walkers[2]};  // a hole is skipped
  }
  for (engine::Animator* a : walkers) EXPECT_EQ(a->GetFloat("Blend"), 0.f);
  world.Step();
  for (engine::Animator* a : walkers) EXPECT_EQ(a->GetFloat("Blend"), 0.5f);
  EXPECT_FALSE(bystander->HasParameter("Blend"));

  world.RunFor(2.0);
  EXPECT_NEAR(follower->distance(), 1.5f * (2.f + static_cast<float>(kFrame)), 1e-3f);
  EXPECT_NEAR(walkers[0]->transform().position().x, follower->distance(), 1e-2f);
  for (engine::Animator* a : walkers) EXPECT_EQ(a->GetFloat("Blend"), 0.5f);
}
