// The device a run presents: the machine's own facts (memory, cores, the
// battery from the power supply where there is one), or a phone of a class
// chosen with --device, and what a poor phone does with the low-memory stop
// armed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/MachineFacts.h"
#include "app/RunFixture.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Platform.h"
#include "support/TempDir.h"

namespace {

using app_test::RunWith;

class MachineDevice : public ::testing::Test {
 public:
  // A power supply folder as the kernel lays it out.
  void Supply(const std::string& name, const std::string& type, const std::string& capacity,
              const std::string& status) {
    std::filesystem::create_directories(dir_.path() / "supplies" / name);
    dir_.Write("supplies/" + name + "/type", type + "\n");
    if (!capacity.empty()) dir_.Write("supplies/" + name + "/capacity", capacity + "\n");
    if (!status.empty()) dir_.Write("supplies/" + name + "/status", status + "\n");
  }
  app::MachineSource Source() {
    app::MachineSource s;
    s.meminfo = dir_.path() / "meminfo";
    s.powerSupplies = dir_.path() / "supplies";
    s.heap = false;
    return s;
  }
  testing_support::TempDir dir_{"machine"};
};

TEST_F(MachineDevice, MemoryAndCoresComeFromTheSystem) {
  dir_.Write("meminfo", "MemFree:  1000 kB\nMemTotal:       16318712 kB\nBuffers: 12 kB\n");
  engine::Device d;
  d.batteryStatus(engine::BatteryStatus::Discharging);
  app::ReadMachineFacts(d, Source());
  EXPECT_EQ(d.systemMemoryMB(), 15936);
  EXPECT_GE(d.processorCount(), 1);
  EXPECT_EQ(d.deviceModel(), "Desktop");
  // No power supply folder at all (a container): a battery not known.
  EXPECT_EQ(d.batteryStatus(), engine::BatteryStatus::Unknown);
  EXPECT_FLOAT_EQ(d.batteryLevel(), -1.f);
}

TEST_F(MachineDevice, TheBatteryIsTheFirstPowerSupplyOfTypeBattery) {
  struct Case {
    const char* what;
    std::vector<std::array<std::string, 4>> supplies;  // name, type, capacity, status
    float level;
    engine::BatteryStatus status;
  };
  using B = engine::BatteryStatus;
  const Case cases[] = {
      {"mains only (a desktop)", {{"AC", "Mains", "", ""}}, -1.f, B::Unknown},
      {"a laptop on battery",
       {{"AC", "Mains", "", ""}, {"BAT0", "Battery", "15", "Discharging"}},
       0.15f,
       B::Discharging},
      {"charging", {{"BAT0", "Battery", "60", "Charging"}}, 0.6f, B::Charging},
      {"full and not charging", {{"BAT0", "Battery", "100", "Not charging"}}, 1.f, B::NotCharging},
      {"a capacity that is no number", {{"BAT0", "Battery", "lots", "Discharging"}}, -1.f, B::Unknown},
      {"a capacity out of range", {{"BAT0", "Battery", "250", "Discharging"}}, -1.f, B::Unknown},
      {"two batteries: the first by name",
       {{"BAT1", "Battery", "40", "Charging"}, {"BAT0", "Battery", "90", "Full"}},
       0.9f,
       B::Full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.path() / "supplies");
    for (const auto& s : c.supplies) Supply(s[0], s[1], s[2], s[3]);
    engine::Device d;
    app::RefreshMachineFacts(d, Source());
    EXPECT_FLOAT_EQ(d.batteryLevel(), c.level);
    EXPECT_EQ(d.batteryStatus(), c.status);
  }
}

TEST(DeviceOption, NamesAPhoneClassOrIsRefused) {
  const app_test::AppRun bad = RunWith({"--device", "tablet"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--device needs poor, low, medium, high or ultra, not 'tablet'"), std::string::npos);
  const app_test::AppRun help = RunWith({"--help"});
  EXPECT_NE(help.out.find("--device CLASS"), std::string::npos);
}

// What a person sees with the sample remote document that arms the stop: on
// a poor phone the package only says it stopped, and no ad appears; on an
// ultra phone the same configuration shows the menu's native ad card (the
// scripted player leaves the menu before that ad has loaded).
TEST(DeviceOption, APoorPhoneWithTheStopArmedStopsThePackageAndShowsNoAd) {
  const std::string remote = engine::AssetPath("sandbox/remote-low-memory-stop.json");
  struct Case {
    const char* device;
    bool stopped;
  };
  for (const Case& c : {Case{"poor", true}, Case{"ultra", false}}) {
    SCOPED_TRACE(c.device);
    testing_support::TempDir dir("device-run");
    const app_test::AppRun r = RunWith({"--days", "1", "--fresh", "--data-dir", dir.path().string(),
                                        "--device", c.device, "--remote-config", remote, "--verbose"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Vantorix: Device Quality Poor : SDK Working Stopped.") != std::string::npos,
              c.stopped);
    std::ifstream in(dir.path() / "analytics.jsonl");
    std::stringstream record;
    record << in.rdbuf();
    EXPECT_EQ(r.err.find("Vantorix: NativeAds are Enabled.") != std::string::npos, !c.stopped);
    if (c.stopped) {
      EXPECT_EQ(record.str().find("\"event\":\"AdPaid\""), std::string::npos) << record.str();
    }
    EXPECT_EQ(r.err.find("Device benchmark score: ") != std::string::npos, true);
  }
}

}  // namespace
