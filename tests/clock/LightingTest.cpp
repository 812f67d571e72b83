/*
 * Checks how the clock turns a day fraction p (0 at midnight, 0.5 at noon) into sun, moon, sky,
 * ambient and fog values. Most tests build a scene with ClockTest, set intervals or switches on
 * the clock, call UpdateLighting or UpdateMoonLighting with a chosen p, then read the results from
 * the lights, the sky material and the global render state. Calling these directly keeps p exact
 * and independent of frame time; two tests also step frames, so that p comes from the saved hour.
 * The fixture's linear gradients let the expected colours be worked out from p.
 */
#include <gtest/gtest.h>

#include <limits>

#include "clock/ClockFixture.h"
#include "engine/math/Math.h"

using clock_test::ClockTest;
using clock_test::kSkyParam;
using engine::Color;
using engine::Vec2;
using engine::Vec3;
using game::TimeManager;

namespace {

// Blended channels are floats, so they are compared within a tolerance. The alpha is checked too,
// since gradient keys can differ in it.
void ExpectColor(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// The tolerance is wider than for colours because directions come out of rotations, where an exact
// 0 or 1 picks up rounding.
void ExpectDirection(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Intervals that leave room for a night and a midday phase.
constexpr Vec2 kMorning{0.25f, 0.45f};
// Together with kMorning this leaves midday from 0.45 to 0.55, and night before 0.25 and after
// 0.8. Intervals that meet at 0.5 and span 0 to 1 leave neither gap.
constexpr Vec2 kAfternoon{0.55f, 0.8f};

}  // namespace

class Lighting : public ClockTest {};

// The gradient is a plain value that needs no world, hence TEST without the fixture.
TEST(LightingGradient, BlendsBetweenKeysAndClampsOutside) {
  game::Gradient g;
  EXPECT_EQ(g.Evaluate(0.5f), Color::White()) << "no keys";
  g.keys = {{0.25f, Color(0, 0, 0, 1)}, {0.5f, Color(1, 0.5f, 0, 1)}, {1.f, Color(0, 0, 1, 0)}};
  ExpectColor(g.Evaluate(-1.f), Color(0, 0, 0, 1));
  ExpectColor(g.Evaluate(0.f), Color(0, 0, 0, 1));
  // 0.375 is half way from the key at 0.25 to the one at 0.5, so each channel is the mean of the
  // two: red 0.5, green 0.25.
  ExpectColor(g.Evaluate(0.375f), Color(0.5f, 0.25f, 0, 1));
  ExpectColor(g.Evaluate(0.5f), Color(1, 0.5f, 0, 1));
  // Half way between the last two keys; alpha blends like the other channels, from 1 to 0.
  ExpectColor(g.Evaluate(0.75f), Color(0.5f, 0.25f, 0.5f, 0.5f));
  ExpectColor(g.Evaluate(1.f), Color(0, 0, 1, 0));
  ExpectColor(g.Evaluate(2.f), Color(0, 0, 1, 0));
  // NaN compares false with everything, and the expected result is the first key's colour.
  ExpectColor(g.Evaluate(std::numeric_limits<float>::quiet_NaN()), Color(0, 0, 0, 1));
  g.keys = {{0.5f, Color::Red()}};
  EXPECT_EQ(g.Evaluate(0.f), Color::Red());
  EXPECT_EQ(g.Evaluate(1.f), Color::Red());
}

// Within an interval the values are linear in p. For p = 0.75 in an afternoon from 0.5 to 1 the
// fraction is 0.5: intensity falls from 1.4 towards 0.2 and gives 0.8, the sky amount rises to
// 0.5, and the shadow is 0.8 * 0.5 = 0.4.
TEST_F(Lighting, SunIntensitySkyAndShadowFollowThePhaseOfTheDay) {
  struct Row {
    const char* phase;
    Vec2 morning, afternoon;
    float p;
    float intensity, sky, shadow;
  };
  const Vec2 m0{0.f, 0.5f};
  const Vec2 a0{0.5f, 1.f};
  // lightIntensity (0.2, 1.4), shadowStrength 0.8.
  const Row rows[] = {
      {"noon ends the morning", m0, a0, 0.5f, 1.4f, 0.f, 0.8f},
      {"afternoon half way", m0, a0, 0.75f, 0.8f, 0.5f, 0.4f},
      {"morning at m.x", m0, a0, 0.f, 0.2f, 1.f, 0.f},
      {"afternoon at a.y", m0, a0, 1.f, 0.2f, 1.f, 0.8f},
      {"morning half way", m0, a0, 0.25f, 0.8f, 0.5f, 0.4f},
      {"night before dawn", kMorning, kAfternoon, 0.1f, 0.2f, 1.f, 0.f},
      {"night after dusk", kMorning, kAfternoon, 0.9f, 0.2f, 1.f, 0.f},
      {"midday", kMorning, kAfternoon, 0.5f, 1.4f, 0.f, 0.8f},
      // Overlapping intervals: morning is tested first and wins.
      {"overlap",
       {0.f, 0.6f},
       {0.4f, 1.f},
       0.5f,
       0.2f + 1.2f * 0.5f / 0.6f,
       1.f - 0.5f / 0.6f,
       0.8f * 0.5f / 0.6f},
  };
  Build([](TimeManager& c) {
    c.lightIntensity = {0.2f, 1.4f};
    c.shadowStrength = 0.8f;
  });
  for (const Row& r : rows) {
    SCOPED_TRACE(r.phase);
    // The intervals change after Build, so UpdateLighting has to read them on each call; a cached
    // copy would fail the later rows.
    clock->morningInterval = r.morning;
    clock->afterNoonInterval = r.afternoon;
    clock->UpdateLighting(r.p);
    EXPECT_NEAR(clock->intensity, r.intensity, 1e-5f);
    EXPECT_NEAR(clock->skyboxParam, r.sky, 1e-5f);
    EXPECT_NEAR(clock->_shadowStrength, r.shadow, 1e-5f);
    EXPECT_NEAR(sun->intensity(), r.intensity, 1e-5f);
    EXPECT_NEAR(sun->shadowStrength(), r.shadow, 1e-5f);
    EXPECT_NEAR(sky->GetFloat(kSkyParam, -1.f), r.sky, 1e-5f);
  }
}

TEST_F(Lighting, DayFractionNoPhaseCoversKeepsLastValues) {
  // With real numbers some phase always applies, whatever the intervals;
  // only a NaN fraction falls through every test.
  Build();
  // Leaves known values behind: half way through the afternoon, intensity and sky are 0.5 and the
  // shadow is half of the 0.5 strength, 0.25. The NaN call must keep all of them.
  clock->UpdateLighting(0.75f);
  clock->UpdateLighting(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(clock->intensity, 0.5f);
  EXPECT_FLOAT_EQ(clock->skyboxParam, 0.5f);
  EXPECT_FLOAT_EQ(clock->_shadowStrength, 0.25f);
  EXPECT_FLOAT_EQ(sun->intensity(), 0.5f);
  EXPECT_FLOAT_EQ(sun->shadowStrength(), 0.25f);
  EXPECT_FLOAT_EQ(sky->GetFloat(kSkyParam), 0.5f);
}

TEST_F(Lighting, SwitchesKeepTheSkyAndShadowsAlone) {
  Build([](TimeManager& c) {
    c.IsSkyBoxOn = false;
    c.IsShadowChangeOn = false;
    c.morningInterval = kMorning;
    c.afterNoonInterval = kAfternoon;
  });
  sun->shadowStrength(0.9f);
  // A marker the phases below would not produce: with the sky switch on, p = 0.35 would give 0.5
  // and p = 0.7 would give (0.7 - 0.55) / 0.25 = 0.6.
  clock->skyboxParam = 0.3f;
  clock->UpdateLighting(0.35f);  // morning: the sky amount is left as it was
  EXPECT_FLOAT_EQ(clock->skyboxParam, 0.3f);
  clock->UpdateLighting(0.7f);  // afternoon: likewise
  EXPECT_FLOAT_EQ(clock->skyboxParam, 0.3f);
  clock->UpdateLighting(0.1f);  // night sets it all the same
  EXPECT_FLOAT_EQ(clock->skyboxParam, 1.f);
  clock->UpdateLighting(0.5f);  // and midday
  EXPECT_FLOAT_EQ(clock->skyboxParam, 0.f);
  // The clock's own field still takes the midday strength; the switch only stops it from reaching
  // the sun, which keeps its 0.9 below.
  EXPECT_FLOAT_EQ(clock->_shadowStrength, 0.5f);
  EXPECT_EQ(sky->floatCount(), 0u) << "the material was never written";
  EXPECT_FLOAT_EQ(sun->shadowStrength(), 0.9f);
  EXPECT_FLOAT_EQ(sun->intensity(), 1.f);
}

// At p = 0.25 each channel is p or 1 - p: grey 0.25, fog green 0.75, sun red 0.75 and blue 0.25.
TEST_F(Lighting, AmbientFogAndSunColourComeFromThePreset) {
  Build();
  clock->UpdateLighting(0.25f);
  ExpectColor(engine::render().ambientLight(), Color(0.25f, 0.25f, 0.25f));
  ExpectColor(engine::render().fogColor(), Color(0, 0.75f, 0));
  ExpectColor(sun->color(), Color(0.75f, 0, 0.25f));
}

TEST_F(Lighting, SunTurnsAboutItsAxisWithTheDay) {
  struct Row {
    game::RotationAxis axis;
    float p;
    Vec3 forward;  // where the sun shines
  };
  const Row rows[] = {
      {game::RotationAxis::X, 0.25f, {0, 0, 1}},   // 6:00, x angle 0: along the horizon
      {game::RotationAxis::X, 0.5f, {0, -1, 0}},   // noon, x angle 90: straight down
      {game::RotationAxis::X, 0.75f, {0, 0, -1}},  // 18:00, x angle 180
      {game::RotationAxis::X, 0.f, {0, 1, 0}},     // midnight, -90: from below
      {game::RotationAxis::Y, 0.5f, {1, 0, 0}},    // y angle 90
  };
  Build();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.p);
    // UpdateLighting carries parts of the current local rotation over, so each row starts from
    // identity or it would inherit the previous row's turn.
    sun->transform().localRotation(engine::math::Identity());
    clock->rotationAxis = r.axis;
    clock->UpdateLighting(r.p);
    ExpectDirection(sun->transform().forward(), r.forward);
    const float angle = r.p * 360.f - 90.f;
    const engine::Quat expected =
        r.axis == game::RotationAxis::X ? engine::math::Euler(angle, 0, 0) : engine::math::Euler(0, angle, 0);
    // The forward vector alone does not show a roll about itself, so the whole rotation is
    // compared as well.
    EXPECT_LT(engine::math::Angle(sun->transform().rotation(), expected), 0.01f);
  }
}

TEST_F(Lighting, SunKeepsItsOtherAnglesAsTheLocalQuaternionsComponents) {
  Build();
  auto& parent = world().CreateObject("Sky rig");
  // The turned parent tells world from local: an angle set locally would end up 30 degrees away
  // from the expected one.
  parent.transform().eulerAngles({0, 30, 0});
  sun->transform().SetParent(&parent.transform());
  sun->transform().localRotation(engine::math::Euler(0, 90, 0));
  // Read before the update, which overwrites the rotation. q.y is about 0.707 and q.z is 0, so the
  // expected world angles are (90, 0.707, 0).
  const engine::Quat q = sun->transform().localRotation();  // y = sin 45 degrees
  clock->UpdateLighting(0.5f);
  // The world rotation is set; its y and z are the local quaternion's y and z, taken as degrees.
  EXPECT_LT(engine::math::Angle(sun->transform().rotation(), engine::math::Euler(90, q.y, q.z)), 0.01f);
}

// The moon's intensity runs against the sun's: 0.9 at night, 0.1 at midday. Its shadow goes from
// 0.6 to 1 over the morning, so half way is 0.8, and from 0 to 0.6 over the afternoon, so half way
// is 0.3.
TEST_F(Lighting, MoonFadesAgainstTheSun) {
  struct Row {
    const char* phase;
    Vec2 morning, afternoon;
    float p;
    float intensity, shadow;
  };
  const Vec2 m0{0.f, 0.5f};
  const Vec2 a0{0.5f, 1.f};
  // MoonIntensity (0.1, 0.9): day, night; MoonShadowStrength 0.6.
  const Row rows[] = {
      {"night", kMorning, kAfternoon, 0.1f, 0.9f, 0.6f}, {"morning half way", m0, a0, 0.25f, 0.5f, 0.8f},
      {"morning at m.x", m0, a0, 0.f, 0.9f, 0.6f},       {"noon ends the morning", m0, a0, 0.5f, 0.1f, 1.f},
      {"midday", kMorning, kAfternoon, 0.5f, 0.1f, 0.f}, {"afternoon half way", m0, a0, 0.75f, 0.5f, 0.3f},
      {"afternoon at a.y", m0, a0, 1.f, 0.9f, 0.6f},
  };
  Build([](TimeManager& c) {
    c.MoonIntensity = {0.1f, 0.9f};
    c.MoonShadowStrength = 0.6f;
  });
  for (const Row& r : rows) {
    SCOPED_TRACE(r.phase);
    clock->morningInterval = r.morning;
    clock->afterNoonInterval = r.afternoon;
    clock->UpdateMoonLighting(r.p);
    EXPECT_NEAR(moon->intensity(), r.intensity, 1e-5f);
    EXPECT_NEAR(moon->shadowStrength(), r.shadow, 1e-5f);
  }
  // A NaN fraction matches no phase: the moon stays as it was.
  clock->UpdateMoonLighting(std::numeric_limits<float>::quiet_NaN());
  // These are the values of the table's last row, so a row added after it changes what is expected
  // here.
  EXPECT_NEAR(moon->intensity(), 0.9f, 1e-5f);
  EXPECT_NEAR(moon->shadowStrength(), 0.6f, 1e-5f);
}

TEST_F(Lighting, MoonTurnsOppositeTheSunOnlyWhenItsRotationIsOn) {
  Build();
  const engine::Quat start = engine::math::Euler(0, 0, 0);
  moon->transform().localRotation(start);
  clock->UpdateMoonLighting(0.25f);
  EXPECT_LT(engine::math::Angle(moon->transform().localRotation(), start), 0.01f);

  clock->IsMoonRotationOn = true;
  // The sun has to be turned to the same fraction first, since the moon's direction is compared
  // with the sun's.
  clock->UpdateLighting(0.25f);
  clock->UpdateMoonLighting(0.25f);
  ExpectDirection(moon->transform().forward(), -sun->transform().forward());
  ExpectDirection(moon->transform().forward(), {0, 0, -1});  // 180 degrees about x
}

TEST_F(Lighting, ClockDrivesLightingFromTheTimeOfDay) {
  // 18 of 24 hours gives p = 0.75. With the day cycle off the hour stays put, so the frames below
  // light the scene for exactly that fraction.
  SaveTime(18.f);
  Build([](TimeManager& c) {
    c.IsDayCycleOn = false;
    c.IsMoonActive = false;
    c.MoonIntensity = {0.1f, 0.9f};
  });
  // A marker value: an active moon would be set to 0.5 at this hour, half way between 0.1 and 0.9.
  moon->intensity(0.33f);
  Frames(1);
  EXPECT_FLOAT_EQ(sun->intensity(), 0.5f);  // p = 0.75
  EXPECT_FLOAT_EQ(sky->GetFloat(kSkyParam), 0.5f);
  ExpectColor(engine::render().ambientLight(), Color(0.75f, 0.75f, 0.75f));
  EXPECT_FLOAT_EQ(moon->intensity(), 0.33f) << "moon switched off";

  clock->IsMoonActive = true;
  Frames(1);
  EXPECT_FLOAT_EQ(moon->intensity(), 0.5f);
}

TEST_F(Lighting, MissingSunStillSetsAmbientAndFog) {
  Build([](TimeManager& c) { c.SunDirectionalLight = nullptr; });
  clock->UpdateLighting(0.5f);
  ExpectColor(engine::render().ambientLight(), Color(0.5f, 0.5f, 0.5f));
  ExpectColor(engine::render().fogColor(), Color(0, 0.5f, 0));
  // Without a sun the sky material is not written either, though ambient and fog are.
  EXPECT_EQ(sky->floatCount(), 0u);
  EXPECT_FLOAT_EQ(sun->intensity(), 1.f) << "the unwired light is untouched";
}

// Covers both ways to the moon code, through the frames and by a direct call, with every moon
// switch on but no light wired. The clock text and the ambient colour, 2 / 24 grey, show that the
// rest of the frame still ran.
TEST_F(Lighting, MissingMoonIsSkipped) {
  SaveTime(2.f);
  Build([](TimeManager& c) {
    c.IsDayCycleOn = false;
    c.IsMoonActive = true;
    c.IsMoonRotationOn = true;
    c.MoonDirectionalLight = nullptr;
  });
  Frames(3);
  clock->UpdateMoonLighting(0.1f);
  EXPECT_EQ(Shown(), "02:00 AM");
  EXPECT_FLOAT_EQ(moon->intensity(), 1.f);
  ExpectColor(engine::render().ambientLight(), Color(2.f / 24, 2.f / 24, 2.f / 24));
}

TEST_F(Lighting, ChangeSkyboxMakesTheMaterialTheScenesSky) {
  Build();
  auto night = std::make_shared<engine::Material>("Night sky");
  clock->change_skybox(night);
  // Shared pointers compare by address, so the sky must be this very material and not a copy.
  EXPECT_EQ(engine::render().skybox(), night);
}
