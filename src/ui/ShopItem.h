#pragma once
// A catalogue row: the station it sells and its widgets. Rows are made from
// the row template by the catalogue; the station marks its own rows bought.
#include "engine/object/World.h"

namespace engine {
class Text;
class Button;
class Image;
}  // namespace engine

namespace game {

class Recycling_Mechine;

class ShopItem : public engine::Component {
 public:
  Recycling_Mechine* machine = nullptr;
  engine::Text* Name = nullptr;
  engine::Text* Price = nullptr;
  engine::Button* button = nullptr;
  engine::Image* image = nullptr;
  engine::GameObject* purchased = nullptr;  // owned marker
  engine::GameObject* LevelLock = nullptr;  // lock overlay with a text among its children
};

}  // namespace game
