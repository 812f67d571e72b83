/*
 * Turns the placed state of each board, kept in the preferences, into button states. The static
 * helpers read the preferences afresh on each call, while LateUpdate compares them with the state
 * it last wrote. Awake has to run first, because the loop covers just the keys made there and a
 * later change of the board count is not picked up.
 */
#include "scenes/BillboardOffers.h"

#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "ui/MarketingManager.h"

namespace game::scenes {

namespace {

std::string StatusKey(int board) { return engine::Str("BillBoardStatus", board); }

void SetInteractable(const std::vector<engine::Ref<engine::Button>>& list, std::size_t i, bool on) {
  if (i >= list.size()) return;
  if (engine::Button* b = list[i].get()) b->interactable(on);
}

}  // namespace

bool BillboardOffers::Placed(int board) { return engine::prefs().GetInt(StatusKey(board), 0) == 1; }

int BillboardOffers::FirstFree(int boards) {
  for (int i = 0; i < boards; ++i)
    if (!Placed(i)) return i;
  return -1;
}

void BillboardOffers::PlaceFirstFree(MarketingManager& marketing) {
  const int board = FirstFree(static_cast<int>(marketing.billBoardAd.size()));
  if (board >= 0) marketing.PlaceAd(board);
}

void BillboardOffers::Awake() {
  keys_.clear();
  for (int i = 0; i < boards; ++i) keys_.push_back(StatusKey(i));
  placed_.assign(keys_.size(), -1);
}

void BillboardOffers::LateUpdate() {
  const engine::PrefStore& prefs = engine::prefs();
  bool changed = false, anyFree = false;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const bool placed = prefs.GetInt(keys_[i], 0) == 1;
    // Evaluated before the skip below so that unchanged boards count too: with board 0 just placed
    // and board 1 still free, the offer stays on.
    anyFree = anyFree || !placed;
    if (placed_[i] == static_cast<std::int8_t>(placed)) continue;
    placed_[i] = static_cast<std::int8_t>(placed);
    changed = true;
    SetInteractable(buttons, i, !placed);
    SetInteractable(tabButtons, i, !placed);
  }
  // With no boards nothing ever changes, so the offer is left as it was.
  if (changed)
    if (engine::Button* offer = registerOffer.get()) offer->interactable(anyFree);
}

}  // namespace game::scenes
