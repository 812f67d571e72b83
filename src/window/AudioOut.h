#pragma once
// The engine's mix, queued to the sound device once a frame.
//
//  1. Opened at the clips' rate (AudioClip::kSampleRate), mono float. No
//     device (no driver, none that opens) means silent play: one line in the
//     log, never a failure.
//  2. Each frame queues as many frames as the frame's real time holds at the
//     rate (the fractions carried over, so 60 frames of 1/60 s queue exactly
//     one second), mixed by Audio::Mix after the world's step.
//  3. The queue is kept short: when more than kMaxQueued seconds wait (a
//     hitch, a stalled device), this frame's samples are dropped rather than
//     let the sound fall behind the picture. kLead seconds of silence go
//     first, so a slow frame does not starve the device.
#include <string>
#include <vector>

namespace engine {
class Audio;
}

namespace window {

class AudioOut {
 public:
  static constexpr double kMaxQueued = 0.15;  // seconds
  static constexpr double kLead = 0.05;       // seconds

  AudioOut() = default;
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;
  ~AudioOut();

  // Opens the default device; returns false (and says why in error()) when
  // none opens.
  bool Open();
  bool open() const { return device_ != 0; }
  const std::string& error() const { return error_; }
  const std::string& driver() const { return driver_; }

  // Frames of one frame's worth of `seconds` at the rate (carrying fractions).
  int FramesFor(double seconds);
  // Mixes `seconds` of the world's sound and queues it.
  void Queue(const engine::Audio& audio, double seconds);
  double queuedSeconds() const;
  long long framesQueued() const { return queued_; }

 private:
  unsigned device_ = 0;
  double carry_ = 0;
  long long queued_ = 0;
  std::vector<float> buffer_;
  std::string error_, driver_;
};

}  // namespace window
