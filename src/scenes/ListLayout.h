#pragma once
// Lays out a scroll list: the shown children of its object (a scroll view's
// content) in a grid, in sibling order, and makes the object tall enough to
// hold them, so rows made at run time line up and the view can scroll them.
//
//  1. Cells of `cell` pixels, `columns` per row, filled left to right, then
//     top to bottom, `spacing` pixels between cells and around the edges.
//     A cell width of 0 stretches a single column over the object's width.
//  2. The object is anchored to the top of its parent, stretched across it,
//     and is rows * (cell.y + spacing) + spacing pixels tall.
//  3. Hidden children take no cell; children without a Rect are left alone.
//  4. Runs when the list is shown (a hidden screen's list does not update)
//     and every LateUpdate while shown; writes only rectangle fields and
//     allocates nothing.
#include <string>

#include "engine/math/Math.h"
#include "engine/object/World.h"
#include "engine/ui/ScrollRect.h"
#include "scenes/UiFactory.h"

namespace game::scenes {

class ListLayout : public engine::Component {
 public:
  int columns = 1;           // at least 1
  engine::Vec2 cell{0, 80};  // pixels; x 0: one column as wide as the list
  float spacing = 10;        // pixels

  void Arrange();
  void OnEnable() override { Arrange(); }
  void LateUpdate() override { Arrange(); }
};

// Where a list lies on a screen: on a register tab, under the tab's title
// (its top 80 px); on a tablet screen, which has no title, over all of it.
inline Layout RegisterListArea() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -35}, {-20, -80}}; }
inline Layout TabletListArea() { return Layout::Fill(10); }

struct ScrollListParts {
  engine::ScrollRect& view;
  engine::Transform& content;  // the parent of the list's rows; carries the ListLayout
};

// A vertical scroll view named `name` at `layout` inside `parent`, with its
// content "<name>Content" laid out by a ListLayout of these settings.
ScrollListParts ScrollList(std::string name, engine::Transform& parent, const Layout& layout, int columns,
                           engine::Vec2 cell, float spacing);

}  // namespace game::scenes
