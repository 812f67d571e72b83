#pragma once
// Keeps the billboard offers pressable only while they can place something;
// placing itself does not check whether a board is already placed.
//
//  1. Board i's list buttons (main and tablet) are interactable exactly
//     while board i is free ("BillBoardStatus<i>" is not 1).
//  2. The register's advert offer places the first free board (PlaceFirstFree)
//     and is interactable exactly while some board is free.
//  3. Written in LateUpdate only when a board's state has changed since the
//     last frame (and on the first frame), so whatever switches a button off
//     in between (a guide step) is not undone every frame.
//  4. Allocates nothing per frame (the keys are made on Awake).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/World.h"

namespace engine {
class Button;
}

namespace game {
class MarketingManager;
}

namespace game::scenes {

class BillboardOffers : public engine::Component {
 public:
  int boards = 0;                                       // boards 0 .. boards - 1
  std::vector<engine::Ref<engine::Button>> buttons;     // board i's button in the main list
  std::vector<engine::Ref<engine::Button>> tabButtons;  // board i's button in the tablet list
  engine::Ref<engine::Button> registerOffer;            // the register's "place an advert"

  static bool Placed(int board);
  // The first of `boards` boards that is free, or -1 when every one is placed.
  static int FirstFree(int boards);
  // The register's offer: the purchase panel for the first free board.
  static void PlaceFirstFree(MarketingManager& marketing);

  void Awake() override;
  void LateUpdate() override;

 private:
  std::vector<std::string> keys_;    // "BillBoardStatus<i>"
  std::vector<std::int8_t> placed_;  // last state written: 1 placed, 0 free, -1 not yet
};

}  // namespace game::scenes
