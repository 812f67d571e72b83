#pragma once
// The desktop's debug overlay (Dear ImGui), toggled with F1: the frame's
// phase times, the time scale, the camera shown, what the scripted player is
// doing, the device the package sees with the quality in force, and the
// local notifications the game has scheduled. While it is open and ImGui wants the mouse or the keyboard,
// those events go to it instead of the game.
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace window {

struct OverlayFacts {
  double step = 0, renderList = 0, uiList = 0, draw3d = 0, drawUi = 0, swap = 0, frame = 0;  // ms, smoothed
  float timeScale = 1;
  double fps = 0;
  std::string camera, scene, botTask;
  bool bot = false;
  std::size_t instances = 0, widgets = 0, puffs = 0;
  int drawCalls = 0;
  bool shadows = false;
  double audioQueued = 0;                  // seconds
  std::string device;                      // the device facts and the quality in force, one line each
  std::vector<std::string> notifications;  // one line each, with its next firing
};

class DebugOverlay {
 public:
  DebugOverlay() = default;
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;
  ~DebugOverlay();

  bool Init(SDL_Window* window, void* glContext);
  bool shown() const { return shown_; }
  void Toggle() { shown_ = !shown_; }
  // Returns true when the overlay takes the event.
  bool Process(const SDL_Event& e);
  void Draw(const OverlayFacts& facts);

 private:
  bool ready_ = false;
  bool shown_ = false;
};

}  // namespace window
