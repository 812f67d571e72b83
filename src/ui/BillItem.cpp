/*
 * Reads and writes a bill's amount and paid state straight through the preference store, keyed by
 * the row's day, so two rows of the same day share one bill.
 */
#include "ui/BillItem.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"

namespace game {

namespace {

std::string PriceKey(int day) { return engine::Str("BillPrice ", day); }
std::string StatusKey(int day) { return engine::Str("BillStatus ", day); }

}  // namespace

float BillItem::price() const { return engine::prefs().GetFloat(PriceKey(day), 0.f); }

void BillItem::price(float v) { engine::prefs().SetFloat(PriceKey(day), v); }

// A key that does not exist reads 0, hence unpaid.
bool BillItem::isPaid() const { return engine::prefs().GetInt(StatusKey(day), 0) == 1; }

void BillItem::isPaid(bool v) {
  if (v) engine::prefs().SetInt(StatusKey(day), 1);
}

void BillItem::ClearPaid() { engine::prefs().DeleteKey(StatusKey(day)); }

}  // namespace game
