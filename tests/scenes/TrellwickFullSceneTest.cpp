// The whole store of the shipped yard: every kind of station on sale, set up
// with the look its type uses and standing where customers can reach it
// once it can be bought, and the expansion area behind the wall with the
// cut-scene that opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/Types.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SplinePath.h"
#include "engine/anim/Timeline.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "scenes/ExpansionCutScene.h"
#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "support/AllocationCounter.h"
#include "ui/ShopItem.h"
#include "ui/ShopManager.h"
#include "ui/UIManager.h"

using namespace game;
using engine::Vec3;
using scenes::TrellwickConfig;

namespace {

using scenes_test::ShippedConfig;

bool Reachable(const Vec3& from, const Vec3& to) {
  std::vector<Vec3> corners;
  return engine::nav().CalculatePath(from, to, corners);
}

float Dist(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

// The displayed level at which the expansion opens (internal level 2).
constexpr int kExpansionDisplayedLevel = 3;

}  // namespace

class TrellwickFullScene : public scenes_test::SceneTest {
 protected:
  // A game past the tutorial at internal level `level`; `ownAll` saves every
  // station as bought by an earlier game.
  void Load(int level, bool ownAll = false) {
    world().prefs().SetInt("IsTutorial", 1);
    world().prefs().SetInt("level", level);
    if (ownAll)
      for (const scenes::StationConfig& s : config_.stations)
        world().prefs().SetInt(s.type + "_purchased_" + std::to_string(s.Id), 1);
    LoadTrellwick();
  }
  Recycling_Manager& store() { return *Recycling_Manager::instance; }
  ShopManager& shop() { return *ShopManager::instance; }
  LevelUpManager& levels() { return *LevelUpManager::instance; }
  bool BehindTheWall(const Recycling_Mechine& m) const {
    return m.gameObject().transform().position().z > config_.yard.size.y / 2;
  }

  const TrellwickConfig config_ = ShippedConfig();
};

TEST_F(TrellwickFullScene, TheCatalogueSellsEveryKindOfStationWithItsPictureAndLevelLock) {
  Load(0);
  Seconds(2.1);
  std::set<MachineType> types;
  for (const Recycling_Mechine* m : store().Machines) types.insert(m->type);
  EXPECT_EQ(types.size(), static_cast<std::size_t>(kMachineTypeCount)) << "every MachineType is on sale";

  ASSERT_EQ(shop().shopItems.size(), store().Machines.size());
  ASSERT_EQ(shop().TabshopItems.size(), store().Machines.size());
  std::set<std::string> pictures;
  for (std::size_t i = 0; i < store().Machines.size(); ++i) {
    const Recycling_Mechine& m = *store().Machines[i];
    SCOPED_TRACE(m.gameObject().name());
    for (const ShopItem* row : {shop().shopItems[i], shop().TabshopItems[i]}) {
      EXPECT_EQ(row->machine, &m);
      EXPECT_EQ(row->Name->text(), Name(m.type));
      EXPECT_EQ(row->image->sprite(), m.UiSprite);
      EXPECT_EQ(row->LevelLock->activeSelf(), ShopManager::UnlockLevel(m.type) > 1) << "displayed level 1";
    }
    EXPECT_FALSE(m.UiSprite.empty());
    pictures.insert(m.UiSprite.name);
  }
  EXPECT_EQ(pictures.size(), types.size()) << "one picture per kind";

  // At displayed level 4 nothing is locked any more: every station not owned
  // can be bought.
  levels().Level(3);
  shop().checkLevel();
  for (std::size_t i = 0; i < store().Machines.size(); ++i) {
    SCOPED_TRACE(store().Machines[i]->gameObject().name());
    EXPECT_FALSE(shop().shopItems[i]->LevelLock->activeSelf());
    EXPECT_EQ(shop().shopItems[i]->button->interactable(), !store().Machines[i]->isPurchased);
  }
}

// A station that can be bought while the wall still stands must be one a
// customer can walk to: customers pick any free owned machine.
TEST_F(TrellwickFullScene, StationsOnSaleBeforeTheExpansionOpensStandInTheMainYard) {
  Load(0);
  const Vec3 spawn = store().CustomerSpawn->position();
  int behind = 0;
  for (const Recycling_Mechine* m : store().Machines) {
    SCOPED_TRACE(m->gameObject().name());
    if (BehindTheWall(*m)) {
      ++behind;
      EXPECT_GE(ShopManager::UnlockLevel(m->type), kExpansionDisplayedLevel);
      EXPECT_FALSE(m->isPurchased);
      EXPECT_FALSE(Reachable(spawn, m->pos->position())) << "behind the wall until it opens";
    } else {
      EXPECT_TRUE(Reachable(spawn, m->pos->position()));
    }
  }
  EXPECT_GE(behind, 2) << "the expansion area has stations of its own";
}

// Health 0 shows the broken look the type uses (and arms the wrench's
// target), health 3 the working look, on every station the scene builds.
TEST_F(TrellwickFullScene, EveryStationBreaksAndRecoversWithTheLookOfItsType) {
  Load(0, true);
  Frames(2);
  for (Recycling_Mechine* m : store().Machines) {
    SCOPED_TRACE(m->gameObject().name());
    ASSERT_TRUE(m->isPurchased);
    ASSERT_TRUE(m->Model->activeInHierarchy());
    auto* modelCollider = m->Model->GetComponent<engine::Collider>();
    auto* animator = m->Model->GetComponent<engine::Animator>();
    engine::Transform* third = m->Model->transform().GetChild(2);
    auto broken = [&] {
      switch (m->type) {
        case MachineType::Treadmill:
        case MachineType::Bicycle:
        case MachineType::LatPulldown:
        case MachineType::RowMachine:
        case MachineType::MassageChair:
          return third && third->gameObject().name() == "Broken" && third->gameObject().activeSelf();
        case MachineType::MetalMachine:
          return m->RepairError->activeSelf();
        default:
          return animator && animator->IsInState("Used") && !animator->enabled();
      }
    };
    if (m->type == MachineType::ChangeRoom) {
      m->health(0);
      EXPECT_FALSE(modelCollider->enabled()) << "a changing room has no broken look";
      continue;
    }
    m->health(0);
    EXPECT_TRUE(broken());
    EXPECT_FALSE(m->isRepaired);
    EXPECT_TRUE(modelCollider->enabled()) << "the wrench aims at a broken model";
    m->health(3);
    EXPECT_FALSE(broken());
    EXPECT_TRUE(m->isRepaired);
    EXPECT_FALSE(modelCollider->enabled());
  }
}

struct StartLevelCase {
  const char* what;
  int level;  // internal level of the loaded game
};
void PrintTo(const StartLevelCase& c, std::ostream* os) { *os << c.what; }

class TrellwickExpansionAtStart : public TrellwickFullScene,
                                  public ::testing::WithParamInterface<StartLevelCase> {};

TEST_P(TrellwickExpansionAtStart, IsWalledOffBelowLevelTwoAndNeverPlaysTheCutScene) {
  Load(GetParam().level);
  Frames(3);
  const bool walled = GetParam().level < 2;
  EXPECT_EQ(store().GymWall->activeInHierarchy(), walled);
  EXPECT_EQ(store().ExpansionGarbage->activeInHierarchy(), walled);
  EXPECT_FALSE(store().GymExpansionTimeline->activeInHierarchy());
  EXPECT_FALSE(Obj("CutSceneCamera").activeInHierarchy());
  EXPECT_TRUE(UIManager::instance->MainCanvas->activeSelf());
  EXPECT_EQ(engine::Camera::main(), Obj("PlayerCamera").GetComponent<engine::Camera>());
}

INSTANTIATE_TEST_SUITE_P(Table, TrellwickExpansionAtStart,
                         ::testing::Values(StartLevelCase{"NewGame", 0}, StartLevelCase{"LevelOne", 1},
                                           StartLevelCase{"LevelTwo", 2}, StartLevelCase{"LevelFive", 5}),
                         [](const auto& row) { return std::string(row.param.what); });

class TrellwickCutScene : public TrellwickFullScene {
 protected:
  std::vector<engine::GameObject*> Pieces() {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < config_.expansion.wallPieces; ++i)
      out.push_back(&Obj("WallPiece" + std::to_string(i)));
    return out;
  }
  // World height of a piece's top above the floor, metres.
  float Top(const engine::GameObject& piece) const {
    return piece.transform().position().y + config_.yard.fenceHeight / 2;
  }
};

TEST_F(TrellwickCutScene, SinksTheWallAndFliesTheCameraOverTheTimelinesLength) {
  Load(1);
  Frames(2);
  const float h = config_.yard.fenceHeight;
  const float seconds = config_.expansion.timelineSeconds;
  engine::Camera* playerCamera = Obj("PlayerCamera").GetComponent<engine::Camera>();
  engine::GameObject& camera = Obj("CutSceneCamera");
  const auto& path = Get<engine::SplinePath>("CutScenePath");
  const auto pieces = Pieces();
  ASSERT_GE(pieces.size(), 2u);

  levels().Xp(levels().Threshold(levels().Level()));
  ASSERT_EQ(levels().Level(), 2);
  auto& timeline = Get<engine::Timeline>("GymExpansionTimeline");
  EXPECT_EQ(timeline.duration(), seconds);
  EXPECT_TRUE(timeline.playing());
  Frames(1);

  // The first frame: the pieces stand where the wall stood, across its whole
  // width, and the camera starts its path.
  const engine::Bounds wall = store().GymWall->GetComponent<engine::BoxCollider>()->bounds();
  float minX = 1e9f, maxX = -1e9f;
  for (const engine::GameObject* p : pieces) {
    EXPECT_TRUE(p->activeInHierarchy());
    EXPECT_NEAR(Top(*p), h, 0.05f) << p->name();
    EXPECT_EQ(p->GetComponent<engine::Collider>(), nullptr) << "no obstacle while it sinks";
    const float x = p->transform().position().x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  EXPECT_LT(minX, wall.min().x + 3);
  EXPECT_GT(maxX, wall.max().x - 3);
  EXPECT_NEAR(pieces[0]->transform().position().z, wall.center.z, 0.01f);
  ASSERT_TRUE(camera.activeInHierarchy());
  EXPECT_LT(Dist(camera.transform().position(), path.PointAtDistance(0)), 0.1f);
  EXPECT_FALSE(UIManager::instance->MainCanvas->activeSelf()) << "the HUD is hidden for the cut-scene";
  EXPECT_EQ(engine::Camera::main(), playerCamera) << "the look ray keeps the player's camera";
  const Vec3 cameraAtStart = camera.transform().position();

  // Halfway: the middle of the wall is going down first, the ends still
  // stand, and the camera is on its way.
  Seconds(seconds / 2);
  const std::size_t middle = pieces.size() / 2;
  EXPECT_LT(Top(*pieces[middle]), h / 2);
  EXPECT_GT(Top(*pieces.front()), h * 0.9f);
  EXPECT_GT(Top(*pieces.back()), h * 0.9f);
  EXPECT_GT(Dist(camera.transform().position(), cameraAtStart), 1.f);

  {
    auto& play = Get<scenes::ExpansionCutScene>("GymExpansionTimeline");
    testing_support::AllocationCounter counter;
    for (int frame = 0; frame < 3; ++frame) play.LateUpdate();
    EXPECT_EQ(counter.count(), 0u) << "posing allocates nothing";
  }

  // Paused, nothing moves.
  world().time().timeScale(0);
  const float frontTop = Top(*pieces.front());
  const Vec3 cameraPaused = camera.transform().position();
  Frames(30);
  EXPECT_EQ(Top(*pieces.front()), frontTop);
  EXPECT_EQ(camera.transform().position(), cameraPaused);
  world().time().timeScale(1);

  // The end: every piece is under the floor and put away, the camera off,
  // the HUD back.
  Seconds(seconds / 2 + 0.1);
  EXPECT_FALSE(timeline.playing());
  EXPECT_EQ(timeline.time(), seconds);
  for (const engine::GameObject* p : pieces) {
    EXPECT_LT(Top(*p), 0.f) << p->name();
    EXPECT_FALSE(p->activeSelf()) << p->name();
  }
  EXPECT_FALSE(camera.activeSelf());
  EXPECT_LT(Dist(camera.transform().position(), path.PointAtDistance(path.length())), 0.1f);
  EXPECT_TRUE(UIManager::instance->MainCanvas->activeSelf());
  EXPECT_TRUE(Get<scenes::ExpansionCutScene>("GymExpansionTimeline").finished());
  EXPECT_FALSE(store().GymWall->activeSelf());
}
