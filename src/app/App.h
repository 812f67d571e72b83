#pragma once
// The program: options, the save folder and the front end (headless until
// the desktop window exists).
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Runs the game with the given arguments (without the program name); returns
// the exit status: 0 done, 1 the save could not be used or a day could not
// be played, 2 bad arguments.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
