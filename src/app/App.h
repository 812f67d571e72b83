#pragma once
// The program: options, the save folder, the world, and the front end.
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Runs the game with the given arguments (without the program name); returns
// the exit status: 0 done, 1 the save could not be used, 2 bad arguments.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
