/*
 * Builds clips from ready samples or from a recipe that runs on the first read. Tone and Melody
 * work out the frame count at once and pack their arguments into a recipe; when samples() first
 * runs it, Render writes each tone with its fades into a silent buffer. Noise draws from a
 * generator seeded by the clip's name, so the result depends on the arguments alone.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

namespace {
// NaN needs its own test because std::clamp would let it through, and one NaN sample would spoil
// the mix it is added to.
void Sanitise(std::vector<float>& samples) {
  for (float& s : samples) s = std::isnan(s) ? 0.f : std::clamp(s, -1.f, 1.f);
}
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      frames_(samples.size()),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      samples_(std::move(samples)) {
  Sanitise(samples_);
  // Uses up the flag, so samples() goes straight to its return and never touches the data given
  // here.
  std::call_once(once_, [] {});
  made_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, std::size_t frames, Recipe recipe, int sampleRate)
    : name_(std::move(name)),
      frames_(frames),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      recipe_(std::move(recipe)) {}

// Threads that arrive while the recipe runs wait in call_once, then all read the finished vector.
// If the recipe throws, the flag stays unset and the next call tries again.
const std::vector<float>& AudioClip::samples() const {
  std::call_once(once_, [this] {
    if (recipe_) samples_ = recipe_();
    // Frees what the recipe captured, such as a melody's copy of its notes.
    recipe_ = nullptr;
    samples_.resize(frames_, 0.f);
    Sanitise(samples_);
    made_.store(true, std::memory_order_release);
  });
  return samples_;
}

namespace {

// splitmix64, seeded from the clip's name (FNV-1a).
class NoiseSource {
 public:
  explicit NoiseSource(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    state_ = h;
  }
  float Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly; scaling by 2 / 2^53 gives [0, 2), and subtracting 1
    // centres the value on zero.
    return static_cast<float>(static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0);
  }

 private:
  std::uint64_t state_;
};

// Rounds to the nearest frame, so 0.5 s is 11025 frames. NaN and negative durations give 0.
std::size_t Frames(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<std::size_t>(std::llround(seconds * AudioClip::kSampleRate));
}

float Clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// Writes `count` frames of one tone into out[start...].
void Render(std::vector<float>& out, std::size_t start, std::size_t count, float hz, Wave wave, float gain,
            float attack, float release, NoiseSource& noise) {
  if (count == 0) return;
  const double rate = AudioClip::kSampleRate;
  const bool silent = wave != Wave::Noise && !(hz > 0);
  if (silent || gain <= 0) return;
  double fadeIn = std::max(0.0, std::isnan(attack) ? 0.0 : static_cast<double>(attack)) * rate;
  double fadeOut = std::max(0.0, std::isnan(release) ? 0.0 : static_cast<double>(release)) * rate;
  // Shrinks both fades by one factor so they meet inside the tone. A tone of 221 frames with fades
  // of about 110 and 441 frames gets k of about 0.4, leaving about 44 and 177.
  if (fadeIn + fadeOut > static_cast<double>(count)) {
    const double k = static_cast<double>(count) / (fadeIn + fadeOut);
    fadeIn *= k;
    fadeOut *= k;
  }
  // Noise holds each value for rate / hz frames (every frame for white noise).
  const double holdRate = (hz > 0 && hz < rate) ? hz / rate : 1.0;
  long long lastHold = -1;
  float held = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Computed from the frame index rather than summed step by step, so rounding errors do not
    // build up over a long tone.
    const double phase = std::fmod(static_cast<double>(hz) * static_cast<double>(i) / rate, 1.0);
    double v = 0;
    switch (wave) {
      case Wave::Sine:
        v = std::sin(2.0 * std::numbers::pi * phase);
        break;
      case Wave::Square:
        v = phase < 0.5 ? 1.0 : -1.0;
        break;
      case Wave::Triangle:
        // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, and back down.
        v = 1.0 - 4.0 * std::abs(phase - 0.5);
        break;
      case Wave::Saw:
        v = 2.0 * phase - 1.0;
        break;
      case Wave::Noise: {
        // At 2205 Hz holdRate is 0.1, so a new value is drawn about every ten frames. lastHold
        // starts at -1, which makes frame 0 draw one.
        const auto hold = static_cast<long long>(std::floor(static_cast<double>(i) * holdRate));
        if (hold != lastHold) {
          held = noise.Next();
          lastHold = hold;
        }
        v = held;
        break;
      }
    }
    double env = 1;
    if (fadeIn > 0) env = std::min(env, static_cast<double>(i) / fadeIn);
    // Counts down to 0 on the last frame, as the fade-in starts from 0 on the first, so a faded
    // tone begins and ends at silence.
    if (fadeOut > 0) env = std::min(env, static_cast<double>(count - 1 - i) / fadeOut);
    out[start + i] = static_cast<float>(v * env * gain);
  }
}

}  // namespace

namespace Synth {

AudioClipPtr Tone(std::string name, float hz, float seconds, Wave wave, float gain, float attack,
                  float release) {
  const std::size_t frames = Frames(seconds);
  // Captures copies because the recipe runs after this call has returned; the name is copied here
  // before it is moved into the clip below.
  auto recipe = [name, frames, hz, wave, gain, attack, release] {
    std::vector<float> samples(frames, 0.f);
    NoiseSource noise(name);
    Render(samples, 0, samples.size(), hz, wave, Clamp01(gain), attack, release, noise);
    return samples;
  };
  return std::make_shared<const AudioClip>(std::move(name), frames, std::move(recipe));
}

AudioClipPtr Melody(std::string name, const std::vector<Note>& notes, Wave wave, float gain) {
  // Note boundaries are rounded from the running total, so the clip lasts the
  // sum of the durations to within one frame however many notes there are.
  double total = 0;
  for (const Note& n : notes)
    if (n.seconds > 0) total += n.seconds;
  const std::size_t frames = Frames(total);
  auto recipe = [name, frames, notes, wave, gain] {
    std::vector<float> samples(frames, 0.f);
    // One generator serves the whole melody, so successive noise notes continue the sequence
    // instead of repeating it.
    NoiseSource noise(name);
    double at = 0;
    for (const Note& n : notes) {
      if (!(n.seconds > 0)) continue;
      const std::size_t begin = Frames(at);
      at += n.seconds;
      // Each note begins on the frame where the previous one ended. Four notes of 0.0625 s
      // (1378.125 frames) end at 1378, 2756, 4134 and 5513, without gaps or overlaps.
      const std::size_t end = std::min(Frames(at), samples.size());
      if (end > begin) Render(samples, begin, end - begin, n.hz, wave, Clamp01(gain), 0.01f, 0.03f, noise);
    }
    return samples;
  };
  return std::make_shared<const AudioClip>(std::move(name), frames, std::move(recipe));
}

}  // namespace Synth
}  // namespace engine
