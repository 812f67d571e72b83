/*
 * Exercises the platform layer of a test world: link opening, focus and pause events, and the
 * settable facts about device, screen and quality. Each test reaches these objects through the
 * fixture's world, changes them through their setters and reads the result back through getters,
 * listeners, the list of opened links or the captured log. One test goes further and launches a
 * real child process, so it needs a POSIX system with /bin/sh and /proc.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Platform.h"
#include "support/EngineFixture.h"

using namespace engine;

class PlatformFacts : public testing_support::EngineTest {
 protected:
  Platform& platform() { return world().platform(); }
  Application& app() { return platform().application(); }
  // Counts the errors captured since the world began. The total only grows with the log, so a
  // caller interested in one step takes the count before it and subtracts.
  std::size_t Errors() const {
    std::size_t n = 0;
    for (const auto& e : world_->log().captured()) n += e.level == LogLevel::Error ? 1 : 0;
    return n;
  }
};

TEST_F(PlatformFacts, OpenURLAcceptsOnlyPlainHttpAndHttpsLinks) {
  // Twenty characters long, so the two length cases add 2028 and 2029 letters to sit exactly on
  // the limit and one past it.
  const std::string base = "https://example.com/";
  struct Case {
    const char* what;
    std::string link;
    bool accepted;
  };
  const Case cases[] = {
      {"http", "http://example.com/store", true},
      {"upper-case scheme", "HTTPS://Example.com/a?b=c", true},
      {"mixed-case scheme", "hTtP://x", true},
      {"exactly 2048 characters", base + std::string(2048 - base.size(), 'a'), true},
      {"shell characters stay text", "https://x/$(reboot);`id`|&", true},
      {"ftp", "ftp://example.com/file", false},
      {"javascript", "javascript:alert(1)", false},
      {"file", "file:///etc/passwd", false},
      {"a lone dash", "-", false},
      {"leading dash", "--help https://example.com", false},
      {"newline", "https://example.com/\nX-Injected: 1", false},
      {"delete character", "https://example.com/\x7f", false},
      {"tab", "https://example.com/\tx", false},
      {"2049 characters", base + std::string(2049 - base.size(), 'a'), false},
      {"empty", "", false},
      {"nothing after the slashes", "https://", false},
      {"no slashes", "http:example.com", false},
      {"scheme only as a prefix", "httpx://example.com", false},
  };
  // Accepted links in call order, spelled exactly as passed in. Comparing the whole list at the
  // end shows that refused links leave no record and that an upper-case scheme or host is not
  // rewritten.
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t errorsBefore = Errors();
    // The desktop opener is off in a fresh world (see DesktopDefaults), so this loop exercises the
    // check and the record without launching a program.
    EXPECT_EQ(app().OpenURL(c.link), c.accepted);
    EXPECT_EQ(Errors() - errorsBefore, c.accepted ? 0u : 1u);
    if (c.accepted) expected.push_back(c.link);
  }
  EXPECT_EQ(app().openedLinks(), expected);
  // A refused link cannot forge a second log line.
  for (const auto& e : world_->log().captured())
    EXPECT_EQ(e.text.find_first_of("\n\x7f"), std::string::npos) << e.text;
}

TEST_F(PlatformFacts, TheOpenerGetsTheLinkAsOneArgumentWithoutAShell) {
  const char* tmp = std::getenv("JY_TEST_TMP");
  // The process id in the directory name keeps test processes that run at the same time out of
  // each other's files.
  const std::filesystem::path dir =
      std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
      ("opener-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto script = dir / "record-args";
  const auto out = dir / "args.txt";
  const auto marker = dir / "shell-ran";
  // A result left by an earlier process with the same id would end the wait below at once and be
  // read as this run's answer.
  std::filesystem::remove(out);
  // A file the game holds open (like the save store) must not reach the opener.
  // A high number, clear of whatever the shell running the recorder opens.
  const int opened = ::open(dir.c_str(), O_RDONLY);
  ASSERT_GE(opened, 0);
  // F_DUPFD picks the lowest free descriptor from 50 up and leaves close-on-exec off on the copy.
  // The copy would therefore pass into a child unless the launcher closes it, which is what the
  // script looks for.
  const int heldFd = ::fcntl(opened, F_DUPFD, 50);
  ::close(opened);
  ASSERT_GE(heldFd, 50);
  {
    // The inner scope closes the stream, so the script is completely written before anything tries
    // to run it.
    std::ofstream s(script);
    // The script looks up the held descriptor in its own process entry ($$ is the shell's pid),
    // then prints three lines: argument count, first argument, descriptor state. It writes to a
    // .part file and renames it, so the waiting test never sees a half-written result.
    s << "#!/bin/sh\n"
      << "if [ -e /proc/$$/fd/" << heldFd << " ]; then fd=inherited; else fd=closed; fi\n"
      << "printf '%s\\n' \"$#\" \"$1\" \"$fd\" > '" << out.string() << ".part'\n"
      << "mv '" << out.string() << ".part' '" << out.string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);

  // Each way of mishandling the link leaves a trace: splitting at the space would change the
  // argument count, and passing it through a shell would run the touch and create the marker file.
  const std::string link = "https://example.com/a b?q=$(touch " + marker.string() + ");x=1";
  app().opener(script.string());
  app().useDesktopOpener(true);
  ASSERT_TRUE(app().OpenURL(link));

  // The opener runs on its own; wait for what it wrote (no timing asserted).
  for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop gives up after 1000 waits of 10 ms, about ten seconds, so an opener that never ran
  // fails here instead of hanging the test.
  ASSERT_TRUE(std::filesystem::exists(out));
  // Read in the order the script printed them. The link holds no line break, so one getline
  // returns all of it.
  std::ifstream in(out);
  std::string count, arg, fd;
  std::getline(in, count);
  std::getline(in, arg);
  std::getline(in, fd);
  ::close(heldFd);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, link);
  EXPECT_EQ(fd, "closed");
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(Errors(), 0u);

  // A missing opener is reported, the link still counts as opened.
  app().opener((dir / "no-such-opener").string());
  EXPECT_TRUE(app().OpenURL("https://example.com/"));
  EXPECT_EQ(world_->log().CountContaining("could not start"), 1u);
  EXPECT_EQ(app().openedLinks().size(), 2u);
  std::filesystem::remove_all(dir);
}

TEST_F(PlatformFacts, FocusAndPauseEventsFireOnChangesOnly) {
  std::vector<std::string> seen;
  app().onFocusChanged.AddListener([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
  // The id is kept so that this one listener can be removed later, while the focus listener stays.
  const ListenerId pauseId =
      app().onPause.AddListener([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
  // The starting state matters for the list below: because the application begins focused and not
  // paused, the first SetFocus(true) is no change.
  EXPECT_TRUE(app().focused());
  EXPECT_FALSE(app().paused());

  app().SetFocus(true);  // already focused: nothing
  app().SetFocus(false);
  app().SetFocus(false);
  app().SetPaused(true);
  // Pause and focus are separate states; pausing a blurred application does not give it focus
  // back.
  EXPECT_TRUE(app().paused());
  EXPECT_FALSE(app().focused());
  app().SetPaused(true);
  app().SetPaused(false);
  app().SetFocus(true);
  app().onPause.RemoveListener(pauseId);
  app().SetPaused(true);
  // Eight setter calls were made. Three repeat the current state and the last pause comes after
  // its listener was removed, which leaves four entries.
  EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(PlatformFacts, DesktopDefaults) {
  EXPECT_EQ(app().version(), JY_VERSION);
  EXPECT_EQ(app().productName(), "Junkyard");
  EXPECT_EQ(app().targetFrameRate(), -1);
  EXPECT_FALSE(app().quitRequested());
  EXPECT_FALSE(app().useDesktopOpener());
  EXPECT_EQ(platform().screen().width(), 1280);
  EXPECT_EQ(platform().screen().height(), 720);
  EXPECT_EQ(platform().screen().refreshRate(), (RefreshRate{60, 1}));
  EXPECT_EQ(platform().reachability(), NetworkReachability::ViaLocalArea);
  // -1 lies outside the 0 to 1 range of a real level and goes together with the Unknown status.
  EXPECT_FLOAT_EQ(platform().device().batteryLevel(), -1.f);
  EXPECT_EQ(platform().device().batteryStatus(), BatteryStatus::Unknown);
  // The level is an index into the names. Using at() makes an index outside the list throw instead
  // of reading past its end.
  EXPECT_EQ(platform().quality().names().at(static_cast<std::size_t>(platform().quality().qualityLevel())),
            "High");
}

TEST_F(PlatformFacts, AThreeGigabytePhoneOnLowBatteryOffline) {
  Device& d = platform().device();
  d.systemMemoryMB(3072);
  d.batteryLevel(0.15f);
  d.batteryStatus(BatteryStatus::Discharging);
  platform().reachability(NetworkReachability::NotReachable);
  // The rate is a fraction, so 60000/1001 is held exactly and only hertz() turns it into about
  // 59.94.
  platform().screen().refreshRate({60000, 1001});
  int warnings = 0;
  d.onLowMemory.AddListener([&] { ++warnings; });
  d.RaiseLowMemory();
  d.Vibrate();
  d.Vibrate();
  app().Quit();

  EXPECT_EQ(d.systemMemoryMB(), 3072);
  EXPECT_FLOAT_EQ(d.batteryLevel(), 0.15f);
  EXPECT_EQ(platform().reachability(), NetworkReachability::NotReachable);
  EXPECT_NEAR(platform().screen().refreshRate().hertz(), 59.94, 1e-3);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(d.vibrationCount(), 2);
  EXPECT_TRUE(app().quitRequested());
}

TEST_F(PlatformFacts, OutOfRangeFactsAreKeptMeaningful) {
  Device& d = platform().device();
  // Pairs of value set and value read back. Levels above 1 are cut to 1, negative ones and NaN
  // become -1, and 0 stays 0 because an empty battery is a real reading.
  const float battery[][2] = {{0.5f, 0.5f}, {1.7f, 1.f}, {-0.2f, -1.f}, {NAN, -1.f}, {0.f, 0.f}};
  for (const auto& [in, expected] : battery) {
    d.batteryLevel(in);
    EXPECT_FLOAT_EQ(d.batteryLevel(), expected) << "battery " << in;
  }

  QualitySettings& q = platform().quality();
  q.qualityLevel(99);
  // The default list ends at index 5, so 99 lands on its last entry.
  EXPECT_EQ(q.qualityLevel(), 5);
  q.qualityLevel(-3);
  EXPECT_EQ(q.qualityLevel(), 0);
  q.qualityLevel(4);
  q.names({"Low", "High"});  // a shorter list pulls the level into it
  EXPECT_EQ(q.qualityLevel(), 1);
  q.names({});
  // An empty list is ignored and the two names set before remain, so the level still has a name to
  // point at.
  EXPECT_EQ(q.names().size(), 2u);
  // Sample counts go down to the nearest of 0, 2, 4 and 8: 3 gives 2, 6 gives 4, 16 gives 8, while
  // 1 and negative counts give 0.
  const int aa[][2] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {6, 4}, {8, 8}, {16, 8}, {-4, 0}};
  for (const auto& [in, expected] : aa) {
    q.antiAliasing(in);
    EXPECT_EQ(q.antiAliasing(), expected) << "samples " << in;
  }
  q.vSyncCount(9);
  EXPECT_EQ(q.vSyncCount(), 4);
  q.resolutionScale(0.f);
  EXPECT_FLOAT_EQ(q.resolutionScale(), 0.25f);

  // Zero frames per second is turned into -1, the value a fresh world reports.
  app().targetFrameRate(0);
  EXPECT_EQ(app().targetFrameRate(), -1);
  app().targetFrameRate(30);
  EXPECT_EQ(app().targetFrameRate(), 30);

  Screen& s = platform().screen();
  s.width(0);
  s.height(-5);
  EXPECT_EQ(s.width(), 1);
  EXPECT_EQ(s.height(), 1);
  // A zero denominator describes no rate, so the screen reports 60/1 again.
  s.refreshRate({120, 0});
  EXPECT_EQ(s.refreshRate(), (RefreshRate{60, 1}));
}
