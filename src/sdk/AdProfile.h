#pragma once
// How the sandbox's full-screen ad units answer (part of the profile, see
// Profile.h): per unit, its loads (fill, no fill with a code, latency, no
// answer at all), how long a filled ad stays showable, what an impression
// pays, and a script of its shows.
//
// JSON form of a unit (every member optional):
//   { "id": "...",                       only in a network's "units" list
//     "load": [Step],                    answer: filled; error: no fill (code,
//                                        message); never: no answer (Script.h)
//     "expirySeconds": 0,                real seconds a filled ad stays
//                                        showable; 0: for the run
//     "revenue": 0.002,                  USD an impression pays
//     "networkName": "SandboxExchange",  the demand source that fills it
//     "show": [ShowStep] }               one step per show; the last repeats
// A ShowStep:
//   { "outcome": "answer" | "error",     error: fails to show (code, message)
//     "code": 0, "message": "",
//     "delivery": "posted" | "worker" | "inline",   of every event of the show
//     "click": false,                    the person taps the ad once it is up
//     "opened" | "impression" | "paid" | "reward" | "clicked" | "closed":
//        { "late": 0, "missing": false, "duplicate": false } }
// An event comes at its moment (opened, impression and paid when the ad goes
// up, the reward when the person has watched it out, closed when the person
// closes it), `late` real seconds later, never when `missing`, twice when
// `duplicate`. Scripting one event late puts it out of order.
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "sdk/Script.h"

namespace sdk {

struct EventScript {
  double late = 0;  // real seconds after its moment
  bool missing = false;
  bool duplicate = false;
};
JY_JSON_RECORD(EventScript, late, missing, duplicate)

struct ShowStep {
  std::string outcome = "answer";
  int code = 0;
  std::string message;
  std::string delivery = "posted";
  bool click = false;
  EventScript opened, impression, paid, reward, clicked, closed;
};
JY_JSON_RECORD(ShowStep, outcome, code, message, delivery, click, opened, impression, paid, reward, clicked,
               closed)

struct AdUnitProfile {
  std::string id;
  Script load{[] {
    Step s = Answers("", 1.0);
    s.jitter = 0.5;
    return s;
  }()};
  double expirySeconds = 0;  // real seconds; 0: never
  double revenue = 0.002;    // USD per impression
  std::string networkName = "SandboxExchange";
  std::vector<ShowStep> show{ShowStep{}};
};
JY_JSON_RECORD(AdUnitProfile, id, load, expirySeconds, revenue, networkName, show)

// What a person sees of a full-screen ad (real seconds).
struct AdScreenProfile {
  double closeAfter = 5;    // an interstitial's close button shows after this
  double rewardAfter = 15;  // a rewarded ad pays after this much watching
};
JY_JSON_RECORD(AdScreenProfile, closeAfter, rewardAfter)

// The problems of a unit's scripts ("" when sound); `where` names it.
std::string CheckAdUnit(const AdUnitProfile& unit, const std::string& where);

}  // namespace sdk
