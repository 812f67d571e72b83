/*
 * Holds the current placeholder configuration and answers lookups in it. Text comes from the
 * shipped file or from a remote source, and both go through ReadPlaceholderJson before replacing
 * the held tree. Each replacement is followed by TraverseRoot, which derives the flags saying
 * which network serves which format. A refused text leaves tree and flags as they were, and
 * lookups give null until a first read succeeds.
 */
#include "ads/PlaceholderReader.h"

#include <fstream>
#include <sstream>

#include "ads/ConfigCopy.h"
#include "ads/Vantorix.h"
#include "engine/json/Json.h"
#include "engine/platform/Assets.h"

namespace pkg {

PlaceholderReader& PlaceholderReader::Instance() { return engine::world().Extension<PlaceholderReader>(); }

std::string PlaceholderReader::ShippedPath() const { return engine::AssetPath(jsonFileName + ".json"); }

std::string PlaceholderReader::ShippedText() {
  const std::string path = engine::AssetPath("AdsConfig.json");
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  char buf[8192];
  // Never more than the JSON limit and one byte: a larger file is refused.
  const std::size_t limit = engine::json::Limits{}.maxBytes + 1;
  // The last read is usually short and fails the stream, but gcount still reports its bytes, so
  // they are kept. With a limit of 262145 bytes, 32 reads give 262144 and a 33rd may overshoot,
  // hence the resize below.
  while (text.size() < limit && in.read(buf, sizeof buf).gcount() > 0)
    text.append(buf, static_cast<std::size_t>(in.gcount()));
  if (text.size() > limit) text.resize(limit);
  return text;
}

void PlaceholderReader::getfromFile() {
  const std::string path = ShippedPath();
  std::ifstream probe(path);
  if (!probe) {
    engine::log().Error("Placeholder configuration: " + path + " cannot be read; ad requests find no entry");
    return;
  }
  PlaceholderRead read = ReadPlaceholderJson(ShippedText());
  // Here a null document counts as a failure too, because there is no further source to turn to.
  if (!read.ok()) {
    engine::log().Error("Placeholder configuration: " + path + ": " +
                        (read.empty ? std::string("the document is null") : read.error) +
                        "; nothing is copied");
    return;
  }
  root = std::move(read.root);
  // The flags are derived before CopyConfigs runs, so they already match the new tree.
  TraverseRoot(root);
  CopyConfigs(*root, CopyOrder::Local);
}

// Returns true only when the remote text itself was installed. A null document gives false even if
// the shipped file was then read successfully. CopyConfigs is not called on the successful path.
bool PlaceholderReader::setRemoteJson(std::string_view text) {
  // Text under 50 bytes is dropped before parsing, so a bare "null" of 4 bytes stops here and does
  // not reach the fallback below.
  if (text.size() < 50) {
    Vantorix::Log("Failed to Read Placeholder Json from Remote");
    return false;
  }
  PlaceholderRead read = ReadPlaceholderJson(text);
  if (read.empty) {
    Vantorix::Log("Unable to Read Remote Json for Placeholders. Trying Local Now.");
    getfromFile();
    return false;
  }
  if (!read.ok()) {
    engine::log().Error(std::string(Vantorix::kLogPrefix) + "Placeholder Json from Remote refused: " +
                        read.error + "; the current configuration stays");
    return false;
  }
  root = std::move(read.root);
  TraverseRoot(root);
  Vantorix::Log("Placeholder Json Read from Remote Successfully");
  return true;
}

void PlaceholderReader::TraverseRoot(const std::optional<Root>& tree) {
  if (!tree) {
    Vantorix::Log("Root is null");
    return;
  }
  // All flags are cleared first, so nothing from an earlier configuration survives.
  DoubleAdsEnabled = isMaxEnabled = isAdmobEnabled = false;
  areRewardedAdmob = areRewardedMax = areInterAdmob = areInterMax = areBannerAdmob = areBannerMax = false;
  for (int i = 0; i < Root::kEntryCount; ++i) {
    const Placeholder& e = tree->entry(i);
    // The first such entry ends the walk: flags from the entries before it stay, and later entries
    // are not looked at.
    if (e.Inter.DoubleAds || e.Inter.Network == 3) {
      DoubleAdsEnabled = true;
      return;
    }
    // Only Network is compared, not Enabled, so a disabled format still marks its network as used.
    // RVInter counts for network 2 alone.
    const auto any = [&e](int network, bool withRVInter) {
      return e.Inter.Network == network || e.OpenAd.Network == network || e.RV.Network == network ||
             e.SimpleBanner.Network == network || e.MedRect.Network == network ||
             (withRVInter && e.RVInter.Network == network);
    };
    if (any(1, false)) isMaxEnabled = true;
    if (any(2, true)) isAdmobEnabled = true;
    if (e.Inter.Network == 2) areInterAdmob = true;
    if (e.Inter.Network == 1) areInterMax = true;
    if (e.RV.Network == 2) areRewardedAdmob = true;
    if (e.RV.Network == 1) areRewardedMax = true;
    // MAX wins within an entry: SimpleBanner on 2 with MedRect on 1 sets only areBannerMax.
    // Different entries can still set both flags.
    if (e.SimpleBanner.Network == 1 || e.MedRect.Network == 1)
      areBannerMax = true;
    else if (e.SimpleBanner.Network == 2 || e.MedRect.Network == 2)
      areBannerAdmob = true;
  }
}

const Placeholder* PlaceholderReader::getPlceHolderObj(Placeholders placeholder) const {
  if (!root) return nullptr;
  const int i = static_cast<int>(placeholder);
  // An out-of-range value gets the Default entry. The pointer leads into root, so a later
  // successful read changes what it shows.
  return &root->entry(i >= 0 && i < kPlaceholderCount ? i : 0);
}

const Placeholder* PlaceholderReader::getPlceHolderObj(std::string_view entryName) const {
  if (!root) return nullptr;
  if (entryName == SimpleBannerPlaceHolder || entryName == MrectPlaceHolder) return &root->BannerAds;
  if (entryName == OpenAdPlaceHolder) return &root->OpenAds;
  if (entryName == RVInterPlaceholder) return &root->RVInters;
  if (entryName == ConfigName) return &root->Configs;
  // Other names, even those of entries such as "Menu", find nothing here; those go through the
  // enum overload.
  return nullptr;
}

}  // namespace pkg
