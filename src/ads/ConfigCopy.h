#pragma once
// Copying the package's settings out of the placeholder configuration's
// Configs entry (and two members of other entries), row by row in a fixed
// order: the local order when the facade starts, the remote order after
// remote configuration (which also keeps the screen awake when
// "ScreenNeverSleep" is on).
//
// A row whose target component does not exist (yet) is skipped and the copy
// goes on: a settings copy never stops half way.
#include <string_view>
#include <vector>

#include "ads/PlaceholderConfig.h"

namespace pkg {

enum class CopyOrder { Local, Remote };

void CopyConfigs(const Root& root, CopyOrder order);
// The configuration members the rows read, in copy order (for tests and the
// documentation; "OpenAds.PreLoadOpenAd" and the like name other entries).
std::vector<std::string_view> CopyKeys(CopyOrder order);

}  // namespace pkg
