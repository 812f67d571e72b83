#pragma once
// What must hold in a running store on every frame, checked from outside by
// a scenario test: attach to a world that runs (or will run) the gameplay
// scene, call Check() after every world.Step(), and fail on the first breach
// it returns.
//
// Check() follows the store across scene loads: it attaches to the store
// the moment Recycling_Manager::instance names a new one (its first frame
// has not run yet when the menu's Play loaded it), and detaches when that
// store is gone. While attached it asserts, in this order:
//  1. cash: every onCashChanged(old, new) starts where the previous one
//     ended (the first at the cash seen at attachment), and the cash equals
//     the cash at attachment plus the sum of the recorded changes. Across a
//     reload the cash at attachment equals the cash at the last detachment:
//     nothing writes cash while no store exists.
//  2. lists: every customer in the store's list, the changing-room line and
//     the counter line is a live Customer that has not started to leave,
//     and everyone in either line is in the store's list.
//  3. claims: no station is claimed by two customers who are still in the
//     store. A claim is read from where the customer is, not from the
//     stations' flags: the machine it works at (currentMach), else the
//     station whose standing place is its navigation destination (or, with
//     its agent off, where it stands). A claimed station is owned and,
//     outside the closing, flagged occupied (else a second customer may
//     take it; the send-home frees every station at once).
//  4. hygiene: the meter's fill and its saved level are within [0, 1].
//  5. leaving: a customer who started to leave is gone within
//     kGraceSeconds of the first frame it was seen leaving.
//  6. closing: from the first frame GymTimeEnded is seen true, every
//     customer (and every entry of the store's list) is gone within
//     kGraceSeconds of that frame, or of the frame it was first seen for a
//     customer made after the closing (the spawner may still create one
//     until the closing hour, which the event can precede, and the
//     customer-now offer ignores the hour). A closing whose grace ran out while the store stayed closed
//     counts in stats().closingsVerified.
// Times are game seconds (a pause stops them, like the removals they time).
//
// The grace: every way out of the store (the visit's end, the counter's
// wrong answer, the send-home, a full changing line) removes the leaver 10
// game seconds after it starts to leave, and the send-home reaches every
// customer in the frame of the closing event or the next one. One second on
// top covers those frames and the destroy phase.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/Event.h"
#include "engine/object/Object.h"

namespace engine {
class World;
}

namespace game {
class Customer;
class Recycling_Manager;
class Recycling_Mechine;
}  // namespace game

namespace scenario_test {

class StoreInvariants {
 public:
  static constexpr double kLeaverRemovalSeconds = 10;  // game seconds from leaving to removal
  static constexpr double kGraceSeconds = kLeaverRemovalSeconds + 1;
  static constexpr float kClaimRadius = 0.6f;  // metres (on the floor) from a standing place
  static constexpr double kCashTolerance = 1e-3;

  // How much the checks saw: a run whose figures stay at 0 checked nothing.
  struct Stats {
    std::uint64_t frames = 0;            // Check() calls while attached
    int attachments = 0;                 // stores attached to
    std::uint64_t cashChanges = 0;       // onCashChanged events recorded
    int customersSeen = 0;               // distinct customers
    std::uint64_t claimFrames = 0;       // customer-frames with a station claimed
    std::size_t mostInChangingLine = 0;  // longest changing-room line seen
    int closingsSeen = 0;                // closing events
    int closingsVerified = 0;            // closings whose grace ran out, store still closed
  };

  explicit StoreInvariants(engine::World& world);
  ~StoreInvariants();
  StoreInvariants(const StoreInvariants&) = delete;
  StoreInvariants& operator=(const StoreInvariants&) = delete;

  // Checks the frame just stepped. Empty when everything holds, else the
  // first breach: frame, game time, what broke and the values involved.
  std::string Check();

  const Stats& stats() const { return stats_; }

 private:
  struct Seen {
    engine::Ref<game::Customer> customer;
    double firstSeen = 0;  // game seconds
    double leftAt = -1;    // game seconds of the first frame seen leaving; below 0: not leaving
  };

  void Attach(game::Recycling_Manager& store);
  void Detach();
  void OnCash(float oldCash, float newCash);
  std::string Where() const;
  std::string CheckCash() const;
  std::string CheckClaims();
  std::string CheckLists();
  std::string CheckHygiene() const;
  std::string CheckLeaving();
  void TrackCustomers();
  game::Recycling_Mechine* ClaimOf(const game::Customer& c) const;
  bool Live(const game::Customer* c) const;

  engine::World& world_;
  engine::Ref<game::Recycling_Manager> store_;
  bool attached_ = false;
  engine::ListenerId ledger_ = 0;
  double cashAtAttach_ = 0;
  double changes_ = 0;       // sum of new - old since attachment
  double lastNew_ = 0;       // the previous event's new cash (the attachment's cash before any)
  std::string eventBreach_;  // the first inconsistent event, reported by the next Check
  bool detachedOnce_ = false;
  double cashAtDetach_ = 0;
  std::vector<Seen> seen_;             // every live customer, in the order found
  std::uint64_t scannedUpTo_ = 0;      // newest component id looked at
  std::vector<game::Customer*> live_;  // this frame's Customer components
  std::vector<std::pair<game::Recycling_Mechine*, engine::Vec3>> places_;  // the store's standing places
  std::vector<game::Recycling_Mechine*> claims_;                           // this frame's claimed stations
  double closedAt_ = -1;  // game seconds of the frame GymTimeEnded was first seen; below 0: open
  bool closingCounted_ = false;
  Stats stats_;
};

}  // namespace scenario_test
