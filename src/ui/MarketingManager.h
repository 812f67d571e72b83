#pragma once
// Billboards: each has a price; once placed (cash or video) its advert shows
// in the world for good, its list markers and pictures change, and customers
// come faster (CustomerMultiplier + 1 per placement).
//
//  1. Board i is placed once "BillBoardStatus<i>" is 1; nothing here clears
//     it. updateBillBoards (start, every placement, a new logo) hides every
//     advert, writes both price labels "<price>$" and, for each placed board,
//     shows its advert and both markers and sets both pictures to its
//     advert picture. It shows, never hides, markers: a board's markers are
//     hidden by the scene until it is placed.
//  2. The multiplier counts placements, not placed boards: placing the same
//     board twice adds 2.
//  3. A board number outside the scene's arrays (a hand-edited asset or
//     binding) is ignored by every operation.
//
// Placing, with cash (PayWithCash) or as the reward of a video (PlacedWithAd):
//   cash < price (cash only)  the cash error flashes; nothing is stored, the
//                             purchase panel stays open
//   otherwise                 cash - price (cash only); placed; multiplier
//                             + 1, logged as "AD PLACED<multiplier>"; the
//                             boards refreshed; the purchase panel closed
#include <vector>

#include "engine/object/World.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace game {

class MarketingManager : public engine::Component {
 public:
  static inline MarketingManager* instance = nullptr;

  MarketingManager();
  ~MarketingManager() override;

  std::vector<int> billBoardPrices;  // cash
  std::vector<engine::Text*> billBoardPricesText;
  std::vector<engine::Text*> TabbillBoardPricesText;
  std::vector<engine::GameObject*> billBoardAd;  // its size is the number of billboards
  std::vector<engine::GameObject*> purchased;
  std::vector<engine::GameObject*> Tabpurchased;
  std::vector<engine::Image*> billBoardimgs;
  std::vector<engine::Image*> TabbillBoardimgs;
  std::vector<engine::Sprite> billBoardAdSprites;

  void updateBillBoards();
  void PlaceAd(int board);
  void PayWithCash(int board);
  // Placing by video: a rewarded video ("BillBoard_With_Reward"); the panel
  // stays open while it plays, and its reward is PlacedWithAd.
  void PayWithAd(int board);
  // The reward of placing by video: the board placed without taking cash.
  void PlacedWithAd(int board);

  void Start() override;

 private:
  // Whether board i exists and has a price.
  bool IsBoard(int board) const;
  // Steps shared by both ways of placing, after any cash is taken.
  void Place(int board);
};

}  // namespace game
