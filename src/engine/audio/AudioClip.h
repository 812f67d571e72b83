#pragma once
// Sound clips, synthesised in code (the game ships no sound files).
//
// A clip is immutable and shared: sources and voices hold it by
// shared_ptr<const AudioClip>, so it lives as long as anything plays it.
// Samples are mono floats in [-1, 1] at sampleRate frames per second.
// Synthesis is deterministic: noise comes from a generator seeded from the
// clip's name, never from the world's random source, so a clip is the same
// on every run and making one does not disturb the game's random draws.
//
// Synthesis is also deferred: a clip made from a recipe knows its length at
// once and makes its samples the first time something reads them (the mixer
// of a window playing it, a test looking at them), once, safely from any
// thread. Playing, timing and logging a clip read only its length, so a
// headless run synthesises nothing.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kSampleRate = 22050;  // frames per second of synthesised clips

  using Recipe = std::function<std::vector<float>()>;

  AudioClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate);
  // A clip of `frames` frames whose samples `recipe` makes on first use; what
  // it returns is cut or padded with silence to `frames`.
  AudioClip(std::string name, std::size_t frames, Recipe recipe, int sampleRate = kSampleRate);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const;
  std::size_t frames() const { return frames_; }
  double length() const { return static_cast<double>(frames_) / sampleRate_; }  // seconds
  // The samples exist (made at construction, or read once since).
  bool synthesised() const { return made_.load(std::memory_order_acquire); }

 private:
  std::string name_;
  std::size_t frames_;
  int sampleRate_;
  mutable Recipe recipe_;  // dropped once used
  mutable std::vector<float> samples_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> made_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Note {
  float hz;       // pitch; 0 or less is a rest
  float seconds;  // duration
};

namespace Synth {

// A tone of `seconds` (rounded to whole frames; NaN or negative gives an
// empty clip) at `hz`, scaled by gain (clamped to [0, 1]), faded in over
// `attack` and out over `release` seconds (both shortened in proportion when
// together longer than the tone). hz at or below 0 is silence, except for
// Noise, where hz is how often the noise takes a new value (0 or at least the
// sample rate: every frame).
AudioClipPtr Tone(std::string name, float hz, float seconds, Wave wave = Wave::Sine, float gain = 0.5f,
                  float attack = 0.005f, float release = 0.02f);

// Notes played one after another, each with a short fade in and out so that
// they do not click. The clip lasts the sum of the notes' durations.
AudioClipPtr Melody(std::string name, const std::vector<Note>& notes, Wave wave = Wave::Sine,
                    float gain = 0.5f);

}  // namespace Synth
}  // namespace engine
