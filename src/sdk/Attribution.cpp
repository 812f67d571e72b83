/*
 * Records what two reporting services are sent and plays their replies from the profile's scripts.
 * Both take the time from the sandbox and add to its one analytics record, each under its own sink
 * name. AppsFlyer keeps its reports behind started_, counting and dropping early ones; ByteBrew
 * records at once, and its initialized_ flag holds back just the remote-config reply. initSDK has
 * to come before startSDK, which reads the app id and the listener a single time.
 */
#include "sdk/Attribution.h"

#include "engine/log/Log.h"
#include "sdk/Sandbox.h"

namespace sdk {

namespace {

// std::map iterates in key order, so the record lists these sorted by name, whatever order the
// caller inserted them in.
std::vector<Param> ParamsOf(const std::map<std::string, std::string>& values) {
  std::vector<Param> out;
  out.reserve(values.size());
  for (const auto& [k, v] : values) out.push_back({k, v});
  return out;
}

const char* Name(ByteBrew::ProgressionType t) {
  return t == ByteBrew::ProgressionType::Started     ? "Started"
         : t == ByteBrew::ProgressionType::Completed ? "Completed"
                                                     : "Failed";
}

const char* Name(ByteBrew::AdType t) {
  return t == ByteBrew::AdType::Interstitial ? "Interstitial"
         : t == ByteBrew::AdType::Reward     ? "Reward"
                                             : "Banner";
}

}  // namespace

// ---------------------------------------------------------------- AppsFlyer ---

void AppsFlyer::initSDK(std::string devKey, std::string appId,
                        std::function<void(const std::string&)> conversion) {
  devKey_ = std::move(devKey);
  appId_ = std::move(appId);
  conversion_ = std::move(conversion);
}

void AppsFlyer::startSDK() {
  // A repeated start adds no second entry and draws no second answer, so a listener given by a
  // later initSDK is not called.
  if (started_) return;
  started_ = true;
  sandbox_.record().Add(sandbox_.now(), kSink, "start", {{"app_id", appId_}});
  const Answer a = sandbox_.Draw(sandbox_.profile().appsFlyer.conversion, cursor_);
  if (a.outcome == Outcome::Never || !conversion_) return;
  const std::string data = a.outcome == Outcome::Answer ? "onConversionDataSuccess: organic"
                                                        : "onConversionDataFail: " + a.message;
  sandbox_.Deliver(a, [callback = conversion_, data] { callback(data); });
}

void AppsFlyer::startAdRevenueConnector(bool debug) {
  connector_ = true;
  if (debug) debug_ = true;
}

// Counts a drop as a side effect, so a report calls it once, before touching the record.
bool AppsFlyer::Ready() {
  if (started_) return true;
  ++dropped_;
  return false;
}

void AppsFlyer::logAdRevenue(const AdRevenueData& data,
                             const std::map<std::string, std::string>& additional) {
  if (!Ready()) return;
  std::vector<Param> p{{"monetization_network", data.monetizationNetwork},
                       {"mediation_network", data.mediationNetwork},
                       {"currency", data.currencyIso4217Code},
                       {"revenue", data.eventRevenue}};
  // Extras follow the four fixed fields and are not merged with them: an extra named currency
  // becomes a second parameter of that name.
  for (Param& extra : ParamsOf(additional)) p.push_back(std::move(extra));
  sandbox_.record().Add(sandbox_.now(), kSink, "ad_revenue", std::move(p));
}

void AppsFlyer::sendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  if (!Ready()) return;
  sandbox_.record().Add(sandbox_.now(), kSink, name, ParamsOf(values));
}

void AppsFlyer::updateServerUninstallToken(const std::string&) {
  if (!Ready()) return;
  sandbox_.record().Add(sandbox_.now(), kSink, "uninstall_token");
}

// ----------------------------------------------------------------- ByteBrew ---

void ByteBrew::InitializeByteBrew(std::string gameId, std::string key) {
  ++initializeCalls_;
  // Later calls are counted but change nothing: the first game id and key stay, and a first call
  // whose step failed is not retried.
  if (initializeCalls_ > 1) return;
  gameId_ = std::move(gameId);
  key_ = std::move(key);
  const Answer a = sandbox_.Draw(sandbox_.profile().byteBrew.init, initCursor_);
  if (a.outcome != Outcome::Answer) return;  // ByteBrew never comes up
  // Its own state, read by the caller on the main thread: delivered posted.
  Answer posted = a;
  posted.delivery = Delivery::Posted;
  posted.duplicate = false;
  sandbox_.Deliver(posted, [this] { initialized_ = true; });
}

void ByteBrew::RemoteConfigsUpdated(std::function<void()> done) {
  ++remoteFetches_;
  // Before initialisation the callback is dropped, not queued, so the caller has to ask again;
  // both calls count in remoteFetches_.
  if (!initialized_) return;
  const Answer a = sandbox_.Draw(sandbox_.profile().byteBrew.remote, remoteCursor_);
  sandbox_.Deliver(a, std::move(done));
}

void ByteBrew::NewCustomEvent(const std::string& name) { sandbox_.record().Add(sandbox_.now(), kSink, name); }

void ByteBrew::NewCustomEvent(const std::string& name, const std::string& parameters) {
  std::vector<Param> p;
  std::size_t at = 0;
  // For "a=1;b=2;" the first piece ends at 3 and the second starts at 4; then at is 8, the length,
  // and the loop ends. A piece without "=" is skipped. The split is at the first "=", so "k=a=b"
  // gives k the value "a=b".
  while (at < parameters.size()) {
    const std::size_t end = parameters.find(';', at);
    const std::string pair = parameters.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (const std::size_t eq = pair.find('='); eq != std::string::npos)
      p.push_back({pair.substr(0, eq), pair.substr(eq + 1)});
    if (end == std::string::npos) break;
    at = end + 1;
  }
  sandbox_.record().Add(sandbox_.now(), kSink, name, std::move(p));
}

void ByteBrew::NewProgressionEvent(ProgressionType type, const std::string& environment,
                                   const std::string& stage) {
  sandbox_.record().Add(sandbox_.now(), kSink, "progression",
                        {{"type", std::string(Name(type))}, {"environment", environment}, {"stage", stage}});
}

void ByteBrew::TrackAdEvent(AdType type, const std::string& location) {
  sandbox_.record().Add(sandbox_.now(), kSink, "ad",
                        {{"type", std::string(Name(type))}, {"location", location}});
}

}  // namespace sdk
