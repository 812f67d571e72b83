/*
 * Guards the fill fraction, the one Image setting with a range.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

void Image::fillAmount(float f) { fillAmount_ = std::isnan(f) ? 0.f : math::Clamp01(f); }

}  // namespace engine
