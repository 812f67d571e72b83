/*
 * Builds script steps, finds the profile that applies to an ad unit, and reads whole profiles from
 * JSON. A read fills a default-made Profile, so a member absent from the JSON keeps its default;
 * FromRead then either passes on the reader's message or hands the profile to Check. Check
 * collects the faults found by the script, ad unit and device checks together with its own, and
 * the resulting ProfileLoad holds either the profile or the joined faults. The step makers also
 * supply the defaults of the profile structs in the header.
 */
#include "sdk/Profile.h"

#include <cmath>
#include <vector>

#include "engine/platform/Assets.h"
#include "sdk/Device.h"
#include "sdk/Firebase.h"
#include "sdk/Phone.h"

namespace sdk {

// Sets only value, latency and delivery; outcome, code and message stay as a new Step has them.
Step Answers(std::string value, double latency, std::string delivery) {
  Step s;
  s.value = std::move(value);
  s.latency = latency;
  s.delivery = std::move(delivery);
  return s;
}

// The counterpart of Answers: it sets the outcome word that marks a failure and leaves value
// untouched.
Step Fails(int code, std::string message, double latency, std::string delivery) {
  Step s;
  s.outcome = "error";
  s.code = code;
  s.message = std::move(message);
  s.latency = latency;
  s.delivery = std::move(delivery);
  return s;
}

Step NeverAnswers() {
  Step s;
  s.outcome = "never";
  return s;
}

// Returns the faults joined by "; ", or an empty string, which is also the result for a script
// without steps. A latency of -1 in the second step of consent.form gives
// "consent.form[1].latency: -1 is outside [0, 3600] seconds".
std::string CheckScript(const Script& script, const std::string& where) {
  constexpr double kMaxSeconds = 3600;
  std::string problems;
  const auto fail = [&](std::size_t i, const std::string& what) {
    if (!problems.empty()) problems += "; ";
    problems += engine::Str(where, "[", i, "].", what);
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    const Step& s = script[i];
    if (s.outcome != "answer" && s.outcome != "error" && s.outcome != "never")
      fail(i, "outcome: '" + s.outcome + "' is not answer, error or never");
    if (s.delivery != "posted" && s.delivery != "worker" && s.delivery != "inline")
      fail(i, "delivery: '" + s.delivery + "' is not posted, worker or inline");
    // The isfinite test is needed because a NaN is neither below 0 nor above the limit and would
    // pass the other two.
    if (!std::isfinite(s.latency) || s.latency < 0 || s.latency > kMaxSeconds)
      fail(i, engine::Str("latency: ", s.latency, " is outside [0, 3600] seconds"));
    if (!std::isfinite(s.jitter) || s.jitter < 0 || s.jitter > kMaxSeconds)
      fail(i, engine::Str("jitter: ", s.jitter, " is outside [0, 3600] seconds"));
  }
  return problems;
}

// Starts from the faults of the load script, so these come first and the unit's own are joined on
// behind them.
std::string CheckAdUnit(const AdUnitProfile& unit, const std::string& where) {
  std::string problems = CheckScript(unit.load, where + ".load");
  const auto fail = [&](const std::string& what) {
    if (!problems.empty()) problems += "; ";
    problems += what;
  };
  constexpr double kMaxSeconds = 3600;
  if (!std::isfinite(unit.expirySeconds) || unit.expirySeconds < 0 || unit.expirySeconds > kMaxSeconds)
    fail(engine::Str(where, ".expirySeconds: ", unit.expirySeconds, " is outside [0, 3600] seconds"));
  if (!std::isfinite(unit.revenue) || unit.revenue < 0 || unit.revenue > 100)
    fail(engine::Str(where, ".revenue: ", unit.revenue, " is outside [0, 100] USD"));
  for (std::size_t i = 0; i < unit.show.size(); ++i) {
    const ShowStep& s = unit.show[i];
    const std::string at = engine::Str(where, ".show[", i, "].");
    // A show has to end one way or the other, so "never", which a load step may use, is refused
    // here.
    if (s.outcome != "answer" && s.outcome != "error")
      fail(at + "outcome: '" + s.outcome + "' is not answer or error");
    if (s.delivery != "posted" && s.delivery != "worker" && s.delivery != "inline")
      fail(at + "delivery: '" + s.delivery + "' is not posted, worker or inline");
    // Pairs each event with its JSON name, so one loop checks them all and the fault can name the
    // member, as in "max.rewarded.show[0].paid.late".
    const std::pair<const char*, const EventScript*> events[] = {
        {"opened", &s.opened}, {"impression", &s.impression}, {"paid", &s.paid},
        {"reward", &s.reward}, {"clicked", &s.clicked},       {"closed", &s.closed}};
    for (const auto& [name, e] : events)
      if (!std::isfinite(e->late) || e->late < 0 || e->late > kMaxSeconds)
        fail(engine::Str(at, name, ".late: ", e->late, " is outside [0, 3600] seconds"));
  }
  return problems;
}

// The first entry with the id wins if there are duplicates. The result refers into `units` or to
// `format`, so both must outlive its use and `units` must not be changed meanwhile; a temporary
// passed as `format` would dangle.
const AdUnitProfile& UnitProfile(const std::vector<AdUnitProfile>& units, const AdUnitProfile& format,
                                 const std::string& id) {
  for (const AdUnitProfile& u : units)
    if (u.id == id) return u;
  return format;
}

Profile Immediate() {
  Profile p;
  const Script now{Answers()};
  // Filled by position, so the order must follow FirebaseProfile's members; the first is
  // dependencies, which needs a word that IsDependencyWord accepts.
  p.firebase = {Script{Answers("available")}, now, now, now, now};
  p.consent.update = now;
  p.consent.form = now;
  p.max.init = now;
  p.admob.init = now;
  for (AdUnitProfile* u : {&p.max.interstitial, &p.max.rewarded, &p.admob.interstitial, &p.admob.rewarded,
                           &p.admob.rewardedInterstitial})
    u->load = now;
  p.review = {now, now};
  // Needs its own word, as Check allows only "none" or "available" for an answer here.
  p.update.info = {Answers("none")};
  p.update.complete = {Fails(5, "the sandbox installs no update")};
  p.notifications = {Script{Answers("granted")}, now, now};
  p.native.load = now;
  p.tracking.request = {Answers("3")};
  return p;
}

namespace {

// Goes on after a fault, so one read reports as many as it finds. It owns its copy of the profile
// and moves it into the result only when the list of problems is empty.
ProfileLoad Check(Profile p) {
  std::vector<std::string> problems;
  const auto add = [&](const Script& s, const char* where) {
    if (std::string e = CheckScript(s, where); !e.empty()) problems.push_back(std::move(e));
  };
  add(p.firebase.dependencies, "firebase.dependencies");
  // Looks at the value of each step whatever its outcome, unlike the `words` check below, so an
  // error step needs a known word here too.
  for (std::size_t i = 0; i < p.firebase.dependencies.size(); ++i)
    if (!IsDependencyWord(p.firebase.dependencies[i].value))
      problems.push_back(engine::Str("firebase.dependencies[", i, "].value: '",
                                     p.firebase.dependencies[i].value,
                                     "' is not available, missing, disabled, invalid, permission, updating, "
                                     "updaterequired or other"));
  add(p.firebase.setDefaults, "firebase.setDefaults");
  add(p.firebase.fetch, "firebase.fetch");
  add(p.firebase.activate, "firebase.activate");
  add(p.firebase.token, "firebase.token");
  add(p.consent.update, "consent.update");
  add(p.consent.form, "consent.form");
  add(p.max.init, "max.init");
  add(p.admob.init, "admob.init");
  // Ad unit faults arrive already joined, so one entry of `problems` can hold several.
  const auto unit = [&](const AdUnitProfile& u, const std::string& where) {
    if (std::string e = CheckAdUnit(u, where); !e.empty()) problems.push_back(std::move(e));
  };
  unit(p.max.interstitial, "max.interstitial");
  unit(p.max.rewarded, "max.rewarded");
  unit(p.admob.interstitial, "admob.interstitial");
  unit(p.admob.rewarded, "admob.rewarded");
  unit(p.admob.rewardedInterstitial, "admob.rewardedInterstitial");
  for (std::size_t i = 0; i < p.max.units.size(); ++i)
    unit(p.max.units[i], engine::Str("max.units[", i, "]"));
  for (std::size_t i = 0; i < p.admob.units.size(); ++i)
    unit(p.admob.units[i], engine::Str("admob.units[", i, "]"));
  for (const auto& [value, name] : {std::pair{p.adScreen.closeAfter, "adScreen.closeAfter"},
                                    std::pair{p.adScreen.rewardAfter, "adScreen.rewardAfter"}})
    if (!std::isfinite(value) || value < 0 || value > 600)
      problems.push_back(engine::Str(name, ": ", value, " is outside [0, 600] seconds"));
  add(p.review.request, "review.request");
  add(p.review.launch, "review.launch");
  add(p.update.info, "update.info");
  add(p.update.complete, "update.complete");
  add(p.notifications.permission, "notifications.permission");
  add(p.notifications.cancel, "notifications.cancel");
  add(p.notifications.send, "notifications.send");
  add(p.native.load, "native.load");
  add(p.tracking.request, "tracking.request");
  // The answers' words.
  const auto words = [&](const Script& s, const char* where,
                         std::initializer_list<std::string_view> allowed) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      // An error or never step gives no answer, so its value is not held to the list.
      if (s[i].outcome != "answer") continue;
      bool known = false;
      std::string list;
      for (std::string_view w : allowed) {
        known = known || s[i].value == w;
        list += engine::Str(list.empty() ? "" : ", ", "'", w, "'");
      }
      if (!known)
        problems.push_back(engine::Str(where, "[", i, "].value: '", s[i].value, "' is not one of ", list));
    }
  };
  words(p.review.launch, "review.launch", {"", "quota"});
  words(p.update.info, "update.info", {"none", "available"});
  words(p.notifications.permission, "notifications.permission", {"granted", "denied"});
  for (std::size_t i = 0; i < p.tracking.request.size(); ++i) {
    const std::string& v = p.tracking.request[i].value;
    // Converts the text to a number and back and wants the same text again: "3" passes, while "03"
    // or "+3" is refused, since to_string writes neither a leading zero nor a plus sign.
    if (!v.empty() && std::to_string(TrackingStatus(v)) != v)
      problems.push_back(engine::Str("tracking.request[", i, "].value: '", v, "' is not a whole number"));
  }
  if (p.update.stalenessDays < -1 || p.update.stalenessDays > 10000)
    problems.push_back(
        engine::Str("update.stalenessDays: ", p.update.stalenessDays, " is outside [-1, 10000]"));
  if (p.update.priority < 0 || p.update.priority > 5)
    problems.push_back(engine::Str("update.priority: ", p.update.priority, " is outside [0, 5]"));
  if (p.update.downloadFrames < 0 || p.update.downloadFrames > 100000)
    problems.push_back(
        engine::Str("update.downloadFrames: ", p.update.downloadFrames, " is outside [0, 100000]"));
  if (p.native.revenueMicros < 0 || p.native.revenueMicros > 1000000000)
    problems.push_back(engine::Str("native.revenueMicros: ", p.native.revenueMicros, " is outside [0, 1e9]"));
  // Without a device member there is nothing to check, and the run keeps the machine's own facts.
  if (p.device)
    if (std::string e = CheckDevice(*p.device, "device"); !e.empty()) problems.push_back(std::move(e));
  if (!std::isfinite(p.toast.seconds) || p.toast.seconds < 0 || p.toast.seconds > 60)
    problems.push_back(engine::Str("toast.seconds: ", p.toast.seconds, " is outside [0, 60] seconds"));
  ProfileLoad out;
  if (!problems.empty()) {
    // The separator goes before each fault but the first.
    for (std::size_t i = 0; i < problems.size(); ++i) out.error += (i ? "; " : "") + problems[i];
    return out;
  }
  out.profile = std::move(p);
  return out;
}

// After a failed read the profile may be only partly filled, so it is dropped unchecked and the
// reader's message is the whole error.
ProfileLoad FromRead(engine::json::ReadResult r, Profile p) {
  if (!r) return ProfileLoad{std::nullopt, r.message()};
  return Check(std::move(p));
}

}  // namespace

ProfileLoad ReadProfileText(std::string_view text) {
  Profile p;
  // The read is a statement of its own so that it is finished before `p` is moved from; inside the
  // call below, the order of the two arguments would not be fixed.
  engine::json::ReadResult r = engine::json::ReadText(text, p);
  return FromRead(std::move(r), std::move(p));
}

ProfileLoad ReadProfileFile(const std::string& path) {
  Profile p;
  engine::json::ReadResult r = engine::json::ReadFile(path, p);
  ProfileLoad out = FromRead(std::move(r), std::move(p));
  // Searching backwards from position 0 tests whether the error starts with the path, so a message
  // that already names the file is not prefixed twice. A fault from Check starts with a member
  // name and gets the path, as in "a.json: update.priority: 9 is outside [0, 5]".
  if (!out.ok() && out.error.rfind(path, 0) != 0) out.error = path + ": " + out.error;
  return out;
}

std::string DefaultProfilePath() { return engine::AssetPath("sandbox/default.json"); }

}  // namespace sdk
