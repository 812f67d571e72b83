/*
 * Picks each device's tabs from one table, in row order, and derives the object names from the
 * row's key. Each list is built at its first use and then shared by reference.
 */
#include "scenes/Tabs.h"

#include <array>

namespace game::scenes {

namespace {

struct TabRow {
  const char* key;
  const char* label;
  bool onRegister;
  bool onTablet;
};

constexpr std::array kTabRows{
    TabRow{"Membership", "Members", true, false}, TabRow{"Catalogue", "Store", true, true},
    TabRow{"Adverts", "Adverts", true, true},     TabRow{"Bills", "Bills", true, true},
    TabRow{"Settings", "Settings", false, true},  TabRow{"Stats", "Stats", false, true},
};

// The flag to test comes in as a member pointer, so one loop serves both devices: prefix Tablet
// and key Bills give TabletBillsScreen and TabletBillsTab.
std::vector<TabArt> Tabs(const std::string& prefix, bool TabRow::*has) {
  std::vector<TabArt> tabs;
  for (const TabRow& row : kTabRows)
    if (row.*has) tabs.push_back({prefix + row.key + "Screen", prefix + row.key + "Tab", row.label});
  return tabs;
}

}  // namespace

const std::vector<TabArt>& RegisterTabs() {
  static const std::vector<TabArt> tabs = Tabs("", &TabRow::onRegister);
  return tabs;
}

const std::vector<TabArt>& TabletTabs() {
  static const std::vector<TabArt> tabs = Tabs("Tablet", &TabRow::onTablet);
  return tabs;
}

}  // namespace game::scenes
