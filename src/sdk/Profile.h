#pragma once
// A sandbox profile: how every outside service of a run answers. The program
// reads assets/sandbox/default.json (everything answers promptly and well),
// or the file given with --sandbox; --offline turns reachability off.
//
// JSON form (every member optional; a missing member keeps the built-in
// default below, members the build does not know are ignored, so a profile
// written for a later build still reads):
//   {
//     "reachable": true,
//     "firebase": { "dependencies": [Step], "setDefaults": [Step], "fetch": [Step],
//                   "activate": [Step], "token": [Step] },
//     "consent":  { "update": [Step], "form": [Step], "formRequired": false,
//                   "obtained": true, "canRequestAds": true },
//     "max":      { "init": [Step], "interstitial": Unit, "rewarded": Unit,
//                   "units": [Unit] },
//     "admob":    { "init": [Step], "interstitial": Unit, "rewarded": Unit,
//                   "rewardedInterstitial": Unit, "units": [Unit] },
//     "max" and "admob" also: "appOpen": Unit, "banner": Unit, and the medium
//                 rectangle ("mrec" on max, "mediumRectangle" on admob)
//     "adScreen": { "closeAfter": 5, "rewardAfter": 15, "appOpenCloseAfter": 2 },
//     "banners":  { "refreshSeconds": 30, "awaySeconds": 2 },
//     "appsFlyer": { "conversion": [Step] },
//     "byteBrew": { "init": [Step], "remote": [Step] },
//     "toast":    { "activity": true, "seconds": 2 }
//   }
// A Unit (AdProfile.h) scripts an ad unit's loads and shows: a network's
// "interstitial", "rewarded" and "rewardedInterstitial" answer for every unit
// of that format, an entry of "units" for the unit with its "id".
// A Step is {"outcome", "value", "code", "message", "latency", "jitter",
// "delivery", "duplicate"} (see Script.h). Service answers:
//   firebase.dependencies  value "available" (default) or the name of a
//                          missing state: "missing", "disabled", "invalid",
//                          "permission", "updating", "updaterequired"; an
//                          error answers "other"
//   firebase.fetch         an answer reads the remote document (see
//                          Firebase.h); an error fails the fetch
//   firebase.token         value: the token ("" makes one up)
//   consent.update         an error is the update's error
//   consent.form           shown only when formRequired; an error is a form
//                          error; `obtained` is whether the player's choice
//                          in the form gives consent
//   max.init, admob.init   the networks' start; "never" never starts
//   Unit.load              an answer fills the unit, an error is a no fill
//                          with the network's code, "never" never answers
// Reading is all or nothing: a profile with any fault is refused whole, with
// every fault named (member path and rule).
#include <optional>
#include <string>

#include "engine/json/JsonRecord.h"
#include "sdk/AdProfile.h"
#include "sdk/Script.h"

namespace sdk {

struct FirebaseProfile {
  Script dependencies{Answers("available", 0.2, "worker")};
  Script setDefaults{Answers()};
  Script fetch{Answers("", 0.5)};
  Script activate{Answers()};
  Script token{Answers("", 1.0)};
};
JY_JSON_RECORD(FirebaseProfile, dependencies, setDefaults, fetch, activate, token)

struct ConsentProfile {
  Script update{Answers("", 0.3)};
  Script form{Answers("", 1.0)};
  bool formRequired = false;
  bool obtained = true;
  bool canRequestAds = true;
};
JY_JSON_RECORD(ConsentProfile, update, form, formRequired, obtained, canRequestAds)

// A unit of the format whose impressions pay `revenue` USD.
inline AdUnitProfile Paying(double revenue) {
  AdUnitProfile u;
  u.revenue = revenue;
  return u;
}

// An app-open unit: its fill can be shown for 4 hours.
inline AdUnitProfile AppOpenUnit(double revenue) {
  AdUnitProfile u = Paying(revenue);
  u.expirySeconds = 4 * 3600;
  return u;
}

struct MaxProfile {
  Script init{Answers("", 0.5)};
  AdUnitProfile interstitial{Paying(0.004)};
  AdUnitProfile rewarded{Paying(0.012)};
  AdUnitProfile appOpen{AppOpenUnit(0.006)};
  AdUnitProfile banner{Paying(0.0004)};
  AdUnitProfile mrec{Paying(0.0012)};
  std::vector<AdUnitProfile> units;  // by id, in place of the format's own
};
JY_JSON_RECORD(MaxProfile, init, interstitial, rewarded, appOpen, banner, mrec, units)

struct AdmobProfile {
  Script init{Answers("", 0.4)};
  AdUnitProfile interstitial{Paying(0.0035)};
  AdUnitProfile rewarded{Paying(0.011)};
  AdUnitProfile rewardedInterstitial{Paying(0.008)};
  AdUnitProfile appOpen{AppOpenUnit(0.0055)};
  AdUnitProfile banner{Paying(0.0004)};
  AdUnitProfile mediumRectangle{Paying(0.0012)};
  std::vector<AdUnitProfile> units;
};
JY_JSON_RECORD(AdmobProfile, init, interstitial, rewarded, rewardedInterstitial, appOpen, banner,
               mediumRectangle, units)

struct ToastProfile {
  bool activity = true;  // an activity exists to show toasts on
  double seconds = 2;    // how long a toast stays up (real seconds)
};
JY_JSON_RECORD(ToastProfile, activity, seconds)

struct AppsFlyerProfile {
  Script conversion{Answers("", 1.0)};  // the conversion callback after the start
};
JY_JSON_RECORD(AppsFlyerProfile, conversion)

struct ByteBrewProfile {
  Script init{Answers("", 1.5)};    // "never": ByteBrew never reports itself initialised
  Script remote{Answers("", 0.5)};  // the remote values' answer
};
JY_JSON_RECORD(ByteBrewProfile, init, remote)

struct Profile {
  bool reachable = true;
  FirebaseProfile firebase;
  ConsentProfile consent;
  MaxProfile max;
  AdmobProfile admob;
  AdScreenProfile adScreen;
  BannersProfile banners;
  AppsFlyerProfile appsFlyer;
  ByteBrewProfile byteBrew;
  ToastProfile toast;
};
JY_JSON_RECORD(Profile, reachable, firebase, consent, max, admob, adScreen, banners, appsFlyer, byteBrew,
               toast)

// The profile of an ad unit: its own entry of `units`, else the format's.
const AdUnitProfile& UnitProfile(const std::vector<AdUnitProfile>& units, const AdUnitProfile& format,
                                 const std::string& id);

// Every service answers at once, on the main thread, and well (benchmarks);
// ad units fill at once too.
Profile Immediate();

struct ProfileLoad {
  std::optional<Profile> profile;
  std::string error;  // every fault, "; "-joined, starting with the path
  bool ok() const { return profile.has_value(); }
};
ProfileLoad ReadProfileText(std::string_view text);
ProfileLoad ReadProfileFile(const std::string& path);
// The shipped profile's path: assets/sandbox/default.json.
std::string DefaultProfilePath();

}  // namespace sdk
