/*
 * Checks that each setting reaches three places: the engine object it controls, the saved
 * preference and, where there is one, its slider. The fixture extends the HUD with the controls, a
 * light, the radio's songs and a look control, and tests act through these widgets or call
 * UIManager directly. Saved choices are applied in the first frame, so a test writes preferences
 * before Frames(1) to play a returning player and after it to change a running game. Tests about
 * persistence move onto a database file with Restart.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/TouchLook.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/SqlitePrefBackend.h"
#include "engine/render/Light.h"
#include "player/PlayerManager.h"
#include "support/TempDir.h"
#include "ui/HudFixture.h"

namespace {

// The HUD with the settings controls, the main light, the radio's songs and
// the player's look control, wired the way the scene wires them: the sliders
// and buttons call the settings operations.
class Settings : public hud_test::Hud {
 protected:
  // Skips Hud::SetUp on purpose: that would run Build in a scope of its own and wake the UI before
  // the settings widgets exist.
  void SetUp() override {
    EngineTest::SetUp();
    BuildAll();
  }

  void BuildAll() {
    // Spans both steps, so UIManager wakes with its sliders, song images and mute marker already
    // assigned.
    engine::World::BuildScope scope(world());
    Build();
    AddSettings();
  }

  // A restart on the save file of this test.
  void Restart() {
    // Closes the old world first, so its save is written and the file released before OpenSave
    // opens it again. The first call in a test leaves the world made by SetUp; later calls reopen
    // the same file.
    world_.reset();
    engine::WorldOptions o;
    o.seed = 1;
    o.prefs = OpenSave();
    world_ = std::make_unique<engine::World>(std::move(o));
    world_->log().Capture(true);
    BuildAll();
  }

  std::unique_ptr<engine::PrefBackend> OpenSave() {
    engine::SqlitePrefBackend::Opened opened = engine::SqlitePrefBackend::Open(dir.path() / "save.db");
    // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(opened.status, engine::SqlitePrefBackend::OpenStatus::Ok) << opened.reason;
    return std::move(opened.backend);
  }

  void AddSettings() {
    light = &Widget<engine::Light>("Sun", nullptr);
    light->type(engine::LightType::Directional);
    store->MainLight = light;

    engine::GameObject* panel = &Obj("Settings", ui->MainCanvas);
    frameRate = &Widget<engine::Slider>("FrameRate", panel);
    // On these sliders the range is set before the listener is added, so setting it up cannot
    // reach UIManager, whose instance the listeners use without a null check.
    frameRate->maxValue(3.f);
    frameRate->wholeNumbers(true);
    frameRate->onValueChanged.AddListener([](float v) { game::UIManager::instance->SetFrameRate(v); });
    ui->FrameRateSlider = frameRate;
    shadows = &Widget<engine::Slider>("Shadows", panel);
    shadows->wholeNumbers(true);
    shadows->onValueChanged.AddListener([](float v) { game::UIManager::instance->SetShadows(v); });
    ui->ShadowsSlider = shadows;
    sensitivity = &Widget<engine::Slider>("CamSens", panel);
    sensitivity->minValue(1.f);
    sensitivity->maxValue(30.f);
    sensitivity->onValueChanged.AddListener([](float v) { game::UIManager::instance->SetCamSensitivity(v); });
    ui->CamSensSlider = sensitivity;

    radio = &Widget<engine::Button>("Radio", panel);
    radio->onClick.AddListener([] { game::UIManager::instance->ChangeRadio(); });
    // Three songs make radio options 0 to 2; option 3 is off and has no image of its own.
    for (int i = 0; i < 3; ++i)
      ui->musicOptions.push_back(&Widget<engine::Image>("Song" + std::to_string(i), panel));
    ui->mute = &Obj("Mute", panel, false);
    ui->versionText = &Widget<engine::Text>("Version", panel);
    sfx->GymMusics = game::SoundBank::Get().songs;
    sfx->GymMusicSource->loop(true);

    engine::GameObject& playerObject = Obj("Player");
    player = &playerObject.AddComponent<game::PlayerManager>();
    look = &Widget<engine::TouchLook>("LookPad", &playerObject);
    player->cameraLook = look;
  }

  // The lambda keeps its own copy of the link, since the button outlives this call.
  engine::Button& LinkButton(std::string link) {
    auto& button = Widget<engine::Button>("Link", ui->MainCanvas);
    button.onClick.AddListener([link] { game::UIManager::instance->OpenURL(link); });
    return button;
  }

  engine::AudioSource& Radio() { return *sfx->GymMusicSource; }

  // The radio display: which song is tinted green (-1: none), whether the
  // mute marker shows, and what the radio plays.
  void ExpectRadio(int option, const std::string& context) {
    const engine::Color green{0, 1, 0, 1};
    // With option 3 no index matches, so all three songs must be white.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ui->musicOptions[static_cast<std::size_t>(i)]->color(),
                i == option ? green : engine::Color::White())
          << context << ", song " << i;
    EXPECT_EQ(Shown(ui->mute), option == 3) << context;
    EXPECT_EQ(Radio().mute(), option == 3) << context;
    EXPECT_TRUE(Radio().isPlaying()) << context;
    // Off has no clip to compare: the last song stays loaded and keeps running while muted.
    if (option < 3) {
      EXPECT_EQ(Radio().clip(), sfx->GymMusics[static_cast<std::size_t>(option)]) << context;
      EXPECT_EQ(Radio().time(), 0.0) << context << ": the song starts from its beginning";
    }
  }

  engine::Application& App() { return world().platform().application(); }

  testing_support::TempDir dir{"settings"};
  engine::Light* light = nullptr;
  engine::Slider* frameRate = nullptr;
  engine::Slider* shadows = nullptr;
  engine::Slider* sensitivity = nullptr;
  engine::Button* radio = nullptr;
  game::PlayerManager* player = nullptr;
  engine::TouchLook* look = nullptr;
};

TEST_F(Settings, FirstStartUsesTheDisplayRateNoShadowsSensitivity12AndSong0) {
  // A fresh look control already holds 12, so it is moved to 3 first; otherwise the check could
  // not tell whether the start applied anything.
  look->sensitivityX = look->sensitivityY = 3.f;
  Frames(1);
  EXPECT_EQ(App().targetFrameRate(), 60) << "choice 2 on the default 60 Hz display";
  EXPECT_EQ(frameRate->value(), 2.f);
  EXPECT_EQ(world().prefs().GetInt("FrameRate", -1), 2);
  EXPECT_EQ(world().log().Count("FPS60"), 1u) << "the slider is set without calling its listener again";
  EXPECT_EQ(light->shadows(), engine::LightShadows::None);
  EXPECT_EQ(shadows->value(), 0.f);
  EXPECT_EQ(look->sensitivityX, 12.f);
  EXPECT_EQ(look->sensitivityY, 12.f);
  EXPECT_EQ(sensitivity->value(), 12.f);
  EXPECT_EQ(ui->music(), 0);
  ExpectRadio(0, "first start");
  EXPECT_EQ(ui->versionText->text(), "v" + App().version());
  EXPECT_FALSE(App().version().empty());
}

// One row of the frame rate table: the slider value and the display's rate go in, the engine
// target and the saved whole number come out.
struct FrameRateCase {
  float choice;
  std::uint32_t refreshHz;
  int target;
  int stored;
};
// GoogleTest finds this by argument-dependent lookup to describe a failing row, so it must stay in
// the same namespace as the struct.
void PrintTo(const FrameRateCase& c, std::ostream* os) {
  *os << "choice " << c.choice << " at " << c.refreshHz << " Hz";
}

class SettingsFrameRate : public Settings, public ::testing::WithParamInterface<FrameRateCase> {};

TEST_P(SettingsFrameRate, ChoiceSetsTheEngineTargetAndIsSavedTruncated) {
  const FrameRateCase& c = GetParam();
  // The rate is a fraction, numerator then denominator, and is set before the first frame so that
  // the start already sees this display.
  world().platform().screen().refreshRate({c.refreshHz, 1});
  Frames(1);
  // The start logs a frame rate line as well; clearing it makes the count below cover this one
  // call.
  world().log().ClearCaptured();
  ui->SetFrameRate(c.choice);
  EXPECT_EQ(App().targetFrameRate(), c.target);
  EXPECT_EQ(game::UIManager::FrameRateFor(c.choice, static_cast<int>(c.refreshHz)), c.target);
  EXPECT_EQ(world().prefs().GetInt("FrameRate", -1), c.stored);
  // The message carries the display's rate, not the target: choice 3 at 50 Hz logs FPS50 while the
  // target is 120.
  EXPECT_EQ(world().log().Count("FPS" + std::to_string(c.refreshHz)), 1u);
}

// Choices 0 to 3 stand for 30, 60, 90 and 120, and choices 1 and 2 are held to the display: at 50
// Hz both give 50. Choice 3 is not held and stays at 120. The fractional rows separate the target
// from the saved number: 1.5 at 50 Hz is saved as 1 but gets the uncapped 60.
INSTANTIATE_TEST_SUITE_P(Table, SettingsFrameRate,
                         ::testing::Values(FrameRateCase{0, 90, 30, 0}, FrameRateCase{1, 90, 60, 1},
                                           FrameRateCase{2, 90, 90, 2}, FrameRateCase{3, 90, 120, 3},
                                           FrameRateCase{0.5f, 90, 30, 0}, FrameRateCase{0, 50, 30, 0},
                                           FrameRateCase{1, 50, 50, 1}, FrameRateCase{2, 50, 50, 2},
                                           FrameRateCase{3, 50, 120, 3}, FrameRateCase{1.5f, 50, 60, 1},
                                           // Far past any slider: held at the limit, no overflow.
                                           FrameRateCase{1e10f, 60, std::numeric_limits<int>::max(),
                                                         std::numeric_limits<int>::max()}));

TEST_F(Settings, TheSavedFrameRateChoiceIsAppliedAtStartAndTheSliderChangesIt) {
  world().platform().screen().refreshRate({90, 1});
  world().prefs().SetInt("FrameRate", 1);
  Frames(1);
  EXPECT_EQ(App().targetFrameRate(), 60);
  EXPECT_EQ(frameRate->value(), 1.f);
  // Drag takes a position along the track, so 1 is the far end, which is 3 on this slider.
  ASSERT_TRUE(frameRate->Drag(1.f));  // the player drags to 3
  EXPECT_EQ(App().targetFrameRate(), 120);
  EXPECT_EQ(world().prefs().GetInt("FrameRate", -1), 3);
  EXPECT_EQ(frameRate->value(), 3.f);
}

TEST_F(Settings, ShadowsFollowTheChoiceOnTheMainLight) {
  world().prefs().SetInt("Shadows", 1);
  Frames(1);
  EXPECT_EQ(light->shadows(), engine::LightShadows::Hard);
  EXPECT_EQ(shadows->value(), 1.f);
  ASSERT_TRUE(shadows->Drag(0.f));
  EXPECT_EQ(light->shadows(), engine::LightShadows::None);
  EXPECT_EQ(world().prefs().GetInt("Shadows", -1), 0);
  // Choice 2 gives the same hard shadows as 1, but the number is saved as passed and not reduced
  // to 1.
  ui->SetShadows(2.f);
  EXPECT_EQ(light->shadows(), engine::LightShadows::Hard);
  EXPECT_EQ(world().prefs().GetInt("Shadows", -1), 2);
}

TEST_F(Settings, ASensitivityOf7Point5SurvivesARestartAndReachesTheLook) {
  ASSERT_FALSE(dir.path().empty());
  // Moves onto the save file before anything is changed, so that the second restart has something
  // to read back.
  Restart();
  Frames(1);
  // Setting the value in code runs the listener, which is how 7.5 reaches the look control and the
  // save.
  sensitivity->value(7.5f);
  EXPECT_EQ(look->sensitivityX, 7.5f);
  EXPECT_EQ(look->sensitivityY, 7.5f);

  Restart();
  EXPECT_EQ(look->sensitivityX, 12.f) << "a fresh look control before the start";
  Frames(1);
  EXPECT_EQ(world().prefs().GetFloat("CamSensitivity", 0.f), 7.5f);
  EXPECT_EQ(look->sensitivityX, 7.5f);
  EXPECT_EQ(look->sensitivityY, 7.5f);
  EXPECT_EQ(sensitivity->value(), 7.5f);
}

TEST_F(Settings, TheRadioPressedFourTimesFromSong2EndsOnSong2) {
  world().prefs().SetInt("musicOption", 2);
  Frames(1);
  ExpectRadio(2, "start");
  // Off takes one press of the cycle, so four presses come full circle: 2, 3, 0, 1, 2.
  const int expected[] = {3, 0, 1, 2};
  for (int press = 0; press < 4; ++press) {
    // Lets the playing time rise above 0, without which a song restarted from its beginning would
    // look the same as one left running.
    Seconds(0.5);  // the song plays on meanwhile
    ASSERT_TRUE(radio->Click());
    EXPECT_EQ(ui->music(), expected[press]) << "press " << press + 1;
    ExpectRadio(expected[press], "press " + std::to_string(press + 1));
    if (expected[press] == 3) {
      EXPECT_EQ(Radio().clip(), sfx->GymMusics[2]) << "off mutes the song, which runs on";
      EXPECT_GT(Radio().time(), 0.0);
    }
  }
}

TEST_F(Settings, AMusicOptionOutsideTheRadioStartsSong0) {
  // One past off, one below the first song, and the largest int. Each falls back to song 0 and
  // logs one message, which makes the three counted below.
  for (int saved : {4, -1, std::numeric_limits<int>::max()}) {
    world().prefs().SetInt("musicOption", saved);
    ui->setMusicUI();
    EXPECT_EQ(ui->music(), 0) << saved;
    ExpectRadio(0, "saved " + std::to_string(saved));
  }
  EXPECT_EQ(world().log().CountContaining("is not a radio option"), 3u);
  // ChangeRadio steps on from the saved option, so it must cope with a value that has no
  // successor. The answer is song 0; a step from the song now playing would have given 1.
  world().prefs().SetInt("musicOption", std::numeric_limits<int>::max());
  ui->ChangeRadio();
  EXPECT_EQ(ui->music(), 0);
}

TEST_F(Settings, LinksOpenOnlyAsPlainWebAddresses) {
  Frames(1);
  // Asserted before any press, because with the desktop opener on, the accepted link would be
  // handed to the system instead of the recorded list.
  ASSERT_FALSE(App().useDesktopOpener()) << "headless: links are recorded";
  ASSERT_TRUE(LinkButton("https://example.com/privacy").Click());
  ASSERT_TRUE(LinkButton("-x").Click());
  ASSERT_TRUE(LinkButton("javascript:alert(1)").Click());
  EXPECT_EQ(App().openedLinks(), std::vector<std::string>{"https://example.com/privacy"});
  EXPECT_EQ(world().log().CountContaining("OpenURL refused \"-x\""), 1u);
  EXPECT_EQ(world().log().CountContaining("OpenURL refused \"javascript:alert(1)\""), 1u);
}

}  // namespace

TEST_F(Settings, AFractionalRefreshRateCountsAsItsWholeHertz) {
  // 59.94 Hz is 60000/1001: the numerator alone would lift every cap.
  world().platform().screen().refreshRate({60000, 1001});
  Frames(1);
  world().log().ClearCaptured();
  // 60000/1001 is about 59.94 and must be rounded to 60; cutting off the fraction would give 59.
  // Choice 2 would be 90 and is held to that 60, and choice 1 below is its own 60, not 59.
  ui->SetFrameRate(2);
  EXPECT_EQ(App().targetFrameRate(), 60);
  EXPECT_EQ(world().log().Count("FPS60"), 1u);
  ui->SetFrameRate(1);
  EXPECT_EQ(App().targetFrameRate(), 60);
}

TEST_F(Settings, InvertLookTurnsADownwardDragIntoLookingUpIsSavedAndSurvivesARestart) {
  // Levels the view, drags 40 down and runs a frame so the look control takes it in; the sign of
  // the result is the direction looked. The lambda captures this and not the pointer, so after a
  // restart it works on the new look control.
  const auto dragDown = [this] {
    look->ResetRotation();
    look->OnDrag({{900, 300}, {0, -40}, 1});
    Frames(1);
    return look->vertical();
  };
  Restart();  // onto the save file
  Frames(1);
  EXPECT_FALSE(ui->InvertLook());
  EXPECT_LT(dragDown(), 0.f) << "by default a downward drag looks down";

  ui->ToggleInvertLook();
  // The toggle is saved at once as 1 and takes effect on the next drag, without a restart.
  EXPECT_EQ(world().prefs().GetInt("InvertLook", -1), 1);
  EXPECT_GT(dragDown(), 0.f);

  Restart();
  Frames(1);
  EXPECT_TRUE(look->invertY) << "applied at start-up";
  EXPECT_GT(dragDown(), 0.f);
  ui->ToggleInvertLook();
  EXPECT_EQ(world().prefs().GetInt("InvertLook", -1), 0);
  EXPECT_LT(dragDown(), 0.f);

  // A damaged value is the default.
  world().prefs().SetInt("InvertLook", 7);
  // Only the restart reads the 7. A plain non-zero test would take it for on.
  Restart();
  Frames(1);
  EXPECT_FALSE(look->invertY);
}
