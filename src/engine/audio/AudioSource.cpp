/*
 * Keeps one main voice and a fixed set of one-shot voices, and starts, stops and advances them.
 * OnEnable registers with the world's Audio, which sets audio_ and thereby lets Play and
 * PlayOneShot through; OnDisable stops every voice and unregisters. Between those, Audio calls
 * Advance to move the voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/object/World.h"

namespace engine {

AudioSource::~AudioSource() { Unregister(); }

void AudioSource::OnEnable() {
  if (!audio_) {
    audio_ = &gameObject().world().audio();
    audio_->Register(*this);
  }
  // Must follow the registration, since Play does nothing while audio_ is null.
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  Unregister();
}

void AudioSource::Unregister() {
  if (!audio_) return;
  audio_->Unregister(*this);
  audio_ = nullptr;
}

void AudioSource::clip(AudioClipPtr c) {
  // Assigning the clip it already has leaves playback running.
  if (c == clip_) return;
  clip_ = std::move(c);
  // Resets the main voice alone; one-shots hold their own clips and play on.
  main_ = Voice{};
}

void AudioSource::volume(float v) { volume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

void AudioSource::pitch(float p) { pitch_ = std::isnan(p) ? 1.f : std::clamp(p, 0.f, 3.f); }

void AudioSource::Play() {
  if (!CanPlay() || !clip_) return;
  main_.clip = clip_;
  main_.time = 0;
  main_.scale = 1;
  main_.active = true;
  main_.fresh = true;
  paused_ = false;
  audio_->Record(*this, *clip_, 1, false);
}

void AudioSource::Stop() {
  main_ = Voice{};
  for (Voice& v : oneShots_) v = Voice{};
  paused_ = false;
}

void AudioSource::Pause() { paused_ = true; }

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
  if (!CanPlay() || !c) return;
  // Takes the first free slot. With all four busy the loop ends on the lowest order: orders 5, 2,
  // 3, 4 give up the second slot.
  Voice* slot = &oneShots_[0];
  for (Voice& v : oneShots_) {
    if (!v.active) {
      slot = &v;
      break;
    }
    if (v.order < slot->order) slot = &v;
  }
  const float scale = std::isnan(volumeScale) ? 0.f : std::clamp(volumeScale, 0.f, 1.f);
  // Has to come before c is moved into the slot.
  audio_->Record(*this, *c, scale, true);
  slot->clip = std::move(c);
  slot->time = 0;
  slot->scale = scale;
  slot->order = ++oneShotCounter_;
  slot->active = true;
  slot->fresh = true;
}

void AudioSource::time(double seconds) {
  if (!main_.active) return;
  if (std::isnan(seconds)) seconds = 0;
  main_.time = std::clamp(seconds, 0.0, main_.clip->length());
}

std::size_t AudioSource::oneShotsPlaying() const {
  return static_cast<std::size_t>(
      std::count_if(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.active; }));
}

void AudioSource::Advance(double seconds) {
  const double step = seconds * pitch_;
  auto advance = [step](Voice& v, bool looping) {
    if (!v.active) return;
    if (v.fresh) {
      v.fresh = false;
      return;
    }
    v.time += step;
    const double length = v.clip->length();
    if (v.time < length) return;
    // Keeps the overshoot: 2.5 s into a 2 s loop becomes 0.5 s. An empty clip is ended even when
    // looping, because fmod by 0 would give NaN.
    if (looping && length > 0)
      v.time = std::fmod(v.time, length);
    else
      v = Voice{};
  };
  advance(main_, loop_);
  for (Voice& v : oneShots_) advance(v, false);
}

}  // namespace engine
