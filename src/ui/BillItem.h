#pragma once
// One bill row: its day (0 for the tutorial bill), title, amount, pay button
// (shown while unpaid) and paid marker. The amount and the paid state are
// saved under "BillPrice <day>" and "BillStatus <day>".
#include "engine/object/World.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace game {

class BillItem : public engine::Component {
 public:
  engine::Text* NameText = nullptr;
  int day = 0;
  engine::Text* PriceText = nullptr;
  engine::Button* button = nullptr;
  engine::GameObject* paid = nullptr;

  float price() const;
  void price(float v);
  bool isPaid() const;
  void isPaid(bool v);  // true writes 1; false writes nothing (a paid bill stays paid)
  // Forgets the saved state: only for the tutorial's practice bill, which
  // starts unpaid every time the tutorial makes it.
  void ClearPaid();
};

}  // namespace game
