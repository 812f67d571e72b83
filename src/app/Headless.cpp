#include "app/Headless.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ads/SandboxAdView.h"
#include "app/PackageStart.h"
#include "app/RunReport.h"
#include "clock/TimeManager.h"
#include "core/Format.h"
#include "core/SavedRange.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/Button.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneRegistry.h"
#include "scenes/SplashScene.h"
#include "store/StoreStats.h"
#include "ui/BillLedger.h"
#include "ui/MainMenu.h"

namespace app {

namespace {

// Saved keys the day line reads; their owners are the store, the levels, the
// mess field, the HUD and the bills.
constexpr std::string_view kCashKey = "GymCash";
constexpr std::string_view kXpKey = "xp";
constexpr std::string_view kLevelKey = "level";
constexpr std::string_view kMessKey = "Garbage";
constexpr std::string_view kDayKey = "Day";
constexpr std::string_view kTutorialKey = "IsTutorial";

constexpr double kCycleFallback = 360;  // real seconds per in-game day while no clock exists (the menu)
constexpr double kCapDays = 2;          // in-game days of frames a session may take

std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Bills exist for the finished days 1 .. Day - 1; the bills' index says
// which are unpaid without a look at every day.
int UnpaidBills(const engine::PrefStore& prefs) {
  const int day = game::SavedInt(kDayKey, 1, 1, game::kMaxDay);
  return static_cast<int>(game::BillLedger::Read(prefs, day - 1).unpaidCount());
}

// The day's line from the save; its served and turned-away figures are the
// day's statistics, so a day played across a restart counts all of it.
DayLine ReadLine(const engine::PrefStore& prefs, int day) {
  DayLine l;
  l.day = day;
  if (std::optional<game::DayRecord> stats = game::StoreStats::ReadDay(prefs, day)) l.stats = *stats;
  l.stats.day = day;
  l.cash = prefs.GetFloat(kCashKey, 0);
  l.xp = prefs.GetInt(kXpKey, 0);
  l.level = prefs.GetInt(kLevelKey, 0) + 1;
  l.served = l.stats.served();
  l.turnedAway = l.stats.turnedAway();
  const float mess = prefs.GetFloat(kMessKey, 0);
  l.messPercent = std::isfinite(mess) ? static_cast<int>(std::lround(mess * 100.f)) : 0;
  l.unpaidBills = UnpaidBills(prefs);
  return l;
}

std::ostream& operator<<(std::ostream& out, const DayLine& l) {
  return out << "day " << l.day << ": cash " << game::General(l.cash) << ", xp " << l.xp << ", level "
             << l.level << ", served " << l.served << ", turned away " << l.turnedAway << ", mess "
             << l.messPercent << "%, unpaid bills " << l.unpaidBills;
}

struct Session {
  bool failed = true;
  bool dayOver = false;  // the saved day number advanced
  bool quit = false;     // the application asked to quit
  DayLine line;
};

// Two in-game days of frames, by the clock of the gameplay scene once it runs.
long long CapFrames(const engine::World& w) {
  const game::TimeManager* clock = game::TimeManager::instance;
  const double cycle = clock && clock->CycleDuration > 0 ? clock->CycleDuration : kCycleFallback;
  return std::llround(kCapDays * cycle / w.fixedStep());
}

// The store alone watches no ad: a full-screen ad is closed as soon as its
// close button is shown, through the button.
void CloseAdWhenItMay(const engine::Ref<pkg::SandboxAdView>& view) {
  pkg::SandboxAdView* v = view.get();
  if (!v || !v->shown() || !v->closeButton) return;
  if (v->closeButton->gameObject().activeInHierarchy()) v->closeButton->Click();
}

bool MenuShown(engine::World& w) {
  const engine::Scene* active = w.scenes().activeScene();
  return active && active->name() == game::scenes::kMainMenuScene;
}

// Presses Play on the menu that the world shows now.
bool PressPlay(engine::World& w) {
  game::MainMenu* menu = w.FindObjectOfType<game::MainMenu>();
  return menu && menu->PlayBtn && menu->PlayBtn->Click();
}

Session PlaySession(const HeadlessRun& run, std::ostream& err) {
  Session s;
  std::unique_ptr<engine::World> world = OpenSession(run, err);
  if (!world) return s;
  engine::World& w = *world;
  // Through its range, as the HUD reads it: a damaged save cannot make the
  // day 0, negative or too large to count on from.
  const int day = game::SavedInt(kDayKey, 1, 1, game::kMaxDay);
  if (day >= game::kMaxDay) {
    // Its day change could not be counted.
    err << "junkyard: the save is at day " << day
        << ", the last day the game counts; --fresh starts a new game\n";
    return s;
  }

  engine::Application& app = w.platform().application();
  bool failed = false;
  if (!run.player) {
    const auto splashCap = std::llround(kSplashCapSeconds / w.fixedStep());
    for (long long f = 0; f < splashCap && !MenuShown(w) && !app.quitRequested(); ++f) w.Step();
    if (!MenuShown(w) && !app.quitRequested()) {
      err << "junkyard: the main menu did not appear within " << kSplashCapSeconds << " s of the splash\n";
      failed = true;
    }
    if (!failed) w.Step();
    if (!failed && !PressPlay(w)) {
      err << "junkyard: the main menu has no Play button to press\n";
      failed = true;
    }
  }
  // Frames under a full-screen ad (the application paused, game time
  // standing still) count apart: they play none of the day.
  long long frames = 0, adFrames = 0;
  const auto adCap = std::llround(kCapAdSeconds / w.fixedStep());
  const engine::Ref<pkg::SandboxAdView> adView(w.FindObjectOfType<pkg::SandboxAdView>());
  std::optional<std::string> writeError;
  // The day is over when the saved number moves on, even past the range
  // (the next session reads it back into it).
  while (!failed && !app.quitRequested() && w.prefs().GetInt(kDayKey, 1) <= day) {
    if (frames >= CapFrames(w)) {
      err << "junkyard: day " << day << " did not end within " << frames << " frames (two in-game days)";
      if (!run.player && w.prefs().GetInt(kTutorialKey, 0) == 0)
        err << "; the tutorial is not done and no scripted player plays it";
      err << "\n";
      failed = true;
      break;
    }
    if (adFrames >= adCap) {
      err << "junkyard: day " << day << " stood still under full-screen ads for " << kCapAdSeconds << " s\n";
      failed = true;
      break;
    }
    const bool underAnAd = app.paused();
    w.Step();
    if (run.onFrame) run.onFrame(w);
    ++(underAnAd ? adFrames : frames);
    if (!run.player) CloseAdWhenItMay(adView);
    // The run stops within a second of play, not at the end of the day.
    if ((writeError = FailingWrite(w))) failed = true;
  }
  s.failed = failed;
  s.dayOver = w.prefs().GetInt(kDayKey, 1) > day;
  s.quit = app.quitRequested();
  s.line = ReadLine(w.prefs(), day);

  w.prefs().Close();
  if (!writeError) writeError = w.prefs().lastError();
  if (writeError) {
    err << "junkyard: the save could not be written: " << *writeError << "\n";
    s.failed = true;
  }
  world.reset();
  return s;
}

}  // namespace

std::unique_ptr<engine::World> OpenSession(const HeadlessRun& run, std::ostream& err,
                                           const SessionOptions& options) {
  engine::SaveStoreOpening opening = engine::OpenSaveStore(run.dataDir);
  for (const std::string& m : opening.messages) err << "junkyard: " << m << "\n";
  if (!opening) {
    err << "junkyard: " << opening.error << "\n";
    return nullptr;
  }

  // The fixed step outruns any disk: headless, commits are made at once, on
  // this thread, so a kill loses no more than the last second of play.
  opening.backend->asynchronous(options.saveBehind);
  engine::WorldOptions wo;
  wo.seed = run.seed;
  wo.prefs = std::move(opening.backend);
  auto world = std::make_unique<engine::World>(std::move(wo));
  engine::World& w = *world;
  if (run.verbose)
    w.log().SetSink([&err](engine::LogLevel level, std::string_view text) {
      err << (level == engine::LogLevel::Error ? "[error] " : "[info] ") << text << "\n";
    });
  const int day = game::SavedInt(kDayKey, 1, 1, game::kMaxDay);
  w.random().Seed(SessionSeed(run.seed, day));
  StartPackage(w, PackageStart{.seed = run.seed,
                               .day = day,
                               .dataDir = run.dataDir,
                               .sandbox = run.sandbox,
                               .offline = run.offline,
                               .remoteConfig = run.remoteConfig,
                               .systemClock = options.systemClock});

  game::scenes::RegisterScenes(w.scenes(), run.yard);
  if (run.verbose)
    w.scenes().Register(std::string(game::scenes::kMainMenuScene), [](engine::Scene& scene) {
      game::scenes::BuildMainMenu(scene, game::scenes::MainMenuSettings{.silenceLog = false});
    });
  if (run.player) {
    engine::World::BuildScope scope(w);
    engine::GameObject& persistent = w.CreateObject("ScriptedPlayer");
    w.scenes().DontDestroyOnLoad(persistent);
    run.player(persistent);
  }
  w.scenes().LoadImmediately(game::scenes::kSplashScene);
  return world;
}

std::optional<std::string> FailingWrite(engine::World& w) {
  if (!w.prefs().writeFailing()) return std::nullopt;
  // A commit that succeeded since clears the message: the write failed all the same.
  return w.prefs().lastError().value_or("a write failed");
}

std::uint64_t SessionSeed(std::uint64_t seed, int day) {
  return SplitMix64(SplitMix64(seed) ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(day)));
}

int RunHeadless(const HeadlessRun& run, std::ostream& out, std::ostream& err) {
  std::ofstream csv, svg;
  const auto open = [&err](std::ofstream& f, const std::optional<std::filesystem::path>& path) {
    if (!path) return true;
    f.open(*path, std::ios::out | std::ios::trunc);
    if (!f) err << "junkyard: the report " << path->string() << " cannot be written\n";
    return static_cast<bool>(f);
  };
  if (!open(csv, run.reportCsv) || !open(svg, run.reportSvg)) return 1;
  if (csv) csv << CsvHeader() << "\n" << std::flush;
  std::vector<DayLine> lines;
  // The chart is drawn once the run ends, however it ends.
  const auto finish = [&](int status) {
    if (svg.is_open()) {
      svg << ChartSvg(lines);
      svg.close();
      if (!svg) {
        err << "junkyard: the report " << run.reportSvg->string() << " could not be written\n";
        return 1;
      }
    }
    if (csv.is_open() && !csv) {
      err << "junkyard: the report " << run.reportCsv->string() << " could not be written\n";
      return 1;
    }
    return status;
  };

  int played = 0, firstDay = 0, served = 0, turnedAway = 0;
  DayLine last;
  for (int i = 0; i < run.days; ++i) {
    const Session s = PlaySession(run, err);
    if (s.failed) return finish(1);
    if (s.dayOver) {
      out << s.line << "\n" << std::flush;
      if (csv.is_open()) csv << CsvRow(s.line) << "\n" << std::flush;
      lines.push_back(s.line);
      if (played == 0) firstDay = s.line.day;
      ++played;
      served += s.line.served;
      turnedAway += s.line.turnedAway;
      last = s.line;
    }
    if (s.quit) {
      if (!s.dayOver) out << "the game was quit during day " << s.line.day << "\n";
      break;
    }
  }
  out << "summary: " << played << (played == 1 ? " day" : " days") << " played";
  if (played > 0)
    out << " (day " << firstDay << " to day " << last.day << "), served " << served << ", turned away "
        << turnedAway << "; now cash " << game::General(last.cash) << ", xp " << last.xp << ", level "
        << last.level << ", unpaid bills " << last.unpaidBills;
  out << "\n" << std::flush;
  return finish(0);
}

}  // namespace app
