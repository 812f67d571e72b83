#pragma once
// Billboards: each has a price; once placed (cash or video) its advert shows
// in the world for good, its list markers and pictures change, and customers
// come faster (CustomerMultiplier + 1 per placement).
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

  std::vector<int> billBoardPrices;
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
  // The reward of placing by video: the board placed without taking cash.
  void PlacedWithAd(int board);

  void Start() override;
};

}  // namespace game
