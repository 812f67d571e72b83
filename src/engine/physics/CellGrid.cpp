#include "engine/physics/CellGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Padding of a box before it is cut into cells (metres, plus a share of the
// coordinate's magnitude): far more than the rounding of a box's min and max.
constexpr float kPad = 1e-3f;
constexpr float kRelativePad = 1e-5f;

// floor(v) for |v| well inside the int32 range (Cover keeps it there).
std::int32_t FloorToInt(float v) {
  const auto i = static_cast<std::int32_t>(v);
  return v < static_cast<float>(i) ? i - 1 : i;
}

void Erase(std::vector<std::uint32_t>& v, std::uint32_t item) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it == v.end()) return;
  *it = v.back();
  v.pop_back();
}

void Replace(std::vector<std::uint32_t>& v, std::uint32_t from, std::uint32_t to) {
  auto it = std::find(v.begin(), v.end(), from);
  if (it != v.end()) *it = to;
}

}  // namespace

CellGrid::CellGrid() : buckets_(kBuckets) {}

CellGrid::Span CellGrid::Cover(const Bounds& box) {
  const float lo[2] = {box.center.x - box.extents.x, box.center.z - box.extents.z};
  const float hi[2] = {box.center.x + box.extents.x, box.center.z + box.extents.z};
  std::int32_t first[2], last[2];
  for (int a = 0; a < 2; ++a) {
    if (!(lo[a] >= -kLimit && hi[a] <= kLimit)) return Span{};  // also catches NaN
    const float pad = kPad + kRelativePad * std::max(std::abs(lo[a]), std::abs(hi[a]));
    first[a] = FloorToInt((lo[a] - pad) * (1.f / kCellSize));
    last[a] = FloorToInt((hi[a] + pad) * (1.f / kCellSize));
  }
  const std::int64_t cells = std::int64_t{last[0] - first[0] + 1} * std::int64_t{last[1] - first[1] + 1};
  if (cells > kMaxCells) return Span{};
  return Span{first[0], first[1], last[0], last[1]};
}

std::uint32_t CellGrid::BucketOf(std::int32_t x, std::int32_t z) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(z) * 0x85EBCA77u;
  h ^= h >> 16;
  return h & (kBuckets - 1);
}

void CellGrid::Insert(std::uint32_t item, const Span& s) {
  if (s.wide()) {
    wide_.push_back(item);
    return;
  }
  for (std::int32_t z = s.z0; z <= s.z1; ++z)
    for (std::int32_t x = s.x0; x <= s.x1; ++x) buckets_[BucketOf(x, z)].push_back(item);
}

void CellGrid::Remove(std::uint32_t item, const Span& s) {
  if (s.wide()) {
    Erase(wide_, item);
    return;
  }
  for (std::int32_t z = s.z0; z <= s.z1; ++z)
    for (std::int32_t x = s.x0; x <= s.x1; ++x) Erase(buckets_[BucketOf(x, z)], item);
}

void CellGrid::Rename(std::uint32_t from, std::uint32_t to, const Span& s) {
  if (s.wide()) {
    Replace(wide_, from, to);
    return;
  }
  // One occurrence per cell: an item filed twice in a bucket (two of its
  // cells share it) is renamed twice.
  for (std::int32_t z = s.z0; z <= s.z1; ++z)
    for (std::int32_t x = s.x0; x <= s.x1; ++x) Replace(buckets_[BucketOf(x, z)], from, to);
}

void CellGrid::Move(std::uint32_t item, const Span& from, const Span& to) {
  if (from == to) return;
  Remove(item, from);
  Insert(item, to);
}

}  // namespace engine
