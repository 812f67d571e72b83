/*
 * Shared helpers for the hand tools. Managers are looked up on each call, so nothing here holds a
 * pointer to one between frames.
 */
#include "player/ToolParts.h"

#include <algorithm>
#include <charconv>

#include "engine/physics/Collider.h"
#include "player/PlayerManager.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialManager.h"

namespace game::tools {

namespace {

template <class T>
void WriteLine(std::string_view prefix, T value) {
  char line[64];
  // Reserves 32 of the 64 characters for the number, so a 40-character prefix is cut to 32 and the
  // digits still fit.
  const std::size_t n = std::min(prefix.size(), sizeof line - 32);
  std::copy_n(prefix.data(), n, line);
  const auto end = std::to_chars(line + n, line + sizeof line, value).ptr;
  // to_chars writes no terminating zero, so the length comes from its end pointer.
  engine::log().Info(std::string_view(line, static_cast<std::size_t>(end - line)));
}

}  // namespace

void RestartTrigger(engine::Component& tool) {
  engine::Collider* own = tool.GetComponent<engine::Collider>();
  if (!own || !own->enabled()) return;  // a trigger switched off stays off
  own->enabled(false);
  own->enabled(true);
}

void LogInfo(std::string_view prefix, float value) { WriteLine(prefix, value); }

void LogInfo(std::string_view prefix, int value) { WriteLine(prefix, value); }

void Holding(bool on) {
  if (PlayerManager* player = PlayerManager::instance) player->HoldingSomthing = on;
}

TutorialManager* TutorialAt(TutorialStep step) {
  const Recycling_Manager* store = Recycling_Manager::instance;
  TutorialManager* tutorial = TutorialManager::instance;
  // The step is asked for last, once both objects are known to exist.
  if (!store || !store->IsTutorial || !tutorial || !tutorial->At(step)) return nullptr;
  return tutorial;
}

}  // namespace game::tools
