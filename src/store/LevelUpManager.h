#pragma once
// Experience points and level. Points ("xp") grow toward the current level's
// threshold LevelXp[L]; reaching it raises the level ("level") and carries the
// surplus over (one award can raise several levels). The player sees L + 1.
// Reaching L = 2 opens the expansion area with its cut-scene. After the last
// entry of LevelXp the last threshold repeats for every further level.
//
// Writing Xp with v, at level L and threshold t = Threshold(L):
//  1. "xp" = v
//  2. v >= t: n = v / t level-ups and "xp" = v mod t; every level-up subtracts
//     t, the threshold of the level held when the award was made. Each one
//     then, in turn: "level" + 1, the counter's membership locks, the notice
//     "Reached New Level!", and on arriving at L = 2 the expansion (GymWall
//     hidden, GymExpansionTimeline shown, +0.55 mess, the HUD canvases hidden
//     for the timeline's duration by the store's Level3Anim run here).
//  3. the HUD: the bar's fill slides in 0.5 game seconds to Xp / Threshold(Level),
//     XpText "<Xp> / <Threshold(Level)>", LevelText "Level <Level + 1>".
// Writing 0 (or anything below t) only saves and refreshes the HUD.
// Analytics, when the package's analytics manager exists: "LevelComplete"
// with the level being completed (as the player sees it) before each
// level-up's rise, and "LevelStart" with the level held at start-up.
#include <source_location>
#include <vector>

#include "engine/object/World.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class LevelUpManager : public engine::Component {
 public:
  static inline LevelUpManager* instance = nullptr;

  LevelUpManager();
  ~LevelUpManager() override;

  engine::Image* LevelBar = nullptr;
  engine::Text* LevelText = nullptr;
  engine::Text* XpText = nullptr;
  std::vector<int> LevelXp;  // points needed to complete each internal level

  int Xp() const;
  // Saves and levels up; `where` is the writer's place (a default argument),
  // by which the day statistics count the award (StoreStats.h).
  void Xp(int v, std::source_location where = std::source_location::current());
  int Level() const;
  void Level(int v);  // saves only
  // LevelXp[L], or the last entry past the end of the table (the first
  // below level 0). Never below 1: an empty table or a non-positive entry
  // (a broken asset) counts as 1 point, so an award always ends.
  int Threshold(int level) const;
  void updateUI();

  void Start() override;

 private:
  void LevelUp();
  void OpenExpansion();

  engine::Tween fillTween_;  // the bar's running slide, replaced by the next refresh
};

}  // namespace game
