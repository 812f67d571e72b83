#pragma once
// Small pieces the hand tools, the tool belt and the tablet share. Every
// reference they take is optional: a missing object or widget is skipped.
#include <string_view>

#include "core/Show.h"
#include "engine/object/World.h"
#include "tutorial/TutorialSteps.h"

namespace game {
class TutorialManager;
}  // namespace game

namespace game::tools {

// Marks the hands as holding a tool (or free again) for the look ray's rules.
void Holding(bool on);

// The tutorial manager while the tutorial runs and stands at `step`, else
// null: the tools complete the steps that ask for them.
TutorialManager* TutorialAt(TutorialStep step);

// Disables and at once re-enables the collider on the tool's own object: its
// contacts end now (with their exits), and the pieces still overlapping
// report entry again at the next physics step.
void RestartTrigger(engine::Component& tool);

// Writes prefix followed by the number as one information line, formatted on
// the stack: the tools log every frame they work, and must not allocate.
void LogInfo(std::string_view prefix, float value);
void LogInfo(std::string_view prefix, int value);

}  // namespace game::tools
