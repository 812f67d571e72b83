/*
 * Starts the two sandbox networks, each drawing its own scripted init step and reporting through
 * the sandbox's delivery.
 */
#include "sdk/Networks.h"

#include "sdk/Sandbox.h"

namespace sdk {

void MaxSdk::AddSdkInitializedListener(std::function<void(const SdkConfiguration&)> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void MaxSdk::InitializeSdk() {
  ++initializeCalls_;
  if (initialized_ || starting_) return;
  // The callback leaves this set, so a repeated call raises the count but draws no further step.
  starting_ = true;
  const Answer a = sandbox_.Draw(sandbox_.profile().max.init, cursor_);
  const SdkConfiguration config{a.outcome == Outcome::Answer};
  sandbox_.Deliver(a, [this, config] {
    initialized_ = true;
    const auto listeners = listeners_;  // a listener may add another
    for (const auto& l : listeners) l(config);
  });
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> completion) {
  ++initializeCalls_;
  const Answer a = sandbox_.Draw(sandbox_.profile().admob.init, cursor_);
  const InitializationStatus status{a.outcome == Outcome::Answer};
  sandbox_.Deliver(a, [this, status, completion = std::move(completion)] {
    // Set for a delivered error too; whether the start succeeded travels in status.
    initialized_ = true;
    if (completion) completion(status);
  });
}

}  // namespace sdk
