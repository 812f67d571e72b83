/*
 * Checks the texts that money amounts, machine types and subscription types are shown as, and that
 * a machine's name reads back as its type. Amounts run through one table giving both the fixed and
 * the general form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Format.h"
#include "core/Types.h"

using namespace game;

struct MoneyCase {
  float value;
  const char* fixed;
  const char* general;
};

class MoneyFormat : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyFormat, FixedAndGeneral) {
  EXPECT_EQ(FixedMoney(GetParam().value), GetParam().fixed);
  EXPECT_EQ(General(GetParam().value), GetParam().general);
}

// The fixed form pads to two whole digits and rounds to cents: 12.125, exact in binary, goes up to
// 12.13. A value that rounds to zero loses its sign, so -0.004 gives 00.00, while the general form
// keeps it.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyFormat,
    ::testing::Values(MoneyCase{5.f, "05.00", "5"}, MoneyCase{123.5f, "123.50", "123.5"},
                      MoneyCase{-5.f, "-05.00", "-5"}, MoneyCase{0.f, "00.00", "0"},
                      MoneyCase{50.f, "50.00", "50"}, MoneyCase{12.5f, "12.50", "12.5"},
                      MoneyCase{162.5f, "162.50", "162.5"}, MoneyCase{87.5f, "87.50", "87.5"},
                      MoneyCase{12.125f, "12.13", "12.125"}, MoneyCase{9.999f, "10.00", "9.999"},
                      MoneyCase{-0.004f, "00.00", "-0.004"}, MoneyCase{0.1f, "00.10", "0.1"},
                      MoneyCase{10000000.f, "10000000.00", "10000000"}, MoneyCase{4.99f, "04.99", "4.99"}));

TEST(MoneyFormat, NonFiniteValuesHaveAText) {
  EXPECT_EQ(FixedMoney(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(General(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(General(std::numeric_limits<float>::infinity()) + "$", Dollars(INFINITY));
}

// A number without a name prints as itself, and a negative one as a question mark. An unknown name
// reads back as no type.
TEST(MachineTypes, NamesMatchTheirNumbersAndReadBack) {
  EXPECT_EQ(Name(MachineType::MetalMachine), "MetalMachine");
  EXPECT_EQ(Name(MachineType::PaperMechine), "PaperMechine");
  EXPECT_EQ(Name(static_cast<MachineType>(3)), "ChangeRoom");
  EXPECT_EQ(Name(static_cast<MachineType>(11)), "11");
  EXPECT_EQ(Name(static_cast<MachineType>(700)), "700");
  EXPECT_EQ(Name(static_cast<MachineType>(-1)), "?");
  for (int i = 0; i < kMachineTypeCount; ++i) {
    auto t = static_cast<MachineType>(i);
    EXPECT_EQ(MachineTypeFromName(Name(t)), t);
  }
  EXPECT_FALSE(MachineTypeFromName("Toaster"));
  EXPECT_FALSE(IsWorkingMachine(MachineType::Rack));
  EXPECT_TRUE(IsWorkingMachine(MachineType::Treadmill));
  EXPECT_EQ(Name(SubscriptionType::Plastic), "Plastic");
}
