// A disk that stops taking the save's writes while a person plays in the
// window: the game stops within a second or so of play with the headless
// runner's one line and status 1, rather than play on with nothing saved.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/ScriptedPlayer.h"
#include "app/Windowed.h"
#include "support/FaultyVfs.h"
#include "support/TempDir.h"
#include "window/Window.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The GL driver and SDL leave allocations behind in libraries they unload at
// exit, which the leak check reports without a name to tell them from ours
// (as the window fixture says; the game's own code is leak-checked by its
// suites): what the window's session allocates is not leak-checked here.
struct DriverLeaksIgnored {
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler disabled;
#endif
};

}  // namespace

TEST(WindowSave, AFailingWriteStopsTheGameWithTheHeadlessLine) {
  testing_support::TempDir dir("window-save");
  testing_support::FaultyVfs disk;
  [[maybe_unused]] const DriverLeaksIgnored driver;
  app::WindowRun run;
  run.session.dataDir = dir.path();
  run.session.player = app::ScriptedPlayerFactory(1);
  run.mute = true;
  run.width = 320;
  run.height = 180;
  run.frames = 100000;  // counted: a fixed step of 1/60 s
  std::ostringstream err;
  std::string why;
  int status = 0;
  std::unique_ptr<window::Session> session = window::Session::Open(run, err, &why, &status);
  if (!session && status == app::kNoWindow) GTEST_SKIP() << "no offscreen window: " << why;
  ASSERT_TRUE(session) << why << "\n" << err.str();

  for (int frame = 0; frame < 600; ++frame) ASSERT_TRUE(session->Frame()) << "frame " << frame << err.str();
  ASSERT_TRUE(err.str().empty()) << err.str();
  testing_support::FaultyVfs::failJournalWrites = true;
  int after = 0;
  while (after < 600 && session->Frame()) ++after;
  EXPECT_LT(after, 90) << "frames played on after the disk failed";
  EXPECT_GT(testing_support::FaultyVfs::failedWrites.load(), 0);

  EXPECT_EQ(session->Close(err), 1);
  const std::string expected =
      "junkyard: the save could not be written: cannot write save store " + (dir.path() / "save.db").string();
  EXPECT_EQ(err.str().rfind(expected, 0), 0u) << err.str();
  EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line: " << err.str();
}
