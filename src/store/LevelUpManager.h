#pragma once
// Experience points and level. Points ("xp") grow toward the current level's
// threshold LevelXp[L]; reaching it raises the level ("level") and carries the
// surplus over (one award can raise several levels). The player sees L + 1.
// Reaching L = 2 opens the expansion area with its cut-scene. After the last
// entry of LevelXp the last threshold repeats for every further level.
#include <vector>

#include "engine/object/World.h"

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
  void Xp(int v);  // saves and levels up
  int Level() const;
  void Level(int v);  // saves only
  // LevelXp[L], or the last entry past the end of the table.
  int Threshold(int level) const;
  void updateUI();

  void Start() override;
};

}  // namespace game
