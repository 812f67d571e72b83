// The parts of the gameplay scene that bring the store to life: the counter
// and the register's screen, the levels, the mess field, the customer
// templates, the passers-by and the navigation mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "clock/TimeManager.h"
#include "core/Layers.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SplinePath.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Picking.h"
#include "engine/ui/UI.h"
#include "player/GarbageHandler.h"
#include "scenes/NavFloorBaker.h"
#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"
#include "store/CashCounterManager.h"
#include "store/Customer.h"
#include "store/IKMovement.h"
#include "store/IdleAnimationHandler.h"
#include "store/LevelUpManager.h"
#include "store/NPCsManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "ui/UIManager.h"

using namespace game;
using engine::Vec3;
using scenes::TrellwickConfig;

namespace {

using scenes_test::ShippedConfig;

// Gives the component's place in creation order, which the wiring test uses to compare start-up
// order. With 40 registered components, an unregistered one gives 40 and sorts behind them all.
std::size_t RegistryIndex(const engine::World& w, const engine::Component* c) {
  const auto& r = w.componentRegistry();
  return static_cast<std::size_t>(std::find(r.begin(), r.end(), c) - r.begin());
}

// On the mesh: the nearest mesh point lies within 5 cm.
bool OnMesh(const Vec3& p) {
  // Only the success of the query matters, so the sampled point is dropped. The radius has to stay
  // small: a wide one would accept points inside an obstacle's cut-out that merely lie near its
  // edge.
  Vec3 out;
  return engine::nav().SamplePosition(p, 0.05f, out);
}

// Asks for a path and drops its corners. The expansion tests depend on the false result as well,
// since they use it to show that the wall separates two parts of the floor.
bool Reachable(const Vec3& from, const Vec3& to) {
  std::vector<Vec3> corners;
  return engine::nav().CalculatePath(from, to, corners);
}

}  // namespace

// Every test starts with Load, and the accessors are valid only after it. config_ is read
// separately from the scene, so expectations can be compared with what the scene was built from.
class TrellwickStore : public scenes_test::SceneTest {
 protected:
  // The preference has to be written before the scene is loaded. Tests that need further saves,
  // such as the level or the garbage amount, set them before calling this for the same reason.
  void Load(bool tutorialDone = true) {
    if (tutorialDone) world().prefs().SetInt("IsTutorial", 1);
    LoadTrellwick();
  }
  Recycling_Manager& store() { return *Recycling_Manager::instance; }
  CashCounterManager& counter() { return *CashCounterManager::Instance; }
  UIManager& hud() { return *UIManager::instance; }
  Vec3 SpawnPoint() { return store().CustomerSpawn->position(); }

  // The main yard's stations and those behind the expansion wall.
  std::pair<std::vector<Recycling_Mechine*>, std::vector<Recycling_Mechine*>> StationsByArea() {
    // The yard is centred on z = 0, and size.y is its depth along Z. A depth of 20 would put the
    // back edge at 10 and the street fence at -10.
    const float backOfYard = config_.yard.size.y / 2;
    std::pair<std::vector<Recycling_Mechine*>, std::vector<Recycling_Mechine*>> out;
    // A station exactly on the back edge counts as part of the expansion, because the comparison
    // is strict.
    for (Recycling_Mechine* m : store().Machines)
      (m->gameObject().transform().position().z < backOfYard ? out.first : out.second).push_back(m);
    return out;
  }

  const TrellwickConfig config_ = ShippedConfig();
};

// Checks the register, the levels, the mess field and the passers-by in one load. The singletons
// are asserted before they are dereferenced, while the field table uses EXPECT so that one run
// names every null reference.
TEST_F(TrellwickStore, EveryNewSlotIsSetAndEveryFieldWired) {
  Load();
  ASSERT_NE(CashCounterManager::Instance, nullptr);
  ASSERT_NE(LevelUpManager::instance, nullptr);
  ASSERT_NE(GarbageHandler::Instance, nullptr);
  // The passers-by manager is looked up by type, so there must be exactly one for the lookup below
  // to be unambiguous.
  ASSERT_EQ(world().FindObjectsOfType<NPCsManager>().size(), 1u);
  const CashCounterManager& c = counter();
  const LevelUpManager& l = *LevelUpManager::instance;
  const GarbageHandler& g = *GarbageHandler::Instance;
  const NPCsManager& n = *world().FindObjectOfType<NPCsManager>();

  // Start-up order: the store, the clock and the mess field before the parts
  // that drive the HUD.
  const std::size_t storeAt = RegistryIndex(world(), &store());
  const std::size_t clockAt = RegistryIndex(world(), TimeManager::instance);
  const std::size_t messAt = RegistryIndex(world(), &g);
  EXPECT_LT(storeAt, clockAt);
  EXPECT_LT(clockAt, messAt);
  // The register and the levels must both come after the mess field, which comes after the clock
  // and the store. The order between these two is left open.
  EXPECT_LT(messAt, RegistryIndex(world(), &c));
  EXPECT_LT(messAt, RegistryIndex(world(), &l));

  const std::vector<std::pair<const char*, const void*>> fields{
      {"counter.WaitingScreen", c.WaitingScreen},
      {"counter.NextCustomerTimer", c.NextCustomerTimer},
      {"counter.SkipWaitBtn", c.SkipWaitBtn},
      {"counter.PlaceAdBtn", c.PlaceAdBtn},
      {"counter.SkipTimeBtn", c.SkipTimeBtn},
      {"counter.TouchProtection", c.TouchProtection},
      {"counter.PopUpMessage", c.PopUpMessage},
      {"counter.popUpText", c.popUpText},
      {"counter.CounterCamera", c.CounterCamera},
      {"counter.ZoomedCamera", c.ZoomedCamera},
      {"counter.membershipButton[0]", c.membershipButton[0]},
      {"counter.membershipButton[1]", c.membershipButton[1]},
      {"counter.membershipButton[2]", c.membershipButton[2]},
      {"counter.membershipButtonlock[0]", c.membershipButtonlock[0]},
      {"counter.membershipButtonlock[1]", c.membershipButtonlock[1]},
      {"levels.LevelBar", l.LevelBar},
      {"levels.LevelText", l.LevelText},
      {"levels.XpText", l.XpText},
      {"npcs.paths", n.paths},
      {"npcs.NPCs", n.NPCs},
  };
  for (const auto& [name, p] : fields) EXPECT_NE(p, nullptr) << name;

  // The counter is what the look ray looks for.
  const engine::GameObject& desk = c.gameObject();
  EXPECT_EQ(desk.tag(), "CashCounter");
  EXPECT_EQ(desk.layer(), layers::Interactable);
  EXPECT_EQ(c.delay_For_MoveInQueue, config_.counter.delay_For_MoveInQueue);
  EXPECT_EQ(c.popUpText->transform().parent()->gameObject().name(), "PopUpMessage");
  EXPECT_EQ(c.NextCustomerTimer->transform().parent(), &c.WaitingScreen->transform());
  // Screens[0] is used below, so at least one screen must exist. Screens and header buttons are
  // paired by index, hence the equal sizes.
  ASSERT_GE(c.Screens.size(), 1u);
  ASSERT_EQ(c.HeaderButtons.size(), c.Screens.size());
  for (std::size_t i = 0; i < c.Screens.size(); ++i) {
    EXPECT_NE(c.Screens[i], nullptr) << i;
    EXPECT_NE(c.HeaderButtons[i], nullptr) << i;
  }
  EXPECT_TRUE(c.WaitingScreen->transform().IsChildOf(c.Screens[0]->transform()))
      << "the waiting cover belongs to the memberships tab, not to every tab";
  // Lock i sits on membership button i + 1, so the first membership has no lock of its own.
  EXPECT_TRUE(c.membershipButtonlock[0]->transform().IsChildOf(c.membershipButton[1]->transform()));
  EXPECT_TRUE(c.membershipButtonlock[1]->transform().IsChildOf(c.membershipButton[2]->transform()));
  for (const engine::GameObject* cam : {c.CounterCamera, c.ZoomedCamera}) {
    EXPECT_NE(cam->GetComponent<engine::Camera>(), nullptr) << cam->name();
    // Both register cameras start switched off; StartRegister and the zoom buttons later turn on
    // one at a time.
    EXPECT_FALSE(cam->activeSelf()) << cam->name();
  }
  // One offer each: the wait and the night skipped by video, the advert
  // offer opening the first free billboard.
  for (const engine::Button* b : {c.SkipWaitBtn, c.SkipTimeBtn, c.PlaceAdBtn})
    EXPECT_EQ(b->onClick.listenerCount(), 1u) << b->gameObject().name();
  // A second listener on the same button would run its action twice for one click, so the count is
  // exact.
  for (const engine::Button* b : c.membershipButton) EXPECT_EQ(b->onClick.listenerCount(), 1u);

  EXPECT_GE(store().CustomersPrefabs.size(), 3u);
  for (const engine::Prefab& p : store().CustomersPrefabs) EXPECT_TRUE(p) << p.name;

  EXPECT_EQ(l.LevelXp, config_.LevelXp);
  EXPECT_EQ(l.LevelBar->type(), engine::ImageType::Filled);
  EXPECT_TRUE(l.LevelBar->transform().IsChildOf(hud().MainCanvas->transform()));
  EXPECT_TRUE(engine::DrawnAbove(*hud().Loading, l.LevelBar->gameObject())) << "the loading cover covers it";

  ASSERT_EQ(g.areas.size(), config_.mess.areas.size());
  for (const engine::GameObject* a : g.areas) {
    ASSERT_NE(a, nullptr);
    // The renderer must exist although it is disabled: the navigation and refill tests read its
    // bounds as the extent of the area.
    const auto* mesh = a->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(mesh, nullptr) << a->name();
    EXPECT_FALSE(mesh->enabled()) << "an area is not drawn";
  }
  EXPECT_FALSE(g.garbagePrefabs.empty());
  EXPECT_FALSE(g.dirtPrefabs.empty());
  EXPECT_FALSE(g.smellPrefabs.empty());
  EXPECT_EQ(hud().GarbageFill->fillAmount(), 0.f) << "the meter starts empty";

  // The follower must run on the same path object the manager refers to, and the path must be
  // closed so that the walkers can go round it again and again.
  EXPECT_EQ(n.NPCs->path().get(), n.paths);
  EXPECT_TRUE(n.paths->closed());
  EXPECT_EQ(n.NPCsAnimators.size(), static_cast<std::size_t>(config_.passersBy.walkers));
  for (const engine::Animator* a : n.NPCsAnimators) {
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->transform().IsChildOf(n.NPCs->transform())) << "the follower carries them";
  }
}

TEST_F(TrellwickStore, TheLookRayFindsTheCounterFromTheCashiersSide) {
  Load();
  Frames(1);
  const engine::Transform& desk = counter().transform();
  // From 1.5 m behind the desk, at chest height, towards it.
  const Vec3 from = desk.TransformPoint({0, 1.f, -config_.counter.size.z / 2 - 1.5f});
  const engine::Ray look(from, desk.forward());
  engine::RaycastHit hit;
  // The desk's near face is 1.5 units away, so a ray of 2 units reaches it with half a unit to
  // spare.
  ASSERT_TRUE(engine::physics().Raycast(look, hit, 2.f, layers::Bit(layers::Interactable)));
  EXPECT_TRUE(hit.collider->gameObject().CompareTag("CashCounter"));
  // The manager must sit on the object that carries the collider, because the hit is resolved with
  // a plain GetComponent and no search through parents.
  EXPECT_EQ(hit.collider->gameObject().GetComponent<CashCounterManager>(), &counter());
}

// Follows one whole session: idle, start, zoom in and out, each tab, then leave. TouchProtection
// is the opposite of the register being in use, so it is on before StartRegister and after
// leaving, and off in between.
TEST_F(TrellwickStore, TheRegisterScreenShowsWhileTheRegisterIsInUse) {
  Load();
  Frames(2);
  CashCounterManager& c = counter();
  engine::GameObject& screen = Obj("RegisterScreen");
  EXPECT_FALSE(screen.activeSelf()) << "nobody at the register";
  EXPECT_TRUE(c.TouchProtection->activeSelf());
  EXPECT_FALSE(c.PopUpMessage->activeSelf());
  EXPECT_TRUE(c.WaitingScreen->activeSelf());

  c.StartRegister();
  Frames(1);
  EXPECT_TRUE(screen.activeSelf());
  EXPECT_TRUE(c.CounterCamera->activeSelf());
  EXPECT_FALSE(c.TouchProtection->activeSelf());
  // The HUD's register buttons draw over the screen and reach the register.
  for (const engine::Button* b : {hud().LeaveCounter, hud().ZoomButton})
    EXPECT_TRUE(engine::DrawnAbove(b->gameObject(), Obj("Monitor"))) << b->gameObject().name();
  ASSERT_TRUE(hud().ZoomButton->Click());
  Frames(1);
  EXPECT_TRUE(c.ZoomedCamera->activeSelf());
  EXPECT_FALSE(c.CounterCamera->activeSelf());
  EXPECT_TRUE(screen.activeSelf()) << "the zoomed view shows the screen too";
  ASSERT_TRUE(hud().UnZoomButton->Click());
  // Read without stepping a frame, so the camera has to switch within the click itself. The
  // visibility of RegisterScreen, by contrast, is read only after a frame has passed.
  EXPECT_TRUE(c.CounterCamera->activeSelf());

  // Every tab button shows its own screen and only that one.
  for (std::size_t i = 0; i < c.HeaderButtons.size(); ++i) {
    SCOPED_TRACE(i);
    // The first tab is already open and its button is not interactable, so the first round checks
    // the starting state without a click.
    if (i > 0) {
      ASSERT_TRUE(c.HeaderButtons[i]->Click());
    }
    for (std::size_t j = 0; j < c.Screens.size(); ++j) {
      EXPECT_EQ(c.Screens[j]->activeSelf(), i == j) << j;
      // The open tab's button is locked while the others stay usable, so every round checks all
      // pairs: with i = 1, only screen 1 is on and only button 1 is off.
      EXPECT_EQ(c.HeaderButtons[j]->interactable(), i != j) << j;
    }
  }
  // Returning from the last tab shows that the first button became usable again.
  ASSERT_TRUE(c.HeaderButtons[0]->Click());

  ASSERT_TRUE(hud().LeaveCounter->Click());
  Frames(1);
  EXPECT_FALSE(screen.activeSelf());
  EXPECT_TRUE(c.TouchProtection->activeSelf());
}

// Gathers named points and requires each to lie on the mesh and to be connected to the spawn
// point. The same helpers then show the opposite for station middles, the counter and the stations
// behind the wall.
TEST_F(TrellwickStore, TheNavigationMeshReachesEveryPlaceCustomersUse) {
  Load();
  ASSERT_TRUE(engine::nav().hasMesh()) << "baked while the scene was built";
  const Vec3 spawn = SpawnPoint();

  std::vector<std::pair<std::string, Vec3>> places{{"spawn", spawn},
                                                   {"exit", store().moveOutTransform->position()}};
  const Vec3 head = store().CashCounterQueue->position();
  // The line runs from its head towards -X with one unit per customer: k = 0 is the head itself
  // and k = 3 lies three units away. The last place, kCounterLineRoom, is included.
  for (int k = 0; k <= static_cast<int>(scenes::kCounterLineRoom); ++k)
    places.emplace_back("counter line " + std::to_string(k), head - Vec3{static_cast<float>(k), 0, 0});
  for (std::size_t i = 0; i < store().changingQueueSlots.size(); ++i)
    places.emplace_back("changing place " + std::to_string(i), store().changingQueueSlots[i]->position());
  const auto [yard, expansion] = StationsByArea();
  ASSERT_FALSE(yard.empty());
  ASSERT_FALSE(expansion.empty());
  for (Recycling_Mechine* m : yard) places.emplace_back(m->gameObject().name() + "/pos", m->pos->position());
  for (const engine::GameObject* area : GarbageHandler::Instance->areas) {
    // Each area is sampled at its centre and its four corners, the corners at floor height 0. An
    // area reaching past a wall or into an obstacle would put one of these points off the mesh.
    const engine::Bounds b = area->GetComponent<engine::MeshRenderer>()->bounds();
    const Vec3 lo = b.min(), hi = b.max();
    for (const Vec3& p :
         {b.center, Vec3{lo.x, 0, lo.z}, Vec3{hi.x, 0, lo.z}, Vec3{lo.x, 0, hi.z}, Vec3{hi.x, 0, hi.z}})
      places.emplace_back(area->name() + " point", p);
  }
  for (const auto& [what, p] : places) {
    // Both checks are needed: a piece of floor enclosed by obstacles is on the mesh and still
    // cannot be reached.
    EXPECT_TRUE(OnMesh(p)) << what << " lies off the walkable floor";
    EXPECT_TRUE(Reachable(spawn, p)) << what << " cannot be reached from the spawn point";
  }

  // The obstacles are cut out: the middle of every station and of the counter
  // is not walkable.
  for (Recycling_Mechine* m : store().Machines)
    EXPECT_FALSE(OnMesh(m->gameObject().transform().position())) << m->gameObject().name();
  EXPECT_FALSE(OnMesh(counter().transform().position()));
  // Until the expansion opens, its stations are behind the wall.
  for (Recycling_Mechine* m : expansion)
    EXPECT_FALSE(Reachable(spawn, m->pos->position())) << m->gameObject().name();
}

// The two ways to an open expansion: levelling up during play, or loading a save that is already
// past it. A case with levelUpInGame needs savedLevel 1, since the test expects level 2 after
// gaining the points for a single level.
struct ExpansionCase {
  const char* what;
  int savedLevel;  // level of the loaded game
  bool levelUpInGame;
};
void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.what; }

class TrellwickExpansion : public TrellwickStore, public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(TrellwickExpansion, OpensTheFloorBehindTheWall) {
  world().prefs().SetInt("level", GetParam().savedLevel);
  Load();
  Frames(2);
  // The baker counts its bakes, which lets the test tell a needed re-bake from a wasted one.
  auto& baker = Get<scenes::NavFloorBaker>("Navigation");
  const auto [yard, expansion] = StationsByArea();
  const Vec3 spawn = SpawnPoint();
  if (GetParam().levelUpInGame) {
    EXPECT_TRUE(store().GymWall->activeSelf());
    // Also shows that the two frames already run did not trigger a bake of their own.
    EXPECT_EQ(baker.bakes(), 1) << "nothing changed since the build";
    for (Recycling_Mechine* m : expansion) EXPECT_FALSE(Reachable(spawn, m->pos->position()));
    LevelUpManager& levels = *LevelUpManager::instance;
    // Grants the full threshold of the current level, enough to go from level 1 to level 2.
    levels.Xp(levels.Threshold(levels.Level()));
    ASSERT_EQ(levels.Level(), 2);
    // The wall going away does not have to change the mesh at once; the baker gets one frame to
    // notice it and bake again.
    Frames(1);
  }
  // Looks at the hierarchy, so it does not matter whether the wall itself or a parent of it was
  // switched off.
  EXPECT_FALSE(store().GymWall->activeInHierarchy());
  // Levelling up in game bakes once for the build and once for the opened wall, which makes 2. A
  // loaded level 2 game must have the wall gone before its only bake, which makes 1.
  const int bakes = GetParam().levelUpInGame ? 2 : 1;
  EXPECT_EQ(baker.bakes(), bakes) << "a game loaded past the expansion bakes once, with the wall gone";
  for (Recycling_Mechine* m : expansion)
    EXPECT_TRUE(Reachable(spawn, m->pos->position())) << m->gameObject().name();
  // A re-bake replaces the floor, so the yard's stations are checked again to show that nothing
  // was lost by opening the rest.
  for (Recycling_Mechine* m : yard)
    EXPECT_TRUE(Reachable(spawn, m->pos->position())) << m->gameObject().name();
  Frames(5);
  EXPECT_EQ(baker.bakes(), bakes) << "no re-bake while nothing changes";
}

INSTANTIATE_TEST_SUITE_P(Table, TrellwickExpansion,
                         ::testing::Values(ExpansionCase{"LevelUpInGame", 1, true},
                                           ExpansionCase{"LoadedPastIt", 2, false}),
                         [](const auto& row) { return std::string(row.param.what); });

// Instantiates every template once and looks at the instance, not at the template. The optional
// parts are only counted here and judged after the loop, because a single look may lack any of
// them.
TEST_F(TrellwickStore, CustomerTemplatesMakeWholeCustomersOfSeveralLooks) {
  Load();
  const auto& prefabs = store().CustomersPrefabs;
  // Colours are stored as tuples because a set needs an ordering. If two looks shared a colour,
  // the set would end up smaller than the list of templates.
  std::set<std::tuple<float, float, float>> clothes;
  int withJacket = 0, withHelmet = 0, withJunk = 0;
  std::vector<Customer*> made;
  for (const engine::Prefab& p : prefabs) {
    SCOPED_TRACE(p.name);
    engine::GameObject& go = engine::Instantiate(p, SpawnPoint(), engine::math::Identity());
    EXPECT_EQ(go.layer(), layers::Customers);
    auto* customer = go.GetComponent<Customer>();
    auto* agent = go.GetComponent<engine::NavMeshAgent>();
    auto* animator = go.GetComponent<engine::Animator>();
    auto* idle = go.GetComponent<IdleAnimationHandler>();
    ASSERT_NE(customer, nullptr);
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(idle, nullptr);
    made.push_back(customer);
    EXPECT_EQ(idle->animator, animator);
    for (const char* param : {"Blend", "excersice", "idle"})
      EXPECT_TRUE(animator->HasParameter(param, engine::AnimatorParameterType::Float)) << param;
    EXPECT_EQ(agent->speed(), config_.customers.speed);
    EXPECT_EQ(agent->stoppingDistance(), config_.customers.stoppingDistance);
    // Needs the mesh baked by the scene and a spawn point lying on it; an agent placed elsewhere
    // could not walk.
    EXPECT_TRUE(agent->isOnNavMesh()) << "placed at the spawn point";

    ASSERT_NE(customer->skinnedMeshRenderer, nullptr);
    EXPECT_TRUE(customer->skinnedMeshRenderer->transform().IsChildOf(go.transform()));
    const auto own = customer->skinnedMeshRenderer->material();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(customer->gymOutfit, nullptr);
    // The worn material and the outfit must be different objects, and below also different
    // colours, or putting on the outfit would change nothing that can be seen.
    EXPECT_NE(own, customer->gymOutfit);
    EXPECT_NE(own->color(), customer->gymOutfit->color()) << "the work outfit shows";
    clothes.insert({own->color().r, own->color().g, own->color().b});
    // The optional parts may be null, so only those present are checked for belonging to this
    // customer.
    for (engine::GameObject* part : {customer->Jecket, customer->Helmet, customer->Garbage_item})
      if (part) {
        EXPECT_TRUE(part->transform().IsChildOf(go.transform())) << part->name();
      }
    // Each comparison adds 1 when the part is present and 0 when it is not.
    withJacket += customer->Jecket != nullptr;
    withHelmet += customer->Helmet != nullptr;
    withJunk += customer->Garbage_item != nullptr;
  }
  const int n = static_cast<int>(prefabs.size());
  EXPECT_EQ(clothes.size(), prefabs.size()) << "every look has its own clothes";
  for (int count : {withJacket, withHelmet, withJunk}) {
    // The count must lie strictly between 0 and the number of templates: with three looks, one or
    // two may have a jacket, but not none and not all three.
    EXPECT_GT(count, 0);
    EXPECT_LT(count, n) << "some looks come without one of the optional parts";
  }
  // Two customers of one look never share the material that is swapped.
  engine::GameObject& twin = engine::Instantiate(prefabs[0], SpawnPoint(), engine::math::Identity());
  // made[0] was created from prefabs[0], so both customers have the same look and differ only as
  // instances.
  EXPECT_NE(twin.GetComponent<Customer>()->skinnedMeshRenderer, made[0]->skinnedMeshRenderer);
  EXPECT_NE(twin.GetComponent<Customer>()->skinnedMeshRenderer->material(),
            made[0]->skinnedMeshRenderer->material());
}

// All three kinds share the Mess layer but differ in tag and collider: garbage is solid and falls,
// while dirt and smell are triggers that stay where they are put.
TEST_F(TrellwickStore, MessTemplatesHaveTheShapesTheToolsExpect) {
  Load();
  Frames(1);
  const GarbageHandler& g = *GarbageHandler::Instance;
  const Vec3 at{0, 0, -8};
  for (const engine::Prefab& p : g.garbagePrefabs) {
    SCOPED_TRACE(p.name);
    engine::GameObject& go = engine::Instantiate(p, at, engine::math::Identity());
    EXPECT_EQ(go.tag(), "GarbageItem");
    EXPECT_EQ(go.layer(), layers::Mess);
    const auto* box = go.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());
    ASSERT_NE(go.GetComponent<engine::Rigidbody>(), nullptr);
    // Gives the body half a second to settle before its resting state and its height are read.
    Seconds(0.5);
    EXPECT_TRUE(go.GetComponent<engine::Rigidbody>()->isResting());
    EXPECT_NEAR(box->bounds().min().y, 0.f, 0.02f) << "rests on the floor, not in it";
    // Removed before the next round, since the next solid piece appears at the same spot and could
    // come to rest on this one instead of on the floor.
    engine::Destroy(go);
  }
  for (const engine::Prefab& p : g.dirtPrefabs) {
    SCOPED_TRACE(p.name);
    engine::GameObject& go = engine::Instantiate(p, at, engine::math::Identity());
    EXPECT_EQ(go.tag(), "dirt");
    EXPECT_EQ(go.layer(), layers::Mess);
    ASSERT_NE(go.GetComponent<engine::Collider>(), nullptr);
    EXPECT_TRUE(go.GetComponent<engine::Collider>()->isTrigger());
    const auto* sprite = go.GetComponentInChildren<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // The search through children may also return a component on the root. The parent check rules
    // that out, because a root has no parent and removing the sprite's parent has to remove the
    // whole piece.
    EXPECT_EQ(sprite->transform().parent(), &go.transform()) << "the broom removes the sprite's parent";
    EXPECT_EQ(sprite->color().a, 1.f) << "the broom fades it from full opacity";
    EXPECT_NEAR(sprite->transform().forward().y, -1.f, 1e-4f) << "lies flat, its face (-Z) up";
  }
  for (const engine::Prefab& p : g.smellPrefabs) {
    SCOPED_TRACE(p.name);
    engine::GameObject& go = engine::Instantiate(p, at, engine::math::Identity());
    EXPECT_EQ(go.tag(), "smell");
    EXPECT_EQ(go.layer(), layers::Mess);
    ASSERT_NE(go.GetComponent<engine::Collider>(), nullptr);
    EXPECT_TRUE(go.GetComponent<engine::Collider>()->isTrigger());
    const auto* particles = go.GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    // As with dirt, the emitter must be a direct child of the root, so that removing its parent
    // takes the collider along.
    EXPECT_EQ(particles->transform().parent(), &go.transform()) << "the spray removes the emitter's parent";
    EXPECT_EQ(particles->maxParticles(), config_.mess.smellParticles);
  }
}

TEST_F(TrellwickStore, TheStartUpRefillLaysMessInsideTheAreasOnly) {
  // The saved amount is written before loading, so the start-up refill has half a meter of mess to
  // lay.
  world().prefs().SetFloat("Garbage", 0.5f);
  Load();
  Frames(1);
  const GarbageHandler& g = *GarbageHandler::Instance;
  // The meter follows the pieces actually laid, which need not add up to exactly 0.5, so the
  // handler's own tolerance is used.
  EXPECT_NEAR(hud().GarbageFill->fillAmount(), 0.5f, GarbageHandler::kReachTolerance);

  std::vector<engine::Bounds> areas;
  for (const engine::GameObject* a : g.areas)
    areas.push_back(a->GetComponent<engine::MeshRenderer>()->bounds());
  std::vector<engine::Bounds> stations;
  for (const Recycling_Mechine* m : store().Machines)
    stations.push_back(m->gameObject().GetComponent<engine::BoxCollider>()->bounds());
  // The counter joins the list of stations because mess must not lie under it either.
  stations.push_back(counter().GetComponent<engine::BoxCollider>()->bounds());

  int pieces = 0;
  for (engine::Collider* col : world().FindObjectsOfType<engine::Collider>()) {
    const engine::GameObject& go = col->gameObject();
    // Only top-level objects tagged as garbage or dirt are counted. Anything that has a parent is
    // skipped, and so is smell.
    if (go.transform().parent() || !(go.CompareTag("GarbageItem") || go.CompareTag("dirt"))) continue;
    ++pieces;
    const Vec3 p = go.transform().position();
    // Only X and Z are compared, so the height of a piece does not matter. A piece exactly on an
    // area's border still counts as inside it.
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(),
                            [&](const engine::Bounds& b) {
                              return p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z &&
                                     p.z <= b.max().z;
                            }))
        << go.name() << " at " << p.x << ", " << p.z;
    EXPECT_TRUE(OnMesh(p)) << go.name();
    for (const engine::Bounds& s : stations) {
      // Strict comparisons, so a piece that just touches an outline is allowed; only one within it
      // fails.
      const bool inside = p.x > s.min().x && p.x < s.max().x && p.z > s.min().z && p.z < s.max().z;
      EXPECT_FALSE(inside) << go.name() << " lies in a station or the counter";
    }
  }
  // Without this check a refill that laid nothing would pass, because the loop would have had
  // nothing to test.
  EXPECT_GT(pieces, 0) << "garbage and dirt were laid";
}

TEST_F(TrellwickStore, PassersByWalkTheStreetLoopOutsideTheFence) {
  Load();
  Frames(1);
  const NPCsManager& n = *world().FindObjectOfType<NPCsManager>();
  for (const engine::Animator* a : n.NPCsAnimators) EXPECT_EQ(a->GetFloat("Blend"), 0.5f);
  // The street lies on the -Z side of the yard, beyond the fence. With a yard depth of 20 and a
  // street depth of 6, walkers must stay between z = -10 and z = -16.
  const float fenceZ = -config_.yard.size.y / 2;
  const float streetEnd = fenceZ - config_.yard.streetDepth;
  const auto* ik = world().FindObjectOfType<IKMovement>();
  ASSERT_NE(ik, nullptr);
  ASSERT_NE(ik->rightHandTarget, nullptr);
  const float start = n.NPCs->distance();
  // Positions are sampled once a second for 20 seconds, so the walkers are checked at many places
  // along the loop and not just at the start.
  for (int second = 0; second < 20; ++second) {
    Seconds(1);
    for (const engine::Animator* a : n.NPCsAnimators) {
      const Vec3 p = a->transform().position();
      EXPECT_LT(p.z, fenceZ) << a->gameObject().name() << " walked into the yard";
      EXPECT_GT(p.z, streetEnd) << a->gameObject().name() << " left the street";
    }
  }
  // The distance has to keep adding up across laps; if it restarted with each lap, the difference
  // would fall short. At a speed of 1.5 the expected gain is 30, give or take 0.5.
  EXPECT_NEAR(n.NPCs->distance() - start, 20 * config_.passersBy.speed, 0.5f);
  // The cart's pusher holds its handle wherever the group is.
  const engine::Animator& pusher = *ik->gameObject().GetComponent<engine::Animator>();
  // Full weight means the hand is placed at the goal and not blended with the animated pose.
  EXPECT_EQ(pusher.GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1.f);
  const Vec3 grip = ik->rightHandTarget->position();
  const Vec3 hand = pusher.GetIKPosition(engine::AvatarIKGoal::RightHand);
  // Compared after 20 seconds of walking, so the goal must have followed the moving handle; one
  // set only at start-up would be far behind.
  EXPECT_NEAR(glm::distance(grip, hand), 0.f, 1e-4f);
  // The chest is taken as one unit above the walker's origin, and the handle must lie within 0.6
  // of it for the arm to get there.
  const Vec3 chest = pusher.transform().position() + Vec3{0, 1, 0};
  EXPECT_LT(glm::distance(grip, chest), 0.6f) << "within reach";
}
