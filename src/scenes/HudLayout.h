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

// The day report: a panel between the joystick and the action buttons (so
// both stay reachable while it is up), under the day counter and the opening
// hours; the day's figure lines under its title, the chart of the last days
// at its bottom. Units of the panel, from its top edge unless named otherwise.
namespace day_report {
inline constexpr engine::Vec2 kPanelSize{880, 740};
inline constexpr engine::Vec2 kPanelOffset{-130, 30};  // its centre from the screen's, y up
static_assert(540 - kPanelOffset.y - kPanelSize.y / 2 > 84 + 44, "under the opening hours");
static_assert(960 + kPanelOffset.x - kPanelSize.x / 2 > 60 + 320, "clear of the joystick");
static_assert(540 - kPanelOffset.y + kPanelSize.y / 2 < 1080 - 80 - 110, "above the sprint button");
static_assert(960 + kPanelOffset.x + kPanelSize.x / 2 < 1920 - 60 - 180 - 200 - 180, "left of the buttons");
inline constexpr Row Title{12, 56};
inline constexpr engine::Vec2 kCloseSize{150, 56};
// A figure line: its head (title and total) at kLineFont, its details beside
// it at kDetailFont, in up to two lines.
inline constexpr Row FirstLine = Below(Title, 12, 50);
inline constexpr float kLineStep = 52;
inline constexpr float kHeadLeft = 30, kHeadWidth = 280, kDetailWidth = 540;
inline constexpr int kLineFont = 26, kDetailFont = 18;
static_assert(kHeadLeft + kHeadWidth + kDetailWidth <= kPanelSize.x - 20, "the lines fit the panel");
// The chart: its plot's bottom-left corner from the panel's bottom-left
// corner, and the plot's size; the legend and the scales' tops stand above
// the plot, the day numbers below it.
inline constexpr engine::Vec2 kPlotCorner{110, 66};
inline constexpr engine::Vec2 kPlotSize{660, 224};
static_assert(FirstLine.top + 5 * kLineStep + FirstLine.height + 50 <
                  kPanelSize.y - kPlotCorner.y - kPlotSize.y,
              "the legend row stays clear of the last figure line");

// The tablet's Stats screen (1360 x 740 units under the tabs).
inline constexpr Row StatsTitle{0, 50};
inline constexpr engine::Vec2 kStatsPlotCorner{110, 340};
inline constexpr engine::Vec2 kStatsPlotSize{1140, 300};
inline constexpr float kStatsLinesTop = 442, kStatsLineStep = 49;
inline constexpr float kStatsHeadWidth = 300, kStatsDetailWidth = 980;
inline constexpr int kStatsLineFont = 26, kStatsDetailFont = 20;
static_assert(kStatsLinesTop + 6 * kStatsLineStep <= 740, "the totals' lines stay on the screen");
}  // namespace day_report

}  // namespace game::scenes::hud_layout
