// The program with its desktop window (built where SDL2 and the rest are;
// src/app/main.cpp is the program without one).
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Windowed.h"
#include "window/Window.h"

int main(int argc, char** argv) {
  app::InstallWindow(&window::Run);
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::RunApp(args, std::cout, std::cerr);
}
