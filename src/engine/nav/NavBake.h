#pragma once
// Internal to the navigation module: the Recast pipeline that turns a bake
// input into the data of one Detour tile. Holds no Recast or Detour types, so
// it can be shared by the module's sources without leaking them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/Navigation.h"

namespace engine::navbake {

// Where the mesh lies above one floor rectangle. Recast rasterises a flat
// floor into a solid span whose top is the walkable surface, a cell above the
// floor itself; meshY is that surface, computed the way Recast computes it.
struct FloorLevel {
  float minX, minZ, maxX, maxZ;  // metres
  float floorY;                  // metres, the floor as given
  float meshY;                   // metres, the mesh surface over it
};

// Tile data in Detour's allocator; whoever takes it frees it with dtFree
// (dtNavMesh does so when initialised with DT_TILE_FREE_DATA).
class TileData {
 public:
  TileData() = default;
  ~TileData();
  TileData(const TileData&) = delete;
  TileData& operator=(const TileData&) = delete;
  void reset(unsigned char* bytes, int size);
  unsigned char* release();
  unsigned char* bytes() const { return bytes_; }
  int size() const { return size_; }

 private:
  unsigned char* bytes_ = nullptr;
  int size_ = 0;
};

struct BakeResult {
  TileData tile;
  int polygons = 0;
  std::vector<FloorLevel> levels;
};

// Builds the tile; false with a one-line reason on bad input or a failed step.
// The last few layouts (floors, obstacles and settings, compared exactly)
// baked in this process are kept, and baking one of them again copies its
// tile instead: a yard reloaded from the menu, the next day's session of a
// headless run or a wall that comes back costs a copy, not a bake.
bool BuildTile(const NavBakeInput& input, BakeResult& out, std::string& error);
// Tiles built by the Recast pipeline in this process (not counting copies).
std::uint64_t TilesBuilt();

}  // namespace engine::navbake
