#pragma once
// The low-memory stop: the package switching its ad, review and most
// analytics work off on a weak device.
//
// It holds when FirebaseManager's EnableQualityAdjuster and
// DisableSDKOnLowMemory are both on and the quality adjuster's CurrentQuality
// is Poor; then it logs "Device Quality Poor : SDK Working Stopped." and the
// caller does nothing else. Armed with no adjuster in the scene it does not
// hold (logged once a run), so a configuration can never make the package
// read an adjuster that is not there.
namespace pkg {

bool LowMemoryStop();
// Whether it would hold, without logging (tests, guards that only ask).
bool LowMemoryStopArmedAndPoor();

}  // namespace pkg
