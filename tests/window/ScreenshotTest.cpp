// The yard as the window draws it, with the scripted player at work: the
// screenshot shows each opaque widget's own colour at its centre, sky where
// the frame says sky is, and two runs of the same game give the same image.
#include <algorithm>
#include <cmath>

#include "window/WindowFixture.h"

using namespace window_test;

namespace {

struct Shot {
  Result run;
  std::optional<Image> image;
  nlohmann::json dump;
};

Shot Play(const testing_support::TempDir& dir, const std::string& name, int frames) {
  const fs::path png = dir.path() / (name + ".png"), json = dir.path() / (name + ".json");
  Shot s;
  s.run = Junkyard({"--window", "--bot", "--fresh", "--seed", "7", "--data-dir", (dir.path() / name).string(),
                    "--size", "1280x720", "--frames", std::to_string(frames), "--screenshot", png.string(),
                    "--dump-ui", json.string()},
                   dir.path() / (name + ".log"));
  s.image = ReadPng(png);
  s.dump = ReadJson(json);
  return s;
}

// Whether a window point lies inside a dumped [x, y, w, h] rectangle.
bool Inside(const nlohmann::json& r, double x, double y) {
  return x >= r[0].get<double>() && y >= r[1].get<double>() && x < r[0].get<double>() + r[2].get<double>() &&
         y < r[1].get<double>() + r[3].get<double>();
}

}  // namespace

class WindowScreenshot : public ::testing::Test {};

TEST_F(WindowScreenshot, ShowsEachWidgetWhereTheDumpSaysAndTheSameGameTwiceAlike) {
  testing_support::TempDir dir("window-shot");
  const Shot a = Play(dir, "a", 480);
  if (NoWindow(a.run)) GTEST_SKIP() << "no offscreen window here: " << a.run.output;
  ASSERT_EQ(a.run.status, 0) << a.run.output;
  ASSERT_TRUE(a.image) << "no screenshot";
  ASSERT_FALSE(a.dump.is_discarded()) << "no UI dump";
  EXPECT_EQ(a.image->width, 1280);
  EXPECT_EQ(a.image->height, 720);
  EXPECT_EQ(a.dump.value("scene", ""), "Trellwick") << "the scripted player pressed Play";

  // Probes: every plain picture (a panel, a button) at least 80 % opaque
  // that nothing is drawn over at its centre shows its own colour there,
  // give or take what shows through it.
  const nlohmann::json& widgets = a.dump["widgets"];
  int probes = 0;
  std::vector<std::string> probed;
  const auto drawnAt = [](const nlohmann::json& o, double x, double y) {
    if (o["alpha"].get<double>() <= 0) return false;
    if (o.contains("ink")) return Inside(o["ink"], x, y);
    if (o.contains("filled")) return Inside(o["filled"], x, y);
    return Inside(o["visible"], x, y) && (o["kind"] != "image" || o["color"][3].get<double>() > 0);
  };
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const nlohmann::json& w = widgets[i];
    if (w["kind"] != "image" || w.contains("sprite") || w.contains("filled") || w.value("dimmed", false) ||
        w.value("held", false) || w["name"] == "Joystick")
      continue;
    const nlohmann::json& c = w["color"];
    const double opacity = c[3].get<double>() * w["alpha"].get<double>();
    const nlohmann::json& v = w["visible"];
    if (opacity < 0.8 || v[2].get<double>() < 24 || v[3].get<double>() < 24) continue;
    const double x = v[0].get<double>() + v[2].get<double>() / 2,
                 y = v[1].get<double>() + v[3].get<double>() / 2;
    if (std::any_of(widgets.begin() + static_cast<long>(i) + 1, widgets.end(),
                    [&](const nlohmann::json& o) { return drawnAt(o, x, y); }))
      continue;
    const int tolerance = 10 + static_cast<int>((1 - opacity) * 255);
    EXPECT_LE(Distance(a.image->At(x, y), c), tolerance) << w["path"] << " at " << x << ", " << y;
    ++probes;
    probed.push_back(w["name"]);
  }
  std::string names;
  for (const std::string& n : probed) names += n + " ";
  EXPECT_GE(probes, 2) << "too few widgets to probe: " << names;

  // Sky where the frame says it shows.
  ASSERT_TRUE(a.dump.contains("sky"))
      << "the scripted player's view on this frame shows no sky (it looks down or at a wall): "
         "shoot another frame";
  const nlohmann::json& sky = a.dump["sky"];
  EXPECT_LE(Distance(a.image->At(sky["point"][0].get<double>(), sky["point"][1].get<double>()), sky["color"]),
            60)
      << "sky at " << sky["point"];
  // Not a blank frame: the yard has many colours.
  std::vector<int> seen;
  for (std::size_t p = 0; p < a.image->rgb.size(); p += 3 * 97)
    seen.push_back((a.image->rgb[p] / 16) * 256 + (a.image->rgb[p + 1] / 16) * 16 + a.image->rgb[p + 2] / 16);
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 40);

  const Shot b = Play(dir, "b", 480);
  ASSERT_EQ(b.run.status, 0) << b.run.output;
  ASSERT_TRUE(b.image);
  EXPECT_TRUE(*a.image == *b.image) << "the same seed drew another picture";
  EXPECT_EQ(a.dump["widgets"].size(), b.dump["widgets"].size());
}
