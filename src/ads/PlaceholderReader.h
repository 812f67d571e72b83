#pragma once
// The placeholder configuration in force: the parsed tree, the flags derived
// from it, and lookups by placeholder or entry name.
//
// A plain object of the run (the world): Instance() makes it on first use.
//
//  getfromFile    reads the shipped document (assets/AdsConfig.json, the
//                 resource jsonFileName), keeps it as the tree, derives the
//                 flags and copies the Configs entry (local order). A
//                 document that is missing or refused (one error line naming
//                 the member and the rule) changes nothing.
//  setRemoteJson  a remote document: under 50 characters it is refused
//                 ("Failed to Read Placeholder Json from Remote"); JSON null
//                 falls back to getfromFile; a document that fails any rule
//                 (PlaceholderConfig.h) is refused whole with its member
//                 named and the tree stays; otherwise it replaces the tree.
//                 Returns whether the tree was replaced by it.
//  TraverseRoot   recomputes the nine flags: cleared, then each entry in
//                 member order adds MAX, AdMob, interstitial, rewarded and
//                 banner uses; an entry whose Inter has DoubleAds or network
//                 3 sets DoubleAdsEnabled and ends the traversal there.
//  getPlceHolderObj  by placeholder: its own entry (Default and unknown
//                 values: "Default"); by name: "BannerAds" and "Mrect" give
//                 BannerAds, "OpenAds", "RVInters", "Configs" their entries,
//                 anything else nothing. No tree: nothing.
#include <optional>
#include <string>
#include <string_view>

#include "ads/PlaceholderConfig.h"
#include "engine/object/WorldExtension.h"

namespace pkg {

class PlaceholderReader : public engine::WorldExtension {
 public:
  static PlaceholderReader& Instance();

  std::string jsonFileName = "AdsConfig";
  std::optional<Root> root;
  std::string SimpleBannerPlaceHolder = "BannerAds";
  std::string MrectPlaceHolder = "Mrect";
  std::string OpenAdPlaceHolder = "OpenAds";
  std::string RVInterPlaceholder = "RVInters";
  std::string ConfigName = "Configs";
  bool DoubleAdsEnabled = false;
  bool isMaxEnabled = false;
  bool isAdmobEnabled = false;
  bool areRewardedAdmob = false;
  bool areRewardedMax = false;
  bool areInterAdmob = false;
  bool areInterMax = false;
  bool areBannerAdmob = false;
  bool areBannerMax = false;

  void getfromFile();
  bool setRemoteJson(std::string_view text);
  const Placeholder* getPlceHolderObj(Placeholders placeholder) const;
  const Placeholder* getPlceHolderObj(std::string_view entryName) const;
  void TraverseRoot(const std::optional<Root>& tree);

  // The shipped document's text ("" when it cannot be read).
  static std::string ShippedText();
  // Its path: assets/<jsonFileName>.json.
  std::string ShippedPath() const;
};

}  // namespace pkg
