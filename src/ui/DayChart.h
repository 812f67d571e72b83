#pragma once
// A chart of days drawn with the game's own widgets, so the window shows it
// and a test reads it: per day a pair of bars, the income's and the
// spending's, on one cash scale, and the customers served as a line of
// markers joined by dots, on a scale of their own.
//
// The widgets are scene settings (the builder makes one Slot per day the
// chart can show, each widget a child of the plot, anchored at the plot's
// bottom-left corner); Show lays them out:
//  1. the days given are taken oldest first, at most slots.size() of the
//     latest; slot i shows the i-th of them, slots past the last are hidden
//  2. a day's bars stand side by side in the middle of its column, each as
//     tall as its figure on the cash scale (a figure above 0 is at least
//     kMinBar high, so it never vanishes); its marker sits at its customers
//     on the customers' scale, and the joining dots lie evenly on the
//     straight line to the next day's marker (none after the last)
//  3. each scale's top is a round number at or above the largest figure
//     shown (ChartTop), written on its axis label
//  4. with no day to show, every slot is hidden and `empty` is shown
#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/World.h"
#include "store/DayRecord.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class DayChart : public engine::Component {
 public:
  struct Slot {
    engine::Image* income = nullptr;    // the income bar
    engine::Image* spending = nullptr;  // the spending bar
    engine::Image* marker = nullptr;    // the customers' marker
    engine::Text* label = nullptr;      // the day's number, under its bars
    std::vector<engine::Image*> joins;  // dots toward the next day's marker
  };

  // Scene settings.
  std::vector<Slot> slots;               // one per day shown, oldest first
  engine::Vec2 plotSize{800, 300};       // units: the bars' area
  engine::Text* cashTop = nullptr;       // the cash scale's top, above the plot's left edge
  engine::Text* customersTop = nullptr;  // the customers' scale's top, above its right edge
  engine::GameObject* empty = nullptr;   // shown while there is no day

  static constexpr float kMinBar = 3;        // units: the shortest bar of a figure above 0
  static constexpr float kBarShare = 0.36f;  // of a column's width, per bar
  static constexpr float kMarkerSize = 14;   // units
  static constexpr float kJoinSize = 5;      // units

  void Show(std::span<const DayRecord> days);

  // What Show left on screen (for tests and the scripted player).
  int shownDays() const { return shown_; }
  int barPairsShown() const;
  double cashScale() const { return cashScale_; }          // cash at the plot's top
  double customerScale() const { return customerScale_; }  // customers at the plot's top

 private:
  int shown_ = 0;
  double cashScale_ = 1, customerScale_ = 1;
};

}  // namespace game
