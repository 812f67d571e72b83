// An ordinary week of the busy store running alone: the menu's Play is
// pressed and then nobody touches the game, as the headless game with no
// scripted player plays it. Seven days open and close; the store's
// invariants (StoreInvariants.h) hold on every frame, every closing sends
// everyone home in time, and the members' fees are all the money there is.
//
// The yard is the shipped one with a shorter day (CycleDuration 120 s
// instead of 360 s, opening hours unchanged: 45 s open, long enough for a
// member's whole visit, and late arrivals are sent home mid-visit), so the
// week plays in a fraction of the frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "app/RunFixture.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/UI.h"
#include "scenario/StoreInvariants.h"
#include "scenes/SceneFixture.h"
#include "store/Recycling_Manager.h"
#include "ui/MainMenu.h"

namespace {

constexpr int kDays = 7;
constexpr double kDaySeconds = 120;  // game seconds per in-game day here
// A guard only: the week takes 7 days of frames (the first day starts at
// the opening hour, 9:00), and this is a day more.
constexpr long kMaxFrames = static_cast<long>((kDays + 1) * kDaySeconds * 60);

}  // namespace

class StoreWeek : public scenes_test::SceneTest {
 protected:
  void SetUp() override {
    yard_.emplace(assets_.path(), nlohmann::json{{"clock", {{"CycleDuration", kDaySeconds}}}});
    SceneTest::SetUp();
  }

  scenes_test::TempDir assets_;
  std::optional<app_test::YardOverride> yard_;
};

TEST_F(StoreWeek, SevenDaysAloneKeepEveryInvariant) {
  for (const auto& [key, value] : app_test::kBusyStore) {
    if (const int* i = std::get_if<int>(&value))
      world().prefs().SetInt(key, *i);
    else
      world().prefs().SetFloat(key, std::get<float>(value));
  }
  const float startCash = 0;
  world().prefs().SetFloat("GymCash", startCash);
  ASSERT_TRUE(world().scenes().LoadImmediately("MainMenu"));
  scenario_test::StoreInvariants invariants(world());
  Frames(1);
  auto* menu = world().FindObjectOfType<game::MainMenu>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->PlayBtn->Click());

  long frame = 0;
  for (; frame < kMaxFrames && world().prefs().GetInt("Day", 1) <= kDays; ++frame) {
    Frames(1);
    if (std::string breach = invariants.Check(); !breach.empty()) {
      ADD_FAILURE() << breach;
      break;
    }
  }
  const scenario_test::StoreInvariants::Stats& seen = invariants.stats();
  EXPECT_EQ(world().prefs().GetInt("Day", 1), kDays + 1) << "after " << frame << " frames";
  EXPECT_EQ(seen.attachments, 1);
  EXPECT_EQ(seen.closingsSeen, kDays);
  EXPECT_EQ(seen.closingsVerified, kDays) << "every closing sent everyone home in time";
  // The week saw trade: customers every day, stations in use, the changing
  // line filled, and money from the members' fees (nobody serves the counter,
  // so the fees are all of it).
  EXPECT_GE(seen.customersSeen, 10 * kDays);
  EXPECT_GT(seen.claimFrames, 0u);
  EXPECT_GT(seen.mostInChangingLine, 0u);
  EXPECT_GT(seen.cashChanges, static_cast<std::uint64_t>(kDays));
  EXPECT_GT(game::Recycling_Manager::Cash(), startCash);
}
