/*
 * Gives UI tests a small world in which UIManager, the store, the clock and the sound manager can
 * work together without loading a scene. SetUp makes the engine world and Build fills it, keeping
 * raw pointers to the parts that tests touch. Reopen replaces the world and runs Build again,
 * which points those members at the new objects. A pointer or reference that a test copied before
 * a restart is therefore stale after it.
 */
#pragma once
// A gameplay HUD with the store, a clock and the sound beside it, built the
// way the scene builder wires it: every widget set inside a build scope, so
// the components wake up wired. The clock has no lighting preset unless a
// test gives it one, so it stands still at whatever hour a test sets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clock/TimeManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/UI.h"
#include "store/Recycling_Manager.h"
#include "support/EngineFixture.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace hud_test {

class Hud : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Build();
  }

  // Closes the world (flushing its save), then makes a new one on the backend
  // that `open` returns and builds the HUD again: a restart.
  void Reopen(const std::function<std::unique_ptr<engine::PrefBackend>()>& open) {
    // The old world has to go before open() runs: its closing flush is what the new backend is
    // meant to read.
    world_.reset();
    engine::WorldOptions o;
    o.seed = 1;
    o.prefs = open();
    world_ = std::make_unique<engine::World>(std::move(o));
    // Capture belongs to the world's log, so a new world needs it switched on again before a test
    // can count messages.
    world_->log().Capture(true);
    Build();
  }

  // Without a parent the object is a root. The active flag is set before Widget adds a component,
  // so a part meant to start hidden is already inactive when its component arrives.
  engine::GameObject& Obj(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
    engine::GameObject& go = world().CreateObject(name, parent ? &parent->transform() : nullptr);
    go.SetActive(active);
    return go;
  }
  template <class T>
  T& Widget(const std::string& name, engine::GameObject* parent, bool active = true) {
    return Obj(name, parent, active).AddComponent<T>();
  }

  void Build() {
    // Lives until the end of Build, so the assignments below are all made before the components
    // wake. A derived fixture that adds more widgets opens its own scope around this call.
    engine::World::BuildScope scope(world());
    store = &Obj("Store").AddComponent<game::Recycling_Manager>();

    clock = &Obj("Clock").AddComponent<game::TimeManager>();
    game::EventInfo newDay;
    newDay.eventName = "NewDay";
    newDay.Time = 0.5f;
    // Looks the UI up when the event fires instead of capturing a pointer, so an event without a
    // UIManager does nothing.
    newDay.Event.AddListener([] {
      if (game::UIManager::instance) game::UIManager::instance->NewDay();
    });
    // The listener has to be added before this move, since newDay gives up its contents here.
    clock->events.push_back(std::move(newDay));

    engine::GameObject& sound = Obj("Sfx");
    sfx = &sound.AddComponent<game::SfxManager>();
    sfx->audioSource = &Widget<engine::AudioSource>("Effects", &sound);
    sfx->GymMusicSource = &Widget<engine::AudioSource>("Radio", &sound);
    sfx->AmbienceSource = &Widget<engine::AudioSource>("Ambience", &sound);
    const game::SoundBank& bank = game::SoundBank::Get();
    sfx->cardSuccess = bank.cardSuccess;
    sfx->error = bank.error;
    sfx->levelUp = bank.levelUp;
    sfx->points = bank.points;

    engine::GameObject& uiObject = Obj("UI");
    ui = &uiObject.AddComponent<game::UIManager>();
    engine::GameObject* main = &Obj("MainCanvas");
    // The player canvas sits inside the main one. Widgets parented to it go with the player's
    // controls, while the panels and the cash error hang from the main canvas and do not depend on
    // it.
    engine::GameObject* player = &Obj("PlayerCanvas", main);
    ui->MainCanvas = main;
    ui->PlayerCanvas = player;
    ui->Loading = &Obj("Loading", main, false);
    ui->CashBarText = &Widget<engine::Text>("CashBar", player);
    ui->CashTransectionText = &Widget<engine::Text>("CashTransection", player, false);
    ui->NotEnoughCashError = &Obj("NotEnoughCash", main, false);
    ui->FPController = &Obj("FPController", player);
    ui->pauseButton = &Obj("PauseButton", player);
    ui->skipTimeBtn = &Obj("SkipTime", player);
    ui->customerTimingText = &Widget<engine::Text>("CustomerTiming", player);
    ui->dayText = &Widget<engine::Text>("Day", player);
    noticeBox = &Obj("NoticeBox", main, false);
    ui->NotificationText = &Widget<engine::Text>("Notice", noticeBox);
    ui->PausePanel = &Obj("PausePanel", main, false);
    pauseGroup = &ui->PausePanel->AddComponent<engine::CanvasGroup>();
    ui->ChangePanel = &Obj("ChangePanel", main, false);
    ui->RenameCam = &Obj("RenameCam", nullptr, false);
    // The red channel tells the three logos apart: 0, 0.2 and 0.4 for i = 0, 1 and 2. Selection
    // markers and sprites are pushed in the same pass, so an index means the same logo in both
    // lists.
    for (int i = 0; i < 3; ++i) {
      ui->logoSelections.push_back(&Obj("LogoSelected" + std::to_string(i), ui->ChangePanel));
      ui->logoSprites.push_back(
          {"logo" + std::to_string(i), engine::Color(0.2f * static_cast<float>(i), 0.5f, 1.f, 1.f)});
    }
    ui->gymLogoImg = &Widget<engine::Image>("GymLogo", main);
    ui->gymNameText = &Widget<engine::Text>("GymName", main);
    nameField = &Widget<engine::InputField>("NameField", ui->ChangePanel);
    nameField->onEndEdit.AddListener([](const std::string& name) {
      if (game::UIManager::instance) game::UIManager::instance->changeName(name);
    });
  }

  std::uint64_t Plays(std::string_view clip) const { return world_->audio().playLog().PlayCount(clip); }
  // Reads the object's own active flag and does not look at its parents.
  bool Shown(const engine::GameObject* go) const { return go->activeSelf(); }
  bool Shown(const engine::Component* c) const { return c->gameObject().activeSelf(); }
  float TimeScale() { return world().time().timeScale(); }

  game::Recycling_Manager* store = nullptr;
  game::TimeManager* clock = nullptr;
  game::SfxManager* sfx = nullptr;
  game::UIManager* ui = nullptr;
  engine::GameObject* noticeBox = nullptr;
  engine::CanvasGroup* pauseGroup = nullptr;
  engine::InputField* nameField = nullptr;
};

}  // namespace hud_test
