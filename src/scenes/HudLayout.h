#pragma once
// Where the HUD's panels sit, in units of the 1920 x 1080 reference (see
// UiFactory.h), one block per panel. The left column stacks its rows from
// the top, each row's top the row above's bottom plus a gap, so a row that
// grows pushes the rows below it instead of lying over them.
#include "engine/math/Math.h"
#include "scenes/UiFactory.h"

namespace game::scenes::hud_layout {

// A band of the screen measured down from the top edge.
struct Row {
  float top = 0;  // units below the top edge
  float height = 0;
  constexpr float bottom() const { return top + height; }
};
constexpr Row Below(Row above, float gap, float height) { return {above.bottom() + gap, height}; }

// A box of `width` in a row, its left edge `left` units from the screen's left edge.
inline Layout InRow(Row row, float left, float width) {
  return Layout::At(anchor::TopLeft, {left, -row.top}, {width, row.height});
}

// The left column: money, the store, cleanliness and level, then the
// tutorial's instruction while it runs; above the joystick (whose top is 700
// units down).
namespace left_column {
inline constexpr float kLeft = 24;
inline constexpr float kWidth = 300;
inline constexpr Row CashBar{24, 64};
inline constexpr Row CashChange = Below(CashBar, 4, 48);  // the signed change at each payment
inline constexpr Row StoreBadge = Below(CashChange, 10, 72);
inline constexpr Row HygieneMeter = Below(StoreBadge, 18, 40);
inline constexpr Row LevelPanel = Below(HygieneMeter, 12, 96);
inline constexpr Row Tutorial = Below(LevelPanel, 16, 110);  // the Skip button and the instruction banner
inline constexpr float kSkipWidth = 110, kSkipHeight = 50;
inline constexpr float kBannerLeft = kLeft + kSkipWidth + 16;
inline constexpr float kBannerWidth = 520;
static_assert(Tutorial.bottom() < 1080 - 380 - 60, "the column stays above the joystick");
}  // namespace left_column

}  // namespace game::scenes::hud_layout
