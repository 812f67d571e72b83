#pragma once
// The sandbox Firebase: the dependency check, Remote Config, Analytics and
// the messaging token. Each asynchronous call takes a callback that the
// profile's script answers (Script.h): its delivery mode decides the thread,
// its latency the moment. Firebase's own defaults: the dependency check
// continues on a worker thread, Remote Config's continuations on the main
// thread (the shipped profile says so).
//
// Remote Config:
//  - SetDefaultsAsync registers default values (text) by key.
//  - FetchAsync(cacheExpiration): an answer reads the remote document, the
//    file remote-config.json of the data folder (or --remote-config FILE),
//    a JSON object whose members are remote keys with text values:
//      {"AdsConfig": "{...}", "LTVjson_Android": "{...}"}
//    No file is a fetch that succeeds with no values. Without network, or
//    when the file is not such an object (one error line names the fault),
//    the fetch fails. Within cacheExpiration seconds (wall clock) of the
//    last successful fetch, a fetch succeeds from the cache without reading.
//  - ActivateAsync makes the fetched values the active ones (its answer
//    says whether anything changed).
//  - GetValue: the active value of a key, else its default, else the static
//    value ("", 0, false), with its source; typed views as Firebase reads
//    them (a text that is not a number reads 0).
// Analytics records every event in the analytics record under the sink
// "Firebase", in the four shapes the package sends: no parameter, one whole
// number, one text, or a list of named parameters.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/AnalyticsRecord.h"

namespace sdk {

class Sandbox;

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
std::string_view Name(DependencyStatus s);
// Whether a profile's word names a dependency state ("" is "available").
bool IsDependencyWord(std::string_view value);

class FirebaseApp {
 public:
  explicit FirebaseApp(Sandbox& sandbox) : sandbox_(sandbox) {}
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
  int checks() const { return checks_; }

 private:
  Sandbox& sandbox_;
  std::size_t cursor_ = 0;
  int checks_ = 0;
};

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

using RemoteValues = std::map<std::string, std::string, std::less<>>;
// Reads a remote document (a JSON object of remote keys with text values);
// nothing and the reason when it is not one. A missing file is an error here.
std::optional<RemoteValues> ReadRemoteDocument(const std::filesystem::path& path, std::string& error);

struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::StaticValue;
  const std::string& StringValue() const { return text; }
  long long LongValue() const;
  double DoubleValue() const;
  bool BooleanValue() const;
};

// A finished fetch task: completed (with or without success), or not.
struct FetchResult {
  bool completed = true;
  bool faulted = false;
  bool cancelled = false;
  std::string error;  // why it failed
  bool succeeded() const { return completed && !faulted && !cancelled; }
};

enum class LastFetchStatus { None, Success, Failure };

class RemoteConfig {
 public:
  explicit RemoteConfig(Sandbox& sandbox) : sandbox_(sandbox) {}

  void SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void()> done);
  void FetchAsync(double cacheExpirationSeconds, std::function<void(const FetchResult&)> done);
  void ActivateAsync(std::function<void(bool changed)> done);
  ConfigValue GetValue(std::string_view key) const;

  LastFetchStatus lastFetchStatus() const { return lastFetchStatus_; }
  int fetches() const { return fetches_; }
  int documentReads() const { return documentReads_; }
  const RemoteValues& defaults() const { return defaults_; }

 private:
  // The remote document's values (none when there is no document), or the
  // reason it cannot be used.
  std::optional<RemoteValues> ReadDocument(std::string& error);

  Sandbox& sandbox_;
  std::size_t defaultsCursor_ = 0, fetchCursor_ = 0, activateCursor_ = 0;
  RemoteValues defaults_;
  RemoteValues fetched_;
  RemoteValues active_;
  bool fetchedPending_ = false;  // fetched values not activated yet
  std::optional<double> lastSuccessUtc_;
  LastFetchStatus lastFetchStatus_ = LastFetchStatus::None;
  int fetches_ = 0;
  int documentReads_ = 0;
};

class Analytics {
 public:
  static constexpr const char* kSink = "Firebase";
  explicit Analytics(Sandbox& sandbox) : sandbox_(sandbox) {}

  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, std::string_view parameter, long long value);
  void LogEvent(std::string_view name, std::string_view parameter, std::string_view value);
  void LogEvent(std::string_view name, std::vector<Param> parameters);

 private:
  Sandbox& sandbox_;
};

class Messaging {
 public:
  explicit Messaging(Sandbox& sandbox) : sandbox_(sandbox) {}
  // The token, once the script answers (an error or "never" gives none).
  void OnTokenReceived(std::function<void(const std::string&)> listener);

 private:
  Sandbox& sandbox_;
  std::size_t cursor_ = 0;
};

}  // namespace sdk
