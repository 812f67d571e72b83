#pragma once
// The application's own facts and requests: version, product name, frame
// rate, quitting, focus and pause, and opening web links.
//
// Contract:
//  1. SetFocus and SetPaused raise their event only when the state changes;
//     the listeners see the new state. A run starts focused and not paused.
//     While paused, game time stands still (World::Step); real time goes on.
//  2. Quit() only records the request; the front end ends the run at the end
//     of the frame in which it sees quitRequested().
//  3. OpenURL accepts only http and https links (scheme in any case, "://"
//     and at least one character after it) of at most kMaxLinkLength bytes,
//     with no control character (bytes below 0x20 and 0x7f) and not starting
//     with '-'. A refused link logs one error line and is not recorded. An
//     accepted link is recorded in openedLinks(); with the desktop opener on,
//     it is also handed to the opener program ("xdg-open") as its single
//     argument, started with posix_spawnp and an argument vector (never
//     through a shell), with no input and none of the game's open files, and
//     never waited for. Finished openers are reaped
//     without blocking on later calls and when the application goes away.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Event.h"

namespace engine {

class Application {
 public:
  static constexpr std::size_t kMaxLinkLength = 2048;  // bytes

  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The build's version text (JY_VERSION) unless set.
  const std::string& version() const { return version_; }
  void version(std::string v) { version_ = std::move(v); }
  const std::string& productName() const { return productName_; }
  void productName(std::string n) { productName_ = std::move(n); }
  // Frames per second the front end aims for; -1 (or any value <= 0) is
  // unlimited and reads as -1.
  int targetFrameRate() const { return targetFrameRate_; }
  void targetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : -1; }

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  bool focused() const { return focused_; }
  bool paused() const { return paused_; }
  void SetFocus(bool focused);
  void SetPaused(bool paused);
  Event<bool> onFocusChanged;  // argument: focused now
  Event<bool> onPause;         // argument: paused now

  // Returns whether the link was accepted (see contract 3). A failure to
  // start the opener is logged; the link stays accepted and recorded.
  bool OpenURL(std::string_view link);
  const std::vector<std::string>& openedLinks() const { return openedLinks_; }
  void ClearOpenedLinks() { openedLinks_.clear(); }
  bool useDesktopOpener() const { return useDesktopOpener_; }
  void useDesktopOpener(bool on) { useDesktopOpener_ = on; }
  // The program started for accepted links, looked up in PATH unless it
  // holds a '/'. A desktop runs xdg-open; tests point it at a recorder.
  const std::string& opener() const { return opener_; }
  void opener(std::string program) { opener_ = std::move(program); }

 private:
  void StartOpener(const std::string& link);
  void ReapOpeners();

  std::string version_;
  std::string productName_ = "Junkyard";
  int targetFrameRate_ = -1;
  bool quitRequested_ = false;
  bool focused_ = true;
  bool paused_ = false;
  bool useDesktopOpener_ = false;
  std::string opener_ = "xdg-open";
  std::vector<std::string> openedLinks_;
  std::vector<pid_t> openers_;  // started, not yet reaped
};

}  // namespace engine
