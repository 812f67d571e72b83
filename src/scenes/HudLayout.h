#pragma once
// Where the HUD's panels sit, in units of the 1920 x 1080 reference (see
// UiFactory.h), one block per panel: every position and size the HUD's
// builders use is named here. The left column stacks its rows from the top,
// each row's top the row above's bottom plus a gap, so a row that grows
// pushes the rows below it instead of lying over them.
#include "engine/math/Math.h"
#include "scenes/UiFactory.h"

namespace game::scenes::hud_layout {

// A box whose pivot and anchor are the same point of its parent (see
// Layout::At), as a constant.
struct Box {
  engine::Vec2 anchor;
  engine::Vec2 position;  // from the anchor point to the pivot
  engine::Vec2 size;
  Layout layout() const { return Layout::At(anchor, position, size); }
};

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

// Along the top edge: the day in the middle, the clock at the right with the
// pause button under it, the opening hours, the notices and the night's skip
// below the day.
namespace top_bar {
inline constexpr Box Day{anchor::Top, {0, -24}, {240, 56}};
inline constexpr Box Clock{anchor::TopRight, {-24, -24}, {240, 56}};
inline constexpr Box Pause{anchor::TopRight, {-24, -96}, {96, 96}};
inline constexpr Box CustomerTiming{anchor::Top, {0, -84}, {720, 44}};
inline constexpr Box Notification{anchor::Top, {0, -150}, {720, 84}};
inline constexpr Box SkipNight{anchor::Top, {0, -250}, {360, 90}};
inline constexpr Box DoubleXp{anchor::TopLeft, {340, -24}, {120, 64}};  // beside the cash bar
}  // namespace top_bar

// The walking and looking controls of the player's canvas.
namespace controls {
inline constexpr Box Joystick{anchor::BottomLeft, {60, 60}, {320, 320}};
// The look pad: the right half of the screen.
inline const Layout LookPad{{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
inline constexpr Box Crosshair{anchor::Center, {0, 0}, {48, 48}};
}  // namespace controls

// The contextual action buttons: a grid from the bottom-right corner,
// columns counted from the right, rows from the bottom.
namespace action_buttons {
inline constexpr engine::Vec2 kFirst{-60, 60};  // the bottom-right button's corner from the screen's
inline constexpr engine::Vec2 kStep{200, 140};  // from one column or row to the next
inline constexpr engine::Vec2 kSize{180, 110};
inline Layout At(int column, int row) {
  return Layout::At(
      anchor::BottomRight,
      {kFirst.x - kStep.x * static_cast<float>(column), kFirst.y + kStep.y * static_cast<float>(row)}, kSize);
}
// The unpaid-bill badge on the tablet button's top-left corner.
inline constexpr Box UnpaidBill{anchor::BottomRight, {-250, 150}, {36, 36}};
}  // namespace action_buttons

// The flash in the middle of the screen when cash is short.
inline constexpr Box CashError{anchor::Center, {0, 160}, {560, 80}};

// The pause panel (full screen): the title, a column of buttons at the left,
// the settings at the right.
namespace pause_panel {
inline constexpr Box Title{anchor::Top, {0, -60}, {600, 90}};
inline constexpr float kButtonsX = -420;  // the buttons' centre from the screen's
inline constexpr float kButtonsTop = 160, kButtonsStep = 120;
inline constexpr engine::Vec2 kButtonSize{360, 90};
inline Layout Button(int row) {
  return Layout::At(anchor::Center, {kButtonsX, kButtonsTop - kButtonsStep * static_cast<float>(row)},
                    kButtonSize);
}
inline constexpr Box Settings{anchor::Center, {260, 0}, {800, 730}};
// Inside the settings: one row per slider, its label at the left, then the
// invert-look toggle's row (a button where the sliders have theirs).
inline constexpr float kRowTop = -20, kRowStep = 90;
inline constexpr engine::Vec2 kLabelSize{260, 70}, kSliderSize{500, 50};
inline constexpr engine::Vec2 kToggleSize{500, 60};
inline constexpr float kToggleDrop = 5;  // the toggle's top under its row's (it is taller than a slider)
inline constexpr Box Radio{anchor::TopLeft, {0, -570}, {800, 80}};
inline constexpr float kSongStep = 120;
inline constexpr engine::Vec2 kSongSize{100, 80};
inline constexpr Box Mute{anchor::Left, {380, 0}, {80, 80}};
inline constexpr engine::Vec2 kRadioButtonSize{260, 80};  // at the radio row's right end
inline constexpr Box Version{anchor::Bottom, {0, 0}, {400, 40}};
}  // namespace pause_panel

// The rename panel: the title, the logos in a row, the name, Done.
namespace rename_panel {
inline constexpr Box Panel{anchor::Center, {0, 0}, {900, 560}};
inline constexpr Box Title{anchor::Top, {0, -20}, {800, 70}};
inline constexpr Box Logos{anchor::Top, {0, -110}, {860, 160}};
inline constexpr float kLogoLeft = 20, kLogoStep = 215;
inline constexpr engine::Vec2 kLogoSize{180, 150};
inline constexpr float kSelectionOutset = 6, kLogoInset = 16;
inline constexpr Box Name{anchor::Center, {0, -40}, {600, 80}};
inline constexpr Box Done{anchor::Bottom, {0, 30}, {300, 90}};
}  // namespace rename_panel

// The purchase panel: what, the price, the offers.
namespace purchase_panel {
inline constexpr Box Panel{anchor::Center, {0, 0}, {720, 480}};
inline constexpr Box Name{anchor::Top, {0, -30}, {640, 60}};
inline constexpr Box Price{anchor::Top, {0, -100}, {640, 60}};
inline constexpr Box FreeCash{anchor::Center, {0, -10}, {360, 80}};
inline constexpr Box Buy{anchor::Bottom, {-190, 40}, {320, 90}};
inline constexpr Box Video{anchor::Bottom, {190, 40}, {320, 90}};
}  // namespace purchase_panel

// The store badge of the left column: the logo, then the name.
namespace store_badge {
inline constexpr Box Logo{anchor::Left, {8, 0}, {56, 56}};
inline constexpr Box Name{anchor::Left, {76, 0}, {216, 56}};
}  // namespace store_badge

// The level panel of the left column: the level above its bar.
namespace level_panel {
inline constexpr Box Level{anchor::Top, {0, -4}, {280, 40}};
inline constexpr Box Track{anchor::Bottom, {0, 8}, {280, 40}};
}  // namespace level_panel

// Insets of a panel's contents from its edges.
inline constexpr float kMeterInset = 4, kBarTextInset = 10, kNoticeInset = 8, kBadgeInset = 4, kBarInset = 3;
// The hygiene meter's name, over its whole height, 12 units in from its left end.
inline const Layout MeterLabel{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, 0}};

// The tablet (on the main canvas, over a backdrop) and the ad break's countdown.
inline constexpr Box Tablet{anchor::Center, {0, 0}, {1400, 860}};
inline constexpr Box TabletUnpaidBill{anchor::TopRight, {-20, -20}, {40, 40}};
inline constexpr Box AdCountdown{anchor::Center, {0, 0}, {900, 120}};

// The day report: a panel between the joystick and the action buttons (so
// both stay reachable while it is up), under the day counter and the opening
// hours; the day's figure lines under its title, the chart of the last days
// at its bottom. Units of the panel, from its top edge unless named otherwise.
namespace day_report {
inline constexpr engine::Vec2 kPanelSize{880, 740};
inline constexpr engine::Vec2 kPanelOffset{-130, 30};  // its centre from the screen's, y up
static_assert(540 - kPanelOffset.y - kPanelSize.y / 2 >
                  -top_bar::CustomerTiming.position.y + top_bar::CustomerTiming.size.y,
              "under the opening hours");
static_assert(960 + kPanelOffset.x - kPanelSize.x / 2 >
                  controls::Joystick.position.x + controls::Joystick.size.x,
              "clear of the joystick");
static_assert(540 - kPanelOffset.y + kPanelSize.y / 2 < 1080 - 80 - 110,
              "above the run button (80 units up, 110 high: TrellwickPlayer.cpp)");
static_assert(960 + kPanelOffset.x + kPanelSize.x / 2 <
                  1920 + action_buttons::kFirst.x - 2 * action_buttons::kStep.x - action_buttons::kSize.x,
              "left of the action buttons' third column");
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
