/*
 * Drives a native ad card through one scripted load. Awake puts the card in its placeholder state
 * and hooks the button; Start draws the answer and hands its outcome to the main-thread queue by
 * way of the sandbox. A fill draws the card before its events go out, while an error leaves the
 * widgets alone. The script position belongs to the shared service, so holders advance one cursor
 * between them.
 */
#include "sdk/NativeAd.h"

#include "engine/object/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/Sandbox.h"

namespace sdk {

namespace {
// The sandbox's one advertiser.
constexpr const char* kHeadline = "Scrap Metal Weekly";
constexpr const char* kBody = "Copper and steel prices, every Monday.";
constexpr const char* kAdvertiser = "Sandbox advertiser";
constexpr const char* kCallToAction = "Read now";
}  // namespace

Answer NativeAds::NextLoad() {
  ++loads_;
  return sandbox_.Draw(sandbox_.profile().native.load, cursor_);
}

void NativeAdHolder::Awake() {
  if (content) content->SetActive(false);
  if (placeholder) placeholder->SetActive(true);
  if (callToAction) {
    bound_ = engine::Ref<engine::Button>(callToAction);
    clickListener_ = callToAction->onClick.AddListener([this] { Clicked(); });
  }
}

void NativeAdHolder::Start() {
  Sandbox& sandbox = Sandbox::Get();
  const Answer a = sandbox.nativeAds().NextLoad();
  const NativeProfile& p = sandbox.profile().native;
  const AdValue value{p.revenueMicros, p.currency, p.precision};
  const NativeAdError error{a.code, a.message.empty() ? "no fill" : a.message};
  const bool filled = a.outcome == Outcome::Answer;
  engine::MainThreadQueue* queue = &engine::world().mainThread();
  // The task runs later and may outlive the holder, so it carries copies of the values and a Ref
  // that it resolves again before touching anything.
  engine::Ref<NativeAdHolder> self(this);
  // The package draws and raises its events on the main thread, whatever
  // thread its network answered on.
  sandbox.Deliver(a, [queue, self, filled, value, error] {
    queue->Post([self, filled, value, error] {
      NativeAdHolder* h = self.get();
      if (!h) return;
      if (!filled) {
        h->onFailed.Invoke(error);
        return;
      }
      // Fill goes first so that listeners find loaded() true and the card already drawn.
      h->Fill();
      h->onLoaded.Invoke();
      h->onPaid.Invoke(value);
    });
  });
}

void NativeAdHolder::Fill() {
  loaded_ = true;
  if (headline) headline->text(kHeadline);
  if (body) body->text(kBody);
  if (advertiser) advertiser->text(kAdvertiser);
  if (callToAction)
    if (engine::Text* label = callToAction->GetComponentInChildren<engine::Text>(true))
      label->text(kCallToAction);
  if (placeholder) placeholder->SetActive(false);
  if (content) content->SetActive(true);
}

// The listener is attached in Awake, so presses made before a fill also arrive here and are
// dropped.
void NativeAdHolder::Clicked() {
  if (loaded_) onClicked.Invoke();
}

void NativeAdHolder::OnDestroy() {
  if (engine::Button* b = bound_.get()) b->onClick.RemoveListener(clickListener_);
  bound_.reset();
  clickListener_ = 0;
}

}  // namespace sdk
