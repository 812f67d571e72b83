/*
 * Makes a device description from a phone class name, checks one for faults, and copies one onto
 * the engine's platform. Battery status and orientation are words in the description and enum
 * values in the engine; CheckDevice and ApplyDevice look them up in the same tables, so a word
 * that passes the check also has a value to apply. ApplyDevice checks no ranges itself, so
 * CheckDevice has to come first for a description from outside, as it does when a profile is read.
 */
#include "sdk/Phone.h"

#include <cmath>
#include <cstdint>

#include "engine/platform/Platform.h"

namespace sdk {

namespace {

struct Preset {
  std::string_view name;
  int memoryMB, heapMB, cores, shader;
};
constexpr Preset kPresets[] = {
    {"poor", 1024, 600, 2, 30},  {"low", 2048, 1048, 4, 35},    {"medium", 4096, 1096, 6, 45},
    {"high", 6144, 2144, 8, 50}, {"ultra", 12288, 2048, 8, 50},
};

struct Word {
  std::string_view word;
  int value;
};
// The lookup is by exact, lower-case spelling, and the order here is the order in which List names
// the words in a fault.
constexpr Word kBattery[] = {{"unknown", static_cast<int>(engine::BatteryStatus::Unknown)},
                             {"charging", static_cast<int>(engine::BatteryStatus::Charging)},
                             {"discharging", static_cast<int>(engine::BatteryStatus::Discharging)},
                             {"notcharging", static_cast<int>(engine::BatteryStatus::NotCharging)},
                             {"full", static_cast<int>(engine::BatteryStatus::Full)}};
constexpr Word kOrientation[] = {
    {"landscapeleft", static_cast<int>(engine::ScreenOrientation::LandscapeLeft)},
    {"landscaperight", static_cast<int>(engine::ScreenOrientation::LandscapeRight)},
    {"portrait", static_cast<int>(engine::ScreenOrientation::Portrait)},
    {"portraitupsidedown", static_cast<int>(engine::ScreenOrientation::PortraitUpsideDown)}};

template <std::size_t N>
std::optional<int> Lookup(const Word (&words)[N], std::string_view word) {
  for (const Word& w : words)
    if (w.word == word) return w.value;
  return std::nullopt;
}

template <std::size_t N>
std::string List(const Word (&words)[N]) {
  std::string out;
  for (const Word& w : words) out += engine::Str(out.empty() ? "" : ", ", w.word);
  return out;
}

}  // namespace

std::optional<DeviceProfile> DevicePreset(std::string_view name) {
  for (const Preset& p : kPresets) {
    if (p.name != name) continue;
    // Starts from the DeviceProfile defaults, so what a preset does not set, such as battery,
    // orientation and the low-memory warning, keeps its default.
    DeviceProfile d;
    d.systemMemoryMB = p.memoryMB;
    d.heapInUseMB = p.heapMB;
    d.processorCount = p.cores;
    d.graphicsShaderLevel = p.shader;
    d.deviceModel = engine::Str("Sandbox phone (", p.name, ")");
    return d;
  }
  return std::nullopt;
}

std::vector<std::string_view> DevicePresetNames() {
  std::vector<std::string_view> names;
  for (const Preset& p : kPresets) names.push_back(p.name);
  return names;
}

std::string CheckDevice(const DeviceProfile& d, const std::string& where) {
  std::string problems;
  const auto fail = [&](const std::string& what) {
    problems += engine::Str(problems.empty() ? "" : "; ", where, ".", what);
  };
  constexpr int kMaxMemoryMB = 1 << 20;  // a terabyte
  if (d.systemMemoryMB < 1 || d.systemMemoryMB > kMaxMemoryMB)
    fail(engine::Str("systemMemoryMB: ", d.systemMemoryMB, " is outside [1, ", kMaxMemoryMB, "]"));
  // The upper bound is the memory itself, so free memory cannot come out negative; with a
  // systemMemoryMB of 0 the default heap of 1096 is reported as a second fault.
  if (d.heapInUseMB < 0 || d.heapInUseMB > d.systemMemoryMB)
    fail(engine::Str("heapInUseMB: ", d.heapInUseMB, " is outside [0, systemMemoryMB]"));
  if (d.processorCount < 1 || d.processorCount > 1024)
    fail(engine::Str("processorCount: ", d.processorCount, " is outside [1, 1024]"));
  if (d.graphicsShaderLevel < 0 || d.graphicsShaderLevel > 100)
    fail(engine::Str("graphicsShaderLevel: ", d.graphicsShaderLevel, " is outside [0, 100]"));
  // Asks for the good range and negates it, so a NaN, which fails every comparison, is refused
  // too.
  if (!(d.batteryLevel == -1.f || (d.batteryLevel >= 0.f && d.batteryLevel <= 1.f)))
    fail(engine::Str("batteryLevel: ", d.batteryLevel, " is neither -1 (not known) nor in [0, 1]"));
  if (!Lookup(kBattery, d.batteryStatus))
    fail(engine::Str("batteryStatus: '", d.batteryStatus, "' is not ", List(kBattery)));
  if (!Lookup(kOrientation, d.orientation))
    fail(engine::Str("orientation: '", d.orientation, "' is not ", List(kOrientation)));
  // There is no lower bound because a negative time means never, but an infinite or NaN one is
  // still refused.
  if (!std::isfinite(d.lowMemoryWarningAt) || d.lowMemoryWarningAt > 24 * 3600)
    fail(
        engine::Str("lowMemoryWarningAt: ", d.lowMemoryWarningAt, " is not a number of seconds up to a day"));
  return problems;
}

void ApplyDevice(const DeviceProfile& d, engine::Platform& platform) {
  engine::Device& device = platform.device();
  device.systemMemoryMB(d.systemMemoryMB);
  // Widened before multiplying: 2048 MB is 2^31 bytes, one more than a 32-bit int holds.
  device.heapInUseBytes(static_cast<std::int64_t>(d.heapInUseMB) * 1024 * 1024);
  device.processorCount(d.processorCount);
  device.graphicsShaderLevel(d.graphicsShaderLevel);
  device.batteryLevel(d.batteryLevel);
  // A word outside the table falls back to the enum value 0 here and to LandscapeLeft below;
  // CheckDevice reports such words.
  device.batteryStatus(static_cast<engine::BatteryStatus>(Lookup(kBattery, d.batteryStatus).value_or(0)));
  device.deviceModel(d.deviceModel);
  platform.screen().orientation(static_cast<engine::ScreenOrientation>(
      Lookup(kOrientation, d.orientation)
          .value_or(static_cast<int>(engine::ScreenOrientation::LandscapeLeft))));
}

}  // namespace sdk
