/*
 * Runs the mess field in a small yard whose positions are worked out by hand, and checks where
 * pieces land, how the meter and the saved level move, and how start-up refills the yard. Build
 * writes the preferences, makes the parts a test asks for and runs one frame, so any refill is
 * over before the test body goes on. Templates record each piece they make in a shared list, which
 * is how tests see placements. Table tests call Fresh before each Build to start from a new world.
 * The roll test copies the world's random generator to predict each outcome.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "player/GarbageHandler.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "support/EngineFixture.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace e = engine;

namespace {

// The order matters: the roll test adds 1 to these values to get its outcome numbers, with 0 for
// nothing.
enum class Kind { Garbage, Dirt, Smell };

struct Piece {
  Kind kind;
  int templateIndex;
  // Not owned: the world holds the object, so this must be dropped when the object or its world
  // goes.
  e::GameObject* root;
};

// An area's world footprint as the scene lays it out (worked out by hand, so
// a placer that ignored the area's rotation or scale would miss it).
struct Footprint {
  float minX, maxX, minZ, maxZ, bottom;
  bool HoldsXZ(const e::Vec3& p) const {
    // Slack for rounding in the rotated and scaled area, so that a piece right on an edge counts
    // as inside.
    constexpr float eps = 1e-4f;
    return p.x >= minX - eps && p.x <= maxX + eps && p.z >= minZ - eps && p.z <= maxZ + eps;
  }
};

// A box of 4 x 1 x 2 at (10, 0.5, 0) turned 90 degrees about y, and a plane of
// 3 x 2 at (-20, 2, 5) scaled (2, 1, 3).
const Footprint kAreas[] = {{9, 11, -2, 2, 0}, {-23, -17, 2, 8, 2}};

// Owned stations: one a child of a yard at (5, 0, 5) at local (1, 0, 0), one
// at the root; the third station is not owned.
const e::Vec3 kOwnedAt[] = {{6, 0, 5}, {-3, 0.5f, 12}};
const e::Vec3 kUnownedAt{30, 0, 30};

constexpr float kEps = 1e-5f;

// What a test leaves out of the yard.
struct Yard {
  bool meter = true;
  bool store = true;
  bool areas = true;
  bool floorTemplates = true;
  bool smellTemplates = true;
  int ownedMachines = 2;  // 0 to 2
  bool tutorial = false;
  // May be NaN, to stand for a damaged save.
  float saved = 0;  // "Garbage" before start-up
};

}  // namespace

class GarbageHandler : public testing_support::EngineTest {
 protected:
  // Builds the yard, the HUD meter, the sound, the level manager and the mess
  // field in one build scope (store first, as the scene makes it), then runs
  // the first frame.
  void Build(const Yard& s = Yard{}) {
    // The stored flag runs the other way round from the field: 0 while the tutorial is on, 1
    // otherwise. Both preferences have to be in place before the first frame, when start-up reads
    // the saved level.
    prefs().SetInt("IsTutorial", s.tutorial ? 0 : 1);
    prefs().SetFloat("Garbage", s.saved);
    {
      // The inner braces end the scope before the first frame runs.
      e::World::BuildScope scope(world());
      if (s.store) MakeStore(s.ownedMachines);
      if (s.meter) MakeMeter();
      MakeSound();
      auto& levelsGo = world().CreateObject("Levels");
      levels = &levelsGo.AddComponent<game::LevelUpManager>();
      // Well above the 10 points a cleaning gives, so the few cleanings in a test stay far from
      // this figure.
      levels->LevelXp = {1000};
      mess = &world().CreateObject("Mess").AddComponent<game::GarbageHandler>();
      if (s.areas) MakeAreas();
      if (s.floorTemplates) {
        for (int i = 0; i < 2; ++i) mess->garbagePrefabs.push_back(GarbageTemplate(i));
        for (int i = 0; i < 2; ++i) mess->dirtPrefabs.push_back(DirtTemplate(i));
      }
      if (s.smellTemplates)
        for (int i = 0; i < 2; ++i) mess->smellPrefabs.push_back(SmellTemplate(i));
    }
    // Start-up's refill happens here, so a test with a saved level finds its pieces already
    // placed.
    Frames(1);
  }

  // A new world for the next row of a table.
  void Fresh() {
    // The recorded pieces point into the old world, so they are forgotten before it is destroyed.
    // Build has to follow, as mess, levels and the other pointers still aim at that world.
    pieces.clear();
    world_.reset();
    EngineTest::SetUp();
  }

  // Makes three stations whatever the count: owned decides how many of the first two are
  // purchased, and the third never is, so a placer that looked at all machines would be caught.
  void MakeStore(int owned) {
    store = &world().CreateObject("Store").AddComponent<game::Recycling_Manager>();
    auto& yard = world().CreateObject("Yard");
    yard.transform().position({5, 0, 5});
    const auto station = [&](int id, e::Transform* parent, const e::Vec3& at, bool isOwned) {
      auto& go = world().CreateObject("Station" + std::to_string(id), parent);
      // Local to the parent: station 0 at (1, 0, 0) in a yard at (5, 0, 5) stands at (6, 0, 5) in
      // the world. A smell placed by the local position would miss it.
      go.transform().localPosition(at);
      auto& m = go.AddComponent<game::Recycling_Mechine>();
      m.type = game::MachineType::Treadmill;
      m.Id = id;
      m.isPurchased = isOwned;
      store->Machines.push_back(&m);
    };
    station(0, &yard.transform(), {1, 0, 0}, owned >= 1);
    station(1, nullptr, kOwnedAt[1], owned >= 2);
    station(2, nullptr, kUnownedAt, false);
  }

  // Fill is read from this image, so a yard built without it has no level to refill against.
  void MakeMeter() {
    auto& hud = world().CreateObject("HUD");
    ui = &hud.AddComponent<game::UIManager>();
    ui->HygieneMeter = &world().CreateObject("HygieneMeter", &hud.transform());
    meter = &world().CreateObject("GarbageFill", &ui->HygieneMeter->transform()).AddComponent<e::Image>();
    meter->type(e::ImageType::Filled);
    meter->fillAmount(0);
    ui->GarbageFill = meter;
  }

  void MakeSound() {
    auto& go = world().CreateObject("Sound");
    auto& sfx = go.AddComponent<game::SfxManager>();
    sfx.audioSource = &world().CreateObject("Effects", &go.transform()).AddComponent<e::AudioSource>();
    // The clip's name is the key by which PointsPlays counts plays in the log.
    sfx.points = e::Synth::Tone("points", 990, 0.2f);
  }

  void MakeAreas() {
    auto& box = world().CreateObject("AreaBox");
    box.transform().position({10, 0.5f, 0});
    // The quarter turn swaps the box's sides: 4 along x becomes 4 along z, giving x from 9 to 11
    // and z from -2 to 2. Half its height below 0.5 puts the bottom at 0.
    box.transform().eulerAngles({0, 90, 0});
    auto& boxMesh = box.AddComponent<e::MeshRenderer>();
    boxMesh.shape(e::MeshShape::Box);
    boxMesh.size({4, 1, 2});
    auto& plane = world().CreateObject("AreaPlane");
    plane.transform().position({-20, 2, 5});
    // The size 3 by 2 grows to 6 by 6, giving x from -23 to -17 and z from 2 to 8. A plane has no
    // thickness, so its bottom is its own height, 2.
    plane.transform().localScale({2, 1, 3});
    auto& planeMesh = plane.AddComponent<e::MeshRenderer>();
    planeMesh.shape(e::MeshShape::Plane);
    planeMesh.size({3, 0, 2});
    mess->areas = {&box, &plane};
  }

  e::Prefab GarbageTemplate(int i) {
    // Runs once for each piece placed, not when the template is listed, so the list stays empty
    // until something is placed. The index is captured by value because the loop variable it came
    // from is gone by then.
    return {"Garbage" + std::to_string(i), [this, i]() -> e::GameObject& {
              auto& go = e::CreateObject("Garbage" + std::to_string(i));
              go.tag("GarbageItem");
              go.AddComponent<e::BoxCollider>();
              go.AddComponent<e::Rigidbody>();
              pieces.push_back({Kind::Garbage, i, &go});
              return go;
            }};
  }
  e::Prefab DirtTemplate(int i) {
    return {"Dirt" + std::to_string(i), [this, i]() -> e::GameObject& {
              auto& go = e::CreateObject("Dirt" + std::to_string(i));
              go.tag("dirt");
              go.AddComponent<e::BoxCollider>().isTrigger(true);
              e::CreateObject("Sprite", &go.transform()).AddComponent<e::SpriteRenderer>();
              pieces.push_back({Kind::Dirt, i, &go});
              return go;
            }};
  }
  e::Prefab SmellTemplate(int i) {
    return {"Smell" + std::to_string(i), [this, i]() -> e::GameObject& {
              auto& go = e::CreateObject("Smell" + std::to_string(i));
              go.tag("smell");
              go.AddComponent<e::SphereCollider>().isTrigger(true);
              e::CreateObject("Particles", &go.transform()).AddComponent<e::ParticleSystem>();
              pieces.push_back({Kind::Smell, i, &go});
              return go;
            }};
  }

  e::PrefStore& prefs() { return world().prefs(); }
  // The fallback of -1 is no possible level, so a missing entry cannot be mistaken for a saved 0.
  float Saved() { return prefs().GetFloat("Garbage", -1.f); }
  std::uint64_t PointsPlays() { return world().audio().playLog().PlayCount("points"); }
  int Count(Kind k) const {
    int n = 0;
    for (const Piece& p : pieces) n += p.kind == k;
    return n;
  }

  game::Recycling_Manager* store = nullptr;
  game::UIManager* ui = nullptr;
  e::Image* meter = nullptr;
  game::LevelUpManager* levels = nullptr;
  game::GarbageHandler* mess = nullptr;
  std::vector<Piece> pieces;  // every piece a template built, in order
};

TEST_F(GarbageHandler, FloorMessLandsInsideTheChosenAreaAtItsBottomAndRaisesTheMeterByAStep) {
  Build();
  std::set<int> areasUsed;
  std::set<std::pair<Kind, int>> templatesUsed;
  // Nineteen steps of 0.05 end at 0.95. A twentieth would fill the meter, after which placers
  // refuse.
  for (int n = 0; n < 19; ++n) {
    const Kind want = n % 2 == 0 ? Kind::Garbage : Kind::Dirt;
    const float before = mess->Fill();
    if (want == Kind::Garbage)
      mess->PlaceRandom();
    else
      mess->PlaceRandomDirt();

    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(n + 1)) << "placement " << n;
    const Piece& p = pieces.back();
    EXPECT_EQ(p.kind, want);
    EXPECT_EQ(p.root->tag(), want == Kind::Garbage ? "GarbageItem" : "dirt");
    const e::Vec3 at = p.root->transform().position();
    int area = -1;
    for (int a = 0; a < 2; ++a)
      if (kAreas[a].HoldsXZ(at)) area = a;
    // Has to stop the test on failure, since -1 would index outside the areas just below.
    ASSERT_NE(area, -1) << "outside every area: " << at.x << ", " << at.z;
    EXPECT_NEAR(at.y, kAreas[area].bottom, kEps);
    // A piece parented to its area would take on that area's turn and scale.
    EXPECT_EQ(p.root->transform().parent(), nullptr);
    // A rotation and its negated quaternion are the same turn, so the absolute dot product is
    // compared with 1. Pieces stay unturned even in the box that is rotated by 90 degrees.
    EXPECT_NEAR(glm::abs(glm::dot(p.root->transform().rotation(), e::math::Identity())), 1.f, kEps);
    EXPECT_NEAR(mess->Fill(), before + game::GarbageHandler::kStep, kEps);
    areasUsed.insert(area);
    templatesUsed.insert({p.kind, p.templateIndex});
  }
  EXPECT_EQ(areasUsed.size(), 2u);
  // Two garbage and two dirt templates. This and the area count rest on the generator's picks over
  // ten garbage and nine dirt pieces.
  EXPECT_EQ(templatesUsed.size(), 4u);
  EXPECT_NEAR(Saved(), 0.95f, kEps);
}

TEST_F(GarbageHandler, AFullMeterRefusesEveryPlacerAndStaysFull) {
  Build();
  // Just below full a piece still goes down, and the meter clamps at 1.
  meter->fillAmount(0.98f);
  // 0.98 + 0.05 would be 1.03; both the meter and the save stop at 1.
  mess->PlaceRandom();
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_EQ(mess->Fill(), 1.f);
  EXPECT_EQ(Saved(), 1.f);

  mess->PlaceRandom();
  mess->PlaceRandomDirt();
  mess->PlaceSmell();
  // One roll in ten places nothing anyway, so a single roll would prove little.
  for (int i = 0; i < 50; ++i) mess->MessRoll();
  Frames(3);
  EXPECT_EQ(pieces.size(), 1u);
  EXPECT_EQ(mess->Fill(), 1.f);
  EXPECT_EQ(Saved(), 1.f);
}

TEST_F(GarbageHandler, SmellsAppearOneMetreAboveAPurchasedMachine) {
  Build();
  // Only the purchase flags were set by hand; the list of owned machines has to have been filled
  // by now for the smells to have a place.
  ASSERT_EQ(store->PurchasedMachines.size(), 2u);
  std::set<int> machinesUsed;
  for (int n = 0; n < 12; ++n) {
    const float before = mess->Fill();
    mess->PlaceSmell();
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(n + 1));
    const Piece& p = pieces.back();
    EXPECT_EQ(p.kind, Kind::Smell);
    EXPECT_EQ(p.root->tag(), "smell");
    EXPECT_EQ(p.root->transform().parent(), nullptr);
    const e::Vec3 at = p.root->transform().position();
    int machine = -1;
    for (int m = 0; m < 2; ++m)
      if (glm::length(at - (kOwnedAt[m] + e::Vec3(0, 1, 0))) < kEps) machine = m;
    EXPECT_NE(machine, -1) << "not above an owned machine: " << at.x << ", " << at.y << ", " << at.z;
    // A smell over the third station would be exactly 1 from it, so 1.5 rules that out.
    EXPECT_GT(glm::length(at - kUnownedAt), 1.5f);
    EXPECT_NEAR(mess->Fill(), before + game::GarbageHandler::kStep, kEps);
    machinesUsed.insert(machine);
  }
  EXPECT_EQ(machinesUsed.size(), 2u);
}

TEST_F(GarbageHandler, NoSmellWithoutAPurchasedMachine) {
  struct Row {
    const char* name;
    bool store;
  };
  for (const Row& row : {Row{"a store that owns no machine", true}, Row{"no store at all", false}}) {
    SCOPED_TRACE(row.name);
    Fresh();
    Yard s;
    s.store = row.store;
    s.ownedMachines = 0;
    Build(s);
    for (int i = 0; i < 10; ++i) mess->PlaceSmell();
    EXPECT_EQ(pieces.size(), 0u);
    // A smell that found no place must not raise the meter either.
    EXPECT_EQ(mess->Fill(), 0.f);
  }
}

TEST_F(GarbageHandler, AddingNeverLowersTheSavedLevelAndCleaningAlwaysOverwritesIt) {
  Build();
  struct Row {
    const char* name;
    float fill, saved;
    // The sign picks the call: a negative value means one cleaning, which takes off a fixed step,
    // so its size is not used.
    float add;  // below 0: RemoveGarbage
    float fillAfter, savedAfter;
  };
  const Row rows[] = {
      {"add below the saved level keeps it", 0.2f, 0.8f, 0.05f, 0.25f, 0.8f},
      {"add above the saved level raises it", 0.2f, 0.1f, 0.05f, 0.25f, 0.25f},
      {"add past full clamps the fill and the save", 0.9f, 0.5f, 0.35f, 1.f, 1.f},
      {"clean below the saved level lowers it", 0.25f, 0.8f, -1, 0.2f, 0.2f},
      {"clean above the saved level raises it to the fill", 0.25f, 0.1f, -1, 0.2f, 0.2f},
      {"clean at 0 stays at 0 and saves 0", 0.f, 0.3f, -1, 0.f, 0.f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Writing the image directly leaves the save alone, so a row can start from a fill and a saved
    // level that disagree.
    meter->fillAmount(row.fill);
    mess->garbageValue(row.saved);
    const int xp = levels->Xp();
    const std::uint64_t plays = PointsPlays();
    const bool cleaning = row.add < 0;
    if (cleaning)
      mess->RemoveGarbage();
    else
      mess->AddGarbage(row.add);
    // Adding saves the larger of the new fill and the old save: 0.2 + 0.05 = 0.25 leaves 0.8 but
    // replaces 0.1. Cleaning saves the new fill whatever was there: 0.25 - 0.05 = 0.2 replaces
    // both.
    EXPECT_NEAR(mess->Fill(), row.fillAfter, kEps);
    EXPECT_NEAR(Saved(), row.savedAfter, kEps);
    // Each cleaning pays 10 points and plays the sound once, even at 0 where nothing is left to
    // take off. Adding does neither.
    EXPECT_EQ(levels->Xp(), xp + (cleaning ? 10 : 0));
    EXPECT_EQ(PointsPlays(), plays + (cleaning ? 1u : 0u));
  }
  EXPECT_EQ(pieces.size(), 0u);
}

TEST_F(GarbageHandler, WithoutAMeterCleaningStillScoresAndKeepsTheSavedLevel) {
  Yard s;
  s.meter = false;
  s.saved = 0.4f;
  Build(s);
  EXPECT_EQ(mess->Fill(), 0.f);
  EXPECT_EQ(pieces.size(), 0u);  // no meter to refill against

  mess->RemoveGarbage();
  // Fill reads 0 without a meter, so saving it as cleaning normally does would wipe the 0.4.
  EXPECT_NEAR(Saved(), 0.4f, kEps);
  EXPECT_EQ(levels->Xp(), 10);
  EXPECT_EQ(PointsPlays(), 1u);

  mess->AddGarbage(0.05f);
  EXPECT_NEAR(Saved(), 0.4f, kEps);
}

// Each roll is predicted on a twin of the world's generator, drawing what the
// placer draws (area, x, z, template; or machine, template), so every roll's
// outcome is checked, not only the totals.
TEST_F(GarbageHandler, TheMessRollSplitsNothingGarbageDirtAndSmellOneThreeFourTwo) {
  Build();
  constexpr int kRolls = 4000;
  int tally[4] = {0, 0, 0, 0};  // nothing, garbage, dirt, smell
  for (int n = 0; n < kRolls; ++n) {
    // A copy, so drawing from it leaves the world's own generator where the roll will find it.
    e::Random twin = world().random();
    const int r = twin.Range(0, 10);
    // The draw is 0 to 9: 0 is nothing, 1 to 3 garbage, 4 to 7 dirt, and 8 or 9 smell.
    const int expected = r == 0 ? 0 : r <= 3 ? 1 : r <= 7 ? 2 : 3;

    // Without this the meter would be full after twenty pieces and later rolls would be refused.
    meter->fillAmount(0);
    mess->MessRoll();
    int got = 0;
    if (!pieces.empty()) {
      got = 1 + static_cast<int>(pieces.back().kind);
      // Clearing after every roll lets an empty list mean that the next roll placed nothing, and
      // keeps thousands of pieces from piling up in the world.
      for (const Piece& p : pieces) world().DestroyImmediate(*p.root);
      pieces.clear();
    }
    ASSERT_EQ(got, expected) << "roll " << n << " drew " << r;
    EXPECT_NEAR(mess->Fill(), got == 0 ? 0.f : game::GarbageHandler::kStep, kEps);
    ++tally[got];
    if (got == 1 || got == 2) {
      // The twin makes the same draws, so the generator ends where the placer left it.
      twin.Range(0, 2);
      twin.Range(0.f, 1.f);
      twin.Range(0.f, 1.f);
      twin.Range(0, 2);
    } else if (got == 3) {
      twin.Range(0, 2);
      twin.Range(0, 2);
    }
    // The world's generator is copied here too, so that the check itself does not move it on.
    ASSERT_EQ(twin.Next(), e::Random(world().random()).Next()) << "roll " << n << " made other draws";
  }
  // The tolerance below allows each share to be off by 120 of the 4000 rolls.
  const double expectedShare[4] = {0.1, 0.3, 0.4, 0.2};
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(static_cast<double>(tally[k]) / kRolls, expectedShare[k], 0.03) << "outcome " << k;
}

TEST_F(GarbageHandler, StartUpRefillsTheYardToTheSavedLevelAndEnds) {
  struct Row {
    const char* name;
    Yard setup;
    int pieces;
    float fill;
  };
  const auto with = [](float saved) {
    Yard s;
    s.saved = saved;
    return s;
  };
  Yard tutorial = with(0.5f);
  // The same saved level of 0.5 would give ten pieces outside the tutorial.
  tutorial.tutorial = true;
  Yard nothingPlaceable = with(0.5f);
  // With nowhere to put anything and nothing to put there, the meter can never rise, so a refill
  // that waited only for the level would not end.
  nothingPlaceable.areas = false;
  nothingPlaceable.floorTemplates = false;
  nothingPlaceable.smellTemplates = false;
  nothingPlaceable.ownedMachines = 0;
  Yard smellsOnly = with(0.35f);
  // Floor mess has no area to go to, so all seven pieces have to be smells above the two owned
  // machines.
  smellsOnly.areas = false;
  Yard noMachinesNoSmells = with(0.5f);
  noMachinesNoSmells.ownedMachines = 0;
  noMachinesNoSmells.areas = false;
  // Pieces come in steps of 0.05, and the refill stops at the step nearest the saved level. After
  // seven pieces, 0.37 is 0.02 away, under half a step, so it stops; 0.38 is 0.03 away, so an
  // eighth goes down.
  const Row rows[] = {
      {"0.35 is seven pieces", with(0.35f), 7, 0.35f},
      {"a saved level of 0 places nothing", with(0.f), 0, 0.f},
      {"0.37 ends at the nearest step below", with(0.37f), 7, 0.35f},
      {"0.38 ends at the nearest step above", with(0.38f), 8, 0.4f},
      {"1 fills the meter", with(1.f), 20, 1.f},
      {"the tutorial places nothing", tutorial, 0, 0.f},
      {"nothing placeable ends the refill", nothingPlaceable, 0, 0.f},
      {"only smells placeable still reaches the level", smellsOnly, 7, 0.35f},
      {"no area and no owned machine ends the refill", noMachinesNoSmells, 0, 0.f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    Build(row.setup);
    EXPECT_EQ(pieces.size(), static_cast<std::size_t>(row.pieces));
    EXPECT_NEAR(mess->Fill(), row.fill, kEps);
    // Only at start-up.
    Frames(5);
    EXPECT_EQ(pieces.size(), static_cast<std::size_t>(row.pieces));
  }
}

TEST_F(GarbageHandler, TheRefillIsMadeOfEveryKindOfMess) {
  Yard s;
  s.saved = 1.f;
  Build(s);
  // 1 / 0.05 = 20 pieces, enough for the generator to be expected to pick each kind at least once.
  ASSERT_EQ(pieces.size(), 20u);
  EXPECT_GT(Count(Kind::Garbage), 0);
  EXPECT_GT(Count(Kind::Dirt), 0);
  EXPECT_GT(Count(Kind::Smell), 0);
  EXPECT_NEAR(Saved(), 1.f, kEps);
}

TEST_F(GarbageHandler, ADamagedSavedLevelReadsAsZeroAndIsRepairedOnce) {
  Yard s;
  // If NaN were kept, comparisons with it would be false and a later, larger fill might never
  // replace it.
  s.saved = std::numeric_limits<float>::quiet_NaN();
  Build(s);
  EXPECT_EQ(pieces.size(), 0u);
  EXPECT_EQ(prefs().GetFloat("Garbage", -1.f), 0.f);
  EXPECT_EQ(mess->garbageValue(), 0.f);
  // The repair is logged a single time, though the level has been read again since.
  EXPECT_EQ(world().log().CountContaining("Garbage held"), 1u);

  // With the save repaired, new mess is saved again.
  mess->PlaceRandom();
  // The meter rose from 0 by one step, and that is now above the repaired save of 0.
  EXPECT_NEAR(Saved(), game::GarbageHandler::kStep, kEps);
}
