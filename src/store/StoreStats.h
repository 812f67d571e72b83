#pragma once
// Counts of the store's customers for the headless runner's day lines: how
// many were served and how many were turned away. A plain object: whoever
// wants the counts (the runner, one per session, i.e. one per in-game day)
// makes one, which installs itself in `instance` until it is destroyed. The
// store's code reports through the static calls, which do nothing while no
// counter exists, so the game plays the same with or without one.
//
//  served       a right answer at the register (a membership sold); a
//               member's fee paid
//  turned away  a customer who leaves before reaching a machine: a wrong
//               answer at the register, a changing-room line already full
//               on the way in, no free machine after the helmet
// A member who pays its fee and then finds the line full counts once in
// each: it paid, and it left without its visit. A customer on its way out
// (after its machine) whom the full line sends off is neither.
namespace game {

class StoreStats {
 public:
  static inline StoreStats* instance = nullptr;

  StoreStats();
  ~StoreStats();
  StoreStats(const StoreStats&) = delete;
  StoreStats& operator=(const StoreStats&) = delete;

  static void Served();
  static void TurnedAway();

  int served = 0;      // customers
  int turnedAway = 0;  // customers
};

}  // namespace game
