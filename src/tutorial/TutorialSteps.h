#pragma once
// The tutorial's step tables, one per variant. Row i is what the Continue
// that finds step == i performs: its actions in order. A step number past
// the end of a table has no row.
//   store variant (isTurtorial_1 true)   rows 0-25; the hooks of the other
//                                        components are written for its step
//                                        numbers
//   gym variant (isTurtorial_1 false)    rows 0-18; no camera guidance, no
//                                        banner restarts, no +100 rewards
#include <functional>
#include <vector>

namespace game {

class TutorialManager;

using TutorialAction = std::function<void(TutorialManager&)>;
using TutorialRow = std::vector<TutorialAction>;

const std::vector<TutorialRow>& StoreTutorialSteps();
const std::vector<TutorialRow>& GymTutorialSteps();

}  // namespace game
