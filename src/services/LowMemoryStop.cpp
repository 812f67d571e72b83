/*
 * Decides whether callers should skip their work on a weak device: the two switches are tested
 * first, then the adjuster's level, with the logging entry point built on the silent one.
 */
#include "services/LowMemoryStop.h"

#include "ads/Vantorix.h"
#include "services/FirebaseManager.h"
#include "services/QualityAdjuster.h"

namespace pkg {

namespace {

bool Armed() {
  const FirebaseManager* fm = FirebaseManager::IfExists();
  return fm && fm->EnableQualityAdjuster && fm->DisableSDKOnLowMemory;
}

}  // namespace

bool LowMemoryStopArmedAndPoor() {
  if (!Armed()) return false;
  const QualityAdjuster* adjuster = QualityAdjuster::Instance();
  return adjuster && adjuster->CurrentQuality == QualityAdjuster::DeviceQualityLevel::Poor;
}

bool LowMemoryStop() {
  if (!Armed()) return false;
  if (!QualityAdjuster::Instance()) {
    FirebaseManager& fm = FirebaseManager::Instance();
    // The flag is kept on the manager, so callers can ask repeatedly without repeating this
    // message.
    if (!fm.lowMemoryStopMissingLogged) {
      fm.lowMemoryStopMissingLogged = true;
      Vantorix::Log(
          "The low-memory stop is configured but no quality adjuster is in the scene: it is not in force.");
    }
    return false;
  }
  if (!LowMemoryStopArmedAndPoor()) return false;
  Vantorix::Log(Vantorix::kLowMemoryStop);
  return true;
}

}  // namespace pkg
