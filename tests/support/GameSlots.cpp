// The game's static component slots, checked after every game test: each is
// set by its component's creation and cleared by its destruction, so a test
// that ends with one set left a component (or a fake put in by hand) behind.
#include "ads/OpenAdsManager.h"
#include "ads/Vantorix.h"
#include "clock/TimeManager.h"
#include "player/CameraRaycast.h"
#include "player/GarbageHandler.h"
#include "player/PlayerManager.h"
#include "player/ToolHandler.h"
#include "services/GooglePlayReviewManager.h"
#include "services/QualityAdjuster.h"
#include "store/CashCounterManager.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/StoreStats.h"
#include "support/Isolation.h"
#include "tutorial/TutorialManager.h"
#include "ui/BillsHandler.h"
#include "ui/MarketingManager.h"
#include "ui/SfxManager.h"
#include "ui/ShopManager.h"
#include "ui/UIManager.h"

namespace {

// Pairs the text used in a failure message with a function that fetches the slot's current
// pointer. A function is stored rather than the pointer itself, because the table is built once
// while the slots change as tests create and destroy components.
struct Slot {
  const char* name;
  const void* (*value)();
};

// The slot's address is a template argument, so each instantiation is a separate plain function
// with nothing to capture, and it fits Slot::value.
template <class T, T** slot>
const void* Read() {
  return *slot;
}

// Public static pointers go through Read. The classes that offer a Registered() accessor get a
// lambda instead, which converts to the function pointer only as long as it captures nothing.
const Slot kSlots[] = {
    {"UIManager::instance", Read<game::UIManager, &game::UIManager::instance>},
    {"MarketingManager::instance", Read<game::MarketingManager, &game::MarketingManager::instance>},
    {"SfxManager::instance", Read<game::SfxManager, &game::SfxManager::instance>},
    {"ShopManager::instance", Read<game::ShopManager, &game::ShopManager::instance>},
    {"BillsHandler::instance", Read<game::BillsHandler, &game::BillsHandler::instance>},
    {"TutorialManager::instance", Read<game::TutorialManager, &game::TutorialManager::instance>},
    {"TimeManager::instance", Read<game::TimeManager, &game::TimeManager::instance>},
    {"Recycling_Manager::instance", Read<game::Recycling_Manager, &game::Recycling_Manager::instance>},
    {"LevelUpManager::instance", Read<game::LevelUpManager, &game::LevelUpManager::instance>},
    {"StoreStats::instance", Read<game::StoreStats, &game::StoreStats::instance>},
    {"CashCounterManager::Instance", Read<game::CashCounterManager, &game::CashCounterManager::Instance>},
    {"GarbageHandler::Instance", Read<game::GarbageHandler, &game::GarbageHandler::Instance>},
    {"PlayerManager::instance", Read<game::PlayerManager, &game::PlayerManager::instance>},
    {"ToolHandler::Instance", Read<game::ToolHandler, &game::ToolHandler::Instance>},
    {"CameraRaycast::instance", Read<game::CameraRaycast, &game::CameraRaycast::instance>},
    {"Vantorix::Instance", [] { return static_cast<const void*>(pkg::Vantorix::Registered()); }},
    {"OpenAdsManager::Instance", [] { return static_cast<const void*>(pkg::OpenAdsManager::Registered()); }},
    {"QualityAdjuster::Instance",
     [] { return static_cast<const void*>(pkg::QualityAdjuster::Registered()); }},
    {"GooglePlayReviewManager::Instance",
     [] { return static_cast<const void*>(pkg::GooglePlayReviewManager::Registered()); }},
};

// The bool exists for its initializer, which registers the check during static initialization,
// ahead of RUN_ALL_TESTS. It does not matter which source file is initialized first, because the
// list behind AddIsolationCheck is a function-local static built on first use.
const bool kRegistered = [] {
  testing_support::AddIsolationCheck([]() -> std::string {
    std::string left;
    // With UIManager and ShopManager set the result is "UIManager::instance,
    // ShopManager::instance". With no slot set it stays empty, which the listener takes as a pass.
    for (const Slot& s : kSlots)
      if (s.value()) left += (left.empty() ? "" : ", ") + std::string(s.name);
    return left;
  });
  return true;
}();

}  // namespace
