/*
 * Draws the visible, loaded slots of the sandbox banner board onto a fixed set of button strips.
 * Each tick Update folds those slots into a signature and calls Layout only when it changed.
 * Layout deals slots to strips in board order, and handles_ remembers which slot a strip stands
 * for, so a press reaches the right banner.
 */
#include "ads/SandboxBannerView.h"

#include "ads/Vantorix.h"
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "sdk/Banners.h"
#include "sdk/Sandbox.h"

namespace pkg {

namespace {

void Set(engine::Text* text, const std::string& value) {
  if (text && text->text() != value) text->text(value);
}

// What the views on screen are: their handles and placements, folded.
std::uint64_t SignatureOf(const sdk::BannerBoard& board) {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (const auto& s : board.slots()) {
    if (!s->visible || !s->loaded) continue;
    mix(s->handle);
    // Shifting the width keeps it clear of the height: 320x50 gives 335544320 ^ 50 = 335544370,
    // which differs from 50x320.
    mix(static_cast<std::uint64_t>(s->width) << 20 ^ static_cast<std::uint64_t>(s->height));
  }
  return h;
}

}  // namespace

void SandboxBannerView::Start() {
  for (std::size_t i = 0; i < kStrips; ++i) {
    Strip& s = strips[i];
    if (!s.button) continue;
    s.button->onClick.RemoveAllListeners();
    s.button->onClick.AddListener([this, i] {
      // The handle is read at press time, not captured, because Layout may give the strip another
      // slot later; 0 marks an empty strip.
      if (handles_[i]) sdk::Sandbox::Get().banners().Click(handles_[i]);
    });
    s.button->gameObject().SetActive(false);
  }
}

void SandboxBannerView::Update() {
  const std::uint64_t signature = SignatureOf(sdk::Sandbox::Get().banners());
  if (signature == signature_) return;
  signature_ = signature;
  Layout();
}

void SandboxBannerView::Layout() {
  const sdk::BannerBoard& board = sdk::Sandbox::Get().banners();
  const Vantorix* v = Vantorix::Registered();
  std::size_t next = 0;
  for (const auto& slot : board.slots()) {
    if (!slot->visible || !slot->loaded || next == kStrips) continue;
    Strip& s = strips[next];
    handles_[next] = slot->handle;
    ++next;
    if (!s.button) continue;
    engine::Rect* rect = s.button->gameObject().GetComponent<engine::Rect>();
    const engine::Vec2 at{slot->anchorX, slot->anchorY};
    const float h = static_cast<float>(slot->height) * kPixelsPerDp;
    if (rect) {
      if (slot->width == sdk::AdSize::kFullWidth) {
        // Anchors from 0 to 1 stretch the strip with its parent, so sizeDelta adds no width.
        rect->anchorMin({0, at.y});
        rect->anchorMax({1, at.y});
        rect->sizeDelta({0, h});
      } else {
        rect->anchorMin(at);
        rect->anchorMax(at);
        rect->sizeDelta({static_cast<float>(slot->width) * kPixelsPerDp, h});
      }
      // With the pivot equal to the anchor, a view anchored to an edge has its own matching edge
      // there and lies inside the parent.
      rect->pivot(at);
      rect->anchoredPosition({0, 0});
    }
    Set(s.title, slot->mrec ? "Sandbox medium rectangle 300x250" : "Sandbox banner");
    std::string where;
    if (v)
      where = slot->mrec ? std::string(Name(v->Placeholder_BigBanner)) + " / " + v->Bigbanner_subPlaceholder()
                         : std::string(Name(v->Placeholder_Banner)) + " / " + v->banner_subPlaceholder();
    Set(s.detail, slot->network + " - " + where);
    s.button->gameObject().SetActive(true);
  }
  for (std::size_t i = next; i < kStrips; ++i) {
    // A strip used by a fuller layout before must lose its old handle as well as being hidden.
    handles_[i] = 0;
    if (strips[i].button) strips[i].button->gameObject().SetActive(false);
  }
}

}  // namespace pkg
