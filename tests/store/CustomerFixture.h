#pragma once
// A small yard for customers: a baked navigation floor, the store with its
// points (spawn, exit, counter line head, five changing-line places), owned
// changing rooms, helmet racks and working machines (each with a standing
// point and two objects a customer hides while working), the counter, the
// mess field, the HUD, the sound and a clock that stands at a chosen hour.
// The customer template carries Customer, NavMeshAgent, Animator, a
// SkinnedMeshRenderer in its own clothes and jacket, helmet and junk
// children (all shown as built).
//
// Layout (metres, floor y = 0):
//   spawn (0, -10), exit (0, -16), counter line head (-4, -6) growing along -x
//   changing-line places (6, -6 + 1.2 i), i = 0..4
//   rooms at x = 10, racks at x = -10 (z = 2 + 3 k; standing points 2 m inside)
//   machines at z = 10 (x = -4 + 4 k; standing points at z = 8)
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "player/GarbageHandler.h"
#include "scenes/ClockEvents.h"
#include "store/CashCounterManager.h"
#include "store/Customer.h"
#include "store/StoreFixture.h"

namespace store_test {

struct YardOptions {
  int rooms = 1;
  int racks = 1;
  std::vector<game::MachineType> machines{game::MachineType::MetalMachine};
  bool tutorial = true;       // every customer goes to the counter
  float hour = 21.f;          // the clock stands still here (outside the window: the spawner draws nothing)
  bool stopCustomers = true;  // the timed spawner creates nobody
  int templates = 1;
  // The clock runs (a day in 360 s) from the saved hour, with the scene's
  // hour events: the store opens, closes and turns the day by itself.
  bool runningClock = false;
};

class CustomerFixture : public StoreFixture {
 protected:
  static constexpr float kLeaveSeconds = 10.f;

  // Call once per world (after Fresh() for the next case of a table).
  void BuildYard(const YardOptions& o = {}) {
    rooms.clear();
    racks.clear();
    machines.clear();
    made_.clear();
    prefs().SetInt("IsTutorial", o.tutorial ? 0 : 1);
    prefs().SetFloat("Time", o.hour);
    BakeFloor(o);
    ownOutfit = std::make_shared<engine::Material>("own clothes");
    gymOutfit = std::make_shared<engine::Material>("work clothes");
    {
      engine::World::BuildScope scope(world());
      store = &MakeStore();
      ui = &MakeHud();
      MakeSound();
      game::TimeManager& clock = MakeClock();
      if (o.runningClock) {
        clock.Preset = std::make_shared<game::LightingPreset>();
        game::scenes::WireClockEvents(clock, *store, *ui, game::scenes::ClockConfig{}.events);
      }
      store->stopCustomers = o.stopCustomers;
      store->CustomerSpawn = &Point("CustomerSpawn", {0, 0, -10});
      store->moveOutTransform = &Point("Exit", {0, 0, -16});
      store->CashCounterQueue = &Point("CounterHead", {-4, 0, -6});
      store->CashCounterQueue->eulerAngles({0, 180, 0});
      for (int i = 0; i < 5; ++i) {
        engine::Transform& slot = Point("ChangingPlace", {6, 0, -6 + 1.2f * static_cast<float>(i)});
        slot.eulerAngles({0, 90, 0});
        store->changingQueueSlots.push_back(&slot);
      }
      for (int k = 0; k < o.rooms; ++k)
        rooms.push_back(
            Site(game::MachineType::ChangeRoom, k, {10, 0, 2 + 3.f * static_cast<float>(k)}, {-2, 0, 0}));
      for (int k = 0; k < o.racks; ++k)
        racks.push_back(
            Site(game::MachineType::Rack, k, {-10, 0, 2 + 3.f * static_cast<float>(k)}, {2, 0, 0}));
      for (std::size_t k = 0; k < o.machines.size(); ++k)
        machines.push_back(
            Site(o.machines[k], static_cast<int>(k), {-4 + 4.f * static_cast<float>(k), 0, 10}, {0, 0, -2}));
      counter = &world().CreateObject("Counter").AddComponent<game::CashCounterManager>();
      mess = &MakeMess();
      for (int t = 0; t < o.templates; ++t) store->CustomersPrefabs.push_back(CustomerTemplate(t));
    }
    Frames(1);
  }

  // A customer from the first template at the spawn point, through the
  // store's own call; started (one frame). With a seed, the world's random
  // source is re-seeded just before the customer's start-up draws.
  game::Customer& NewCustomer(std::uint64_t seed = 0) {
    store->GenerateCustomerNow();
    game::Customer* c = store->CustomersSpawned.back();
    if (seed) world().random().Seed(seed);
    Frames(1);
    return *c;
  }

  // A seed whose first draws make a member of the given membership (or,
  // with sub < 0, a counter customer) outside the tutorial.
  static std::uint64_t SeedFor(int sub) {
    for (std::uint64_t s = 1;; ++s) {
      engine::Random r(s);
      const bool member = r.Range(0, 5) == 4;
      if (sub < 0 ? !member : member && r.Range(0, 3) == sub) return s;
    }
  }

  // Steps frames until pred holds (checked after each frame); false if it
  // does not within maxSeconds.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 30) {
    const auto frames = static_cast<int>(maxSeconds * 60);
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      if (pred()) return true;
    }
    return false;
  }
  // Until the customer's pending walk has arrived (its action has run).
  bool Arrive(const game::Customer& c, double maxSeconds = 30) {
    return RunUntil([&c] { return !c.canDetectDistance; }, maxSeconds);
  }

  static bool Shown(const std::vector<engine::GameObject*>& objects) {
    for (const engine::GameObject* go : objects)
      if (!go->activeSelf()) return false;
    return true;
  }
  static bool Hidden(const std::vector<engine::GameObject*>& objects) {
    for (const engine::GameObject* go : objects)
      if (go->activeSelf()) return false;
    return true;
  }
  static float Flat(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
  }
  float Blend(const game::Customer& c) const { return c.animator->GetFloat("Blend"); }
  // Mess pieces of a tag made so far and still in the scene.
  std::vector<engine::GameObject*> Made(std::string_view tag) const {
    std::vector<engine::GameObject*> out;
    for (const auto& [t, ref] : made_)
      if (t == tag && ref && !ref->destroyRequested()) out.push_back(ref.get());
    return out;
  }

  game::Recycling_Manager* store = nullptr;
  game::UIManager* ui = nullptr;
  game::CashCounterManager* counter = nullptr;
  game::GarbageHandler* mess = nullptr;
  std::vector<game::Recycling_Mechine*> rooms, racks, machines;
  std::shared_ptr<engine::Material> ownOutfit, gymOutfit;

 private:
  void BakeFloor(const YardOptions& o) {
    engine::NavBakeInput in;
    in.floors.push_back({{0, 0, 0}, {40, 40}});
    in.obstacles.push_back({{-4, 0.5f, -7.5f}, {3, 1, 1}, 0});  // the counter desk
    for (int k = 0; k < o.rooms; ++k)
      in.obstacles.push_back({{10.5f, 1, 2 + 3.f * static_cast<float>(k)}, {1, 2, 1}, 0});
    for (int k = 0; k < o.racks; ++k)
      in.obstacles.push_back({{-10.5f, 1, 2 + 3.f * static_cast<float>(k)}, {1, 2, 1}, 0});
    std::string error;
    ASSERT_TRUE(world().nav().Bake(in, &error)) << error;
  }

  engine::Transform& Point(const char* name, const engine::Vec3& at) {
    engine::Transform& t = world().CreateObject(name).transform();
    t.position(at);
    return t;
  }

  // A scene-owned station at `at` whose standing point is `stand` away.
  game::Recycling_Mechine* Site(game::MachineType type, int id, const engine::Vec3& at,
                                const engine::Vec3& stand) {
    Station s = MakeStation(type, id, /*sceneOwned=*/true);
    engine::Transform& t = s.station->transform();
    t.position(at);
    s.station->pos = &world().CreateObject("pos", &t).transform();
    s.station->pos->position(at + stand);
    for (const char* name : {"Lever", "Lid"})
      s.station->thingToOff.push_back(&world().CreateObject(name, &t));
    store->Machines.push_back(s.station);
    return s.station;
  }

  game::GarbageHandler& MakeMess() {
    auto& gh = world().CreateObject("Mess").AddComponent<game::GarbageHandler>();
    auto& area = world().CreateObject("Area");
    area.transform().position({0, 0, 14});
    area.AddComponent<engine::MeshRenderer>().size({6, 0.1f, 2});
    gh.areas.push_back(&area);
    gh.garbagePrefabs.push_back(Tagged("Garbage", "GarbageItem"));
    gh.dirtPrefabs.push_back(Tagged("Dirt", "dirt"));
    gh.smellPrefabs.push_back(Tagged("Smell", "smell"));
    return gh;
  }

  engine::Prefab Tagged(std::string name, std::string tag) {
    return {name, [this, name, tag]() -> engine::GameObject& {
              engine::GameObject& go = world().CreateObject(name);
              go.tag(tag);
              made_.emplace_back(tag, engine::Ref<engine::GameObject>(go));
              return go;
            }};
  }

  engine::Prefab CustomerTemplate(int t) {
    const std::string name = "Customer" + std::to_string(t);
    return {name, [this, name]() -> engine::GameObject& {
              engine::GameObject& go = world().CreateObject(name);
              auto& c = go.AddComponent<game::Customer>();
              go.AddComponent<engine::NavMeshAgent>();
              go.AddComponent<engine::Animator>();
              c.skinnedMeshRenderer = &go.AddComponent<engine::SkinnedMeshRenderer>();
              c.skinnedMeshRenderer->material(ownOutfit);
              c.gymOutfit = gymOutfit;
              c.Jecket = &world().CreateObject("Jecket", &go.transform());
              c.Helmet = &world().CreateObject("Helmet", &go.transform());
              c.Garbage_item = &world().CreateObject("Junk", &go.transform());
              return go;
            }};
  }

  std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> made_;
};

}  // namespace store_test
