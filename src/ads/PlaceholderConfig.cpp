/*
 * Turns configuration text into a checked Root. The text is parsed, read into records and then
 * tested against the range rules, and each stage can end the read with its own outcome. The root
 * is handed over only after the last stage, so a caller never receives a half-checked one.
 */
#include "ads/PlaceholderConfig.h"

#include <array>
#include <vector>

namespace pkg {

namespace {

// Used only to name entries in error messages. The order must match the array in Root::entry,
// since both take the same index: 14 is "OpenAds" in each.
constexpr std::array<std::string_view, Root::kEntryCount> kEntryNames{
    "Default",  "Menu",      "Selection", "Selection1", "LevelComplete", "LevelFailed",
    "GamePlay", "GamePlay1", "AdBreak",   "Revive",     "Reward",        "SkipLevel",
    "Shop",     "BannerAds", "OpenAds",   "RVInters",   "Configs"};

struct AdTypeField {
  const char* name;
  const AdType* of;
};

// Adds a message for each broken rule and does not stop at the first. An SDKAdBreakTimer of 3 in
// Menu's Inter gives "Menu.Inter.SDKAdBreakTimer: 3 is below 5 seconds".
void CheckAdType(const AdType& a, const std::string& where, std::vector<std::string>& problems) {
  const auto atLeast = [&](const char* member, int value, int minimum, const char* unit) {
    if (value < minimum)
      problems.push_back(engine::Str(where, ".", member, ": ", value, " is below ", minimum, unit));
  };
  atLeast("StartFromSession", a.StartFromSession, 0, "");
  atLeast("LaunchOpenAdSessionNumber", a.LaunchOpenAdSessionNumber, 0, "");
  atLeast("ResumeOpenAdSessionNumber", a.ResumeOpenAdSessionNumber, 0, "");
  atLeast("SDK_adTimerInter", a.SDK_adTimerInter, 0, " seconds");
  atLeast("SDKAdBreakTimer", a.SDKAdBreakTimer, kMinAdBreakSeconds, " seconds");
  if (a.SDKmaxWaitToShowOpenAd < 0 || a.SDKmaxWaitToShowOpenAd > kMaxOpenAdWaitSeconds)
    problems.push_back(engine::Str(where, ".SDKmaxWaitToShowOpenAd: ", a.SDKmaxWaitToShowOpenAd,
                                   " is outside [0, ", kMaxOpenAdWaitSeconds, "] seconds"));
}

}  // namespace

const Placeholder& Root::entry(int i) const {
  const Placeholder* all[kEntryCount] = {&Default,     &Menu,      &Selection, &Selection1, &LevelComplete,
                                         &LevelFailed, &GamePlay,  &GamePlay1, &AdBreak,    &Revive,
                                         &Reward,      &SkipLevel, &Shop,      &BannerAds,  &OpenAds,
                                         &RVInters,    &Configs};
  // An index outside 0 to 16 falls back to Default, so the reference is always valid.
  return *all[i >= 0 && i < kEntryCount ? i : 0];
}

PlaceholderRead ReadPlaceholderJson(std::string_view text) {
  PlaceholderRead out;
  engine::json::ParseResult parsed = engine::json::Parse(text);
  if (!parsed) {
    out.error = "(root): " + parsed.error;
    return out;
  }
  // Tested before reading into records, so that null is reported as empty and not as an error.
  if (parsed.value.is_null()) {
    out.empty = true;
    return out;
  }
  Root root;
  engine::json::ReadResult read = engine::json::Read(parsed.value, root);
  if (!read) {
    out.error = read.message();
    return out;
  }
  std::vector<std::string> problems;
  // Checks 17 entries with 7 objects each, 119 in all, whether or not an object is enabled. One
  // bad value anywhere refuses the whole document.
  for (int i = 0; i < Root::kEntryCount; ++i) {
    const Placeholder& p = root.entry(i);
    const std::string e(kEntryNames[static_cast<std::size_t>(i)]);
    for (const AdTypeField& f : {AdTypeField{"Inter", &p.Inter}, AdTypeField{"RV", &p.RV},
                                 AdTypeField{"SimpleBanner", &p.SimpleBanner},
                                 AdTypeField{"MedRect", &p.MedRect}, AdTypeField{"OpenAd", &p.OpenAd},
                                 AdTypeField{"RVInter", &p.RVInter}, AdTypeField{"Config", &p.Config}})
      CheckAdType(*f.of, e + "." + f.name, problems);
  }
  if (!problems.empty()) {
    // Joins the messages with "; " between them, so one refusal lists all broken range rules.
    for (std::size_t i = 0; i < problems.size(); ++i) out.error += (i ? "; " : "") + problems[i];
    return out;
  }
  out.root = std::move(root);
  return out;
}

}  // namespace pkg
