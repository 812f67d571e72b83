// A real window under an X server (Xvfb), driven by xdotool as a person
// would: click Play where the menu draws it, hold W, press Escape. The game
// then shows the yard, the player has walked, and the pause panel is open.
#include <cmath>

#include "app/RunFixture.h"
#include "scenes/TrellwickConfig.h"
#include "window/WindowFixture.h"

using namespace window_test;

TEST(WindowRealInput, ClickPlayHoldWAndEscapeUnderX) {
  for (const char* tool : {"xvfb-run", "xdotool", "Xvfb"})
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is missing (scripts/setup installs it)";
  testing_support::TempDir dir("window-x");
  // Where the menu draws Play in a 1280 x 720 window (once the splash is over).
  const fs::path menu = dir.path() / "menu.json";
  const Result first = Junkyard({"--window", "--no-bot", "--data-dir", (dir.path() / "menu").string(),
                                 "--size", "1280x720", "--frames", "240", "--dump-ui", menu.string()},
                                dir.path() / "menu.log");
  if (first.status != 0 && first.output.find("junkyard: no ") != std::string::npos)
    GTEST_SKIP() << "no offscreen window here: " << first.output;
  ASSERT_EQ(first.status, 0) << first.output;
  const nlohmann::json menuDump = ReadJson(menu);
  const nlohmann::json* play = Widget(menuDump, "PlayBtn");
  ASSERT_NE(play, nullptr) << "the menu has no Play button";
  const nlohmann::json& r = (*play)["visible"];
  const int x = static_cast<int>(r[0].get<double>() + r[2].get<double>() / 2);
  const int y = static_cast<int>(r[1].get<double>() + r[3].get<double>() / 2);

  // A game past its tutorial, so the first thing the yard asks for is play.
  const fs::path save = dir.path() / "save";
  app_test::WriteSave(save, {{"IsTutorial", 1}, {"Time", 10.f}});
  const fs::path end = dir.path() / "end.json", png = dir.path() / "end.png";
  const std::string game = std::string(kNoLeakCheck) + " SDL_VIDEODRIVER=x11 " + Quoted(JY_JUNKYARD_BIN) +
                           " --window --size 1280x720 --data-dir " + Quoted(save.string()) + " --dump-ui " +
                           Quoted(end.string()) + " --screenshot " + Quoted(png.string());
  // The waits give the splash, then the yard's load, time even on a slow
  // machine under the sanitizers.
  const std::string script =
      game +
      " & pid=$!; "
      "win=$(xdotool search --sync --name '^Junkyard$' | head -n1); "
      "sleep 4; xdotool windowfocus --sync $win; "
      "xdotool mousemove --window $win " +
      std::to_string(x) + " " + std::to_string(y) +
      " click 1; "
      "sleep 4; xdotool keydown w; sleep 1.5; xdotool keyup w; sleep 0.5; xdotool key Escape; sleep 1.5; "
      "kill -TERM $pid; wait $pid";
  const Result run = Shell("timeout 60 xvfb-run -a -s '-screen 0 1280x720x24' sh -c " + Quoted(script),
                           dir.path() / "x.log");
  ASSERT_EQ(run.status, 0) << run.output;

  const nlohmann::json dump = ReadJson(end);
  ASSERT_FALSE(dump.is_discarded()) << "no UI dump when the window closed: " << run.output;
  EXPECT_EQ(dump.value("scene", ""), "Trellwick") << "Play was not pressed";
  const nlohmann::json* pause = Widget(dump, "PausePanel");
  ASSERT_NE(pause, nullptr) << "Escape did not open the pause panel";
  EXPECT_GT((*pause)["alpha"].get<double>(), 0.5);
  const auto config = game::scenes::LoadTrellwickConfig(game::scenes::TrellwickConfigPath());
  ASSERT_TRUE(config.ok()) << config.error;
  const engine::Vec3 start = config.config->points.playerStart.position;
  const nlohmann::json& at = dump["camera"]["position"];
  const double walked = std::hypot(at[0].get<double>() - start.x, at[2].get<double>() - start.z);
  EXPECT_GT(walked, 1.0) << "holding W did not walk the player";
  EXPECT_TRUE(ReadPng(png)) << "no screenshot of the last frame";
}
