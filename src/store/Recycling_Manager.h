#pragma once
// The store's hub: cash, opening hours, doors and signs, the station list and
// which stations the player owns, the customers in the store and the
// changing-room line, and the handlers of the clock's opening and closing
// events. One per gameplay scene, reached through `instance`.
//
// Start-up (first frame), in order:
//  1. IsTutorial = ("IsTutorial" == 0)
//  2. CustomersSpawned and ChangingQueue emptied; PurchasedMachines rebuilt
//     from Machines (owned stations, list order; each station at most once,
//     whatever the start-up order of the stations)
//  3. GymWall and ExpansionGarbage shown below level 2
//  4. the customer spawner starts (whatever the doors' state)
//  5. clouds shown at night (TimeOfDay >= 19 or <= 5), tested only here;
//     left as placed when there is no clock
//  6. the ad break is registered (Set_AdBreak)
//
// The ad break (RecyclingAdBreak.cpp). Set_AdBreak, outside the tutorial,
// hands ShowInterNow to the facade's ad-break timer (every AdBreakTimer s);
// the store stops that timer when it goes away. ShowInterNow starts the
// countdown, unless one runs or a full-screen ad is up:
//   Ad_Break_Panel shown (it covers the screen and catches every press);
//   "Ad Start in 4", 3, 2, 1, a game second each (a paused game holds it);
//   the panel hidden, the interstitial asked for (AdBreak, "Ad_Break") with
//   Reward_On_Ad_Break as its close action, the time scale set to 1.
// A countdown stopped on the way (the doors, a customer now) hides the
// panel and asks for nothing. Reward_On_Ad_Break: +10 cash, the panel
// hidden. Every action handed to the facade holds the store weakly.
// The skip-the-wait offer (SkipCustomerWait): a rewarded video
// ("Skip_Customer_Wait") whose reward is GenerateCustomerNow.
//
// The spawner (GenerateCustomers), one routine that runs cycle after cycle:
//  1. wait w = 25 - 5 * CustomerMultiplier game seconds (w <= 0: next frame)
//  2. inside [ShopOpenTime, ShopCloseTime): unless the closing has fired
//     (GymTimeEnded), draw a template; create it at CustomerSpawn when 9 or
//     fewer customers are inside and stopCustomers is false; outside: wait
//     5 s more (the hour is tested every 5 + w s)
// Stopping the store's routines (doors, CustomersStatus(false),
// GenerateCustomerNow) stops it; ShopStatus(true), CustomersStatus(true) and
// GenerateCustomerNow start a fresh cycle.
//
// The changing-room line (ChangingQueue, at most 5; place i of
// changingQueueSlots is where index i stands):
//   join      fewer than 5 waiting: appended, walks to place i, on arrival
//             takes the first free place and stands idle; else it leaves
//   release   every frame while someone waits and a room is owned and free:
//             the head leaves its place and goes to the room at once
//   re-seat   1.2 s after a release (or a leave) each waiting customer is
//             made a child of place i; within 5 units it slides there in
//             0.5 s, further away it keeps walking
//   leave     a customer who leaves the store for any reason is taken out of
//             the line at once, its place freed, and the rest re-seat; a
//             customer who has left is never released
//
// onCashChanged(old, new) is raised by every Cash write while a store exists,
// after the value is stored (a ledger for tests and the scripted player).
//
// Doors (ShopStatus), a truth table:
//   request  customers inside  doors (1 s tween)   routines          isShopOpen  sign
//   open     any               135 / -135 deg      stopped, spawner  true        OpenSign
//   close    none              0 / 0 deg           stopped           false       CloseSign
//   close    some              unchanged           unchanged         unchanged   unchanged
// An open request while open runs the same row again: the routines restart.
//
// Day: GymTimeEnded goes true at the closing event (DayEnded) and false at the
// opening event (DayStarted); it is not saved. The HUD's skip-the-night offer
// is shown with the closing and hidden with the opening (a skip taken by day
// would only turn the clock back). A restarted game gets both from the
// clock, which calls SetDayEnded for the event that fired last.
#include <source_location>
#include <string>
#include <vector>

#include "engine/object/Event.h"
#include "engine/object/World.h"
#include "engine/tween/Tween.h"

namespace engine {
class Light;
class Text;
}  // namespace engine

namespace game {

class Recycling_Mechine;
class Customer;

class Recycling_Manager : public engine::Component {
 public:
  static inline Recycling_Manager* instance = nullptr;

  Recycling_Manager();
  ~Recycling_Manager() override;

  // Scene settings and state (declaration order of the data model).
  std::vector<Recycling_Mechine*> Machines;           // every station; order matters to the searches
  std::vector<Recycling_Mechine*> PurchasedMachines;  // owned stations, each once
  engine::Transform* CashCounterQueue = nullptr;      // head place of the counter line
  engine::Transform* moveOutTransform = nullptr;      // the exit
  engine::Transform* CustomerSpawn = nullptr;
  std::vector<engine::Prefab> CustomersPrefabs;
  std::vector<Customer*> CustomersSpawned;  // customers in the store, in order of arrival
  std::vector<Customer*> ChangingQueue;     // waiting for a changing room
  bool IsTutorial = false;
  bool stopCustomers = false;
  engine::GameObject* clouds = nullptr;
  engine::GameObject* GymWall = nullptr;
  engine::GameObject* GymExpansionTimeline = nullptr;  // carries the expansion cut-scene Timeline
  engine::GameObject* ExpansionGarbage = nullptr;
  engine::GameObject* PlayerObject = nullptr;
  engine::Light* MainLight = nullptr;
  int ShopOpenTime = 9;    // hour
  int ShopCloseTime = 18;  // hour
  bool isShopOpen = false;
  bool GymTimeEnded = false;
  engine::GameObject* Ad_Break_Panel = nullptr;
  engine::Text* coundownText = nullptr;
  engine::GameObject* DoorLeft = nullptr;
  engine::GameObject* DoorRight = nullptr;
  engine::GameObject* OpenSign = nullptr;
  engine::GameObject* CloseSign = nullptr;
  std::vector<engine::Transform*> changingQueueSlots;

  // The player's cash, saved under "GymCash". Writing it shows the signed
  // change on the HUD, refreshes the cash bar and plays the cash sound. A
  // saved value that is not finite (a damaged save) reads as 0, is written
  // back and logged once.
  // `where` is the writer's place (a default argument: callers never name
  // it); the day statistics count each write by it (StoreStats.h).
  static float Cash();
  static void Cash(float v, std::source_location where = std::source_location::current());
  engine::Event<float /*old*/, float /*new*/> onCashChanged;

  // Billboards placed, saved under "CustomerMultiplier"; shortens the
  // spawner's wait by 5 s each.
  float CustomerMultiplier() const;
  void CustomerMultiplier(float v);

  // The spawner's cycles (header contract); the caller starts it on the store.
  engine::Routine GenerateCustomers();
  // Stops the store's routines, creates a customer from the first template
  // at once (no hour, cap or stopCustomers check) and starts a fresh cycle.
  void GenerateCustomerNow();

  // A customer who found no free changing room (or helmet rack) asks to wait;
  // with 5 already waiting it leaves the store instead.
  void JoinChangingQueue(Customer& customer);
  // Arrival at the line: the customer becomes a child of the first place
  // that has none and stands there; nothing when every place is taken.
  void AddinChangingQueue(Customer* customer);
  // Releases the head of the line to a changing room and re-seats the rest.
  void RemoveFromChangingQueue();
  engine::Routine Delay_For_Changing_RoomQueue();
  // Takes a customer who leaves the store out of the line (and off its
  // place) and re-seats the rest; nothing if it was not waiting.
  void LeaveChangingQueue(Customer& customer);

  // Opens (true) or closes (false) the doors; a close is refused silently while
  // customers are inside.
  void ShopStatus(bool open);
  // false stops every routine of the store; true starts the spawner without
  // stopping anything.
  void CustomersStatus(bool enable);
  // The opening and closing events: SetDayEnded and a HUD notice.
  void DayStarted();
  void DayEnded();
  // What the opening (false) or the closing (true) leaves behind, without
  // the notice: GymTimeEnded, and the HUD's skip offer shown exactly when
  // the day has ended.
  void SetDayEnded(bool ended);
  // Deactivates and reactivates the player, so its components re-run their
  // enable-time set-up.
  void PlayerReset();
  // Hides the HUD canvases for `wait` game seconds (the expansion cut-scene)
  // and shows them again (PlayerCanvas only if it was shown). Started on the
  // level manager, so the store's stops do not cut it short; it touches
  // nothing of the store, only the HUD through its slot.
  engine::Routine Level3Anim(float wait);

  // GymWall and ExpansionGarbage shown below level 2, hidden from it (start-up
  // step 3; the scene builder applies it before it bakes the navigation).
  void ShowExpansionByLevel();
  // Adds a station to PurchasedMachines unless it is listed already.
  void AddPurchased(Recycling_Mechine* station);
  bool IsOpenHour(float timeOfDay) const {
    return timeOfDay >= static_cast<float>(ShopOpenTime) && timeOfDay < static_cast<float>(ShopCloseTime);
  }

  // The ad break and the skip-the-wait offer (header).
  void Set_AdBreak();
  void ShowInterNow();
  engine::Routine ShowAd();
  void Reward_On_Ad_Break();
  void SkipCustomerWait();
  bool adBreakCountingDown() const;
  static constexpr int kAdBreakCountdown = 4;  // game seconds of "Ad Start in"
  static constexpr float kAdBreakReward = 10;  // cash per closed ad-break ad

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool FindAvailableChanging() const;
  // Creates template k at CustomerSpawn and lists its customer.
  void SpawnCustomer(std::size_t k);
  void ReadTutorialFlag();
  void RebuildLists();
  void ShowCloudsAtNight();
  void TurnDoors(float leftDegrees, float rightDegrees);

  engine::Tween doorLeftTween_;
  engine::Tween doorRightTween_;
  engine::RoutineHandle adBreakCountdown_;
  bool adBreakRegistered_ = false;  // this store handed the facade its ad break
};

}  // namespace game
