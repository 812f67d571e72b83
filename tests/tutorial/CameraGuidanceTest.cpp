// The tutorial's camera guidance (the wait, the turn about the vertical, the
// look reset, overlapping guidance) and the door trigger.
#include <cmath>

#include "TutorialFixture.h"

namespace tutorial_test {

// The player stands at (0, 1, 0) facing +z, so a target's x and z give its bearing directly, and a
// target at y = 1 is level with the body.
class CameraGuidance : public TutorialScene {
 protected:
  void SetUp() override {
    TutorialScene::SetUp();
    Build();
    player->transform().position({0, 1, 0});
  }

  e::GameObject& Target(const char* name, const e::Vec3& at) {
    e::GameObject& go = Obj(name);
    go.transform().position(at);
    return go;
  }
  // Degrees the body faces clockwise from +z, seen from above.
  float BodyYaw() const {
    // x comes first, so +z reads as 0 and +x as 90: a target at (5, 1, 0) lies at 90 degrees and
    // one at (-5, 1, 0) at -90.
    const e::Vec3 f = player->transform().forward();
    return std::atan2(f.x, f.z) * e::math::kRad2Deg;
  }
  // True while the body has neither pitch nor roll: its up axis has no sideways part and its
  // forward axis no vertical one.
  bool Level() const {
    const e::Vec3 up = player->transform().up();
    return std::abs(up.x) < kEps && std::abs(up.z) < kEps && std::abs(player->transform().forward().y) < kEps;
  }
  // Steps frames until the turn ends (at most `limit`); returns the frames.
  int RunUntilReached(int limit = 600) {
    // Call this only once a wait has ended: the flag is still true during the wait, so an earlier
    // call returns 0 at once. Reaching the limit fails nothing here, so the caller has to check
    // the flag itself.
    int frames = 0;
    while (!tutorial->hasReachedTarget && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(CameraGuidance, ATargetAlreadyInFrontEndsTheTurnOnTheFirstFrameAfterTheWait) {
  // Tilts the view first, so that the reset to zero checked below is a real change.
  LookDrag({0, 40});  // the player looks up a little
  Frames(1);
  ASSERT_GT(look->vertical(), 0.f);
  const e::Quat facing = player->transform().rotation();
  // 0.6 degrees to the side and well above: inside the 1 degree threshold.
  e::GameObject& ahead = Target("Ahead", {0.05f, 4, 5});
  const double start = world().time().time();

  tutorial->Guide(&ahead, 0.5f);
  EXPECT_TRUE(Shown(camBlock)) << "look blocked from the start of the wait";
  int frames = 0;
  // The flag turns false when the wait ends and the turn begins, so this loop measures the wait.
  // The cap of 120 frames keeps a wait that never ends from hanging the test.
  while (tutorial->hasReachedTarget && frames < 120) {
    EXPECT_TRUE(Shown(camBlock));
    Frames(1);
    ++frames;
  }
  ASSERT_FALSE(tutorial->hasReachedTarget) << "the wait never ended";
  EXPECT_GE(world().time().time() - start, 0.5 - 1e-6);
  EXPECT_EQ(tutorial->target, &ahead.transform());
  EXPECT_EQ(look->vertical(), 0.f) << "the look's rotation reset";
  EXPECT_EQ(look->horizontal(), 0.f);
  EXPECT_TRUE(camera->transform().localRotation() == e::math::Identity());

  Frames(1);
  EXPECT_TRUE(tutorial->hasReachedTarget);
  EXPECT_FALSE(Shown(camBlock));
  EXPECT_TRUE(player->transform().rotation() == facing) << "nothing to turn";
}

TEST_F(CameraGuidance, TheBodyTurnsGraduallyAboutTheVerticalAndLookInputStaysBlockedUntilTheEnd) {
  int acceptedDrags = 0;
  look->onDrag.AddListener([&](e::Vec2) { ++acceptedDrags; });
  // The height matters: a turn aimed straight at the target would pitch the body up, and Level()
  // would fail.
  e::GameObject& side = Target("Side", {5, 4, 0});  // to the right and 3 m higher

  tutorial->Guide(&side, 0.1f);
  float firstTurn = -1;
  int frames = 0;
  // Both conditions are needed. The flag is also true during the wait, but the target is not yet
  // this one then.
  while (!(tutorial->target == &side.transform() && tutorial->hasReachedTarget)) {
    LookDrag({200, 0});
    Frames(1);
    ++frames;
    ASSERT_LT(frames, 600);
    EXPECT_TRUE(Level()) << "frame " << frames;
    if (firstTurn < 0 && BodyYaw() > 0) firstTurn = BodyYaw();
  }
  EXPECT_EQ(acceptedDrags, 0);
  EXPECT_GT(firstTurn, 0.f);
  EXPECT_LT(firstTurn, 20.f) << "a slerp step, not a jump";
  // The turn may stop anywhere inside the threshold, so the threshold is the allowed error, plus a
  // little for rounding.
  EXPECT_NEAR(BodyYaw(), 90.f, tutorial->stopThreshold + 0.01f);
  EXPECT_FALSE(Shown(camBlock));

  LookDrag({10, 0});
  EXPECT_EQ(acceptedDrags, 1) << "control handed back";
}

TEST_F(CameraGuidance, OverlappingGuidanceEndsOnTheTargetWhoseWaitEndsLast) {
  e::GameObject& right = Target("Right", {5, 1, 0});
  e::GameObject& left = Target("Left", {-5, 1, 0});
  // Both waits start now and end at 1 s and 0.5 s. The checks at 0.6 s and 1.1 s therefore fall
  // just after each one, and the guidance asked for first takes over last.
  tutorial->Guide(&right, 1.f);
  tutorial->Guide(&left, 0.5f);

  Seconds(0.6);
  EXPECT_EQ(tutorial->target, &left.transform());
  Seconds(0.5);
  EXPECT_EQ(tutorial->target, &right.transform());
  RunUntilReached();
  EXPECT_TRUE(tutorial->hasReachedTarget);
  EXPECT_NEAR(BodyYaw(), 90.f, tutorial->stopThreshold + 0.01f);
  EXPECT_FALSE(Shown(camBlock));
  EXPECT_EQ(tutorial->runningRoutines(), 0u);
}

class DoorTrigger : public TutorialScene {
 protected:
  void SetUp() override {
    TutorialScene::SetUp();
    Build();
    e::World::BuildScope scope(world());
    e::GameObject& zone = Obj("DoorZone");
    // The zone covers x from 9 to 11, so the origin, the visitor at -10 and the player's later
    // place at -20 are all outside it.
    zone.transform().position({10, 0, 0});
    auto& box = zone.AddComponent<e::BoxCollider>();
    box.size({2, 2, 2});
    box.isTrigger(true);
    zone.AddComponent<game::TutorialTrigger>();
    player->tag("Player");
    player->AddComponent<e::BoxCollider>().size({0.5f, 1.8f, 0.5f});
    visitor = &Obj("Customer");
    visitor->AddComponent<e::BoxCollider>().size({0.5f, 1.8f, 0.5f});
    visitor->transform().position({-10, 0, 0});
  }

  e::GameObject* visitor = nullptr;
};

TEST_F(DoorTrigger, ShowsTheDoorButtonWhileThePlayerStandsInTheZoneOnly) {
  player->transform().position({-20, 0, 0});
  Frames(2);
  ASSERT_FALSE(Shown(ui->DoorButton));

  visitor->transform().position({10, 0, 0});
  Frames(2);
  EXPECT_FALSE(Shown(ui->DoorButton)) << "someone not tagged Player";

  player->transform().position({10, 0, 0.5f});
  Frames(1);
  EXPECT_FALSE(Shown(ui->DoorButton)) << "the entering step is no stay yet";
  Frames(1);
  EXPECT_TRUE(Shown(ui->DoorButton));
  // Hiding the button does not last while the player is inside, because the trigger shows it again
  // on the next step.
  ui->DoorButton->gameObject().SetActive(false);  // hidden by something else meanwhile
  Frames(1);
  EXPECT_TRUE(Shown(ui->DoorButton)) << "shown again at every physics step inside";

  visitor->transform().position({-10, 0, 0});
  Frames(2);
  EXPECT_TRUE(Shown(ui->DoorButton)) << "another collider leaving changes nothing";

  // Leaving takes effect within one frame, whereas showing the button took two.
  player->transform().position({-20, 0, 0});
  Frames(1);
  EXPECT_FALSE(Shown(ui->DoorButton));
}

}  // namespace tutorial_test
