#include "sdk/Profile.h"

#include <cmath>
#include <vector>

#include "engine/platform/Assets.h"
#include "sdk/Firebase.h"

namespace sdk {

Step Answers(std::string value, double latency, std::string delivery) {
  Step s;
  s.value = std::move(value);
  s.latency = latency;
  s.delivery = std::move(delivery);
  return s;
}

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
    if (!std::isfinite(s.latency) || s.latency < 0 || s.latency > kMaxSeconds)
      fail(i, engine::Str("latency: ", s.latency, " is outside [0, 3600] seconds"));
    if (!std::isfinite(s.jitter) || s.jitter < 0 || s.jitter > kMaxSeconds)
      fail(i, engine::Str("jitter: ", s.jitter, " is outside [0, 3600] seconds"));
  }
  return problems;
}

Profile Immediate() {
  Profile p;
  const Script now{Answers()};
  p.firebase = {Script{Answers("available")}, now, now, now, now};
  p.consent.update = now;
  p.consent.form = now;
  p.max.init = now;
  p.admob.init = now;
  return p;
}

namespace {

ProfileLoad Check(Profile p) {
  std::vector<std::string> problems;
  const auto add = [&](const Script& s, const char* where) {
    if (std::string e = CheckScript(s, where); !e.empty()) problems.push_back(std::move(e));
  };
  add(p.firebase.dependencies, "firebase.dependencies");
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
  if (!std::isfinite(p.toast.seconds) || p.toast.seconds < 0 || p.toast.seconds > 60)
    problems.push_back(engine::Str("toast.seconds: ", p.toast.seconds, " is outside [0, 60] seconds"));
  ProfileLoad out;
  if (!problems.empty()) {
    for (std::size_t i = 0; i < problems.size(); ++i) out.error += (i ? "; " : "") + problems[i];
    return out;
  }
  out.profile = std::move(p);
  return out;
}

ProfileLoad FromRead(engine::json::ReadResult r, Profile p) {
  if (!r) return ProfileLoad{std::nullopt, r.message()};
  return Check(std::move(p));
}

}  // namespace

ProfileLoad ReadProfileText(std::string_view text) {
  Profile p;
  engine::json::ReadResult r = engine::json::ReadText(text, p);
  return FromRead(std::move(r), std::move(p));
}

ProfileLoad ReadProfileFile(const std::string& path) {
  Profile p;
  engine::json::ReadResult r = engine::json::ReadFile(path, p);
  ProfileLoad out = FromRead(std::move(r), std::move(p));
  if (!out.ok() && out.error.rfind(path, 0) != 0) out.error = path + ": " + out.error;
  return out;
}

std::string DefaultProfilePath() { return engine::AssetPath("sandbox/default.json"); }

}  // namespace sdk
