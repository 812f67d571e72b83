// Random but legal input on the real game, from the main menu on: a thumb on
// the joystick, a thumb on the look pad, taps on whatever button is shown,
// pressable and on top where it is drawn, and holds of the tool buttons, for
// a long run from a fresh save and from a busy store. The store's invariants
// (StoreInvariants.h) hold on every frame and nothing crashes. The fingers
// follow their own seeded generator, not the game's random source, so the
// game draws exactly what it would draw under a player.
//
// Left out: the buttons that leave the game (the menu's Exit, the links);
// the main menu's Play is pressed as soon as the menu shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <variant>

#include "app/RunFixture.h"
#include "app/ScriptedPlayer.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UI.h"
#include "player/TrackPad.h"
#include "scenario/StoreInvariants.h"
#include "scenes/SceneFixture.h"
#include "scenes/SceneIndex.h"
#include "store/Recycling_Manager.h"
#include "ui/MainMenu.h"
#include "ui/UIManager.h"

using engine::Vec2;

namespace {

// Frames per save; the two saves together make the 200,000-frame run.
constexpr long kFramesPerSave = 100'000;
// The short run played twice for repeatability.
constexpr long kRepeatFrames = 5'000;
constexpr std::uint32_t kFingerSeed = 20240611;

// How often the fingers act, as chances per frame (60 frames a second).
constexpr double kTapChance = 1.0 / 16;                          // a tap on some button
constexpr double kStickDownChance = 1.0 / 45;                    // the walking thumb goes down
constexpr double kStickUpChance = 1.0 / 120;                     // ... and lifts
constexpr double kStickMoveChance = 1.0 / 6;                     // ... or slides to a new point
constexpr double kPadDownChance = 1.0 / 30;                      // the looking thumb starts a drag
constexpr double kPadUpChance = 1.0 / 40;                        // ... and lifts
constexpr double kToolHoldChance = 1.0 / 30;                     // a shown tool button is held
constexpr int kMaxHoldFrames = 360;                              // ... for up to 6 s
constexpr float kPadStepPixels = 40;                             // largest move of the look thumb in a frame
constexpr int kStickFinger = app::ScriptedPlayer::kStickFinger;  // pointer ids
constexpr int kPadFinger = app::ScriptedPlayer::kPadFinger;
// The pause panel's "Main menu" ends the day's play; taken at full odds it
// would be half of every pause and the yard would seldom see an evening.
// It keeps a twentieth of its share, a few trips to the menu a run.
constexpr double kBackToMenuOdds = 1.0 / 20;

// The menu's Exit and the link buttons (help, privacy) leave the game.
bool Leaves(const engine::Button& b, const game::MainMenu* menu) {
  return (menu && &b == menu->ExitBtn) || b.gameObject().name().ends_with("LinkButton");
}

bool Under(const engine::GameObject* hit, const engine::GameObject& widget) {
  return hit && hit->transform().IsChildOf(widget.transform());
}

// The end state compared between two runs of the same seed.
struct EndState {
  float cash = 0;
  int xp = 0, level = 0, day = 0;
  std::uint64_t cashChanges = 0;
  int customers = 0;
  bool operator==(const EndState&) const = default;
};
void PrintTo(const EndState& s, std::ostream* os) {
  *os << "cash " << s.cash << ", xp " << s.xp << ", level " << s.level << ", day " << s.day << ", "
      << s.cashChanges << " cash changes, " << s.customers << " customers";
}

// What the fingers did in a run.
struct FingerCounts {
  long taps = 0, holds = 0, plays = 0, stickPresses = 0, lookDrags = 0;
  std::map<std::string, int> pressed;  // taps and holds per button name
};
std::ostream& operator<<(std::ostream& os, const FingerCounts& c) {
  return os << c.taps << " taps on " << c.pressed.size() << " buttons, " << c.holds << " tool holds, "
            << c.plays << " plays, " << c.stickPresses << " joystick presses, " << c.lookDrags
            << " look drags";
}

// The player's fingers on the current world's screen, one frame at a time.
class Fingers {
 public:
  explicit Fingers(engine::World& world) : world_(world) {
    const engine::Screen& s = engine::platform().screen();
    screen_ = {static_cast<float>(s.width()), static_cast<float>(s.height())};
  }

  const FingerCounts& counts() const { return counts_; }

  // The fingers for one frame, before it is stepped.
  void Frame() {
    if (game::UIManager::instance != hud_.get() || !hud_) Rewire();
    if (!hud_) {
      MenuFinger();
      return;
    }
    StickThumb();
    LookThumb();
    ToolFinger();
    if (Chance(kTapChance)) TapSomething();
  }

 private:
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  Vec2 PointIn(const engine::PixelRect& r) { return {Uniform(r.min.x, r.max.x), Uniform(r.min.y, r.max.y)}; }
  Vec2 Centre(const engine::Button& b) const {
    const auto* rect = b.GetComponent<engine::Rect>();
    return rect ? rect->ScreenRect(screen_).center() : Vec2{-1, -1};
  }
  // A finger on the middle of the button as drawn reaches it.
  bool Reachable(const engine::Button& b) const {
    return engine::PickButton(world_, Centre(b), screen_) == &b;
  }

  // A tap as the window delivers it: down, up, and the click when the
  // finger is still over the button (a listener may have removed it).
  void Tap(engine::Button& b) {
    const engine::Ref<engine::Button> keep(b);
    ++counts_.taps;
    ++counts_.pressed[b.gameObject().name()];
    b.PointerDown();
    if (keep) b.PointerUp();
    if (keep && Reachable(b)) b.Click();
  }

  // A new gameplay scene (or none): the fingers went with the old one.
  void Rewire() {
    hud_ = game::UIManager::instance;
    stick_ = nullptr;
    pad_ = nullptr;
    held_ = nullptr;
    stickHeld_ = padHeld_ = false;
    if (!hud_) return;
    auto* index = world_.FindObjectOfType<game::scenes::SceneIndex>(true);
    ASSERT_NE(index, nullptr);
    stick_ = index->Get<engine::VirtualJoystick>("Joystick");
    pad_ = index->Get<game::TrackPad>("TouchLook");
    ASSERT_TRUE(stick_ && pad_) << "the scene has no joystick or look pad";
  }

  void MenuFinger() {
    game::MainMenu* menu = world_.FindObjectOfType<game::MainMenu>();
    if (!menu || !menu->PlayBtn || !Reachable(*menu->PlayBtn)) return;
    ++counts_.plays;
    Tap(*menu->PlayBtn);
  }

  void StickThumb() {
    engine::VirtualJoystick* stick = stick_.get();
    if (!stick) return;
    const auto* rect = stick->GetComponent<engine::Rect>();
    if (stickHeld_ && !stick->held()) stickHeld_ = false;  // hidden under the thumb
    if (!stickHeld_) {
      if (!rect || !Chance(kStickDownChance)) return;
      const Vec2 at = PointIn(rect->ScreenRect(screen_));
      if (!Under(engine::PickTarget(world_, at, screen_), stick->gameObject())) return;
      if (stick->OnPointerDown({at, {0, 0}, kStickFinger})) {
        stickHeld_ = true;
        stickAt_ = at;
        ++counts_.stickPresses;
      }
    } else if (Chance(kStickUpChance)) {
      stick->OnPointerUp({stickAt_, {0, 0}, kStickFinger});
      stickHeld_ = false;
    } else if (rect && Chance(kStickMoveChance)) {
      // Anywhere around the stick: a thumb slides past its edge too.
      const engine::PixelRect r = rect->ScreenRect(screen_);
      const Vec2 margin = r.size() * 0.25f;
      const Vec2 to = PointIn({r.min - margin, r.max + margin});
      stick->OnDrag({to, to - stickAt_, kStickFinger});
      stickAt_ = to;
    }
  }

  void LookThumb() {
    game::TrackPad* pad = pad_.get();
    if (!pad) return;
    const auto* rect = pad->GetComponent<engine::Rect>();
    if (!rect) return;
    const bool shown = pad->gameObject().activeInHierarchy();
    if (!padHeld_) {
      if (!shown || !Chance(kPadDownChance)) return;
      // The pad turns only what a finger on it can reach.
      const Vec2 at = PointIn(rect->ScreenRect(screen_));
      if (!Under(engine::PickTarget(world_, at, screen_), pad->gameObject())) return;
      padHeld_ = true;
      padAt_ = at;
      ++counts_.lookDrags;
      return;
    }
    if (!shown || Chance(kPadUpChance)) {
      padHeld_ = false;
      return;
    }
    const Vec2 step{Uniform(-kPadStepPixels, kPadStepPixels), Uniform(-kPadStepPixels, kPadStepPixels)};
    padAt_ += step;
    pad->OnDrag({padAt_, step, kPadFinger});
  }

  // Holds one of the tool buttons (the broom, the spray, the wrench) for a
  // while and lets go, with the click of a release over the button.
  void ToolFinger() {
    if (engine::Button* b = held_.get()) {
      if (--holdLeft_ > 0 && b->held()) return;
      const bool over = Reachable(*b);
      b->PointerUp();
      if (over && held_) b->Click();
      held_ = nullptr;
      return;
    }
    held_ = nullptr;
    if (!Chance(kToolHoldChance)) return;
    const game::UIManager& hud = *hud_;
    engine::Button* const tools[] = {hud.BroomButton, hud.SprayButton, hud.RepairButton};
    engine::Button* b = tools[Pick(3)];
    if (!b || !Reachable(*b) || !b->PointerDown()) return;
    held_ = b;
    holdLeft_ = 1 + Pick(kMaxHoldFrames);
    ++counts_.holds;
    ++counts_.pressed[b->gameObject().name()];
  }

  // A tap on one of the buttons a finger can reach now, each as likely.
  void TapSomething() {
    std::vector<engine::Button*>& shown = scratch_;
    shown = engine::PressableButtons(world_);
    const game::MainMenu* menu = world_.FindObjectOfType<game::MainMenu>();
    for (std::size_t n = shown.size(); n > 0; --n) {
      std::swap(shown[n - 1], shown[static_cast<std::size_t>(Pick(static_cast<int>(n)))]);
      engine::Button& b = *shown[n - 1];
      if (b.gameObject().name() == "MainMenuButton" && !Chance(kBackToMenuOdds)) continue;
      if (!Leaves(b, menu) && Reachable(b)) {
        Tap(b);
        return;
      }
    }
  }

  engine::World& world_;
  std::mt19937 random_{kFingerSeed};
  Vec2 screen_{0, 0};
  engine::Ref<game::UIManager> hud_;
  engine::Ref<engine::VirtualJoystick> stick_;
  engine::Ref<game::TrackPad> pad_;
  engine::Ref<engine::Button> held_;
  int holdLeft_ = 0;
  bool stickHeld_ = false, padHeld_ = false;
  Vec2 stickAt_{0, 0}, padAt_{0, 0};
  FingerCounts counts_;
  std::vector<engine::Button*> scratch_;
};

}  // namespace

class Monkey : public scenes_test::SceneTest {
 protected:
  // A new run of the game on a new save.
  void Restart() {
    TearDown();
    SetUp();
  }

  // The save an earlier game left (the app tests' busy store), written to
  // the world's store before anything loads.
  void Preset(const app_test::Preset& values) {
    for (const auto& [key, value] : values) {
      if (const int* i = std::get_if<int>(&value))
        world().prefs().SetInt(key, *i);
      else
        world().prefs().SetFloat(key, std::get<float>(value));
    }
  }

  // Plays `frames` frames of random fingers from the main menu on, checking
  // the invariants after every frame; stops at the first breach.
  void Play(long frames) {
    ASSERT_TRUE(world().scenes().LoadImmediately("MainMenu"));
    Fingers fingers(world());
    scenario_test::StoreInvariants invariants(world());
    for (long f = 0; f < frames; ++f) {
      fingers.Frame();
      Frames(1);
      if (std::string breach = invariants.Check(); !breach.empty()) {
        ADD_FAILURE() << breach << "\n(monkey frame " << f << ": " << fingers.counts() << ")";
        break;
      }
    }
    counts_ = fingers.counts();
    stats_ = invariants.stats();
    const engine::Application& app = engine::platform().application();
    EXPECT_FALSE(app.quitRequested()) << "a button that ends the game was pressed";
    EXPECT_TRUE(app.openedLinks().empty()) << "a link was opened: " << app.openedLinks().front();
  }

  EndState End() {
    const engine::PrefStore& p = world().prefs();
    return {game::Recycling_Manager::Cash(),
            p.GetInt("xp"),
            p.GetInt("level"),
            p.GetInt("Day", 1),
            stats_.cashChanges,
            stats_.customersSeen};
  }

  // The fingers got to the panels: the tablet, the pause panel and the
  // purchase panel were opened and closed again.
  void ExpectPanelsOpenedAndClosed() {
    for (const char* name : {"TabletButton", "TabletCloseButton", "pauseButton", "ResumeButton",
                             "PurchaseBtn", "ClosePurchaseBtn"})
      EXPECT_GT(counts_.pressed[name], 0) << name << " was never pressed; " << counts_;
  }

  FingerCounts counts_;
  scenario_test::StoreInvariants::Stats stats_;
};

// A first game: the tutorial runs; the fingers may or may not move it on.
TEST_F(Monkey, FreshSaveHoldsEveryInvariant) {
  Play(kFramesPerSave);
  EXPECT_GE(counts_.plays, 1);
  EXPECT_GT(stats_.frames, 0u) << "the store was never attached";
  EXPECT_GT(counts_.stickPresses, 0) << counts_;
  EXPECT_GT(counts_.lookDrags, 0) << counts_;
  EXPECT_GT(counts_.pressed.size(), 5u) << counts_;
  ExpectPanelsOpenedAndClosed();
}

// A returning player's store that fills every morning: customers, closings,
// the changing line and the cash all see use.
TEST_F(Monkey, BusyStoreHoldsEveryInvariant) {
  Preset(app_test::kBusyStore);
  Play(kFramesPerSave);
  EXPECT_GT(stats_.customersSeen, 10) << counts_;
  EXPECT_GT(stats_.cashChanges, 0u);
  EXPECT_GT(stats_.claimFrames, 0u);
  EXPECT_GE(stats_.closingsVerified, 1) << counts_;
  EXPECT_GE(stats_.attachments, 2) << "the yard was left for the menu and played again; " << counts_;
  EXPECT_GT(counts_.holds, 0) << counts_;
  EXPECT_GT(counts_.pressed.size(), 5u) << counts_;
  ExpectPanelsOpenedAndClosed();
}

// The same fingers on the same save end in the same game.
TEST_F(Monkey, TheSameSeedPlaysTheSameGame) {
  Preset(app_test::kBusyStore);
  Play(kRepeatFrames);
  const EndState first = End();
  EXPECT_GT(first.cashChanges, 0u) << "nothing happened worth comparing";

  Restart();
  Preset(app_test::kBusyStore);
  Play(kRepeatFrames);
  EXPECT_EQ(End(), first);
}
