#pragma once
// The HUD with a catalogue beside it: one station of every type listed in the
// store (not in type order), the level manager, the catalogue with its row
// template, both row containers (the tablet's starts closed) and the purchase
// panel, all wired inside one build scope the way the scene builder does it.
// Stations are bought, levels set and cash given through the save before the
// first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Types.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Mechine.h"
#include "ui/HudFixture.h"
#include "ui/ShopItem.h"
#include "ui/ShopManager.h"

namespace catalogue_test {

using game::MachineType;

struct StationRow {
  MachineType type;
  float price;  // cash
};

// Machines order of the fixture's store.
inline const std::vector<StationRow> kStations = {
    {MachineType::MetalMachine, 12.5f}, {MachineType::Treadmill, 150.f},   {MachineType::Rack, 40.f},
    {MachineType::ChangeRoom, 60.f},    {MachineType::Weight, 200.f},      {MachineType::BenchPress, 220.f},
    {MachineType::Bicycle, 300.f},      {MachineType::RowMachine, 320.f},  {MachineType::LatPulldown, 400.f},
    {MachineType::MassageChair, 450.f}, {MachineType::PaperMechine, 75.f},
};

class Catalogue : public hud_test::Hud {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::World::BuildScope scope(world());
    Build();
    AddCatalogue();
  }

  void AddCatalogue() {
    levels = &Obj("Levels").AddComponent<game::LevelUpManager>();
    levels->LevelXp = {100, 100, 100, 100, 100, 100};

    for (const StationRow& row : kStations) {
      const std::string name(game::Name(row.type));
      auto& station = Obj(name).AddComponent<game::Recycling_Mechine>();
      station.type = row.type;
      station.PurchasePrice = row.price;
      station.UiSprite = {"ui." + name, engine::Color(row.price / 500.f, 0.5f, 0.5f, 1.f)};
      store->Machines.push_back(&station);
    }

    shop = &Obj("Shop").AddComponent<game::ShopManager>();
    shop->Grid = &Obj("Grid", ui->MainCanvas).transform();
    tablet = &Obj("Tablet", ui->MainCanvas, false);
    shop->TabGrid = &Obj("TabGrid", tablet).transform();
    shop->ItemPrefab = {"ShopRow", [this]() -> engine::GameObject& { return MakeRow(); }};

    engine::GameObject* panel = &Obj("PurchasePanel", ui->MainCanvas, false);
    ui->PurchasePanel = panel;
    ui->Price = &Widget<engine::Text>("Price", panel);
    ui->nameText = &Widget<engine::Text>("Name", panel);
    ui->PurchaseBtn = &Widget<engine::Button>("Purchase", panel);
    ui->UnlockWithADBtn = &Widget<engine::Button>("UnlockWithAd", panel);
    ui->FreeCashBtn = &Widget<engine::Button>("FreeCash", panel);
  }

  // The row template: the texts, the picture, the button (with a press
  // listener of the template's own, as a designer might leave one), the
  // purchased marker and the lock with its text, both hidden.
  engine::GameObject& MakeRow() {
    engine::GameObject& root = world().CreateObject("ShopRow");
    auto& row = root.AddComponent<game::ShopItem>();
    row.Name = &Widget<engine::Text>("Name", &root);
    row.Price = &Widget<engine::Text>("Price", &root);
    row.image = &Widget<engine::Image>("Picture", &root);
    row.button = &Widget<engine::Button>("Buy", &root);
    row.button->onClick.AddListener([this] { ++templatePresses; });
    row.purchased = &Obj("Purchased", &root, false);
    row.LevelLock = &Obj("LevelLock", &root, false);
    Widget<engine::Text>("LockText", row.LevelLock);
    return root;
  }

  // The first frame, then the catalogue's 2 s.
  void StartAndBuild() {
    Frames(1);
    Seconds(2.05);
  }

  game::Recycling_Mechine* Station(MachineType type) const {
    for (game::Recycling_Mechine* m : store->Machines)
      if (m->type == type) return m;
    return nullptr;
  }
  static std::string OwnedKey(MachineType type) { return std::string(game::Name(type)) + "_purchased_0"; }

  static game::ShopItem* RowOf(const std::vector<game::ShopItem*>& list, MachineType type) {
    for (game::ShopItem* row : list)
      if (row->machine && row->machine->type == type) return row;
    return nullptr;
  }
  std::vector<game::ShopItem*> BothRows(MachineType type) const {
    return {RowOf(shop->shopItems, type), RowOf(shop->TabshopItems, type)};
  }

  static bool Locked(const game::ShopItem* row) { return row->LevelLock->activeSelf(); }
  static bool Marked(const game::ShopItem* row) { return row->purchased->activeSelf(); }
  static bool Pressable(const game::ShopItem* row) { return row->button->interactable(); }
  static std::string LockText(const game::ShopItem* row) {
    return row->LevelLock->GetComponentInChildren<engine::Text>(true)->text();
  }

  game::LevelUpManager* levels = nullptr;
  game::ShopManager* shop = nullptr;
  engine::GameObject* tablet = nullptr;
  int templatePresses = 0;
};

}  // namespace catalogue_test
