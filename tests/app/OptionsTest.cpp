/*
 * Checks how command-line arguments become options, one ParseOptions call at a time with nothing
 * shared between tests. A result carries both the options and an error text, and an empty error
 * means the arguments were accepted. The accepting tests therefore look at the error before the
 * fields, while the refusing test looks only at the error. The last test checks the usage text
 * against a list of flags.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using app::ParseOptions;

// No arguments is valid input, not an error: three days, seed 1, the bot on and no data folder
// chosen.
TEST(Options, DefaultsWithoutArguments) {
  auto r = ParseOptions({});
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(r.options.days, 3);
  EXPECT_EQ(r.options.seed, 1u);
  EXPECT_TRUE(r.options.bot);
  EXPECT_FALSE(r.options.dataDir);
}

TEST(Options, ReadsEveryFlagInBothSpellings) {
  // A value may be the next argument, as in --days 10, or follow an equals sign, as in --seed=42.
  auto r = ParseOptions(
      {"--headless", "--days", "10", "--seed=42", "--data-dir", "/tmp/x", "--fresh", "--no-bot"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.days, 10);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_TRUE(r.options.fresh);
  EXPECT_FALSE(r.options.bot);
}

TEST(Options, ReadsTheWindowsFlags) {
  auto r = ParseOptions({"--window", "--size", "1920x1080", "--mute", "--bot", "--frames=300", "--screenshot",
                         "yard.png", "--dump-ui", "ui.json"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.options.window);
  // One --size value fills two fields: 1920x1080 is split at the x into width 1920 and height
  // 1080.
  EXPECT_EQ(r.options.width, 1920);
  EXPECT_EQ(r.options.height, 1080);
  EXPECT_TRUE(r.options.mute);
  // --bot sets watch, a separate field from the bot that --no-bot clears.
  EXPECT_TRUE(r.options.watch);
  EXPECT_EQ(r.options.frames, 300);
  EXPECT_EQ(r.options.screenshot, "yard.png");
  EXPECT_EQ(r.options.dumpUi, "ui.json");
  const auto d = ParseOptions({});
  EXPECT_EQ(d.options.width, 1280);
  EXPECT_EQ(d.options.height, 720);
  EXPECT_FALSE(d.options.watch) << "in the window a person plays unless --bot";
}

TEST(Options, ReadsThePackagesServiceFlags) {
  auto r = ParseOptions({"--sandbox", "slow.json", "--offline", "--remote-config=remote.json"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.sandbox, "slow.json");
  EXPECT_TRUE(r.options.offline);
  EXPECT_EQ(r.options.remoteConfig, "remote.json");
  EXPECT_FALSE(ParseOptions({}).options.offline);
}

TEST(Options, RefusesBadInputWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    // Only a part of the message is matched, so the wording around it may change freely.
    const char* fragment;
  };
  // Numbers must be whole and in range: 3x is refused rather than read as 3, and 99999999999, too
  // big for a 32-bit int, gets the same range message as 0. A missing value and an empty one
  // differ: --days alone needs a value, while an empty --data-dir has one and is told it needs a
  // folder. A switch such as --fresh refuses any value.
  for (const Case& c : std::vector<Case>{{{"--dayz", "3"}, "unknown option '--dayz'"},
                                         {{"--days"}, "--days needs a value"},
                                         {{"--days", "0"}, "from 1 to 100000"},
                                         {{"--days", "3x"}, "not '3x'"},
                                         {{"--days", "99999999999"}, "from 1 to 100000"},
                                         {{"--seed", "-1"}, "--seed needs"},
                                         {{"--fresh=yes"}, "takes no value"},
                                         {{"--data-dir", ""}, "needs a folder"},
                                         {{"play"}, "unknown option 'play'"},
                                         {{"--size", "1280"}, "like 1280x720"},
                                         {{"--size", "1280x"}, "not '1280x'"},
                                         {{"--size", "x720"}, "not 'x720'"},
                                         {{"--size", "99999x720"}, "to 7680x4320"},
                                         {{"--frames", "-3"}, "--frames needs"},
                                         {{"--screenshot", ""}, "needs a file name"},
                                         {{"--dump-ui="}, "needs a file name"},
                                         {{"--sandbox", ""}, "--sandbox needs a profile file"},
                                         {{"--remote-config"}, "--remote-config needs a value"},
                                         {{"--offline=1"}, "takes no value"}}) {
    auto r = ParseOptions(c.args);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << "got: " << r.error;
  }
}

TEST(Options, UsageListsEveryFlag) {
  const std::string u = app::Usage("junkyard");
  // This list is kept by hand, so a new flag is checked here only once it is added.
  for (const char* f : {"--help", "--headless", "--days", "--seed", "--data-dir", "--fresh", "--no-bot",
                        "--verbose", "--sandbox", "--offline", "--remote-config", "--window", "--size",
                        "--mute", "--bot", "--frames", "--screenshot", "--dump-ui"})
    EXPECT_NE(u.find(f), std::string::npos) << f;
}
