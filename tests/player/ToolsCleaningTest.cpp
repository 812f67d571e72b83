// The broom and the spray: equipping, holding the action button, and mess
// pieces fading out frame by frame until they are gone and counted.
#include <string>
#include <vector>

#include "ToolsFixture.h"
#include "support/AllocationCounter.h"

namespace tools_test {

namespace {

// Sweeping takes 0.01 off the opacity per frame, so the frames needed are the opacity times 100:
// 0.37 takes 37.
struct FadeCase {
  float alpha;  // the decal's starting opacity
  int frames;   // frames of sweeping it takes
};

}  // namespace

// Drives the broom the way a player does, through the belt and the action button. Equip has to
// come before Hold, since the button starts hidden and a refused press fails the test.
class BroomTool : public ToolsTest {
 protected:
  void Equip() { belt->SelectTool(1); }
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  void Hold() { ASSERT_TRUE(ui->BroomButton->PointerDown()); }
  void Release() { ui->BroomButton->PointerUp(); }
  bool Cleaning() const { return broom->BroomAnim->GetBool("clean"); }
};

class SprayTool : public ToolsTest {
 protected:
  void Equip() { belt->SelectTool(2); }
  void Hold() { ASSERT_TRUE(ui->SprayButton->PointerDown()); }
  void Release() { ui->SprayButton->PointerUp(); }
};

TEST_F(BroomTool, EquipShowsTheBroomItsButtonAndTheCrosshairAndFillsTheHands) {
  Equip();
  EXPECT_TRUE(Shown(broom->Broom));
  EXPECT_TRUE(Shown(ui->BroomButton));
  EXPECT_TRUE(Shown(ui->Animated_CrossHair));
  EXPECT_TRUE(hands->HoldingSomthing);

  // Called on the handler directly, so the broom must clean up after itself without the belt's
  // help.
  broom->UnEquipBroom();
  EXPECT_FALSE(Shown(broom->Broom));
  EXPECT_FALSE(Shown(ui->BroomButton));
  EXPECT_FALSE(Shown(ui->Animated_CrossHair));
  EXPECT_FALSE(hands->HoldingSomthing);
}

TEST_F(BroomTool, AFullDecalGoesAfterExactlyOneHundredFramesAndCountsAsCleaned) {
  e::GameObject& decal = Decal(1);
  // These references turn false when their objects are destroyed, so they can be tested after the
  // decal has gone; the plain reference can't.
  e::Ref<e::GameObject> root = &decal;
  e::Ref<e::SpriteRenderer> sprite = &SpriteOf(decal);
  Equip();
  Touch(1);
  Hold();

  // After 99 frames 0.01 of opacity is left, and neither the meter nor the XP may have moved yet.
  Frames(99);
  ASSERT_TRUE(root);
  EXPECT_NEAR(sprite->color().a, 0.01f, kEps);
  EXPECT_NEAR(meter->fillAmount(), kMeterStart, kEps);
  // Logged once on entering the decal, not once per frame of sweeping.
  EXPECT_EQ(world().log().Count("DIRT"), 1u);

  Frames(1);
  EXPECT_FALSE(root);
  EXPECT_FALSE(sprite);
  EXPECT_FALSE(broom->dirtTemp);
  EXPECT_NEAR(meter->fillAmount(), kMeterStart - 0.05f, kEps);
  EXPECT_EQ(levels->Xp(), 10);
  EXPECT_EQ(Points(), 1u);
  // The text must be exactly 0, so a tiny remainder from a hundred subtractions would show up
  // here.
  EXPECT_EQ(world().log().Count("0"), 1u) << "the last alpha written is logged";

  // Sweeping on over bare floor changes nothing more.
  Frames(30);
  EXPECT_NEAR(meter->fillAmount(), kMeterStart - 0.05f, kEps);
  EXPECT_EQ(levels->Xp(), 10);
}

TEST_F(BroomTool, ADecalTakesAsManyFramesAsHundredthsOfOpacityItHasLeft) {
  const FadeCase cases[] = {{1.f, 100}, {0.5f, 50}, {0.25f, 25}, {0.37f, 37}, {0.01f, 1}};
  int place = 1;
  Equip();
  // The button stays down for the whole loop, so moving onto the next decal is enough to start
  // sweeping it.
  Hold();
  for (const FadeCase& c : cases) {
    e::Ref<e::GameObject> root = &Decal(place, c.alpha);
    Touch(place);
    // The rig's move is noticed in the first of these frames, and that frame already sweeps;
    // otherwise the counts would be one short. For 0.01 this runs no frames at all, and the single
    // frame below does the work.
    Frames(c.frames - 1);
    EXPECT_TRUE(root) << "alpha " << c.alpha << " gone early";
    Frames(1);
    EXPECT_FALSE(root) << "alpha " << c.alpha << " still there after " << c.frames << " frames";
    ++place;
  }
  // Five decals at 10 XP make 50.
  EXPECT_EQ(levels->Xp(), 10 * static_cast<int>(std::size(cases)));
}

TEST_F(BroomTool, AHalfSweptDecalKeepsItsOpacityAndResumesFromItWhenTouchedAgain) {
  e::GameObject& decal = Decal(1);
  e::Ref<e::GameObject> root = &decal;
  e::SpriteRenderer& sprite = SpriteOf(decal);
  Equip();
  Hold();
  Touch(1);
  Frames(50);
  EXPECT_NEAR(sprite.color().a, 0.5f, kEps);

  // Moves the rig to x -10, clear of the decal at x 10, with the button still held.
  Away();
  Frames(40);
  EXPECT_FALSE(broom->dirtTemp);
  EXPECT_NEAR(sprite.color().a, 0.5f, kEps) << "progress stays in the decal";
  EXPECT_EQ(sprite.color().r, 0.4f) << "only the alpha fades";

  Touch(1);
  // From 0.5 these leave 0.01, so the one frame after them must finish the decal.
  Frames(49);
  EXPECT_TRUE(root);
  Frames(1);
  EXPECT_FALSE(root);
  // One line per entry: the first touch and the return.
  EXPECT_EQ(world().log().Count("DIRT"), 2u);
  EXPECT_EQ(levels->Xp(), 10);
}

TEST_F(BroomTool, HoldingWithNothingTouchedOnlyPlaysTheSweep) {
  // Lies at x 10 while the rig stays at the origin, so it is out of reach until Touch.
  e::GameObject& decal = Decal(1);
  Equip();
  Hold();
  Frames(30);
  EXPECT_TRUE(broom->brooming);
  EXPECT_TRUE(Cleaning());
  EXPECT_TRUE(Shown(broom->Particles));
  EXPECT_EQ(SpriteOf(decal).color().a, 1.f);
  EXPECT_NEAR(meter->fillAmount(), kMeterStart, kEps);
  EXPECT_EQ(levels->Xp(), 0);

  Release();
  EXPECT_FALSE(broom->brooming);
  EXPECT_FALSE(Cleaning());
  EXPECT_FALSE(Shown(broom->Particles));

  // Standing on the decal without holding the button does not sweep it.
  Touch(1);
  Frames(30);
  // Contact is recorded even while the button is up; only the fading waits for the press.
  EXPECT_TRUE(broom->dirtTemp);
  EXPECT_EQ(SpriteOf(decal).color().a, 1.f);
}

TEST_F(BroomTool, TouchingASecondDecalReplacesTheFirstEvenAfterLeavingTheFirst) {
  // Unit boxes 1 m apart: the broom touches only the first at dx 0, both at
  // dx 0.5, only the second at dx 1.
  e::GameObject& first = Decal(1);
  // The first box spans x 9.5 to 10.5 and this one 10.5 to 11.5. At dx 0.5 the broom reaches from
  // 10.2 to 10.8 and so overlaps both.
  e::GameObject& second = Decal(1, 1.f, 1.f);
  Equip();
  Hold();
  Touch(1, 0.f);
  Frames(10);
  Touch(1, 0.5f);
  Frames(10);
  // The first is still under the broom but has stopped at 0.9, because the latest decal entered
  // takes over the sweeping.
  EXPECT_NEAR(SpriteOf(first).color().a, 0.9f, kEps);
  EXPECT_NEAR(SpriteOf(second).color().a, 0.9f, kEps);

  Touch(1, 1.f);
  Frames(10);
  EXPECT_NEAR(SpriteOf(first).color().a, 0.9f, kEps) << "the first is no longer swept";
  EXPECT_NEAR(SpriteOf(second).color().a, 0.8f, kEps) << "leaving the first does not drop the second";
}

TEST_F(BroomTool, DecalsStillUnderTheBroomAreSweptOneAfterAnother) {
  // Two decals on the same spot: when the one being swept goes, the broom's
  // trigger restarts and the other reports entry in the next frame.
  e::Ref<e::GameObject> a = &Decal(1);
  e::Ref<e::GameObject> b = &Decal(1);
  Equip();
  Hold();
  Touch(1);
  Frames(100);
  // Comparing the two as booleans passes only when one is gone and the other is not, without
  // fixing which goes first.
  EXPECT_NE(static_cast<bool>(a), static_cast<bool>(b)) << "exactly one gone";
  // The second decal is due exactly 100 frames after the first went, so the restarted trigger may
  // not cost an extra frame.
  Frames(99);
  EXPECT_TRUE(a || b);
  Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(levels->Xp(), 20);
  EXPECT_NEAR(meter->fillAmount(), kMeterStart - 0.1f, kEps);
}

TEST_F(BroomTool, PuttingTheBroomAwayWhileTheButtonIsHeldStopsSweeping) {
  // A button hidden while held never sends its release.
  e::GameObject& decal = Decal(1);
  Equip();
  Hold();
  Touch(1);
  Frames(10);
  belt->SelectTool(0);
  EXPECT_FALSE(broom->brooming);
  EXPECT_FALSE(Cleaning());
  EXPECT_FALSE(Shown(broom->Particles));
  // Twice what a full decal needs, so any sweeping left on would have removed it.
  Frames(200);
  EXPECT_NEAR(SpriteOf(decal).color().a, 0.9f, kEps);

  // Equipped again, the broom waits for a new press.
  Equip();
  Frames(10);
  EXPECT_NEAR(SpriteOf(decal).color().a, 0.9f, kEps);
  Hold();
  // The rig has not moved since the first touch, so the decal is picked up again without walking
  // off and back.
  Frames(10);
  EXPECT_NEAR(SpriteOf(decal).color().a, 0.8f, kEps);
}

TEST_F(SprayTool, EquipShowsTheCanItsButtonAndTheCrosshairAndFillsTheHands) {
  Equip();
  EXPECT_TRUE(Shown(spray->Spray));
  EXPECT_TRUE(Shown(ui->SprayButton));
  EXPECT_TRUE(Shown(ui->Animated_CrossHair));
  EXPECT_TRUE(hands->HoldingSomthing);

  spray->UnEquipSpray();
  EXPECT_FALSE(Shown(spray->Spray));
  EXPECT_FALSE(Shown(ui->SprayButton));
  EXPECT_FALSE(Shown(ui->Animated_CrossHair));
  EXPECT_FALSE(hands->HoldingSomthing);
}

TEST_F(SprayTool, ASmellGoesAfterAsManyFramesAsItsParticleLimit) {
  // The limit falls by one per frame; 1 is the edge case where the first frame already ends the
  // smell.
  const int limits[] = {1, 7, 60, 250};
  int place = 1;
  Equip();
  Hold();
  for (int limit : limits) {
    e::GameObject& smell = Smell(place, limit);
    e::Ref<e::GameObject> root = &smell;
    e::ParticleSystem& emitter = EmitterOf(smell);
    // Clears the lines of the previous smell so that the counts below belong to this one alone.
    world().log().ClearCaptured();
    Touch(place);
    Frames(limit - 1);
    ASSERT_TRUE(root) << "limit " << limit << " gone early";
    EXPECT_EQ(emitter.maxParticles(), 1);
    Frames(1);
    EXPECT_FALSE(root) << "limit " << limit << " still there";
    EXPECT_EQ(world().log().CountLevel("Smell", e::LogLevel::Info), 1u);
    // One line per frame with the limit just written: a limit of 7 logs from 6 down to 0, seven
    // lines in all.
    EXPECT_EQ(world().log().CountContaining("smell :"), static_cast<std::size_t>(limit));
    EXPECT_EQ(world().log().CountLevel("smell :" + std::to_string(limit - 1), e::LogLevel::Info), 1u);
    EXPECT_EQ(world().log().Count("smell :0"), 1u);
    ++place;
  }
  EXPECT_EQ(levels->Xp(), 10 * static_cast<int>(std::size(limits)));
  EXPECT_EQ(Points(), std::size(limits));
  // Four smells at 0.05 take the meter from 0.5 to 0.3.
  EXPECT_NEAR(meter->fillAmount(), kMeterStart - 0.05f * std::size(limits), kEps);
}

TEST_F(SprayTool, HoldingWithNothingTouchedOnlyPlaysTheParticlesAndTheSound) {
  e::GameObject& smell = Smell(1, 40);
  Equip();
  Hold();
  Frames(30);
  EXPECT_TRUE(spray->spraying);
  EXPECT_TRUE(Shown(spray->Particles));
  EXPECT_TRUE(spraySound->isPlaying());
  EXPECT_EQ(EmitterOf(smell).maxParticles(), 40);
  EXPECT_EQ(levels->Xp(), 0);

  Release();
  EXPECT_FALSE(spray->spraying);
  EXPECT_FALSE(Shown(spray->Particles));
  EXPECT_FALSE(spraySound->isPlaying());
}

TEST_F(SprayTool, AHalfSprayedSmellKeepsItsLimitAndResumesFromIt) {
  e::GameObject& smell = Smell(1, 40);
  e::Ref<e::GameObject> root = &smell;
  Equip();
  Hold();
  Touch(1);
  Frames(15);
  Away();
  Frames(20);
  // Fifteen frames took 40 down to 25, and the 20 frames spent away took nothing. The return
  // therefore needs 24 frames and one more.
  EXPECT_EQ(EmitterOf(smell).maxParticles(), 25);
  Touch(1);
  Frames(24);
  EXPECT_TRUE(root);
  Frames(1);
  EXPECT_FALSE(root);
}

TEST_F(SprayTool, TouchingASecondSmellReplacesTheFirstEvenAfterLeavingTheFirst) {
  // Spheres of 0.5 m, 0.9 m apart: the spray (0.3 m) touches only the first
  // at dx 0, both at dx 0.45, only the second at dx 0.9.
  e::GameObject& first = Smell(1, 50);
  // The spheres span x 9.5 to 10.5 and 10.4 to 11.4. At dx 0.45 the spray reaches from 10.15 to
  // 10.75 and so touches both.
  e::GameObject& second = Smell(1, 50, 0.9f);
  Equip();
  Hold();
  Touch(1, 0.f);
  Frames(10);
  Touch(1, 0.45f);
  Frames(10);
  EXPECT_EQ(EmitterOf(first).maxParticles(), 40);
  EXPECT_EQ(EmitterOf(second).maxParticles(), 40);

  Touch(1, 0.9f);
  Frames(10);
  EXPECT_EQ(EmitterOf(first).maxParticles(), 40);
  // Walking off the first smell must not clear the second as the current one, so it loses ten
  // more.
  EXPECT_EQ(EmitterOf(second).maxParticles(), 30);
}

TEST_F(SprayTool, PuttingTheSprayAwayWhileTheButtonIsHeldStopsSprayingAndItsSound) {
  e::GameObject& smell = Smell(1, 50);
  Equip();
  Hold();
  Touch(1);
  Frames(10);
  // Switches straight to another tool, which must stop the spray just as emptying the hands would.
  belt->SelectTool(1);
  EXPECT_FALSE(spray->spraying);
  EXPECT_FALSE(spraySound->isPlaying());
  EXPECT_FALSE(Shown(spray->Particles));
  // The smell had 40 left, so 60 more frames of spraying would have finished it.
  Frames(60);
  EXPECT_EQ(EmitterOf(smell).maxParticles(), 40);
}

TEST_F(SprayTool, SweepingAndSprayingFramesAllocateNothing) {
  // Both tools at work on one spot; the log writes its lines nowhere.
  e::GameObject& decal = Decal(1);
  // Large enough to outlast the 35 frames run here; removing a smell is not what is being
  // measured.
  e::GameObject& smell = Smell(1, 500);
  belt->SelectTool(1);
  ASSERT_TRUE(ui->BroomButton->PointerDown());
  // Started on the handler itself, since the spray's button is hidden while the broom is equipped.
  spray->startSpraying();
  Touch(1);
  // Lets the entry into both triggers and its log lines happen before the counting starts.
  Frames(5);
  // Captured lines would be stored and could count as allocations of the frames.
  world().log().Capture(false);
  std::size_t allocations = 0;
  {
    testing_support::AllocationCounter counter;
    Frames(30);
    // Read while the counter is still alive, and before the test's own checks can add anything.
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0u);
  // The 5 frames before the counter and the 30 under it make 35: the opacity falls from 1 to 0.65
  // and the limit from 500 to 465, so both tools really were working.
  EXPECT_NEAR(SpriteOf(decal).color().a, 0.65f, kEps);
  EXPECT_EQ(EmitterOf(smell).maxParticles(), 465);
}

}  // namespace tools_test
