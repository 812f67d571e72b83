#pragma once
// The world's audio: the listener, playback of every source, the play log
// and the mix the window sends to the sound device.
//
//  1. Update(unscaledDt), in world phase 7, advances the sources (see
//     AudioSource.h) unless the listener is paused; sources that ignore the
//     listener's pause advance always.
//  2. volume is the listener's (master) volume, in [0, 1].
//  3. Mix renders what is audible now, from the current positions, without
//     moving them: every voice of every source that is neither muted nor
//     paused (by itself, or by the listener unless it ignores that), at its
//     effective volume (source volume x one-shot scale x listener volume),
//     summed and clamped to [-1, 1]. Called on the main thread once per frame
//     after Update, with the frames of about one frame's time, it follows the
//     playback exactly.
//  4. The play log keeps the last kCapacity plays; the per-clip counts are
//     never truncated.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;

struct PlayRecord {
  double time = 0;       // unscaled seconds since the world started
  std::string source;    // the source's object name
  std::string clip;      // the clip's name
  float volume = 0;      // effective volume when it started
  bool muted = false;    // the source was muted when it started
  bool oneShot = false;  // PlayOneShot rather than Play
};

class PlayLog {
 public:
  static constexpr std::size_t kCapacity = 4096;

  // Kept records, oldest first (at most kCapacity).
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const PlayRecord& operator[](std::size_t i) const { return ring_[(head_ + i) % kCapacity]; }
  const PlayRecord& back() const { return (*this)[size_ - 1]; }
  // Records ever written, including those the ring dropped.
  std::uint64_t total() const { return total_; }
  // Plays of clips with this name, ever.
  std::uint64_t PlayCount(std::string_view clipName) const;

  void Add(double time, std::string_view source, std::string_view clip, float volume, bool muted,
           bool oneShot);

 private:
  std::vector<PlayRecord> ring_;  // grows to kCapacity, then wraps
  std::size_t head_ = 0;          // index of the oldest record
  std::size_t size_ = 0;
  std::uint64_t total_ = 0;
  std::map<std::string, std::uint64_t, std::less<>> counts_;
};

class Audio {
 public:
  Audio() = default;
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool pause() const { return pause_; }
  void pause(bool on) { pause_ = on; }
  // In [0, 1]; writes are clamped, NaN becomes 0.
  float volume() const { return volume_; }
  void volume(float v);

  void Update(float unscaledDt);
  // Overwrites out[0, frames) with the mono mix at sampleRate frames per second.
  void Mix(float* out, int frames, int sampleRate) const;

  const PlayLog& playLog() const { return log_; }
  // Sources currently active and enabled.
  std::size_t sourceCount() const { return sources_.size(); }

 private:
  friend class AudioSource;
  void Register(AudioSource& s);
  void Unregister(AudioSource& s);
  bool Holds(const AudioSource& s) const;
  void Record(const AudioSource& s, const AudioClip& c, float scale, bool oneShot);

  std::vector<AudioSource*> sources_;
  bool pause_ = false;
  float volume_ = 1;
  PlayLog log_;
};

}  // namespace engine
