/*
 * Reads a saved number and checks it against the caller's range, so bad stored data is repaired at
 * the point of reading.
 */
#include "core/SavedRange.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"

namespace game {

int SavedInt(std::string_view key, int fallback, int lo, int hi) {
  engine::PrefStore& prefs = engine::prefs();
  const int v = prefs.GetInt(key, fallback);
  if (v >= lo && v <= hi) return v;
  // Without a stored key, v is the caller's own fallback, so it goes back unclamped and unsaved
  // even outside [lo, hi].
  if (!prefs.HasKey(key)) return fallback;
  const int kept = v < lo ? lo : hi;
  prefs.SetInt(key, kept);
  engine::log().Error(
      engine::Str("saved \"", key, "\" held ", v, ", outside ", lo, " to ", hi, "; set to ", kept));
  return kept;
}

float SavedFloat(std::string_view key, float fallback, float lo, float hi) {
  engine::PrefStore& prefs = engine::prefs();
  const float v = prefs.GetFloat(key, fallback);
  if (v >= lo && v <= hi) return v;  // NaN fails both
  if (!prefs.HasKey(key)) return fallback;
  // Infinity takes the fallback here, not the bound it lies beyond.
  const float kept = !std::isfinite(v) ? fallback : v < lo ? lo : hi;
  prefs.SetFloat(key, kept);
  engine::log().Error(
      engine::Str("saved \"", key, "\" held ", v, ", outside ", lo, " to ", hi, "; set to ", kept));
  return kept;
}

}  // namespace game
