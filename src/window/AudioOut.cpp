/*
 * Pushes mixed sound into SDL's own queue instead of serving a callback. Open comes first; without
 * a device, Queue still advances the fraction carry but mixes nothing. One buffer holds the
 * opening silence and then each frame's mix.
 */
#include "window/AudioOut.h"

#include <SDL.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

namespace window {

AudioOut::~AudioOut() {
  if (device_) SDL_CloseAudioDevice(device_);
}

bool AudioOut::Open() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = engine::AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec got{};
  // Allowing no changes makes SDL convert to the requested format, so the rest relies on want.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!device_) {
    error_ = SDL_GetError();
    return false;
  }
  if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
  buffer_.assign(static_cast<std::size_t>(kLead * want.freq), 0.f);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

int AudioOut::FramesFor(double seconds) {
  // With 0.6 carried and 735.5 new frames, 736 are returned and 0.1 is kept.
  const double exact = seconds * engine::AudioClip::kSampleRate + carry_;
  const double whole = std::floor(exact);
  carry_ = exact - whole;
  return static_cast<int>(whole);
}

double AudioOut::queuedSeconds() const {
  if (!device_) return 0;
  return static_cast<double>(SDL_GetQueuedAudioSize(device_)) / sizeof(float) /
         engine::AudioClip::kSampleRate;
}

void AudioOut::Queue(const engine::Audio& audio, double seconds) {
  const int frames = FramesFor(seconds);
  if (!device_ || frames <= 0) return;
  // FramesFor has already consumed this time, so dropped frames are not made up later.
  if (queuedSeconds() > kMaxQueued) return;
  buffer_.resize(static_cast<std::size_t>(frames));
  audio.Mix(buffer_.data(), frames, engine::AudioClip::kSampleRate);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
  queued_ += frames;
}

}  // namespace window
