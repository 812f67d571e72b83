// The package's screens as the window draws them: the native ad's card on
// the main menu, and the sandbox store's "Update available" screen over the
// yard when the store has an update. Checked by probes at points of the
// dumped widgets that nothing else is drawn over.
#include <algorithm>
#include <cmath>

#include "engine/platform/Assets.h"
#include "window/WindowFixture.h"

using namespace window_test;

namespace {

// The pixel at a fraction (fx, fy) of a widget's visible rectangle (fy from its top).
std::array<int, 3> At(const Image& image, const nlohmann::json& widget, double fx, double fy) {
  const nlohmann::json& v = widget["visible"];
  return image.At(v[0].get<double>() + v[2].get<double>() * fx, v[1].get<double>() + v[3].get<double>() * fy);
}

struct Shot {
  Result run;
  std::optional<Image> image;
  nlohmann::json dump;
};

Shot Shoot(const testing_support::TempDir& dir, const std::string& name, std::vector<std::string> args) {
  const fs::path png = dir.path() / (name + ".png"), json = dir.path() / (name + ".json");
  std::vector<std::string> all{"--window",  "--fresh",    "--data-dir",   (dir.path() / name).string(),
                               "--size",    "1280x720",   "--screenshot", png.string(),
                               "--dump-ui", json.string()};
  all.insert(all.end(), args.begin(), args.end());
  Shot s;
  s.run = Junkyard(all, dir.path() / (name + ".log"));
  s.image = ReadPng(png);
  s.dump = ReadJson(json);
  return s;
}

}  // namespace

TEST(PackageScreens, TheMenuShowsTheNativeAdCardAndTheStoreItsUpdateScreen) {
  testing_support::TempDir dir("package-screens");
  const Shot menu = Shoot(dir, "menu", {"--frames", "200"});
  if (NoWindow(menu.run)) GTEST_SKIP() << "no offscreen window here: " << menu.run.output;
  ASSERT_EQ(menu.run.status, 0) << menu.run.output;
  ASSERT_TRUE(menu.image);
  EXPECT_EQ(menu.dump.value("scene", ""), "MainMenu");
  const nlohmann::json* card = Widget(menu.dump, "NativeAdCard");
  ASSERT_NE(card, nullptr) << "no native ad card on the menu";
  EXPECT_LE(Distance(At(*menu.image, *card, 0.01, 0.5), (*card)["color"]), 12);
  const nlohmann::json* headline = Widget(menu.dump, "Headline");
  ASSERT_NE(headline, nullptr);
  EXPECT_EQ(headline->value("text", ""), "Scrap Metal Weekly") << "the ad has not loaded into the card";

  // A shot plays at a fixed step, so the yard and the store's answer come at
  // the same frame every time (the screen is up from about frame 120).
  const Shot update = Shoot(
      dir, "update", {"--bot", "--frames", "240", "--sandbox", engine::AssetPath("sandbox/update.json")});
  ASSERT_EQ(update.run.status, 0) << update.run.output;
  ASSERT_TRUE(update.image);
  EXPECT_EQ(update.dump.value("scene", ""), "Trellwick");
  const nlohmann::json* screen = Widget(update.dump, "UpdateScreen");
  const nlohmann::json* accept = Widget(update.dump, "Update");
  const nlohmann::json* decline = Widget(update.dump, "NoThanks");
  ASSERT_TRUE(screen && accept && decline) << "no update screen over the yard";
  EXPECT_GT((*screen)["alpha"].get<double>(), 0.99);
  // The lower half of each button, left of its label: the button's own colour.
  EXPECT_LE(Distance(At(*update.image, *accept, 0.15, 0.8), (*accept)["color"]), 12);
  EXPECT_LE(Distance(At(*update.image, *decline, 0.15, 0.8), (*decline)["color"]), 12);
}
