// The register's side of the tutorial: starting the register continues the
// tutorial whenever it runs; a sale continues it only at step 16.
#include <gtest/gtest.h>

#include <string>

#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "store/CashCounterManager.h"
#include "store/Customer.h"
#include "store/StoreFixture.h"
#include "tutorial/TutorialManager.h"

namespace {

namespace e = engine;

constexpr int kNoRow = 40;            // a step past the last row: Continue only counts it
constexpr float kPaperPrice = 50.f;   // cash for the membership every tutorial customer asks for
constexpr double kPollSeconds = 1.1;  // past the register's next look at its line

// The store, the HUD, one owned changing room and the register with its
// three answer buttons, and a tutorial manager, on a fresh save: the
// tutorial runs and its first step has run when a test begins. Ending() is
// the last step's switch of the store's flag.
class TutorialCounter : public store_test::StoreFixture {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    prefs().SetInt("IsTutorial", 0);
    {
      e::World::BuildScope scope(world());
      store = &MakeStore();
      store->CashCounterQueue = &world().CreateObject("CashCounterQueue").transform();
      store_test::Station room = MakeStation(game::MachineType::ChangeRoom, 1, /*sceneOwned=*/true);
      room.station->pos = &world().CreateObject("RoomPos").transform();
      store->Machines.push_back(room.station);
      MakeHud();

      e::GameObject& go = world().CreateObject("Counter");
      counter = &go.AddComponent<game::CashCounterManager>();
      counter->PopUpMessage = &world().CreateObject("PopUpMessage", &go.transform());
      counter->PopUpMessage->SetActive(false);
      counter->popUpText =
          &world().CreateObject("popUpText", &counter->PopUpMessage->transform()).AddComponent<e::Text>();
      for (int i = 0; i < 3; ++i) {
        e::Button& b =
            world().CreateObject("Membership" + std::to_string(i), &go.transform()).AddComponent<e::Button>();
        b.onClick.AddListener([c = counter, i] { c->SelectSubsciption(i); });
        counter->membershipButton[static_cast<std::size_t>(i)] = &b;
      }

      tutorial = &world().CreateObject("Tutorial").AddComponent<game::TutorialManager>();
    }
    Frames(1);
    ASSERT_TRUE(store->IsTutorial);
  }

  void Ending() { store->IsTutorial = false; }

  // A customer joining the line; its own route is off, so only the register
  // moves it.
  void Arrive() {
    static const e::Prefab customerTemplate{"Customer", []() -> e::GameObject& {
                                              auto& go = e::CreateObject("Customer");
                                              go.AddComponent<game::Customer>().enabled(false);
                                              return go;
                                            }};
    e::GameObject& go = e::Instantiate(customerTemplate, e::Vec3(0), e::math::Identity());
    counter->CustomerQueue.push_back(go.GetComponent<game::Customer>());
  }

  game::Recycling_Manager* store = nullptr;
  game::CashCounterManager* counter = nullptr;
  game::TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialCounter, StartingTheRegisterContinuesWhileTheTutorialRunsWhateverTheStep) {
  for (int step : {15, kNoRow}) {
    tutorial->step = step;
    counter->StartRegister();
    EXPECT_EQ(tutorial->step, step + 1);
    counter->CloseRegister();
  }
  Ending();
  tutorial->step = 15;
  counter->StartRegister();
  EXPECT_EQ(tutorial->step, 15);
}

TEST_F(TutorialCounter, ASaleContinuesOnlyAtStepSixteen) {
  struct Row {
    int step;
    bool running;
  };
  const Row rows[] = {{15, true}, {17, true}, {16, true}, {16, false}};
  tutorial->step = kNoRow;
  counter->StartRegister();
  for (const Row& r : rows) {
    if (!r.running) Ending();
    tutorial->step = r.step;
    Arrive();
    Seconds(kPollSeconds);
    ASSERT_TRUE(counter->PopUpMessage->activeSelf()) << "step " << r.step;
    const float cash = game::Recycling_Manager::Cash();
    ASSERT_TRUE(counter->membershipButton[0]->Click());
    ASSERT_FLOAT_EQ(game::Recycling_Manager::Cash(), cash + kPaperPrice) << "a sale, step " << r.step;
    const bool continues = r.running && r.step == 16;
    EXPECT_EQ(tutorial->step, r.step + (continues ? 1 : 0)) << "step " << r.step << " running " << r.running;
  }
}

}  // namespace
