#pragma once
// The HUD of HudFixture plus what bills and billboards meet: the purchase
// panel, the two unpaid indicators, the level manager, a row of stations the
// store can own, the bills lists (main and tablet) with a row template, and
// three billboards with their list widgets. Everything is wired inside one
// build scope, as the scene builder does. The save lives in a shared memory
// table, so Restart() is a new run on the same save.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "engine/ui/UI.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Mechine.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"
#include "ui/HudFixture.h"
#include "ui/MarketingManager.h"

namespace bills_test {

class BillsScene : public hud_test::Hud {
 protected:
  static constexpr int kStations = 6;
  static constexpr int kBoards = 3;

  // Not the base set-up: this world's save is the shared table.
  void SetUp() override { NewRun(); }

  // Closes this run (its save flushed to the shared table) and starts a new
  // one on the same save; the new run has not run its first frame yet.
  void Restart() {
    world_.reset();
    NewRun();
  }

  // Marks the first n stations as bought in the save (read at start-up).
  void Own(int n) {
    for (int id = 0; id < n; ++id) world().prefs().SetInt("Treadmill_purchased_" + std::to_string(id), 1);
  }

  void SetCash(float v) { world().prefs().SetFloat("GymCash", v); }
  float Cash() const { return world_->prefs().GetFloat("GymCash", -1.f); }
  int Xp() const { return world_->prefs().GetInt("xp", 0); }
  std::uint64_t PointsPlayed() const { return Plays(sfx->points->name()); }
  std::uint64_t ErrorsPlayed() const { return Plays(sfx->error->name()); }
  bool PanelOpen() const { return ui->PurchasePanel->activeSelf(); }
  bool Indicators() const {
    EXPECT_EQ(ui->UnPaidBill->activeSelf(), ui->UnPaidBillTab->activeSelf()) << "the two indicators agree";
    return ui->UnPaidBill->activeSelf();
  }
  // The state a player sees on a row: paid marker, no pay button.
  static bool ShowsPaid(const game::BillItem* row) {
    return row->paid->activeSelf() && !row->button->gameObject().activeSelf();
  }
  static bool ShowsUnpaid(const game::BillItem* row) {
    return !row->paid->activeSelf() && row->button->gameObject().activeSelf();
  }

  game::BillsHandler* bills = nullptr;
  game::MarketingManager* marketing = nullptr;
  game::LevelUpManager* levels = nullptr;
  std::vector<game::Recycling_Mechine*> stations;
  engine::GameObject* grid = nullptr;
  engine::GameObject* tabGrid = nullptr;
  std::vector<int> boardPrices{500, 750, 1000};
  std::vector<engine::Sprite> adSprites;
  engine::Sprite boardPicture{"board", engine::Color::White()};

 private:
  void NewRun() {
    if (!table_) table_ = std::make_shared<engine::MemoryPrefBackend::Table>();
    if (!world_) {
      engine::WorldOptions o;
      o.seed = 1;
      o.prefs = std::make_unique<engine::MemoryPrefBackend>(table_);
      world_ = std::make_unique<engine::World>(std::move(o));
      world_->log().Capture(true);
    }
    engine::World::BuildScope scope(world());
    Build();
    BuildExtras();
  }

  void BuildExtras() {
    engine::GameObject* main = ui->MainCanvas;
    ui->UnPaidBill = &Obj("UnPaidBill", ui->PlayerCanvas);
    engine::GameObject* tablet = &Obj("Tablet", main);
    ui->UnPaidBillTab = &Obj("UnPaidBillTab", tablet);

    ui->PurchasePanel = &Obj("PurchasePanel", main, false);
    ui->Price = &Widget<engine::Text>("Price", ui->PurchasePanel);
    ui->nameText = &Widget<engine::Text>("Name", ui->PurchasePanel);
    ui->PurchaseBtn = &Widget<engine::Button>("PurchaseBtn", ui->PurchasePanel);
    ui->UnlockWithADBtn = &Widget<engine::Button>("UnlockWithADBtn", ui->PurchasePanel);
    ui->FreeCashBtn = &Widget<engine::Button>("FreeCashBtn", ui->PurchasePanel);

    levels = &Obj("Levels").AddComponent<game::LevelUpManager>();
    levels->LevelXp = {1000, 1000};

    stations.clear();
    for (int id = 0; id < kStations; ++id) {
      auto& m = Obj("Station" + std::to_string(id)).AddComponent<game::Recycling_Mechine>();
      m.type = game::MachineType::Treadmill;
      m.Id = id;
      m.PurchasePrice = 150;
      store->Machines.push_back(&m);
      stations.push_back(&m);
    }

    bills = &Obj("Bills").AddComponent<game::BillsHandler>();
    bills->GymRent = 100;
    bills->IncrementPerMach = 25;
    grid = &Obj("BillsGrid", main);
    tabGrid = &Obj("TabBillsGrid", tablet);
    bills->Grid = &grid->transform();
    bills->TabGrid = &tabGrid->transform();
    bills->ItemPrefab = {"BillRow", BuildRow};

    marketing = &Obj("Marketing").AddComponent<game::MarketingManager>();
    marketing->billBoardPrices = boardPrices;
    adSprites.clear();
    engine::GameObject* list = &Obj("MarketingList", main);
    for (int i = 0; i < kBoards; ++i) {
      const std::string n = std::to_string(i);
      marketing->billBoardPricesText.push_back(&Widget<engine::Text>("BoardPrice" + n, list));
      marketing->TabbillBoardPricesText.push_back(&Widget<engine::Text>("TabBoardPrice" + n, tablet));
      marketing->billBoardAd.push_back(&Obj("BoardAdvert" + n));  // shown until the first refresh
      marketing->purchased.push_back(&Obj("BoardPlaced" + n, list, false));
      marketing->Tabpurchased.push_back(&Obj("TabBoardPlaced" + n, tablet, false));
      auto& img = Widget<engine::Image>("BoardPicture" + n, list);
      img.sprite(boardPicture);
      marketing->billBoardimgs.push_back(&img);
      auto& tabImg = Widget<engine::Image>("TabBoardPicture" + n, tablet);
      tabImg.sprite(boardPicture);
      marketing->TabbillBoardimgs.push_back(&tabImg);
      adSprites.push_back({"advert" + n, engine::Color(1.f, 0.1f * static_cast<float>(i), 0.f, 1.f)});
    }
    marketing->billBoardAdSprites = adSprites;
  }

  // The template's own states are the opposite of an unpaid row's, so a
  // row that is not set up shows wrong.
  static engine::GameObject& BuildRow() {
    engine::GameObject& row = engine::CreateObject("BillRow");
    row.SetActive(false);
    auto& item = row.AddComponent<game::BillItem>();
    item.NameText = &engine::CreateObject("Name", &row.transform()).AddComponent<engine::Text>();
    item.PriceText = &engine::CreateObject("Price", &row.transform()).AddComponent<engine::Text>();
    item.button = &engine::CreateObject("Pay", &row.transform()).AddComponent<engine::Button>();
    item.button->gameObject().SetActive(false);
    item.paid = &engine::CreateObject("Paid", &row.transform());
    return row;
  }

  std::shared_ptr<engine::MemoryPrefBackend::Table> table_;
};

}  // namespace bills_test
