#pragma once
// A world with the monetisation package as the splash scene makes it: the
// sandbox services (a profile per test, a temporary data folder for the
// record and the remote document), the real splash scene, and a stand-in
// "MainMenu" (one marker object) so that a start-up runs without the game.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ads/OpenAdsManager.h"
#include "ads/PlaceholderReader.h"
#include "ads/Vantorix.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UI.h"
#include "scenes/SplashScene.h"
#include "sdk/Consent.h"
#include "sdk/Device.h"
#include "sdk/Firebase.h"
#include "sdk/Networks.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace package_test {

class PackageTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    world().scenes().Register("Splash", &game::scenes::BuildSplash);
    world().scenes().Register("MainMenu", [](engine::Scene&) { engine::CreateObject("MenuStandIn"); });
  }

  // The sandbox of the run; its data folder is the test's own.
  sdk::Sandbox& Sandbox(sdk::Profile profile = {}, bool offline = false) {
    sdk::SandboxOptions o;
    o.seed = 42;
    o.profile = std::move(profile);
    o.offline = offline;
    o.dataDir = dir_.path();
    return world().Install<sdk::Sandbox>(std::move(o));
  }
  // The remote document, as the remote-configuration service serves it.
  void RemoteDocument(const nlohmann::json& values) { dir_.Write("remote-config.json", values.dump()); }
  void RemoteAdsConfig(const std::string& text) { RemoteDocument({{"AdsConfig", text}}); }

  // The shipped placeholder document with a JSON merge patch applied.
  static std::string ShippedWith(const nlohmann::json& patch) {
    nlohmann::json doc = nlohmann::json::parse(pkg::PlaceholderReader::ShippedText());
    doc.merge_patch(patch);
    return doc.dump();
  }

  void StartSplash() { ASSERT_TRUE(world().scenes().LoadImmediately("Splash")); }
  bool MenuUp() { return world().scenes().activeScene()->name() == "MainMenu"; }
  // Frames until the main menu is up (at most cap seconds); the seconds taken.
  double RunUntilMenu(double cap = 90) {
    const double start = world().time().unscaledTime();
    while (!MenuUp() && world().time().unscaledTime() - start < cap) Frames(1);
    return world().time().unscaledTime() - start;
  }

  // The package started and handed over: the main menu up.
  void StartedPackage(sdk::Profile profile = sdk::Immediate()) {
    Sandbox(std::move(profile));
    StartSplash();
    RunUntilMenu();
    ASSERT_TRUE(MenuUp()) << CapturedLog();
  }
  // The game's one initialisation of the package, from its first scene.
  void InitPackage() {
    Facade().initVantorix(sdk::MobileAds::AdPosition::Bottom, sdk::MaxSdk::BannerPosition::BottomCenter,
                          false);
  }

  pkg::Vantorix& Facade() { return *pkg::Vantorix::Instance(); }
  pkg::OpenAdsManager& HandOver() { return *pkg::OpenAdsManager::Instance(); }
  pkg::FirebaseManager& Firebase() { return pkg::FirebaseManager::Instance(); }
  sdk::Sandbox& Services() { return sdk::Sandbox::Get(); }

  std::size_t Logged(std::string_view line) const { return world_->log().Count(line); }
  std::size_t LoggedContaining(std::string_view part) const { return world_->log().CountContaining(part); }
  // The calling places of every release of the main menu, in order.
  std::vector<std::string> Releases() const {
    constexpr std::string_view kRelease = "Vantorix: Call sent to Show MainMenu from ";
    std::vector<std::string> places;
    for (const engine::LogEntry& e : world_->log().captured())
      if (e.text.rfind(kRelease, 0) == 0) places.push_back(e.text.substr(kRelease.size()));
    return places;
  }
  // A press where a player's finger would land: at the centre of the
  // button's rectangle, and only when the button is what picking finds there.
  bool Press(engine::Button* button) {
    if (!button) return false;
    const engine::Screen& s = world().platform().screen();
    const engine::Vec2 screen{static_cast<float>(s.width()), static_cast<float>(s.height())};
    const engine::Vec2 at = button->GetComponent<engine::Rect>()->ScreenRect(screen).center();
    return engine::PickButton(world(), at, screen) == button && button->Click();
  }
  // The object at a path of child names under `root` (null when one is missing).
  static engine::GameObject* Child(engine::GameObject* root, std::initializer_list<std::string_view> path) {
    for (std::string_view name : path) {
      engine::Transform* t = root ? root->transform().Find(name) : nullptr;
      root = t ? &t->gameObject() : nullptr;
    }
    return root;
  }
  static engine::Button* ButtonAt(engine::GameObject* root, std::initializer_list<std::string_view> path) {
    engine::GameObject* go = Child(root, path);
    return go ? go->GetComponent<engine::Button>() : nullptr;
  }
  std::size_t Events(std::string_view name) { return Services().record().Count(name, "Firebase"); }

  std::string CapturedLog() const {
    std::string all;
    for (const engine::LogEntry& e : world_->log().captured()) all += e.text + "\n";
    return all;
  }

  testing_support::TempDir dir_{"package"};
};

// A text padded with spaces to exactly `size` characters.
inline std::string Padded(std::string text, std::size_t size) {
  if (text.size() < size) text.append(size - text.size(), ' ');
  return text;
}

}  // namespace package_test
