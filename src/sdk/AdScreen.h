#pragma once
// The sandbox's full screen: what a person sees while a network shows a
// full-screen ad, as the phone would draw the network's own activity over
// the game. At most one ad is up at a time; the package draws it on its top
// canvas (pkg::SandboxAdView) and its close button calls Close().
//
//  kind          close button                    reward
//  interstitial  after adScreen.closeAfter s     -
//  rewarded      from the start; before the      after adScreen.rewardAfter s
//                reward it forfeits it           of watching (rewardDue runs)
//
// While an ad is up the application is paused and has lost focus (game time
// stands still, World::Step); Close() gives it back: paused off, then focus
// on, before the network's closed hook runs. All times are real seconds on
// the sandbox's clock. Main thread only.
#include <functional>
#include <string>

namespace sdk {

class Sandbox;

class AdScreen {
 public:
  enum class Kind { Interstitial, Rewarded };
  struct Ad {
    std::string network;  // "AdMob", "AppLovin MAX"
    std::string format;   // "Interstitial", "Rewarded", "Rewarded interstitial"
    std::string unitId;
    double revenue = 0;  // USD the impression pays
    Kind kind = Kind::Interstitial;
  };
  struct Hooks {
    std::function<void()> rewardDue;                // the person watched it out
    std::function<void(bool rewardEarned)> closed;  // the person closed it
  };

  explicit AdScreen(Sandbox& sandbox) : sandbox_(sandbox) {}

  // Puts an ad on screen; false (nothing changes) while another is up.
  bool Open(Ad ad, Hooks hooks);
  // The person's press on the close button: nothing unless closable().
  void Close();
  // The sandbox's frame step: a rewarded ad's reward falls due.
  void Tick();

  bool showing() const { return showing_; }
  const Ad* current() const { return showing_ ? &ad_ : nullptr; }
  double shownFor() const;     // real seconds the ad has been up
  double secondsLeft() const;  // until the close button (interstitial) or the reward (rewarded)
  bool closable() const;
  bool rewardEarned() const { return showing_ && rewardEarned_; }
  int opened() const { return opened_; }  // ads put on screen this run
  // Whether the ad closed last had been watched out (its reward earned).
  bool lastCloseEarned() const { return lastCloseEarned_; }

 private:
  Sandbox& sandbox_;
  Ad ad_;
  Hooks hooks_;
  bool showing_ = false;
  bool rewardEarned_ = false;
  bool lastCloseEarned_ = false;
  double openedAt_ = 0;
  int opened_ = 0;
};

}  // namespace sdk
