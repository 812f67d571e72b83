/*
 * Lays out existing widgets as a chart of the latest days. Show first picks the days that fit the
 * slots and finds the largest cash and customer figures, because both scales must be settled
 * before any height can be worked out. It then goes through every slot, hiding the spare ones and
 * placing bars, marker, label and joining dots in the others. Calling it again with fewer days
 * hides what the earlier call showed.
 */
#include "ui/DayChart.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/Show.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// Places a widget's box by its bottom-left corner, in units from the plot's
// bottom-left corner (its anchor).
void Place(engine::Component* widget, engine::Vec2 at, engine::Vec2 size) {
  if (!widget) return;
  auto* rect = widget->GetComponent<engine::Rect>();
  if (!rect) return;
  rect->anchorMin({0, 0});
  rect->anchorMax({0, 0});
  rect->pivot({0, 0});
  rect->anchoredPosition(at);
  rect->sizeDelta(size);
}

}  // namespace

int DayChart::barPairsShown() const {
  int n = 0;
  // Counts from the widgets' own active state, not from the stored day count.
  for (const Slot& s : slots)
    if (s.income && s.spending && s.income->gameObject().activeSelf() &&
        s.spending->gameObject().activeSelf())
      ++n;
  return n;
}

void DayChart::Show(std::span<const DayRecord> days) {
  const std::size_t count = std::min(days.size(), slots.size());
  // With 10 days and 7 slots this skips the first 3 and keeps the latest 7.
  const std::span<const DayRecord> shown = days.subspan(days.size() - count);
  shown_ = static_cast<int>(count);

  double topCash = 0, topCustomers = 0;
  for (const DayRecord& d : shown) {
    topCash = std::max({topCash, d.income(), d.spending()});
    topCustomers = std::max(topCustomers, static_cast<double>(d.served()));
  }
  cashScale_ = RoundStep(topCash);
  customerScale_ = RoundStep(topCustomers);
  if (cashTop) cashTop->text(General(static_cast<float>(cashScale_)));
  if (customersTop) customersTop->text(General(static_cast<float>(customerScale_)));
  // Qualified because the member Show hides the free function of that name.
  game::Show(empty, count == 0);

  const float column = plotSize.x / static_cast<float>(std::max<std::size_t>(slots.size(), 1));
  // In a column 100 wide each bar takes 36, so the pair leaves 14 free on either side.
  const float bar = column * kBarShare;
  const auto height = [this](double v, double scale) {
    const auto h = static_cast<float>(std::clamp(v / scale, 0.0, 1.0)) * plotSize.y;
    return v > 0 ? std::max(h, kMinBar) : 0.f;
  };
  const auto markerAt = [&](std::size_t i) {
    const float x = column * (static_cast<float>(i) + 0.5f);
    const float y = static_cast<float>(std::clamp(shown[i].served() / customerScale_, 0.0, 1.0)) * plotSize.y;
    return engine::Vec2{x, y};
  };

  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Slot& s = slots[i];
    const bool on = i < count;
    game::Show(s.income, on);
    game::Show(s.spending, on);
    game::Show(s.marker, on);
    game::Show(s.label, on);
    // The last day shown has no successor, and markerAt(i + 1) would read past the end of the
    // shown days.
    const bool joined = on && i + 1 < count;
    for (engine::Image* dot : s.joins) game::Show(dot, joined);
    if (!on) continue;

    const DayRecord& d = shown[i];
    const float middle = column * (static_cast<float>(i) + 0.5f);
    Place(s.income, {middle - bar, 0}, {bar, height(d.income(), cashScale_)});
    Place(s.spending, {middle, 0}, {bar, height(d.spending(), cashScale_)});
    const engine::Vec2 from = markerAt(i);
    // Place works from the bottom-left corner, so half the size is taken off to centre the marker
    // on its point.
    Place(s.marker, from - engine::Vec2{kMarkerSize, kMarkerSize} / 2.f, {kMarkerSize, kMarkerSize});
    if (s.label) {
      s.label->text(std::to_string(d.day));
      Place(s.label, {column * static_cast<float>(i), -40}, {column, 36});
    }
    if (!joined) continue;
    const engine::Vec2 to = markerAt(i + 1);
    // One more step than there are dots keeps them off both markers: 4 dots sit at 1/5 to 4/5 of
    // the way.
    const auto n = static_cast<float>(s.joins.size() + 1);
    for (std::size_t k = 0; k < s.joins.size(); ++k) {
      const engine::Vec2 p = from + (to - from) * (static_cast<float>(k + 1) / n);
      Place(s.joins[k], p - engine::Vec2{kJoinSize, kJoinSize} / 2.f, {kJoinSize, kJoinSize});
    }
  }
}

}  // namespace game
