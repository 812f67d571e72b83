/*
 * Holds raw pointers to the enabled sources, moves their playback along, mixes them to mono and
 * logs plays. A source enters the list through Register, reports its plays through Record and
 * leaves through Unregister. Update is what moves voice positions on; Mix starts from those
 * positions and writes nothing back, so the order is Update, then Mix.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/object/World.h"

namespace engine {

std::uint64_t PlayLog::PlayCount(std::string_view clipName) const {
  const auto it = counts_.find(clipName);
  return it == counts_.end() ? 0 : it->second;
}

void PlayLog::Add(double time, std::string_view source, std::string_view clip, float volume, bool muted,
                  bool oneShot) {
  // Reserving the full capacity on the first play means emplace_back never moves the records
  // afterwards.
  if (ring_.capacity() < kCapacity) ring_.reserve(kCapacity);
  PlayRecord* r;
  if (ring_.size() < kCapacity) {
    r = &ring_.emplace_back();
    ++size_;
  } else {
    // Full: overwrite the oldest (its strings keep their buffers).
    r = &ring_[head_];
    // The slot just taken held the oldest record, so the next one becomes the oldest: head_ goes
    // from 4095 back to 0. size_ stays at kCapacity.
    head_ = (head_ + 1) % kCapacity;
  }
  r->time = time;
  r->source.assign(source);
  r->clip.assign(clip);
  r->volume = volume;
  r->muted = muted;
  r->oneShot = oneShot;
  ++total_;
  if (const auto it = counts_.find(clip); it != counts_.end())
    ++it->second;
  else
    counts_.emplace(std::string(clip), 1);
}

Audio::~Audio() {
  // Sources normally leave before the audio system; never leave them pointing here.
  for (AudioSource* s : sources_) s->audio_ = nullptr;
}

void Audio::volume(float v) { volume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

void Audio::Register(AudioSource& s) {
  s.audioIndex_ = sources_.size();
  sources_.push_back(&s);
}

// Removes in constant time by moving the last source into the gap and correcting its index. With
// A, B, C, removing A leaves C, B. The identity check makes the call harmless for a source that is
// not in the list.
void Audio::Unregister(AudioSource& s) {
  const std::size_t i = s.audioIndex_;
  if (i >= sources_.size() || sources_[i] != &s) return;
  sources_[i] = sources_.back();
  sources_[i]->audioIndex_ = i;
  sources_.pop_back();
}

void Audio::Record(const AudioSource& s, const AudioClip& c, float scale, bool oneShot) {
  log_.Add(s.gameObject().world().time().unscaledTime(), s.gameObject().name(), c.name(),
           s.volume_ * scale * volume_, s.mute_, oneShot);
}

void Audio::Update(float unscaledDt) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(unscaledDt > 0)) return;
  for (AudioSource* s : sources_) {
    if (s->paused_ || (pause_ && !s->ignoreListenerPause_)) continue;
    s->Advance(unscaledDt);
  }
}

namespace {

// Adds one voice from its current position, resampled linearly.
void MixVoice(float* out, int frames, int sampleRate, const AudioClip& clip, double time, float gain,
              bool loop, float pitch) {
  const std::vector<float>& smp = clip.samples();
  const std::size_t n = smp.size();
  if (n == 0 || gain <= 0 || pitch <= 0) return;
  const double length = static_cast<double>(n);
  // Clip frames passed per output frame: a 22050 Hz clip mixed at 44100 Hz with pitch 1 steps by
  // 0.5, so every second output frame falls halfway between two samples.
  const double step = static_cast<double>(clip.sampleRate()) / sampleRate * pitch;
  double pos = time * clip.sampleRate();
  for (int i = 0; i < frames; ++i, pos += step) {
    if (pos >= length) {
      if (!loop) return;
      pos = std::fmod(pos, length);
    }
    const auto at = static_cast<std::size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(at));
    const float a = smp[at];
    // Past the last sample a loop blends into its first one, so the seam is interpolated too; a
    // clip that ends blends into silence.
    const float b = at + 1 < n ? smp[at + 1] : (loop ? smp[0] : 0.f);
    out[i] += gain * (a + (b - a) * frac);
  }
}

}  // namespace

void Audio::Mix(float* out, int frames, int sampleRate) const {
  if (!out || frames <= 0) return;
  std::fill(out, out + frames, 0.f);
  if (sampleRate <= 0) return;
  for (const AudioSource* s : sources_) {
    if (s->mute_ || s->paused_ || (pause_ && !s->ignoreListenerPause_)) continue;
    const float gain = s->volume_ * volume_;
    if (s->main_.active)
      MixVoice(out, frames, sampleRate, *s->main_.clip, s->main_.time, gain, s->loop_, s->pitch_);
    for (const auto& v : s->oneShots_)
      if (v.active) MixVoice(out, frames, sampleRate, *v.clip, v.time, gain * v.scale, false, s->pitch_);
  }
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine
