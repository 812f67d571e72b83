/*
 * Keeps its object alive across scene loads, then makes two static platform calls in order, create
 * before start.
 */
#include "ads/PreemptANRs.h"

#include "sdk/Device.h"
#include "sdk/Sandbox.h"

namespace pkg {

void PreemptANRs::Start() {
  engine::scenes().DontDestroyOnLoad(gameObject());
  sdk::PlatformClasses& classes = sdk::Sandbox::Get().platformClasses();
  classes.CallStatic("ANRSupervisor", "create");
  classes.CallStatic("ANRSupervisor", "start");
}

}  // namespace pkg
