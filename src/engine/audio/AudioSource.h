#pragma once
// A sound emitter on an object: one clip of its own, plus one-shots that
// overlap with it.
//
//  1. A source plays only while it is active and enabled. Becoming active and
//     enabled starts its clip when playOnAwake is set; becoming inactive,
//     disabled or destroyed stops everything it plays. Play and PlayOneShot
//     are ignored (and not logged) while it is not active and enabled, which
//     includes a build scope before its Awake: use playOnAwake there.
//  2. Play restarts the clip from 0 and ends a Pause; Stop ends the clip and
//     every one-shot; Pause holds them all where they are, UnPause resumes.
//     Giving the source another clip stops the one it plays.
//  3. PlayOneShot plays a clip once, beside the source's own clip and other
//     one-shots, at volume x volumeScale; at most kMaxOneShots at a time, the
//     oldest dropped for a new one. It leaves clip, time and isPlaying alone.
//  4. Playback advances in the audio phase of each frame (world phase 7) by
//     the unscaled frame time x pitch: the game's time scale does not slow
//     sound. A voice started during a frame first advances in the next frame,
//     so a mix taken at the end of the frame hears it from its first sample.
//     A one-shot or non-looping clip ends at its length; a looping clip wraps.
//     Muted sources advance like the others (they are only silent).
//  5. The listener's pause (Audio::pause) holds every source that does not
//     ignore it; isPlaying stays true meanwhile.
//  6. Every accepted Play and PlayOneShot is written to the play log (Audio.h)
//     with the effective volume at that moment.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"

namespace engine {

class Audio;

class AudioSource : public Component {
 public:
  static constexpr std::size_t kMaxOneShots = 4;

  AudioSource() = default;
  ~AudioSource() override;

  const AudioClipPtr& clip() const { return clip_; }
  void clip(AudioClipPtr c);
  // In [0, 1]; writes are capped, NaN becomes 0.
  float volume() const { return volume_; }
  void volume(float v);
  bool mute() const { return mute_; }
  void mute(bool on) { mute_ = on; }
  bool loop() const { return loop_; }
  void loop(bool on) { loop_ = on; }
  // Playback speed, in [0, 3]; writes are clamped, NaN becomes 1.
  float pitch() const { return pitch_; }
  void pitch(float p);
  bool playOnAwake() const { return playOnAwake_; }
  void playOnAwake(bool on) { playOnAwake_ = on; }
  bool ignoreListenerPause() const { return ignoreListenerPause_; }
  void ignoreListenerPause(bool on) { ignoreListenerPause_ = on; }

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(AudioClipPtr c, float volumeScale = 1);

  // The source's own clip is started, not yet ended or stopped, and not paused by Pause().
  bool isPlaying() const { return main_.active && !paused_; }
  bool paused() const { return paused_; }
  // Position in the source's own clip, seconds; 0 when it does not play.
  // Writes are clamped to the clip's length.
  double time() const { return main_.active ? main_.time : 0.0; }
  void time(double seconds);
  std::size_t oneShotsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Audio;

  struct Voice {
    AudioClipPtr clip;
    double time = 0;          // seconds into the clip
    float scale = 1;          // volumeScale of a one-shot
    std::uint64_t order = 0;  // start order among one-shots, for dropping the oldest
    bool active = false;
    bool fresh = false;  // started since the last Update: not advanced yet
  };

  bool CanPlay() const { return audio_ != nullptr; }
  void Advance(double seconds);
  void Unregister();

  AudioClipPtr clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool mute_ = false;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool ignoreListenerPause_ = false;
  bool paused_ = false;

  Voice main_;
  std::array<Voice, kMaxOneShots> oneShots_;
  std::uint64_t oneShotCounter_ = 0;

  Audio* audio_ = nullptr;  // set while registered (active and enabled)
  std::size_t audioIndex_ = 0;
};

}  // namespace engine
