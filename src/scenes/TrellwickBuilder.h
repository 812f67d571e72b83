#pragma once
// Internal to the scene builders: the builder of the gameplay scene and the
// context of what it has made so far.
//
// Build runs the areas in a fixed order, each in its own source file
// (Trellwick<Area>.cpp), all inside the scene's build scope, so every field is
// wired before any component wakes. Component creation order is update and
// start-up order: the store, the clock and the mess field come before the
// parts that drive HUD widgets (the counter, the levels), and the tutorial
// (a later area) after all of them. Otherwise order matters only where an
// area uses what an earlier one made:
//  1. Managers  the manager object: StoreStats, Recycling_Manager, TimeManager,
//               SfxManager (the day statistics, the store and the clock first)
//  2. RegisterScreen  the register's screen canvas, a root made before the HUD
//               so the HUD draws over it
//  3. Hud       the HUD root with UIManager, both canvases and every widget
//               (the level bar and texts among them)
//  4. Sound     the three audio sources, the clips, the volume sliders (from 3)
//  5. Yard      floor, street, fence, entrance doors, signs, clouds, expansion area
//  6. Stations  every station, listed in the store's Machines in config order
//  7. MessField GarbageHandler (on the manager object), its floor areas and
//               the garbage, dirt and smell templates; after the stations so
//               that the start-up refill sees every owned station
//  8. Counter   the counter with CashCounterManager, wired to the register's
//               screen (2) and the HUD's zoom buttons (3)
//  9. Points    counter line head, exit, spawn, player start, changing-room places
// 10. Levels    LevelUpManager (on the manager object) with the HUD's level widgets
// 11. Customers the customer templates
// 12. PassersBy the walkers on the street and NPCsManager
// 13. Navigation  the navigation mesh from the floors and every obstacle made
//               by 5, 6 and 8, and the component that re-bakes it when the
//               expansion opens
// 14. Lighting  sun, moon, sky material, fog, the clock's lighting preset
// 15. ClockEvents  the hour events that call the store and the HUD
// 16. Player    the player's body (walking, look, ray, hands) at the player
//               start (9), its camera, the joystick, look pad and sprint
//               button on the player canvas (3), the store's PlayerObject
// 17. Tools     the broom, spray and wrench with their triggers on the body
//               (16), the tool belt, and the HUD's tool buttons bound to them
// 18. Props     the garbage containers, the sale board and the tools lying in
//               the yard; after the navigation bake (13), which they are not
//               part of: they stand off the customers' ways
// 19. Tablet    TabletHandler, the tablet's backdrop, screens and tabs, the
//               HUD's tablet button; before the lists that fill the screens
// 20. Catalogue ShopManager (on the manager object), its row template and the
//               catalogue lists on the register (2) and on the tablet
// 21. Bills     BillsHandler (on the manager object), its row template and the
//               bills lists
// 22. Billboards  MarketingManager (on the manager object), the boards across
//               the street with their adverts, the advert lists and the
//               register's advert offer (8)
// 23. Purchases the purchase panel's close button; the panel is moved to draw
//               over the tablet's lists (after 19-22)
// 24. Settings  the settings controls bound to the HUD, the radio and links
//     Report    the tablet's Stats screen of the day report (the report's
//               panel and DayReport are made by the Hud, 3)
// 25. Tutorial  TutorialManager (last: its start-up follows the store's and
//               the mess field's) with the practice mess, pointers, hints,
//               fingers, the banner and the door zone; it finds nearly all it
//               switches by name (TrellwickTutorial.cpp)
// 26. Package   initSDK, which initialises the monetisation package once a run
// A later area adds a method, a source file and one line in Build; it finds
// what it needs in the context or, by name, in the scene index.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/World.h"
#include "scenes/SceneIndex.h"
#include "scenes/TrellwickConfig.h"

namespace engine {
class Camera;
class Light;
}  // namespace engine

namespace game {
class Recycling_Manager;
class Recycling_Mechine;
class TimeManager;
class SfxManager;
class UIManager;
class GarbageHandler;
class CashCounterManager;
class LevelUpManager;
class NPCsManager;
class ShopManager;
class ToolHandler;
class TabletHandler;
class BillsHandler;
class MarketingManager;
class StoreStats;
class DayReport;
}  // namespace game

namespace game::scenes {

class NavFloorBaker;

// The yard's camera depths: the window shows the active camera with the
// highest depth (engine/render/Camera.h), so each view that takes over the
// screen for a while sits above the player's.
namespace camera_depth {
inline constexpr float Player = 0;
inline constexpr float Rename = 5;     // the store front while the rename panel is open
inline constexpr float Register = 10;  // the register's monitor while it is in use
inline constexpr float CutScene = 20;  // the expansion's cut-scene
}  // namespace camera_depth

struct TrellwickContext {
  TrellwickConfig config;
  engine::Scene* scene = nullptr;
  engine::GameObject* root = nullptr;  // "Trellwick": carries the index
  SceneIndex* index = nullptr;

  engine::GameObject* managers = nullptr;  // the store, clock and sound components
  StoreStats* stats = nullptr;
  Recycling_Manager* store = nullptr;
  TimeManager* clock = nullptr;
  SfxManager* sfx = nullptr;

  engine::GameObject* hudRoot = nullptr;  // carries UIManager
  UIManager* hud = nullptr;
  engine::GameObject* mainCanvas = nullptr;
  engine::GameObject* playerCanvas = nullptr;
  engine::GameObject* settingsPanel = nullptr;  // inside the pause panel

  engine::GameObject* yard = nullptr;  // parent of the grounds
  std::vector<Recycling_Mechine*> stations;
  engine::Light* sun = nullptr;
  engine::Light* moon = nullptr;

  engine::GameObject* registerScreen = nullptr;  // the register's canvas
  GarbageHandler* mess = nullptr;
  engine::GameObject* counter = nullptr;  // carries CashCounterManager
  CashCounterManager* cashCounter = nullptr;
  LevelUpManager* levels = nullptr;
  NPCsManager* passersBy = nullptr;
  NavFloorBaker* navigation = nullptr;
  ShopManager* shop = nullptr;
  BillsHandler* bills = nullptr;
  MarketingManager* marketing = nullptr;
  engine::GameObject* player = nullptr;  // the player's body (the store's PlayerObject)
  engine::Camera* playerCamera = nullptr;
  ToolHandler* toolBelt = nullptr;  // on the body
  TabletHandler* tablet = nullptr;  // on the HUD root
  DayReport* report = nullptr;      // on the HUD root

  // Adds to the scene index (the object's name unless a key is given).
  engine::GameObject& Keep(engine::GameObject& go, std::string key = {});
  template <class T>
  T& Keep(T& component, std::string key = {}) {
    Keep(component.gameObject(), std::move(key));
    return component;
  }
};

// The level bar and its texts on the main canvas; Hud makes them in its draw
// order (before the loading cover), Levels wires them.
void LevelHud(TrellwickContext& ctx);
// The day report's panel, and DayReport on the HUD root; Hud makes them in
// its draw order (under the panels that may open over it), Report adds the
// tablet's Stats screen.
void DayReportHud(TrellwickContext& ctx);

class TrellwickBuilder {
 public:
  TrellwickBuilder(engine::Scene& scene, TrellwickConfig config);

  void Build();
  const TrellwickContext& context() const { return ctx_; }

 private:
  void Managers();
  void Hud();
  void Sound();
  void Yard();
  void Stations();
  void Points();
  void Lighting();
  void ClockEvents();
  void RegisterScreen();
  void MessField();
  void Counter();
  void Levels();
  void Customers();
  void PassersBy();
  void Navigation();
  void Player();
  void Tools();
  void Props();
  void Tablet();
  void Catalogue();
  void Bills();
  void Billboards();
  void Purchases();
  void Settings();
  void Report();
  void Tutorial();
  void Package();

  TrellwickContext ctx_;
};

}  // namespace game::scenes
