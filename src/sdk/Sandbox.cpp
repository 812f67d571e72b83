/*
 * Turns scripted steps into timed callbacks for the service objects it owns. Draw makes a step
 * into an Answer, Deliver runs the callback at once or queues it with a due time, and OnFrameBegin
 * takes what has fallen due out of the queue and passes it to Run. The random source is shared by
 * the services, so the order in which they draw steps with jitter decides the delays they get.
 */
#include "sdk/Sandbox.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/AdScreen.h"
#include "sdk/AppUpdate.h"
#include "sdk/Consent.h"
#include "sdk/Device.h"
#include "sdk/Firebase.h"
#include "sdk/NativeAd.h"
#include "sdk/Networks.h"
#include "sdk/Notifications.h"
#include "sdk/Review.h"

namespace sdk {

namespace {
constexpr int kMaxRounds = 16;  // answers falling due inside one frame's delivery
}

// Members are initialised in the order the class declares them, not the order written here.
// options_ must stay declared first, because random_ and record_ are built from it after the
// parameter has been moved away.
Sandbox::Sandbox(SandboxOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      record_(options_.dataDir.empty() ? std::filesystem::path{} : options_.dataDir / kRecordFile),
      firebaseApp_(std::make_unique<FirebaseApp>(*this)),
      remoteConfig_(std::make_unique<RemoteConfig>(*this)),
      analytics_(std::make_unique<Analytics>(*this)),
      messaging_(std::make_unique<Messaging>(*this)),
      consent_(std::make_unique<Consent>(*this)),
      max_(std::make_unique<MaxSdk>(*this)),
      admob_(std::make_unique<MobileAds>(*this)),
      toast_(std::make_unique<Toast>(*this)),
      screen_(std::make_unique<AdScreen>(*this)),
      platformClasses_(std::make_unique<PlatformClasses>()),
      review_(std::make_unique<Review>(*this)),
      appUpdate_(std::make_unique<AppUpdate>(*this)),
      notifications_(std::make_unique<Notifications>(*this)),
      nativeAds_(std::make_unique<NativeAds>(*this)),
      tracking_(std::make_unique<Tracking>(*this)) {
  if (options_.offline || !options_.profile.reachable)
    engine::platform().reachability(engine::NetworkReachability::NotReachable);
}

// Writes out the record's lines that the once-a-second MaybeFlush has not reached yet.
Sandbox::~Sandbox() { record_.Flush(); }

Sandbox& Sandbox::Get() { return engine::world().Extension<Sandbox>(); }

double Sandbox::now() const { return engine::time().unscaledTime(); }

std::filesystem::path Sandbox::remoteConfigPath() const {
  if (options_.remoteConfig) return *options_.remoteConfig;
  if (options_.dataDir.empty()) return {};
  return options_.dataDir / kRemoteConfigFile;
}

Answer Sandbox::Draw(const Script& script, std::size_t& cursor) {
  Answer a;
  if (script.empty()) return a;
  // With three steps the cursor runs 0, 1, 2 and then stays at 3, where the min picks index 2
  // again, so the last step repeats.
  const Step& s = script[std::min(cursor, script.size() - 1)];
  if (cursor < script.size()) ++cursor;
  a.outcome = s.outcome == "error" ? Outcome::Error : s.outcome == "never" ? Outcome::Never : Outcome::Answer;
  a.value = s.value;
  a.code = s.code;
  a.message = s.message;
  a.delay = s.latency;
  // The random source is touched only when there is jitter, so a step without it does not shift
  // the delays drawn later.
  if (s.jitter > 0) a.delay += s.jitter * static_cast<double>(random_.value());
  a.delivery = s.delivery == "worker"   ? Delivery::Worker
               : s.delivery == "inline" ? Delivery::Inline
                                        : Delivery::Posted;
  a.duplicate = s.duplicate;
  return a;
}

void Sandbox::Deliver(const Answer& answer, std::function<void()> callback) {
  if (answer.outcome == Outcome::Never || !callback) return;
  const int times = answer.duplicate ? 2 : 1;
  if (answer.delivery == Delivery::Inline) {
    for (int i = 0; i < times; ++i) callback();
    return;
  }
  const double due = now() + answer.delay;
  // Each entry owns a copy of the callback, since Run moves it away; a duplicated answer therefore
  // still has one for its second run. The order number breaks ties between equal due times.
  for (int i = 0; i < times; ++i) pending_.push_back({due, nextOrder_++, answer.delivery, callback});
}

void Sandbox::Run(Delivery delivery, std::function<void()>& callback) {
  if (delivery == Delivery::Worker) {
    // A real thread, joined at once: the callback runs off the main thread,
    // and the frame still goes on only after it, so a run repeats.
    std::thread worker(std::move(callback));
    worker.join();
  } else {
    engine::world().mainThread().Post(std::move(callback));
  }
}

void Sandbox::OnFrameBegin() {
  screen_->Tick();
  max_->Tick();
  admob_->Tick();
  for (int round = 0; round < kMaxRounds && !pending_.empty(); ++round) {
    // The small margin lets an answer due exactly now go out in this frame despite rounding in the
    // sum of time and delay.
    const double t = now() + 1e-9;
    auto firstLater =
        std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.due <= t; });
    if (firstLater == pending_.begin()) break;
    // The due entries leave pending_ before any callback runs, because a callback may call Deliver
    // and grow that vector. An answer added that way with no delay is picked up by the next round;
    // after kMaxRounds the rest waits for the next frame.
    due_.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(firstLater));
    pending_.erase(pending_.begin(), firstLater);
    std::sort(due_.begin(), due_.end(), [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Pending& p : due_) Run(p.delivery, p.callback);
    due_.clear();
  }
  appUpdate_->OnFrame();
  const std::optional<DeviceProfile>& device = options_.profile.device;
  // A negative time means no warning. The flag is set before the warning is raised, which keeps it
  // to one per sandbox.
  if (device && device->lowMemoryWarningAt >= 0 && !lowMemoryRaised_ && now() >= device->lowMemoryWarningAt) {
    lowMemoryRaised_ = true;
    engine::platform().device().RaiseLowMemory();
  }
  record_.MaybeFlush(now());
}

}  // namespace sdk
