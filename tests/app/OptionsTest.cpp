#include <gtest/gtest.h>

#include "app/Options.h"

using app::ParseOptions;

TEST(Options, DefaultsWithoutArguments) {
  auto r = ParseOptions({});
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(r.options.days, 3);
  EXPECT_EQ(r.options.seed, 1u);
  EXPECT_TRUE(r.options.bot);
  EXPECT_FALSE(r.options.dataDir);
}

TEST(Options, ReadsEveryFlagInBothSpellings) {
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
    const char* fragment;
  };
  for (const Case& c : std::vector<Case>{{{"--dayz", "3"}, "unknown option '--dayz'"},
                                         {{"--days"}, "--days needs a value"},
                                         {{"--days", "0"}, "from 1 to 100000"},
                                         {{"--days", "3x"}, "not '3x'"},
                                         {{"--days", "99999999999"}, "from 1 to 100000"},
                                         {{"--seed", "-1"}, "--seed needs"},
                                         {{"--fresh=yes"}, "takes no value"},
                                         {{"--data-dir", ""}, "needs a folder"},
                                         {{"play"}, "unknown option 'play'"},
                                         {{"--sandbox", ""}, "--sandbox needs a profile file"},
                                         {{"--remote-config"}, "--remote-config needs a value"},
                                         {{"--offline=1"}, "takes no value"}}) {
    auto r = ParseOptions(c.args);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << "got: " << r.error;
  }
}

TEST(Options, UsageListsEveryFlag) {
  const std::string u = app::Usage("junkyard");
  for (const char* f : {"--help", "--headless", "--days", "--seed", "--data-dir", "--fresh", "--no-bot",
                        "--verbose", "--sandbox", "--offline", "--remote-config"})
    EXPECT_NE(u.find(f), std::string::npos) << f;
}
