#pragma once
// The tabs of the register's screen and of the tablet, one row per kind of
// tab: its label and which of the two has it. A device's tab is the button
// <prefix><key>Tab showing the screen <prefix><key>Screen; the register's
// prefix is empty, the tablet's "Tablet". Tabs come in the rows' order, the
// order of the handlers' Screens and HeaderButtons.
#include <string>
#include <vector>

namespace game::scenes {

struct TabArt {
  std::string screen;  // the screen's object name
  std::string button;  // the tab button's object name
  const char* label;
};

// The register's tabs (Members, Store, Adverts, Bills).
const std::vector<TabArt>& RegisterTabs();
// The tablet's tabs (Store, Adverts, Bills, Settings, Stats).
const std::vector<TabArt>& TabletTabs();

}  // namespace game::scenes
