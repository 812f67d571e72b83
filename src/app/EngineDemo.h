#pragma once
// A small headless demo of the engine: walkers find their way around a few
// boxes on a navigation mesh, on timed routines, with a saved arrival count.
// It stands in for the game until the gameplay scene's runner exists.
#include <iosfwd>

namespace app {

// Registers the "EngineDemo" scene with the current world's scene manager.
void RegisterEngineDemo();
// Plays `days` demo days (20 game seconds each) and prints one line per day.
void RunEngineDemo(int days, std::ostream& out);

}  // namespace app
