/*
 * Loads the gameplay scene through the shared fixture and checks the result: references, starting
 * visibility, stations, ownership, clock events, doors, the pause and rename menus, volume sliders
 * and lighting. A test writes its saved preferences first, then calls LoadTrellwick, then steps
 * frames or seconds, so that the loaded game starts from those saves. The fixture's accessors
 * dereference static instances and can be used only while the scene is loaded. Station and
 * lighting expectations come from ShippedConfig, which keeps them in step with the configuration.
 * Ownership and lighting each run one test body over a small table of cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clock/TimeManager.h"
#include "core/Layers.h"
#include "core/Types.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Timeline.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

using namespace game;
using scenes::TrellwickConfig;

namespace {

using scenes_test::ShippedConfig;

// Searches linearly for the component's position in creation order. A component that is not
// registered gets the registry's size, so it compares as later than every registered one.
std::size_t RegistryIndex(const engine::World& w, const engine::Component* c) {
  const auto& r = w.componentRegistry();
  return static_cast<std::size_t>(std::find(r.begin(), r.end(), c) - r.begin());
}

// Which Model child shows a broken machine, per the station's type.
bool BrokenLookIsThirdChild(MachineType t) {
  // For these types the station test demands an inactive child named Broken at index 2 of the
  // Model. A type added here needs its model built in that child order.
  return t == MachineType::Treadmill || t == MachineType::Bicycle || t == MachineType::LatPulldown ||
         t == MachineType::RowMachine || t == MachineType::MassageChair;
}
// Splits on IsWorkingMachine. A working type has an Animator on its Model unless it uses the third
// child or is a MetalMachine; among the other types only Rack has one.
bool BrokenLookIsAnimatorState(MachineType t) {
  return IsWorkingMachine(t) ? !BrokenLookIsThirdChild(t) && t != MachineType::MetalMachine
                             : t == MachineType::Rack;
}

}  // namespace

// The accessors return references by dereferencing the static instances, so call them only after
// LoadTrellwick. A test that leaves the scene has to look at the static pointer itself, as the
// main menu step does with UIManager::instance.
class Trellwick : public scenes_test::SceneTest {
 protected:
  Recycling_Manager& store() { return *Recycling_Manager::instance; }
  TimeManager& clock() { return *TimeManager::instance; }
  UIManager& hud() { return *UIManager::instance; }
  SfxManager& sfx() { return *SfxManager::instance; }
};

// The four singletons are asserted first because the accessors dereference them. The fields are
// then gathered as pairs of a label and an untyped pointer, so that one loop can check them all
// whatever their types.
TEST_F(Trellwick, EverySlotIsSetAndEveryFieldWired) {
  LoadTrellwick();
  ASSERT_NE(Recycling_Manager::instance, nullptr);
  ASSERT_NE(TimeManager::instance, nullptr);
  ASSERT_NE(SfxManager::instance, nullptr);
  ASSERT_NE(UIManager::instance, nullptr);
  // Creation order is update order: the store and the clock before the HUD.
  EXPECT_LT(RegistryIndex(world(), &store()), RegistryIndex(world(), &clock()));
  // Together with the comparison before it, this fixes one chain: store, clock, sound, HUD.
  EXPECT_LT(RegistryIndex(world(), &clock()), RegistryIndex(world(), &sfx()));
  EXPECT_LT(RegistryIndex(world(), &sfx()), RegistryIndex(world(), &hud()));

  const Recycling_Manager& s = store();
  const UIManager& u = hud();
  const SfxManager& a = sfx();
  const TimeManager& c = clock();
  // PlayerObject comes with the player; the parts of the store's life are
  // checked in TrellwickStoreLifeTest.
  const std::vector<std::pair<const char*, const void*>> fields{
      {"store.CashCounterQueue", s.CashCounterQueue},
      {"store.moveOutTransform", s.moveOutTransform},
      {"store.CustomerSpawn", s.CustomerSpawn},
      {"store.clouds", s.clouds},
      {"store.GymWall", s.GymWall},
      {"store.GymExpansionTimeline", s.GymExpansionTimeline},
      {"store.ExpansionGarbage", s.ExpansionGarbage},
      {"store.MainLight", s.MainLight},
      {"store.Ad_Break_Panel", s.Ad_Break_Panel},
      {"store.coundownText", s.coundownText},
      {"store.DoorLeft", s.DoorLeft},
      {"store.DoorRight", s.DoorRight},
      {"store.OpenSign", s.OpenSign},
      {"store.CloseSign", s.CloseSign},
      {"clock.Preset", c.Preset.get()},
      {"clock.SunDirectionalLight", c.SunDirectionalLight},
      {"clock.skyboxMat", c.skyboxMat.get()},
      {"clock.MoonDirectionalLight", c.MoonDirectionalLight},
      {"sfx.audioSource", a.audioSource},
      {"sfx.GymMusicSource", a.GymMusicSource},
      {"sfx.AmbienceSource", a.AmbienceSource},
      {"sfx.SoundSlider", a.SoundSlider},
      {"sfx.MusicSlider", a.MusicSlider},
      {"sfx.cardSuccess", a.cardSuccess.get()},
      {"sfx.checkout", a.checkout.get()},
      {"sfx.cashTap", a.cashTap.get()},
      {"sfx.typing", a.typing.get()},
      {"sfx.error", a.error.get()},
      {"sfx.placeItem", a.placeItem.get()},
      {"sfx.scanItem", a.scanItem.get()},
      {"sfx.points", a.points.get()},
      {"sfx.levelUp", a.levelUp.get()},
      {"sfx.buttonTap", a.buttonTap.get()},
      {"hud.PlayerCanvas", u.PlayerCanvas},
      {"hud.MainCanvas", u.MainCanvas},
      {"hud.Loading", u.Loading},
      {"hud.CashBarText", u.CashBarText},
      {"hud.CashTransectionText", u.CashTransectionText},
      {"hud.NotEnoughCashError", u.NotEnoughCashError},
      {"hud.interactButton", u.interactButton},
      {"hud.RepairButton", u.RepairButton},
      {"hud.DoorButton", u.DoorButton},
      {"hud.PlaceButton", u.PlaceButton},
      {"hud.PickupButton", u.PickupButton},
      {"hud.LeaveCounter", u.LeaveCounter},
      {"hud.ZoomButton", u.ZoomButton},
      {"hud.UnZoomButton", u.UnZoomButton},
      {"hud.DropButton", u.DropButton},
      {"hud.BroomButton", u.BroomButton},
      {"hud.SprayButton", u.SprayButton},
      {"hud.ToolsButton", u.ToolsButton},
      {"hud.TabletButton", u.TabletButton},
      {"hud.FPController", u.FPController},
      {"hud.pauseButton", u.pauseButton},
      {"hud.UnPaidBill", u.UnPaidBill},
      {"hud.UnPaidBillTab", u.UnPaidBillTab},
      {"hud.DoubleXPBadge", u.DoubleXPBadge},
      {"hud.skipTimeBtn", u.skipTimeBtn},
      {"hud.HygieneMeter", u.HygieneMeter},
      {"hud.clockText", u.clockText},
      {"hud.customerTimingText", u.customerTimingText},
      {"hud.dayText", u.dayText},
      {"hud.GarbageFill", u.GarbageFill},
      {"hud.NotificationText", u.NotificationText},
      {"hud.Animated_CrossHair", u.Animated_CrossHair},
      {"hud.PurchasePanel", u.PurchasePanel},
      {"hud.Price", u.Price},
      {"hud.nameText", u.nameText},
      {"hud.PurchaseBtn", u.PurchaseBtn},
      {"hud.UnlockWithADBtn", u.UnlockWithADBtn},
      {"hud.FreeCashBtn", u.FreeCashBtn},
      {"hud.PausePanel", u.PausePanel},
      {"hud.versionText", u.versionText},
      {"hud.ChangePanel", u.ChangePanel},
      {"hud.gymLogoImg", u.gymLogoImg},
      {"hud.gymNameText", u.gymNameText},
      {"hud.RenameCam", u.RenameCam},
      {"hud.mute", u.mute},
      {"hud.FrameRateSlider", u.FrameRateSlider},
      {"hud.ShadowsSlider", u.ShadowsSlider},
      {"hud.CamSensSlider", u.CamSensSlider},
  };
  // EXPECT rather than ASSERT, so a single run reports each missing reference by its label instead
  // of stopping at the first.
  for (const auto& [name, p] : fields) EXPECT_NE(p, nullptr) << name;

  EXPECT_GE(s.changingQueueSlots.size(), 5u);
  for (const engine::Transform* slot : s.changingQueueSlots) {
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->childCount(), 0u) << "a waiting customer becomes the place's child";
  }
  EXPECT_EQ(a.GymMusics.size(), 3u);
  EXPECT_EQ(u.musicOptions.size(), 3u);
  // Checked before the sizes are compared, since two empty lists would also have equal sizes.
  ASSERT_FALSE(u.logoSprites.empty());
  EXPECT_EQ(u.logoSelections.size(), u.logoSprites.size());
  for (auto* m : u.musicOptions) EXPECT_NE(m, nullptr);
  for (auto* m : u.logoSelections) EXPECT_NE(m, nullptr);
  EXPECT_NE(s.GymExpansionTimeline->GetComponent<engine::Timeline>(), nullptr);
  // A Timeline component without any length would pass the null check alone, so the duration has
  // to be positive too.
  EXPECT_GT(s.GymExpansionTimeline->GetComponent<engine::Timeline>()->duration(), 0.f);
  EXPECT_NE(u.PausePanel->GetComponent<engine::CanvasGroup>(), nullptr);
  // The start-state test looks the box up by this name, and the clock test relies on the text
  // going inactive in the hierarchy when its box is hidden.
  EXPECT_EQ(u.NotificationText->transform().parent()->gameObject().name(), "NotificationBox");

  // Every widget has a rectangle the window can draw, under one of the two canvases.
  std::vector<const engine::GameObject*> widgets{
      u.Loading,       u.NotEnoughCashError, u.FPController, u.pauseButton,  u.UnPaidBill,
      u.UnPaidBillTab, u.DoubleXPBadge,      u.skipTimeBtn,  u.HygieneMeter, u.Animated_CrossHair,
      u.PurchasePanel, u.PausePanel,         u.ChangePanel,  u.mute,         s.Ad_Break_Panel};
  // These widgets are held as components, so their owning objects are appended. The list type is
  // spelled out because the elements have different pointer types and no common one could be
  // deduced.
  for (const engine::Component* w : std::initializer_list<const engine::Component*>{
           u.CashBarText,   u.CashTransectionText, u.interactButton,
           u.RepairButton,  u.DoorButton,          u.PlaceButton,
           u.PickupButton,  u.LeaveCounter,        u.ZoomButton,
           u.UnZoomButton,  u.DropButton,          u.BroomButton,
           u.SprayButton,   u.ToolsButton,         u.TabletButton,
           u.clockText,     u.customerTimingText,  u.dayText,
           u.GarbageFill,   u.NotificationText,    u.Price,
           u.nameText,      u.PurchaseBtn,         u.UnlockWithADBtn,
           u.FreeCashBtn,   u.versionText,         u.gymLogoImg,
           u.gymNameText,   u.FrameRateSlider,     u.ShadowsSlider,
           u.CamSensSlider, a.SoundSlider,         a.MusicSlider,
           s.coundownText})
    widgets.push_back(&w->gameObject());
  // A music option is a component and is added through its object, while a logo selection already
  // is a game object.
  for (auto* m : u.musicOptions) widgets.push_back(&m->gameObject());
  for (auto* m : u.logoSelections) widgets.push_back(m);
  for (const engine::GameObject* w : widgets) {
    EXPECT_NE(w->GetComponent<engine::Rect>(), nullptr) << w->name();
    EXPECT_TRUE(w->transform().IsChildOf(u.MainCanvas->transform()) ||
                w->transform().IsChildOf(u.PlayerCanvas->transform()))
        << w->name();
  }
  EXPECT_FALSE(u.PausePanel->transform().IsChildOf(u.PlayerCanvas->transform()))
      << "pausing hides the player canvas and shows the pause panel";
}

// Compares activeSelf, which is the object's own switch whatever its parents do. Starting at 12.0,
// a single frame crosses neither the 9 o'clock nor the 18 o'clock event, so the store is still
// closed: CloseSign is on and OpenSign is off.
TEST_F(Trellwick, WidgetsStartShownOrHiddenAsTheGameStartsThem) {
  world().prefs().SetInt("IsTutorial", 1);  // the first game's tutorial switches them its own way
  world().prefs().SetFloat("Time", 12.f);   // no hour event is due
  LoadTrellwick();
  Frames(1);
  const std::vector<std::pair<const char*, bool>> shown{
      {"interactButton", false},     {"PickupButton", false},
      {"PlaceButton", false},        {"DropButton", false},
      {"RepairButton", false},       {"DoorButton", false},
      {"LeaveCounter", false},       {"ZoomButton", false},
      {"UnZoomButton", false},       {"BroomButton", false},
      {"SprayButton", false},        {"skipTimeBtn", false},
      {"Animated_CrossHair", false}, {"UnPaidBill", false},
      {"NotEnoughCashError", false}, {"NotificationBox", false},
      {"PausePanel", false},         {"ChangePanel", false},
      {"RenameCam", false},          {"PurchasePanel", false},
      {"Ad_Break_Panel", false},     {"GymExpansionTimeline", false},
      {"OpenSign", false},           {"ToolsButton", true},
      {"TabletButton", true},        {"pauseButton", true},
      {"FPController", true},        {"HygieneMeter", true},
      {"CloseSign", true},           {"GymWall", true},
      {"ExpansionGarbage", true},
  };
  // The lookup is by name and covers hidden objects as well, so it has to find inactive ones.
  for (const auto& [name, on] : shown) EXPECT_EQ(Obj(name).activeSelf(), on) << name;
}

// The scene's list must follow the configuration index by index. The ownership test depends on the
// same pairing when it reads config.stations[i] for Machines[i].
TEST_F(Trellwick, StationsAreListedInConfigOrderWithUniqueIdsPerType) {
  const TrellwickConfig config = ShippedConfig();
  LoadTrellwick();
  const auto& machines = store().Machines;
  ASSERT_EQ(machines.size(), config.stations.size());
  ASSERT_GE(machines.size(), 8u);

  // Ids may repeat across types but not within one, because a saved key such as
  // ChangeRoom_purchased_1 carries both. The set of pairs therefore rejects two ChangeRoom
  // stations with Id 1 but accepts a Rack with Id 1 next to one.
  std::set<std::pair<MachineType, int>> keys;
  std::set<MachineType> types;
  std::set<int> metalIds;
  for (std::size_t i = 0; i < machines.size(); ++i) {
    const Recycling_Mechine* m = machines[i];
    ASSERT_NE(m, nullptr);
    const engine::GameObject& go = m->gameObject();
    SCOPED_TRACE(go.name());
    // The configuration holds the type as text, so the enum is turned into its name before the
    // comparison.
    EXPECT_EQ(Name(m->type), config.stations[i].type);
    EXPECT_EQ(m->Id, config.stations[i].Id);
    EXPECT_EQ(m->PurchasePrice, config.stations[i].price);
    EXPECT_TRUE(keys.insert({m->type, m->Id}).second) << "the saved keys of two stations would collide";
    types.insert(m->type);
    if (m->type == MachineType::MetalMachine) metalIds.insert(m->Id);

    // Exactly one, because the ownership test fetches the station's collider with a plain
    // GetComponent and expects it to be the one that is switched.
    EXPECT_EQ(go.GetComponents<engine::Collider>().size(), 1u) << "the station's own collider";
    ASSERT_NE(m->pos, nullptr);
    EXPECT_TRUE(m->pos->IsChildOf(go.transform()));
    ASSERT_NE(m->Model, nullptr);
    EXPECT_EQ(m->Model->tag(), "machine");
    EXPECT_NE(m->Model->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_NE(m->Locked, nullptr);
    ASSERT_NE(m->RepairError, nullptr);
    EXPECT_FALSE(m->RepairError->activeSelf());
    // A loop over an empty list would pass without checking anything, so the list must have
    // entries first.
    ASSERT_FALSE(m->thingToOff.empty());
    for (const engine::GameObject* part : m->thingToOff)
      EXPECT_TRUE(part->transform().IsChildOf(m->Model->transform()));
    // Both sides are booleans, so an Animator on a type that should have none fails just as a
    // missing one does.
    EXPECT_EQ(m->Model->GetComponent<engine::Animator>() != nullptr, BrokenLookIsAnimatorState(m->type));
    if (BrokenLookIsThirdChild(m->type)) {
      // GetChild(2) needs three children, hence the assertion before the index is used.
      ASSERT_GE(m->Model->transform().childCount(), 3u);
      EXPECT_EQ(m->Model->transform().GetChild(2)->gameObject().name(), "Broken");
      EXPECT_FALSE(m->Model->transform().GetChild(2)->gameObject().activeSelf());
    }
  }
  for (MachineType t : {MachineType::ChangeRoom, MachineType::Rack, MachineType::MetalMachine,
                        MachineType::PaperMechine, MachineType::Treadmill, MachineType::Weight})
    EXPECT_TRUE(types.count(t)) << Name(t);
  // The sets must match exactly: a MetalMachine with Id 1 fails the test, and so does a missing 0
  // or 2.
  EXPECT_EQ(metalIds, (std::set<int>{0, 2}));
}

// boughtKey is a complete preference key, written before the scene loads and later compared with
// each station's purchasedPref. It must belong to a station that the configuration does not
// already own, or the final count, which adds one for the purchase, would come out too high.
struct OwnershipCase {
  const char* what;
  const char* boughtKey;  // a purchase saved by an earlier game, or null
};
// GoogleTest finds this function through argument-dependent lookup and prints the case by its name
// instead of as raw bytes.
void PrintTo(const OwnershipCase& c, std::ostream* os) { *os << c.what; }

// The parameter is mixed in with WithParamInterface because the Trellwick fixture already brings
// the testing::Test base; TestWithParam would add a second one.
class TrellwickOwnership : public Trellwick, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(TrellwickOwnership, OwnedStationsAreListedOnceWithTheirLook) {
  const TrellwickConfig config = ShippedConfig();
  if (GetParam().boughtKey) world().prefs().SetInt(GetParam().boughtKey, 1);
  LoadTrellwick();
  Frames(3);

  for (std::size_t i = 0; i < config.stations.size(); ++i) {
    Recycling_Mechine* m = store().Machines[i];
    const std::string name = m->gameObject().name();
    SCOPED_TRACE(name);
    // A station is owned through the configuration or through the saved purchase. The null test
    // comes first so that a fresh game never compares the key with a null pointer. With
    // ChangeRoom_purchased_1 saved, just the station using that key is added to the configured
    // ones.
    const bool owned =
        config.stations[i].owned || (GetParam().boughtKey && m->purchasedPref == GetParam().boughtKey);
    // Counting instead of finding exposes duplicates: a station listed twice gives 2 and fails,
    // where a search would succeed.
    const auto listed = std::count(store().PurchasedMachines.begin(), store().PurchasedMachines.end(), m);
    EXPECT_EQ(listed, owned ? 1 : 0);
    EXPECT_EQ(m->isPurchased, owned);
    EXPECT_EQ(m->Model->activeSelf(), owned);
    EXPECT_EQ(m->Locked->activeSelf(), !owned);
    EXPECT_EQ(m->gameObject().GetComponent<engine::Collider>()->enabled(), owned);
    EXPECT_FALSE(m->RepairError->activeSelf());
    if (config.stations[i].owned) {
      // Ownership that comes from the configuration must not be written into the saves, so the key
      // has to be absent after loading.
      EXPECT_FALSE(world().prefs().HasKey(m->purchasedPref)) << "scene-owned";
    }
  }
  std::size_t expected = 0;
  for (const auto& s : config.stations) expected += s.owned ? 1 : 0;
  // The loop only looks at stations in Machines. The size also catches extra entries in the
  // purchased list that belong to none of them.
  EXPECT_EQ(store().PurchasedMachines.size(), expected + (GetParam().boughtKey ? 1 : 0));
}

// The lambda turns each row's text into the test name suffix, so the texts must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, TrellwickOwnership,
                         ::testing::Values(OwnershipCase{"FreshGame", nullptr},
                                           OwnershipCase{"BoughtEarlier", "ChangeRoom_purchased_1"}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(Trellwick, ClockEventsOpenAndCloseTheStoreOnTheHud) {
  world().prefs().SetInt("IsTutorial", 1);  // the tutorial holds the clock at 9
  world().prefs().SetFloat("Time", 8.5f);
  LoadTrellwick();
  ASSERT_EQ(clock().events.size(), 3u);
  EXPECT_EQ(clock().events[0].eventName, "DayStarted");
  EXPECT_EQ(clock().events[0].Time, 9.f);
  EXPECT_EQ(clock().events[1].eventName, "DayEnded");
  EXPECT_EQ(clock().events[1].Time, 18.f);
  EXPECT_EQ(clock().events[2].eventName, "NewDay");
  EXPECT_EQ(clock().events[2].Time, 0.3f);
  clock().CycleDuration = 24;  // one game hour per second

  // Every notice the player gets to see, in order.
  std::vector<std::string> notices;
  const engine::Text& notice = *hud().NotificationText;
  // Going from 8.5 to 18.5 at one hour per second takes ten seconds, about 600 frames at 60 per
  // second. The limit of 900 frames ends the loop even if the clock stands still.
  for (int frame = 0; frame < 60 * 15 && clock().TimeOfDay() < 18.5f; ++frame) {
    Frames(1);
    // A notice stays up for many frames, so its text is recorded only when it differs from the
    // last one recorded. Text left in a hidden box is ignored.
    if (notice.gameObject().activeInHierarchy() && (notices.empty() || notices.back() != notice.text()))
      notices.push_back(notice.text());
  }
  // Shows that the loop ended because the hour was reached and not because the frames ran out.
  EXPECT_GE(clock().TimeOfDay(), 18.5f);
  EXPECT_EQ(notices, (std::vector<std::string>{"JunkYard Opened!", "JunkYard Closed!"}));
  EXPECT_TRUE(hud().skipTimeBtn->activeSelf());
  EXPECT_TRUE(store().GymTimeEnded);
  // NewDay lies at 0.3, after midnight, so closing at 18 must leave the day number alone.
  EXPECT_EQ(hud().Day(), 1);
}

TEST_F(Trellwick, TheDayChangesOnceAfterMidnight) {
  world().prefs().SetInt("IsTutorial", 1);  // the tutorial holds the clock at 9
  world().prefs().SetFloat("Time", 23.5f);
  LoadTrellwick();
  clock().CycleDuration = 24;
  Seconds(1.5);  // to 01:00
  // 23.5 plus 1.5 hours is 25.0, which wraps to 1.0; the tenth on either side allows for frame
  // steps. The NewDay time of 0.3 lies within that span, so the day goes from 1 to 2.
  EXPECT_GT(clock().TimeOfDay(), 0.9f);
  EXPECT_LT(clock().TimeOfDay(), 1.1f);
  EXPECT_EQ(hud().Day(), 2);
  // The log count shows that the event ran exactly once and did not repeat on later frames past
  // 0.3.
  EXPECT_EQ(world().log().Count("Event: NewDay"), 1u);
  EXPECT_EQ(hud().dayText->text(), "Day 2 :");
}

TEST_F(Trellwick, DoorsTurnAboutTheirHingesThroughShopStatus) {
  LoadTrellwick();
  Frames(2);
  engine::GameObject& left = *store().DoorLeft;
  engine::GameObject& right = *store().DoorRight;
  EXPECT_EQ(left.tag(), "door");
  EXPECT_EQ(right.tag(), "door");
  const engine::Vec3 leftHinge = left.transform().position();
  const float fenceZ = leftHinge.z;

  // A look through the middle of the entrance from the street.
  const engine::Vec3 middle = (leftHinge + right.transform().position()) * 0.5f;
  // The ray starts 3 units before the fence at a height of 1.2 and runs 6 units along +Z, so it
  // ends 3 units inside the yard.
  const engine::Ray look({middle.x, 1.2f, fenceZ - 3.f}, {0, 0, 1});
  auto doorInTheWay = [&] {
    engine::RaycastHit hit;
    // The mask limits hits to the Interactable layer, and the tag check then rules out other
    // interactable things, such as one standing further in behind open doors.
    return engine::physics().Raycast(look, hit, 6.f, layers::Bit(layers::Interactable)) &&
           hit.collider->gameObject().CompareTag("door");
  };
  EXPECT_TRUE(doorInTheWay());

  store().ShopStatus(true);
  Seconds(1.2);
  // The leaves mirror each other: the left turns by 135 degrees and the right by -135, which reads
  // as 225. The turn has to finish within the 1.2 seconds given.
  EXPECT_NEAR(left.transform().localEulerAngles().y, 135.f, 0.5f);
  EXPECT_NEAR(right.transform().localEulerAngles().y, 225.f, 0.5f);
  EXPECT_EQ(left.transform().position(), leftHinge) << "a door turns about its hinge";
  // The angles alone do not show on which side of the fence a leaf ends up, so the collider's
  // centre is compared with the fence line.
  for (engine::GameObject* door : {&left, &right})
    EXPECT_LT(door->GetComponent<engine::Collider>()->bounds().center.z, fenceZ)
        << "swung out onto the street";
  EXPECT_FALSE(doorInTheWay());
  EXPECT_TRUE(store().OpenSign->activeSelf());
  EXPECT_FALSE(store().CloseSign->activeSelf());

  store().ShopStatus(false);
  Seconds(1.2);
  EXPECT_NEAR(left.transform().localEulerAngles().y, 0.f, 0.5f);
  EXPECT_TRUE(doorInTheWay());
  EXPECT_FALSE(store().OpenSign->activeSelf());
  EXPECT_TRUE(store().CloseSign->activeSelf());
}

TEST_F(Trellwick, PauseAndRenameButtonsReachTheHud) {
  world().scenes().Register("MainMenu", [](engine::Scene&) { engine::CreateObject("MenuMarker"); });
  world().prefs().SetFloat("GymCash", 20);
  world().prefs().SetInt("IsTutorial", 1);  // renaming costs 5 once the tutorial is done
  LoadTrellwick();
  Frames(2);

  ASSERT_TRUE(Get<engine::Button>("pauseButton").Click());
  EXPECT_EQ(world().time().timeScale(), 0.f);
  EXPECT_TRUE(hud().PausePanel->activeSelf());
  EXPECT_FALSE(hud().PlayerCanvas->activeSelf());

  // Renaming starts from the paused state, so it must restore the time scale as well as swap the
  // panel, the camera and the controls. The saved 20 minus the price of 5 leaves 15.
  ASSERT_TRUE(Get<engine::Button>("RenameButton").Click());
  EXPECT_EQ(world().time().timeScale(), 1.f);
  EXPECT_TRUE(hud().ChangePanel->activeSelf());
  EXPECT_TRUE(hud().RenameCam->activeSelf());
  EXPECT_FALSE(hud().FPController->activeSelf());
  EXPECT_EQ(Recycling_Manager::Cash(), 15.f);

  // The number in the button's name is a zero-based index, so this picks the third logo and only
  // the third selection mark may be on.
  ASSERT_TRUE(Get<engine::Button>("LogoButton2").Click());
  EXPECT_EQ(UIManager::GymLogo(), 2);
  for (std::size_t i = 0; i < hud().logoSelections.size(); ++i)
    EXPECT_EQ(hud().logoSelections[i]->activeSelf(), i == 2) << i;
  EXPECT_EQ(hud().gymLogoImg->sprite(), hud().logoSprites[2]);

  ASSERT_TRUE(Get<engine::InputField>("NameInput").Submit("Scrap & Sons"));
  EXPECT_EQ(UIManager::RecycleStoreName(), "Scrap & Sons");
  EXPECT_EQ(hud().gymNameText->text(), "Scrap & Sons");

  ASSERT_TRUE(Get<engine::Button>("RenameCloseButton").Click());
  EXPECT_FALSE(hud().ChangePanel->activeSelf());
  EXPECT_TRUE(hud().FPController->activeSelf());

  ASSERT_TRUE(Get<engine::Button>("pauseButton").Click());
  ASSERT_TRUE(Get<engine::Button>("ResumeButton").Click());
  EXPECT_EQ(world().time().timeScale(), 1.f);
  // The time scale is back as soon as the button is clicked, but the panel gets half a second to
  // close before it is checked.
  Seconds(0.5);
  EXPECT_FALSE(hud().PausePanel->activeSelf());

  // Pausing again makes the scene end with a time scale of 0, so the checks below show that the
  // main menu does not inherit stopped time.
  ASSERT_TRUE(Get<engine::Button>("pauseButton").Click());
  ASSERT_TRUE(Get<engine::Button>("MainMenuButton").Click());
  Frames(1);
  EXPECT_EQ(world().scenes().activeScene()->name(), "MainMenu");
  EXPECT_EQ(world().time().timeScale(), 1.f);
  // The HUD must clear its static pointer when the scene goes; from here on hud() can no longer be
  // used.
  EXPECT_EQ(UIManager::instance, nullptr);
  EXPECT_NE(world().Find("MenuMarker"), nullptr);
}

TEST_F(Trellwick, VolumeSlidersDriveTheSources) {
  LoadTrellwick();
  Frames(2);
  EXPECT_TRUE(sfx().AmbienceSource->isPlaying());
  EXPECT_TRUE(sfx().AmbienceSource->loop());
  EXPECT_TRUE(sfx().GymMusicSource->isPlaying());

  sfx().MusicSlider->value(0.9f);
  // The default of -1 lies outside the slider values used here, so a volume that was never saved
  // cannot pass as a match.
  EXPECT_FLOAT_EQ(world().prefs().GetFloat("musicVolume", -1), 0.9f);
  EXPECT_FLOAT_EQ(sfx().GymMusicSource->volume(), 0.9f);
  // The music slider drives the music source only; the ambience must keep its full volume.
  EXPECT_FLOAT_EQ(sfx().AmbienceSource->volume(), 1.f);

  sfx().SoundSlider->value(0.3f);
  EXPECT_FLOAT_EQ(world().prefs().GetFloat("soundVolume", -1), 0.3f);
  EXPECT_FLOAT_EQ(sfx().audioSource->volume(), 0.3f);
}

struct LightingCase {
  const char* what;
  float hour;
  bool night;
};
void PrintTo(const LightingCase& c, std::ostream* os) { *os << c.what; }

class TrellwickLighting : public Trellwick, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(TrellwickLighting, SunMoonAndSkyFollowTheClock) {
  const TrellwickConfig config = ShippedConfig();
  world().prefs().SetInt("IsTutorial", 1);  // the tutorial holds the clock at 9
  world().prefs().SetFloat("Time", GetParam().hour);
  LoadTrellwick();
  Frames(1);
  const auto& l = config.lighting;
  // The sky value is read from the clock's material, so that has to be the very material the
  // renderer draws.
  ASSERT_EQ(engine::render().skybox(), clock().skyboxMat);
  // With -1 as the default, a material lacking the property matches neither the day value 0 nor
  // the night value 1.
  const float sky = clock().skyboxMat->GetFloat(l.customPropertyName, -1);
  const engine::Light& sun = *store().MainLight;
  const engine::Light& moon = *clock().MoonDirectionalLight;
  EXPECT_EQ(clock().SunDirectionalLight, &sun);
  EXPECT_EQ(sun.type(), engine::LightType::Directional);
  if (GetParam().night) {
    EXPECT_FLOAT_EQ(sky, 1.f);
    // The two ranges run in opposite directions: x is the sun's night intensity but the moon's day
    // intensity, and y is the reverse.
    EXPECT_FLOAT_EQ(sun.intensity(), l.lightIntensity.x);
    EXPECT_FLOAT_EQ(moon.intensity(), l.MoonIntensity.y);
  } else {
    EXPECT_FLOAT_EQ(sky, 0.f);
    EXPECT_FLOAT_EQ(sun.intensity(), l.lightIntensity.y);
    EXPECT_FLOAT_EQ(moon.intensity(), l.MoonIntensity.x);
    EXPECT_FLOAT_EQ(sun.shadowStrength(), l.shadowStrength);
  }
  EXPECT_EQ(engine::render().fog(), l.fog);
}

// The night cases lie on both sides of midnight, 22.0 and 0.5, so the night look has to hold
// across the wrap of the clock.
INSTANTIATE_TEST_SUITE_P(Table, TrellwickLighting,
                         ::testing::Values(LightingCase{"Noon", 12.f, false},
                                           LightingCase{"Midnight", 0.5f, true},
                                           LightingCase{"LateEvening", 22.f, true}),
                         [](const auto& row) { return std::string(row.param.what); });
