/*
 * Animates the loading bar: Start launches a routine that reads a saved flag and picks one of two
 * timings, both drawn through Fill.
 */
#include "ui/Splash.h"

#include "engine/prefs/PrefStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace game {

void Splash::Start() { StartRoutine(StartRoutine_()); }

void Splash::Fill(float seconds) {
  if (engine::Image* fill = loadingFill) {
    auto set = [fill](float v) { fill->fillAmount(v); };
    engine::tw::Float(*fill, nullptr, set, 1.f, seconds).From(0.f);
  }
}

engine::Routine Splash::StartRoutine_() {
  if (engine::prefs().GetInt(kFirstTimeOpenKey, 0) == 0) {
    co_await engine::Wait(kFirstWaitSeconds);
    // Saved only after the wait, so leaving the scene earlier makes the next launch count as the
    // first again.
    engine::prefs().SetInt(kFirstTimeOpenKey, 1);
    Fill(kFirstFillSeconds);
    co_return;
  }
  Fill(kFillSeconds);
  co_await engine::Wait(kFillSeconds);
  Fill(kFillSeconds);
}

}  // namespace game
