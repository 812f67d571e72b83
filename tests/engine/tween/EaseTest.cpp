/*
 * Checks each easing curve against a table of known values. Every row becomes its own test, which
 * evaluates the curve at its ends, at three inner points and outside its range, and compares its
 * name with the table's.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace {

// OutQuad at 0.25, for example, is 1 - 0.75 x 0.75 = 0.4375. Values may pass 1 on the way, as
// OutBack does with 1.0877 at 0.5.
struct EaseCase {
  engine::Ease ease;
  const char* name;
  float quarter, half, threeQuarters;  // values at t = 0.25, 0.5, 0.75
};

// Values worked out by hand from each curve's formula.
const EaseCase kCases[] = {
    {engine::Ease::Linear, "Linear", 0.25f, 0.5f, 0.75f},
    {engine::Ease::InQuad, "InQuad", 0.0625f, 0.25f, 0.5625f},
    {engine::Ease::OutQuad, "OutQuad", 0.4375f, 0.75f, 0.9375f},
    {engine::Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f, 0.875f},
    {engine::Ease::InCubic, "InCubic", 0.015625f, 0.125f, 0.421875f},
    {engine::Ease::OutCubic, "OutCubic", 0.578125f, 0.875f, 0.984375f},
    {engine::Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f, 0.9375f},
    {engine::Ease::InSine, "InSine", 0.0761205f, 0.2928932f, 0.6173166f},
    {engine::Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f, 0.9238795f},
    {engine::Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f, 0.8535534f},
    {engine::Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f, 1.0641366f},
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

}  // namespace

TEST_P(EaseCurve, StartsAtZeroEndsAtOneAndPassesItsKnownValues) {
  const EaseCase& c = GetParam();
  // The ends are compared exactly, while the inner points allow for the rounding of the table's
  // decimals.
  EXPECT_EQ(engine::EaseValue(c.ease, 0.f), 0.f);
  EXPECT_EQ(engine::EaseValue(c.ease, 1.f), 1.f);
  EXPECT_NEAR(engine::EaseValue(c.ease, 0.25f), c.quarter, 1e-5f);
  EXPECT_NEAR(engine::EaseValue(c.ease, 0.5f), c.half, 1e-5f);
  EXPECT_NEAR(engine::EaseValue(c.ease, 0.75f), c.threeQuarters, 1e-5f);
  // Outside [0, 1] the curve holds its end values.
  EXPECT_EQ(engine::EaseValue(c.ease, -0.5f), 0.f);
  EXPECT_EQ(engine::EaseValue(c.ease, 1.5f), 1.f);
  EXPECT_EQ(engine::EaseName(c.ease), c.name);
}

// The row's name becomes part of the test's name, so it must be unique and hold only characters
// that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Table, EaseCurve, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });
