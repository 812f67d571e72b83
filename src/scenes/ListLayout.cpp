/*
 * Places the shown children of a list in a grid and sizes the list to fit, and builds scroll views
 * whose content is such a list. The grid is worked out afresh from sibling order on each pass, so
 * rows added, hidden or removed need no bookkeeping.
 */
#include "scenes/ListLayout.h"

#include <algorithm>
#include <utility>

#include "engine/ui/Rect.h"

namespace game::scenes {

void ListLayout::Arrange() {
  auto* self = GetComponent<engine::Rect>();
  if (!self) return;
  // A column count of 0 or less is treated as 1, which keeps the divisions below defined.
  const int perRow = std::max(columns, 1);
  const bool stretch = cell.x <= 0.f;
  int placed = 0;
  for (engine::Transform* child : transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    auto* r = child->gameObject().GetComponent<engine::Rect>();
    if (!r) continue;
    // Only children that pass both checks advance the count, so skipped ones leave no gap.
    const int row = placed / perRow, column = placed % perRow;
    ++placed;
    // Offsets run downwards from the top edge: with 80 px cells and 10 px spacing, row 0 lies at
    // -10 and row 1 at -100.
    const float y = -(spacing + static_cast<float>(row) * (cell.y + spacing));
    if (stretch) {
      r->anchorMin({0, 1});
      r->anchorMax({1, 1});
      r->pivot({0.5f, 1});
      r->anchoredPosition({0, y});
      // The width is relative to the stretched anchors: a spacing of 10 gives -20, a 10 px margin
      // on each side.
      r->sizeDelta({-2 * spacing, cell.y});
    } else {
      r->anchorMin({0, 1});
      r->anchorMax({0, 1});
      r->pivot({0, 1});
      r->anchoredPosition({spacing + static_cast<float>(column) * (cell.x + spacing), y});
      r->sizeDelta(cell);
    }
  }
  // Rounds up: 5 children in 2 columns give (5 + 1) / 2 = 3 rows. No children give 0 rows, and the
  // height is then just the spacing.
  const int rows = (placed + perRow - 1) / perRow;
  self->anchorMin({0, 1});
  self->anchorMax({1, 1});
  self->pivot({0.5f, 1});
  self->anchoredPosition({0, 0});
  self->sizeDelta({0, static_cast<float>(rows) * (cell.y + spacing) + spacing});
}

ScrollListParts ScrollList(std::string name, engine::Transform& parent, const Layout& layout, int columns,
                           engine::Vec2 cell, float spacing) {
  engine::GameObject& view = UiFactory::Box(name, parent, layout);
  auto& scroll = view.AddComponent<engine::ScrollRect>();
  scroll.horizontal(false);
  scroll.vertical(true);
  engine::GameObject& content = UiFactory::Box(std::move(name) + "Content", view.transform(), Layout::Fill());
  auto& list = content.AddComponent<ListLayout>();
  list.columns = columns;
  list.cell = cell;
  list.spacing = spacing;
  // Runs after the three settings are stored, so the rectangle is laid out from them and not from
  // the defaults.
  list.Arrange();
  scroll.content(engine::Ref<engine::Rect>(content.GetComponent<engine::Rect>()));
  return {scroll, content.transform()};
}

}  // namespace game::scenes
