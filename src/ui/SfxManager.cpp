#include "ui/SfxManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/SavedRange.h"
#include "core/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Slider.h"

namespace game {

namespace {

constexpr std::string_view kMusicVolumeKey = "musicVolume";
constexpr std::string_view kSoundVolumeKey = "soundVolume";
constexpr float kDefaultMusicVolume = 0.4f;
constexpr float kDefaultSoundVolume = 1.f;
constexpr float kAmbienceLift = 0.2f;  // the ambience plays this much louder than the radio

}  // namespace

SfxManager::SfxManager() { InstallSlot(instance, this); }

SfxManager::~SfxManager() { ClearSlot(instance, this); }

void SfxManager::Start() {
  const float music = SavedFloat(kMusicVolumeKey, kDefaultMusicVolume, 0.f, 1.f);
  const float sound = SavedFloat(kSoundVolumeKey, kDefaultSoundVolume, 0.f, 1.f);
  if (GymMusicSource) GymMusicSource->volume(music);
  // No silent rule here: a radio saved at 0 leaves the ambience at 0.2 after a restart.
  if (AmbienceSource) AmbienceSource->volume(music + kAmbienceLift);
  if (audioSource) audioSource->volume(sound);
  // Only the display: a notifying write would run the slider's binding, which
  // would store the value again and apply the silent rule the start leaves out.
  if (MusicSlider) MusicSlider->SetValueWithoutNotify(music);
  if (SoundSlider) SoundSlider->SetValueWithoutNotify(sound);
}

void SfxManager::SetMusicVolume(float v) {
  engine::prefs().SetFloat(kMusicVolumeKey, v);
  if (GymMusicSource) GymMusicSource->volume(v);
  if (AmbienceSource) AmbienceSource->volume(v == 0.f ? 0.f : v + kAmbienceLift);
}

void SfxManager::SetSoundVolume(float v) {
  engine::prefs().SetFloat(kSoundVolumeKey, v);
  if (audioSource) audioSource->volume(v);
}

void SfxManager::Play(const Clip& clip) {
  if (audioSource && clip) audioSource->PlayOneShot(clip);
}

namespace {

using engine::Note;
using engine::Wave;
namespace Synth = engine::Synth;

constexpr float kRate = static_cast<float>(engine::AudioClip::kSampleRate);

// A mono buffer that clips are layered into before it becomes a clip.
class Mix {
 public:
  explicit Mix(float seconds) : samples_(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.f) {}

  // Adds `clip` from `atSeconds` on, scaled by gain; what runs past the end is cut.
  Mix& Add(const engine::AudioClipPtr& clip, float atSeconds, float gain = 1.f) {
    const auto start = static_cast<std::size_t>(std::lround(atSeconds * kRate));
    const std::vector<float>& in = clip->samples();
    for (std::size_t i = 0; i < in.size() && start + i < samples_.size(); ++i)
      samples_[start + i] += in[i] * gain;
    return *this;
  }

  // A one-pole low-pass at `hz`, for the soft noise beds.
  Mix& LowPass(float hz) {
    const float k = 1.f - std::exp(-2.f * 3.14159265f * hz / kRate);
    float y = 0;
    for (float& s : samples_) s = y += k * (s - y);
    return *this;
  }

  // Scales the buffer so its loudest sample reaches `peak`.
  Mix& Normalize(float peak) {
    float max = 0;
    for (float s : samples_) max = std::max(max, std::abs(s));
    if (max > 0)
      for (float& s : samples_) s *= peak / max;
    return *this;
  }

  std::vector<float> Take() { return std::move(samples_); }

 private:
  std::vector<float> samples_;
};

// Equal-tempered pitches, in Hz.
constexpr float C3 = 130.81f, D3 = 146.83f, E3 = 164.81f, F3 = 174.61f, G3 = 196.00f, A3 = 220.00f;
constexpr float B3 = 246.94f, C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, F4 = 349.23f, G4 = 392.00f;
constexpr float A4 = 440.00f, B4 = 493.88f, C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, G5 = 783.99f;
constexpr float A5 = 880.00f, B5 = 987.77f, C6 = 1046.50f, E6 = 1318.51f, G6 = 1567.98f, B6 = 1975.53f;
constexpr float R = 0.f;  // rest

// A tone that rings out: a short attack and a release over most of its length.
engine::AudioClipPtr Bell(const std::string& name, float hz, float seconds, float gain) {
  return Synth::Tone(name, hz, seconds, Wave::Sine, gain, 0.003f, seconds * 0.9f);
}

// A clip of `seconds` whose layers `compose` puts into a Mix the first time
// its samples are needed (the clip knows its length before that).
engine::AudioClipPtr Composed(std::string name, float seconds, std::function<void(Mix&)> compose) {
  const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
  return std::make_shared<const engine::AudioClip>(std::move(name), frames,
                                                   [seconds, compose = std::move(compose)] {
                                                     Mix m(seconds);
                                                     compose(m);
                                                     return m.Take();
                                                   });
}

engine::AudioClipPtr CashChime() {
  // Two bright bell notes a fifth apart, each with a faint octave above.
  return Composed("cardSuccess", 0.45f, [](Mix& m) {
    m.Add(Bell("cardSuccess.1", E6, 0.2f, 0.5f), 0.f)
        .Add(Bell("cardSuccess.1h", 2 * E6, 0.12f, 0.15f), 0.f)
        .Add(Bell("cardSuccess.2", B6, 0.33f, 0.5f), 0.11f)
        .Add(Bell("cardSuccess.2h", 2 * B6, 0.2f, 0.12f), 0.11f)
        .Normalize(0.6f);
  });
}

engine::AudioClipPtr CheckoutJingle() {
  // A quick major arpeggio over a held root.
  return Composed("checkout", 0.75f, [](Mix& m) {
    m.Add(Synth::Melody("checkout.lead", {{C5, 0.09f}, {E5, 0.09f}, {G5, 0.09f}, {C6, 0.45f}}, Wave::Triangle,
                        0.5f),
          0.f)
        .Add(Synth::Tone("checkout.bass", C4, 0.72f, Wave::Sine, 0.3f, 0.01f, 0.4f), 0.f)
        .Normalize(0.6f);
  });
}

engine::AudioClipPtr TypingClicks() {
  // Five short filtered-noise ticks at an uneven typing rhythm.
  return Composed("typing", 0.4f, [](Mix& m) {
    const float at[] = {0.f, 0.09f, 0.15f, 0.27f, 0.34f};
    const float gain[] = {0.6f, 0.45f, 0.55f, 0.5f, 0.4f};
    for (int i = 0; i < 5; ++i)
      m.Add(Synth::Tone("typing." + std::to_string(i), 9000.f, 0.014f, Wave::Noise, gain[i], 0.001f, 0.01f),
            at[i]);
    m.LowPass(3500.f).Normalize(0.5f);
  });
}

engine::AudioClipPtr ErrorBuzz() {
  // Two low square pulses with a rough undertone.
  return Composed("error", 0.42f, [](Mix& m) {
    m.Add(Synth::Tone("error.1", 110.f, 0.15f, Wave::Square, 0.4f, 0.005f, 0.03f), 0.f)
        .Add(Synth::Tone("error.2", 110.f, 0.2f, Wave::Square, 0.4f, 0.005f, 0.06f), 0.21f)
        .Add(Synth::Tone("error.u", 55.f, 0.41f, Wave::Saw, 0.2f, 0.005f, 0.06f), 0.f)
        .LowPass(1800.f)
        .Normalize(0.55f);
  });
}

engine::AudioClipPtr LevelUp() {
  return Composed("levelUp", 0.8f, [](Mix& m) {
    m.Add(Synth::Melody("levelUp.lead", {{C5, 0.08f}, {E5, 0.08f}, {G5, 0.08f}, {C6, 0.08f}, {E6, 0.45f}},
                        Wave::Square, 0.35f),
          0.f)
        .Add(Bell("levelUp.sparkle", G6, 0.4f, 0.2f), 0.32f)
        .LowPass(5000.f)
        .Normalize(0.6f);
  });
}

engine::AudioClipPtr PointsBlip() {
  return Composed("points", 0.14f, [](Mix& m) {
    m.Add(Synth::Melody("points.blip", {{B5, 0.05f}, {E6, 0.09f}}, Wave::Sine, 0.4f), 0.f).Normalize(0.35f);
  });
}

// The radio: three short loops. Each note of a Melody fades in and out, so
// the loops wrap without a click.
engine::AudioClipPtr UpbeatSong() {
  // A bouncy square-wave tune over a walking bass, 120 beats a minute.
  constexpr float e = 0.25f;  // an eighth note, seconds
  return Composed("song.upbeat", 32 * e, [](Mix& m) {
    const std::vector<Note> lead = {{C5, e}, {E5, e}, {G5, e}, {E5, e}, {A5, e},    {G5, e}, {E5, 2 * e},
                                    {D5, e}, {F4, e}, {A4, e}, {D5, e}, {C5, e},    {B4, e}, {C5, 2 * e},
                                    {E5, e}, {G5, e}, {C6, e}, {G5, e}, {A5, e},    {G5, e}, {E5, 2 * e},
                                    {D5, e}, {E5, e}, {D5, e}, {B4, e}, {C5, 4 * e}};
    const std::vector<Note> bass = {{C3, 2 * e}, {E3, 2 * e}, {G3, 2 * e}, {E3, 2 * e}, {D3, 2 * e},
                                    {F3, 2 * e}, {A3, 2 * e}, {G3, 2 * e}, {C3, 2 * e}, {E3, 2 * e},
                                    {G3, 2 * e}, {E3, 2 * e}, {G3, 2 * e}, {B3, 2 * e}, {C3, 4 * e}};
    m.Add(Synth::Melody("song.upbeat.lead", lead, Wave::Square, 0.22f), 0.f)
        .Add(Synth::Melody("song.upbeat.bass", bass, Wave::Triangle, 0.4f), 0.f)
        .LowPass(4000.f)
        .Normalize(0.5f);
  });
}

engine::AudioClipPtr MellowSong() {
  // A slow sine melody over soft sustained roots, 70 beats a minute.
  constexpr float q = 60.f / 70.f;  // a quarter note, seconds
  return Composed("song.mellow", 16 * q, [](Mix& m) {
    const std::vector<Note> lead = {{E4, q}, {G4, q}, {A4, 2 * q}, {G4, q}, {E4, q},    {D4, 2 * q},
                                    {C4, q}, {D4, q}, {E4, q},     {G4, q}, {E4, 4 * q}};
    const std::vector<Note> pad = {{A3, 4 * q}, {G3, 4 * q}, {C4, 4 * q}, {E3, 4 * q}};
    m.Add(Synth::Melody("song.mellow.lead", lead, Wave::Sine, 0.4f), 0.f)
        .Add(Synth::Melody("song.mellow.pad", pad, Wave::Sine, 0.25f), 0.f)
        .Add(Synth::Melody("song.mellow.fifth", {{E4, 4 * q}, {D4, 4 * q}, {G4, 4 * q}, {B3, 4 * q}},
                           Wave::Sine, 0.12f),
             0.f)
        .Normalize(0.45f);
  });
}

engine::AudioClipPtr ShuffleSong() {
  // A swung saw riff with a noise hi-hat on the off-beats, 100 beats a minute.
  constexpr float beat = 0.6f;
  return Composed("song.shuffle", 8 * beat, [](Mix& m) {
    const float longer = beat * 2 / 3, shorter = beat / 3;  // the swing
    std::vector<Note> riff;
    const float roots[] = {A3, A3, D4, A3, E4, D4, A3, E4};
    for (float root : roots) {
      riff.push_back({root, longer});
      riff.push_back({root * 1.5f, shorter});
    }
    const std::vector<Note> top = {{R, 2 * beat}, {E5, beat},     {G5, beat / 2}, {A5, beat / 2}, {R, beat},
                                   {D5, beat},    {C5, beat / 2}, {B4, beat / 2}, {A4, beat}};
    m.Add(Synth::Melody("song.shuffle.riff", riff, Wave::Saw, 0.25f), 0.f)
        .Add(Synth::Melody("song.shuffle.top", top, Wave::Triangle, 0.3f), 0.f);
    for (int i = 0; i < 8; ++i)
      m.Add(
          Synth::Tone("song.shuffle.hat." + std::to_string(i), 0.f, 0.04f, Wave::Noise, 0.12f, 0.001f, 0.03f),
          static_cast<float>(i) * beat + longer);
    m.LowPass(3000.f).Normalize(0.5f);
  });
}

engine::AudioClipPtr AmbienceBed() {
  // Soft low noise with a slow hum; no fades, so it loops without a dip.
  return Composed("ambience", 6.f, [](Mix& m) {
    m.Add(Synth::Tone("ambience.noise", 0.f, 6.f, Wave::Noise, 1.f, 0.f, 0.f), 0.f)
        .Add(Synth::Tone("ambience.hum", 60.f, 6.f, Wave::Sine, 0.05f, 0.f, 0.f), 0.f)
        .LowPass(400.f)
        .Normalize(0.12f);
  });
}

SoundBank BuildBank() {
  SoundBank b;
  b.cardSuccess = CashChime();
  b.checkout = CheckoutJingle();
  b.cashTap = Synth::Tone("cashTap", 2200.f, 0.035f, Wave::Triangle, 0.4f, 0.001f, 0.025f);
  b.typing = TypingClicks();
  b.error = ErrorBuzz();
  b.placeItem = Synth::Tone("placeItem", 150.f, 0.09f, Wave::Sine, 0.6f, 0.002f, 0.07f);
  b.scanItem = Synth::Tone("scanItem", 1850.f, 0.11f, Wave::Square, 0.25f, 0.003f, 0.02f);
  b.points = PointsBlip();
  b.levelUp = LevelUp();
  b.buttonTap = Synth::Tone("buttonTap", 1200.f, 0.04f, Wave::Sine, 0.4f, 0.001f, 0.03f);
  b.ambience = AmbienceBed();
  b.songs = {UpbeatSong(), MellowSong(), ShuffleSong()};
  return b;
}

}  // namespace

const SoundBank& SoundBank::Get() {
  static const SoundBank bank = BuildBank();
  return bank;
}

}  // namespace game
