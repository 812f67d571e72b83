/*
 * Answers the dependency check, Remote Config and token calls from the profile's scripts, and
 * passes analytics events to the record. An asynchronous call draws its step and works out its
 * result straight away; only the callback waits for the delivery. Remote values move from fetched_
 * to active_ on activation, and GetValue looks in active_ before defaults_. Each script has its
 * own cursor, so calls to one do not shift another.
 */
#include "sdk/Firebase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/json/Json.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/Sandbox.h"

namespace sdk {

namespace {

struct StatusName {
  DependencyStatus status;
  std::string_view name;   // the enumeration's name
  std::string_view value;  // the profile's word
};
// Words are matched exactly, case included. A new status needs a row here, or Name reports it as
// UnavailableOther and no profile can ask for it.
constexpr StatusName kStatuses[] = {
    {DependencyStatus::Available, "Available", "available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled", "disabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid", "invalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing", "missing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission", "permission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating", "updating"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired", "updaterequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther", "other"},
};

bool Reachable() { return engine::platform().reachability() != engine::NetworkReachability::NotReachable; }

}  // namespace

std::string_view Name(DependencyStatus s) {
  for (const StatusName& n : kStatuses)
    if (n.status == s) return n.name;
  return "UnavailableOther";
}

bool IsDependencyWord(std::string_view value) {
  if (value.empty()) return true;
  for (const StatusName& n : kStatuses)
    if (n.value == value) return true;
  return false;
}

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  ++checks_;
  const Answer a = sandbox_.Draw(sandbox_.profile().firebase.dependencies, cursor_);
  // A step that is not an answer leaves UnavailableOther. An answer starts from Available, so an
  // empty or unknown word also ends as Available.
  DependencyStatus status = DependencyStatus::UnavailableOther;
  if (a.outcome == Outcome::Answer) {
    status = DependencyStatus::Available;
    for (const StatusName& n : kStatuses)
      if (n.value == a.value) status = n.status;
  }
  sandbox_.Deliver(a, [continuation = std::move(continuation), status] { continuation(status); });
}

long long ConfigValue::LongValue() const {
  long long v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must parse: "12" gives 12, while "12.5", " 12", "+12" and a number beyond long
  // long give 0.
  return r.ec == std::errc() && r.ptr == text.data() + text.size() ? v : 0;
}

double ConfigValue::DoubleValue() const {
  if (text.empty()) return 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // As above, trailing text spoils the number: "1e3" gives 1000, "1.5x" gives 0.
  return end == text.c_str() + text.size() ? v : 0;
}

bool ConfigValue::BooleanValue() const {
  std::string lower = text;
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes from 0x80 up can be as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "1" || lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on";
}

void RemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void()> done) {
  // The new defaults replace the old set rather than merge with it, and GetValue sees them before
  // done runs.
  defaults_.clear();
  for (auto& [key, value] : defaults) defaults_.emplace(key, std::move(value));
  sandbox_.Deliver(sandbox_.Draw(sandbox_.profile().firebase.setDefaults, defaultsCursor_), std::move(done));
}

std::optional<RemoteValues> ReadRemoteDocument(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  // The error_code overloads turn a file system failure into false instead of an exception.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path.string() + (std::filesystem::exists(path, ec) ? ": not a regular file" : ": no such file");
    return std::nullopt;
  }
  engine::json::ParseResult doc = engine::json::ParseFile(path.string(), engine::json::Limits::Asset());
  if (!doc) {
    error = doc.error;
    return std::nullopt;
  }
  if (!doc.value.is_object()) {
    error = path.string() + ": expected an object of remote keys with text values";
    return std::nullopt;
  }
  RemoteValues values;
  for (const auto& [key, value] : doc.value.items()) {
    // One member that is not text rejects the whole document, so a caller never gets part of it.
    if (!value.is_string()) {
      std::string name = key;  // quoted in a log line: printable bytes only
      for (char& ch : name)
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f) ch = '?';
      error = path.string() + ": " + name + ": expected a text value";
      return std::nullopt;
    }
    values.emplace(key, value.get<std::string>());
  }
  return values;
}

std::optional<RemoteValues> RemoteConfig::ReadDocument(std::string& error) {
  const std::filesystem::path path = sandbox_.remoteConfigPath();
  std::error_code ec;
  // Unlike ReadRemoteDocument, a missing file counts here as an empty document. It does not raise
  // documentReads_, but once activated it clears the earlier remote values.
  if (path.empty() || !std::filesystem::exists(path, ec)) return RemoteValues{};
  ++documentReads_;
  return ReadRemoteDocument(path, error);
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(const FetchResult&)> done) {
  ++fetches_;
  const Answer a = sandbox_.Draw(sandbox_.profile().firebase.fetch, fetchCursor_);
  // The fetch is counted, but done is not called and the last status stays as it was.
  if (a.outcome == Outcome::Never) return;
  FetchResult result;
  const double wallNow = engine::platform().wallClock().UtcNow();
  // The order decides which result wins: no network beats a scripted error, and both beat the
  // cache.
  if (!Reachable()) {
    result.faulted = true;
    result.error = "the network is unreachable";
  } else if (a.outcome == Outcome::Error) {
    result.faulted = true;
    result.error = a.message.empty() ? engine::Str("fetch failed with code ", a.code) : a.message;
  } else if (lastSuccessUtc_ && wallNow - *lastSuccessUtc_ < cacheExpirationSeconds) {
    // Served from the cache: nothing new to activate.
  } else {
    std::string error;
    if (auto values = ReadDocument(error)) {
      // The values are stored now, not on delivery, so an ActivateAsync made before done runs
      // already finds them. A failed read leaves the earlier fetched values and the cache time
      // untouched.
      fetched_ = std::move(*values);
      fetchedPending_ = true;
      lastSuccessUtc_ = wallNow;
    } else {
      result.faulted = true;
      result.error = error;
      engine::log().Error("Remote Config sandbox: " + error + " (the fetch fails)");
    }
  }
  lastFetchStatus_ = result.succeeded() ? LastFetchStatus::Success : LastFetchStatus::Failure;
  sandbox_.Deliver(a, [done = std::move(done), result] { done(result); });
}

void RemoteConfig::ActivateAsync(std::function<void(bool changed)> done) {
  const Answer a = sandbox_.Draw(sandbox_.profile().firebase.activate, activateCursor_);
  bool changed = false;
  // Activation happens once per fetch that read values; a second call reports no change. The
  // active map is replaced whole, so a key gone from the document falls back to its default.
  if (a.outcome == Outcome::Answer && fetchedPending_) {
    changed = fetched_ != active_;
    active_ = fetched_;
    fetchedPending_ = false;
  }
  sandbox_.Deliver(a, [done = std::move(done), changed] { done(changed); });
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
  // An active value wins even when its text is empty; the default serves only keys absent from the
  // active map.
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::RemoteValue};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
  return {};
}

// The overloads stamp the event with the sandbox's time and record it directly; no script is
// consulted.
void Analytics::LogEvent(std::string_view name) { sandbox_.record().Add(sandbox_.now(), kSink, name); }

void Analytics::LogEvent(std::string_view name, std::string_view parameter, long long value) {
  sandbox_.record().Add(sandbox_.now(), kSink, name, {Param{std::string(parameter), value}});
}

void Analytics::LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
  sandbox_.record().Add(sandbox_.now(), kSink, name, {Param{std::string(parameter), std::string(value)}});
}

void Analytics::LogEvent(std::string_view name, std::vector<Param> parameters) {
  sandbox_.record().Add(sandbox_.now(), kSink, name, std::move(parameters));
}

void Messaging::OnTokenReceived(std::function<void(const std::string&)> listener) {
  const Answer a = sandbox_.Draw(sandbox_.profile().firebase.token, cursor_);
  if (a.outcome != Outcome::Answer) return;
  std::string token = a.value;
  // A random number is drawn only when the script names no token. It is fixed before delivery, so
  // a duplicated answer carries the same token.
  if (token.empty()) token = engine::Str("sandbox-token-", sandbox_.random().Next() % 1000000007ull);
  sandbox_.Deliver(a, [listener = std::move(listener), token] { listener(token); });
}

}  // namespace sdk
