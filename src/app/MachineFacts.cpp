/*
 * Reads memory, processor count, heap use and battery state from Linux and stores them in the
 * engine's device. ReadMachineFacts sets the fixed facts once and ends with RefreshMachineFacts,
 * which handles the changing ones. MachineFacts runs the full reading when constructed and
 * afterwards repeats only the refresh, when its deadline has passed at the start of a frame.
 * Unreadable sources raise no error: a fixed number is left as the device had it, and the battery
 * becomes unknown.
 */
#include "app/MachineFacts.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"

namespace app {

namespace {

constexpr std::size_t kMaxFactBytes = 4096;  // a sysfs or proc line is far shorter

// The first line of a small file, without its newline; empty when unreadable.
std::string FirstLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  // A line over the limit counts as unreadable rather than being cut, so no caller parses half a
  // value.
  if (!in || !std::getline(in, line) || line.size() > kMaxFactBytes) return std::string();
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// MemTotal of a meminfo file, in MB; 0 when not found.
int MemTotalMB(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  for (int n = 0; n < 64 && std::getline(in, line); ++n) {
    if (line.rfind("MemTotal:", 0) != 0) continue;
    // The number is parsed up to the first character that is not a digit, so the unit behind it
    // does no harm: "MemTotal: 16384000 kB" gives 16384000 / 1024 = 16000 MB.
    const std::size_t digits = line.find_first_of("0123456789");
    long long kb = 0;
    if (digits == std::string::npos ||
        std::from_chars(line.data() + digits, line.data() + line.size(), kb).ec != std::errc{})
      return 0;
    return static_cast<int>(std::min<long long>(kb / 1024, 1 << 30));
  }
  return 0;
}

engine::BatteryStatus StatusOf(const std::string& word) {
  if (word == "Charging") return engine::BatteryStatus::Charging;
  if (word == "Discharging") return engine::BatteryStatus::Discharging;
  if (word == "Not charging") return engine::BatteryStatus::NotCharging;
  if (word == "Full") return engine::BatteryStatus::Full;
  return engine::BatteryStatus::Unknown;
}

void ReadBattery(engine::Device& device, const std::filesystem::path& supplies) {
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  // A missing folder sets ec instead of throwing; the loop is then skipped and the battery is
  // reported as unknown below.
  for (std::filesystem::directory_iterator it(supplies, ec), end; !ec && it != end; it.increment(ec))
    found.push_back(it->path());
  std::sort(found.begin(), found.end());  // the same battery every time
  for (const std::filesystem::path& p : found) {
    // The first battery in path order decides, even if its capacity turns out to be unreadable;
    // later ones are not tried.
    if (FirstLine(p / "type") != "Battery") continue;
    const std::string capacity = FirstLine(p / "capacity");
    int percent = -1;
    const auto [end, error] = std::from_chars(capacity.data(), capacity.data() + capacity.size(), percent);
    // The whole text must be a number from 0 to 100: "87" gives a level of 0.87, while "87%" or
    // "120" gives -1 and an Unknown status.
    const bool known = error == std::errc{} && end == capacity.data() + capacity.size() &&
                       !capacity.empty() && percent >= 0 && percent <= 100;
    device.batteryLevel(known ? static_cast<float>(percent) / 100.f : -1.f);
    device.batteryStatus(known ? StatusOf(FirstLine(p / "status")) : engine::BatteryStatus::Unknown);
    return;
  }
  device.batteryLevel(-1.f);
  device.batteryStatus(engine::BatteryStatus::Unknown);
}

}  // namespace

void RefreshMachineFacts(engine::Device& device, const MachineSource& source) {
  if (source.heap) {
    const struct mallinfo2 m = mallinfo2();
    device.heapInUseBytes(static_cast<std::int64_t>(
        std::min<std::size_t>(m.uordblks + m.hblkhd, static_cast<std::size_t>(INT64_MAX))));
  }
  ReadBattery(device, source.powerSupplies);
}

void ReadMachineFacts(engine::Device& device, const MachineSource& source) {
  // Zero means not found, and the device then keeps the memory size it already had.
  if (const int mb = MemTotalMB(source.meminfo); mb > 0) device.systemMemoryMB(mb);
  if (const long cores = sysconf(_SC_NPROCESSORS_ONLN); cores > 0)
    device.processorCount(static_cast<int>(std::min<long>(cores, 1024)));
  device.deviceModel("Desktop");
  device.operatingSystem("Linux");
  RefreshMachineFacts(device, source);
}

MachineFacts::MachineFacts(MachineSource source) : source_(std::move(source)) {
  ReadMachineFacts(engine::platform().device(), source_);
  next_ = engine::time().unscaledTime() + kRefreshSeconds;
}

void MachineFacts::OnFrameBegin() {
  const double now = engine::time().unscaledTime();
  if (now < next_) return;
  // Counted from now and not from the missed deadline, so a long pause leads to one reading and
  // not to a burst of them.
  next_ = now + kRefreshSeconds;
  RefreshMachineFacts(engine::platform().device(), source_);
}

}  // namespace app
