#pragma once
// The phone a run presents: `--device NAME` (or a profile's "device" member)
// describes a phone of one class instead of the machine the game runs on,
// so every path of the quality adjuster can be seen and tested.
//
// Presets (memory and heap in MB; free = memory - heap, which the adjuster
// scores):
//   name    memory  heap  free   cores  shader  battery
//   poor      1024   600   424       2      30  80 %, discharging
//   low       2048  1048  1000       4      35  80 %, discharging
//   medium    4096  1096  3000       6      45  80 %, discharging
//   high      6144  2144  4000       8      50  80 %, discharging
//   ultra    12288  2048 10240       8      50  80 %, discharging
// The free memory of each sits where the start-up benchmark and the 30 s
// re-check agree on the class (the re-check's bands are one step stricter
// than the benchmark's everywhere else).
//
// ApplyDevice sets the platform's device facts (memory, heap in use, cores,
// shader level, battery, model) and the screen's orientation; the sandbox's
// frame step raises the system's low-memory warning at lowMemoryWarningAt.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/Profile.h"

namespace engine {
class Platform;
}

namespace sdk {

// The preset of that name, or nothing.
std::optional<DeviceProfile> DevicePreset(std::string_view name);
std::vector<std::string_view> DevicePresetNames();

// The faults of a device description, "; "-joined ("" when sound); `where`
// starts each.
std::string CheckDevice(const DeviceProfile& d, const std::string& where);

void ApplyDevice(const DeviceProfile& d, engine::Platform& platform);

}  // namespace sdk
