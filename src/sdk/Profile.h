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
//     "toast":    { "activity": true, "seconds": 2 },
//     "review":   { "request": [Step], "launch": [Step] },
//     "update":   { "info": [Step], "stalenessDays": 3, "priority": 0,
//                   "downloadFrames": 120, "complete": [Step] },
//     "notifications": { "permission": [Step], "cancel": [Step], "send": [Step] },
//     "native":   { "load": [Step], "revenueMicros": 1500, "currency": "USD", "precision": 1 },
//     "tracking": { "request": [Step] },
//     "device":   { DeviceProfile }   (absent: the machine's own facts)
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
//   review.request         an answer gives a review ticket (Review.h)
//   review.launch          an answer shows the review sheet; value "quota"
//                          succeeds without one; latency > 0 closes the
//                          sheet by itself after that long
//   update.info            value "none" (no update, the default) or
//                          "available" (AppUpdate.h)
//   update.complete        installing: always an error (the step's code)
//   notifications.permission  value "granted" or "denied"; "never" leaves
//                          it unanswered; cancel and send: an error fails
//                          the call (answered at once, latency ignored)
//   native.load            an answer fills the native ad; an error is its
//                          load failure (NativeAd.h)
//   tracking.request       value: the tracking status, a whole number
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

struct ReviewProfile {
  Script request{Answers("", 0.3)};
  Script launch{Answers()};
};
JY_JSON_RECORD(ReviewProfile, request, launch)

struct UpdateProfile {
  Script info{Answers("none", 0.4)};
  int stalenessDays = 3;  // days the installed version is behind; -1 not known
  int priority = 0;       // 0 to 5
  int downloadFrames = 120;
  Script complete{Fails(5, "the sandbox installs no update")};
};
JY_JSON_RECORD(UpdateProfile, info, stalenessDays, priority, downloadFrames, complete)

struct NotificationsProfile {
  Script permission{Answers("granted", 1.0)};
  Script cancel{Answers()};
  Script send{Answers()};
};
JY_JSON_RECORD(NotificationsProfile, permission, cancel, send)

struct NativeProfile {
  Script load{Answers("", 0.6)};
  long long revenueMicros = 1500;  // of the currency, per impression
  std::string currency = "USD";
  int precision = 1;
};
JY_JSON_RECORD(NativeProfile, load, revenueMicros, currency, precision)

struct TrackingProfile {
  Script request{Answers("3", 0.5)};
};
JY_JSON_RECORD(TrackingProfile, request)

// The phone a run presents instead of the machine's own facts (Phone.h
// has the presets of --device and applies them).
struct DeviceProfile {
  int systemMemoryMB = 4096;
  int heapInUseMB = 1096;  // the game's heap in use, MB
  int processorCount = 6;
  int graphicsShaderLevel = 45;               // shader model x 10
  float batteryLevel = 0.8f;                  // [0, 1], or -1 when not known
  std::string batteryStatus = "discharging";  // unknown, charging, discharging, notcharging, full
  std::string orientation = "landscapeleft";  // landscapeleft, landscaperight, portrait, portraitupsidedown
  std::string deviceModel = "Sandbox phone";
  double lowMemoryWarningAt = -1;  // real seconds into the run the system warns of low memory; < 0 never
};
JY_JSON_RECORD(DeviceProfile, systemMemoryMB, heapInUseMB, processorCount, graphicsShaderLevel, batteryLevel,
               batteryStatus, orientation, deviceModel, lowMemoryWarningAt)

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
  ReviewProfile review;
  UpdateProfile update;
  NotificationsProfile notifications;
  NativeProfile native;
  TrackingProfile tracking;
  std::optional<DeviceProfile> device;
};
JY_JSON_RECORD(Profile, reachable, firebase, consent, max, admob, adScreen, banners, appsFlyer, byteBrew,
               toast, review, update, notifications, native, tracking, device)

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
