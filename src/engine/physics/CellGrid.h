#pragma once
// The physics' broad phase: item numbers filed in buckets by the square cells
// of the x-z plane that their world bounds cover.
//
// Contract:
//  1. Cover(box) gives the cells a box may touch. The box is padded by a
//     little more than float rounding before it is cut, so two boxes that
//     Bounds::Intersects calls meeting always share a cell.
//  2. Visit(span, f) calls f(item) for every item filed under a cell of span
//     and for every wide item. Cells share buckets, so f also sees items of
//     other cells, and it may see an item more than once: callers test the
//     bounds and skip repeats.
//  3. A span of more than kMaxCells cells, or of a box that is not finite or
//     lies beyond kLimit, is wide: a wide item is kept in one list that every
//     visit includes, and a wide query must fall back to a scan of all items.
//  4. Buckets keep their capacity: moving items among cells that have held
//     them before allocates nothing.
// Items are filed by the caller's numbers; Rename follows a renumbering.
#include <cstdint>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {

class CellGrid {
 public:
  static constexpr float kCellSize = 2.f;  // metres
  static constexpr int kMaxCells = 64;
  static constexpr float kLimit = 1e6f;  // metres from the origin along x and z

  // An inclusive range of cells; wide when x0 > x1.
  struct Span {
    std::int32_t x0 = 1, z0 = 0, x1 = 0, z1 = 0;
    bool wide() const { return x0 > x1; }
    bool operator==(const Span&) const = default;
  };

  CellGrid();

  static Span Cover(const Bounds& box);

  void Insert(std::uint32_t item, const Span& s);
  void Remove(std::uint32_t item, const Span& s);
  void Rename(std::uint32_t from, std::uint32_t to, const Span& s);
  // Refiles an item whose span changed; nothing to do when it did not.
  void Move(std::uint32_t item, const Span& from, const Span& to);

  // s must not be wide.
  template <class F>
  void Visit(const Span& s, F&& f) const;

 private:
  static constexpr std::uint32_t kBuckets = 4096;  // a power of two
  static std::uint32_t BucketOf(std::int32_t x, std::int32_t z);

  std::vector<std::vector<std::uint32_t>> buckets_;
  std::vector<std::uint32_t> wide_;
};

template <class F>
void CellGrid::Visit(const Span& s, F&& f) const {
  for (std::int32_t z = s.z0; z <= s.z1; ++z)
    for (std::int32_t x = s.x0; x <= s.x1; ++x)
      for (const std::uint32_t item : buckets_[BucketOf(x, z)]) f(item);
  for (const std::uint32_t item : wide_) f(item);
}

}  // namespace engine
