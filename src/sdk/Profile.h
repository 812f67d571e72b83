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
//     "max":      { "init": [Step] },
//     "admob":    { "init": [Step] },
//     "toast":    { "activity": true, "seconds": 2 }
//   }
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
// Reading is all or nothing: a profile with any fault is refused whole, with
// every fault named (member path and rule).
#include <optional>
#include <string>

#include "engine/json/JsonRecord.h"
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

struct NetworkStartProfile {
  Script init{Answers("", 0.5)};
};
JY_JSON_RECORD(NetworkStartProfile, init)

struct ToastProfile {
  bool activity = true;  // an activity exists to show toasts on
  double seconds = 2;    // how long a toast stays up (real seconds)
};
JY_JSON_RECORD(ToastProfile, activity, seconds)

struct Profile {
  bool reachable = true;
  FirebaseProfile firebase;
  ConsentProfile consent;
  NetworkStartProfile max;
  NetworkStartProfile admob{Script{Answers("", 0.4)}};
  ToastProfile toast;
};
JY_JSON_RECORD(Profile, reachable, firebase, consent, max, admob, toast)

// Every service answers at once, on the main thread, and well (benchmarks).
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
