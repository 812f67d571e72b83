#pragma once
// The desktop's own device facts, as the quality adjuster reads them on a
// phone, taken from the machine the game runs on (unless the run presents a
// phone: --device or a sandbox profile's "device", sdk/Phone.h):
//   memory    MemTotal of /proc/meminfo, in MB
//   cores     the processors online
//   heap      the allocator's bytes in use (the heap's chunks in use and
//             its mapped blocks)
//   battery   the first power supply of type "Battery": its capacity (%) as
//             the level and its status; with none (a server, most desktops)
//             the level is -1 and the status Unknown, which is never low
// The memory and cores are read once; the heap and the battery again every
// kRefreshSeconds of real time, at the start of a frame (MachineFacts, a
// world extension: one comparison a frame in between).
#include <filesystem>

#include "engine/object/WorldExtension.h"

namespace engine {
class Device;
}

namespace app {

// Where the facts are read (tests point them at a folder of their own).
struct MachineSource {
  std::filesystem::path meminfo = "/proc/meminfo";
  std::filesystem::path powerSupplies = "/sys/class/power_supply";
  bool heap = true;  // measure the heap in use (tests that fix it turn this off)
};

// Memory, cores, heap and battery into the device.
void ReadMachineFacts(engine::Device& device, const MachineSource& source = {});
// The heap and the battery only.
void RefreshMachineFacts(engine::Device& device, const MachineSource& source = {});

class MachineFacts : public engine::WorldExtension {
 public:
  static constexpr double kRefreshSeconds = 2;  // real seconds between readings of the heap and battery

  explicit MachineFacts(MachineSource source = {});
  void OnFrameBegin() override;

 private:
  MachineSource source_;
  double next_ = 0;  // real seconds of the world at which the next reading is due
};

}  // namespace app
