#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, the yard drawn
// from the render list, the HUD from the UI draw list, SDL's events into the
// pointer router, the keys and the application's events, the engine's mix to
// the sound device.
//
// A frame, in this order (the phases the debug overlay and the benchmark time):
//  1. events: pointers to the router (each mouse button and finger its own
//     pointer), keys by the key table, typing to the focused field, the
//     right button's mouse look, focus, minimise and close
//  2. step: the world advances by the frame's real time (at most 0.1 s), or
//     by the fixed step when frames are counted (--frames), so a screenshot is
//     the same on every run; then its mix is queued to the sound device
//  3. render list, then UI list (and the particles advance by game time)
//  4. 3D draw, UI draw, the overlay
//  5. the screenshot and the UI dump on the last frame, then the swap; the
//     frame rate setting caps the loop (no cap while counting frames)
// The run ends when the game quits (the menu's Exit), the window is closed,
// the counted frames are done, or a write of the save fails (seen the frame
// after the flush that made it); the save is then closed.
#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/Windowed.h"

namespace engine {
class World;
}

namespace window {

// Milliseconds of each phase of a frame.
struct FrameTimes {
  double events = 0, step = 0, renderList = 0, uiList = 0, draw3d = 0, drawUi = 0, swap = 0, total = 0;
};

class Session {
 public:
  // Opens the window and the game; null when it cannot (why is in *whyNot,
  // and *status says whether the window was missing (kNoWindow) or the game
  // failed (1)).
  static std::unique_ptr<Session> Open(const app::WindowRun& run, std::ostream& err, std::string* whyNot,
                                       int* status);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One frame; false once the run is over.
  bool Frame();
  // A frame that only clears and swaps: the benchmark's baseline.
  void EmptyFrame();
  // Closes the game; the exit status (0, or 1 when the save could not be written).
  int Close(std::ostream& err);

  engine::World& world();
  const FrameTimes& times() const { return times_; }
  long long frame() const;
  // glFinish after each phase, so each phase's time is its own (benchmarks).
  void finishPhases(bool on) { finishPhases_ = on; }
  // The next frame drawn is also written to `png` (before its swap), and the
  // widgets drawn to `json` when given: pictures of moments the run's own
  // --screenshot (its last frame) cannot show. An unwritable file is skipped.
  void ShotNextFrame(std::string png, std::string json = "");

 private:
  struct Impl;
  explicit Session(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  FrameTimes times_;
  bool finishPhases_ = false;
};

// The program's window front end (installed by main): returns an exit
// status, or app::kNoWindow when no window could be opened.
int Run(const app::WindowRun& run, std::ostream& out, std::ostream& err);

}  // namespace window
