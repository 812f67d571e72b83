#pragma once
// A fresh world with the store's neighbours: the HUD widgets the store writes
// (cash bar, transaction text, notice box, skip-time button, canvases), the
// effects source with its clips, and the clock (no lighting preset, so it
// only answers TimeOfDay from the "Time" key). Make* calls belong inside a
// World::BuildScope so fields are wired before Awake.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "clock/TimeManager.h"
#include "core/Types.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "support/EngineFixture.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace store_test {

// The parts of a station a test looks at.
struct Station {
  game::Recycling_Mechine* station = nullptr;
  engine::Collider* ownCollider = nullptr;
  engine::GameObject* model = nullptr;
  engine::Collider* modelCollider = nullptr;
  engine::Animator* animator = nullptr;
  engine::GameObject* brokenChild = nullptr;  // Model's third child
  engine::GameObject* locked = nullptr;
  engine::GameObject* repairError = nullptr;
};

// Everything RepairStatus may touch, to compare before and after.
struct Look {
  bool modelColliderOn = false;
  bool animatorOn = false;
  std::string animatorState;
  std::size_t plays = 0;
  bool repairErrorShown = false;
  bool brokenChildShown = false;
  bool operator==(const Look&) const = default;
};

inline Look LookOf(const Station& s) {
  return Look{s.modelCollider->enabled(),       s.animator->enabled(),       s.animator->currentState(),
              s.animator->playHistory().size(), s.repairError->activeSelf(), s.brokenChild->activeSelf()};
}

class StoreFixture : public testing_support::EngineTest {
 protected:
  // A new world for the next case of a table (the old one goes first: one
  // world exists at a time).
  void Fresh() {
    world_.reset();
    EngineTest::SetUp();
  }

  game::Recycling_Manager& MakeStore() {
    auto& go = world().CreateObject("Store");
    auto& store = go.AddComponent<game::Recycling_Manager>();
    store.DoorLeft = &world().CreateObject("DoorLeft");
    store.DoorRight = &world().CreateObject("DoorRight");
    store.OpenSign = &world().CreateObject("OpenSign");
    store.CloseSign = &world().CreateObject("CloseSign");
    store.clouds = &world().CreateObject("clouds");
    store.GymWall = &world().CreateObject("GymWall");
    store.ExpansionGarbage = &world().CreateObject("ExpansionGarbage");
    store.PlayerObject = &world().CreateObject("Player");
    return store;
  }

  game::UIManager& MakeHud() {
    auto& go = world().CreateObject("HUD");
    auto& ui = go.AddComponent<game::UIManager>();
    ui.PlayerCanvas = &world().CreateObject("PlayerCanvas");
    ui.MainCanvas = &world().CreateObject("MainCanvas");
    ui.CashBarText =
        &world().CreateObject("CashBar", &ui.MainCanvas->transform()).AddComponent<engine::Text>();
    auto& transaction = world().CreateObject("CashTransection", &ui.MainCanvas->transform());
    ui.CashTransectionText = &transaction.AddComponent<engine::Text>();
    transaction.SetActive(false);
    auto& box = world().CreateObject("NoticeBox", &ui.MainCanvas->transform());
    ui.NotificationText = &world().CreateObject("Notice", &box.transform()).AddComponent<engine::Text>();
    box.SetActive(false);
    ui.skipTimeBtn = &world().CreateObject("skipTimeBtn", &ui.MainCanvas->transform());
    ui.skipTimeBtn->SetActive(false);
    return ui;
  }

  game::SfxManager& MakeSound() {
    auto& go = world().CreateObject("Sound");
    auto& sfx = go.AddComponent<game::SfxManager>();
    sfx.audioSource = &world().CreateObject("Effects", &go.transform()).AddComponent<engine::AudioSource>();
    sfx.cardSuccess = engine::Synth::Tone("cardSuccess", 880, 0.2f);
    sfx.checkout = engine::Synth::Tone("checkout", 660, 0.3f);
    return sfx;
  }

  game::TimeManager& MakeClock() { return world().CreateObject("Clock").AddComponent<game::TimeManager>(); }

  // A station with every optional part: its own collider, a Model with a
  // collider, an animator and three children, a lock and a broken indicator.
  // The parts start in the opposite of their working look where that is
  // cheap to see (the model's collider on, the indicator and third child
  // shown).
  Station MakeStation(game::MachineType type, int id, bool sceneOwned = false) {
    Station s;
    auto& go = world().CreateObject("Station");
    s.station = &go.AddComponent<game::Recycling_Mechine>();
    s.station->type = type;
    s.station->Id = id;
    s.station->isPurchased = sceneOwned;
    s.ownCollider = &go.AddComponent<engine::BoxCollider>();
    s.model = &world().CreateObject("Model", &go.transform());
    s.modelCollider = &s.model->AddComponent<engine::BoxCollider>();
    s.animator = &s.model->AddComponent<engine::Animator>();
    world().CreateObject("Frame", &s.model->transform());
    world().CreateObject("Seat", &s.model->transform());
    s.brokenChild = &world().CreateObject("BrokenLook", &s.model->transform());
    s.locked = &world().CreateObject("Locked", &go.transform());
    s.repairError = &world().CreateObject("RepairError", &go.transform());
    s.station->Model = s.model;
    s.station->Locked = s.locked;
    s.station->RepairError = s.repairError;
    return s;
  }

  engine::PrefStore& prefs() { return world().prefs(); }
  std::uint64_t Plays(std::string_view clip) { return world().audio().playLog().PlayCount(clip); }
};

}  // namespace store_test
