#pragma once
// The gameplay scene's sound: the effects source, the radio and the ambience,
// the effect clips other components play, the radio's songs and the two
// volume sliders. Volumes are saved under "musicVolume" (0.4) and
// "soundVolume" (1); the ambience follows the music volume plus 0.2.
#include <memory>
#include <vector>

#include "engine/object/World.h"

namespace engine {
class AudioSource;
class AudioClip;
class Slider;
}  // namespace engine

namespace game {

class SfxManager : public engine::Component {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  static inline SfxManager* instance = nullptr;

  SfxManager();
  ~SfxManager() override;

  engine::AudioSource* audioSource = nullptr;
  engine::AudioSource* GymMusicSource = nullptr;
  engine::AudioSource* AmbienceSource = nullptr;
  engine::Slider* SoundSlider = nullptr;
  engine::Slider* MusicSlider = nullptr;
  Clip cardSuccess, checkout, cashTap, typing, error, placeItem, scanItem, points, levelUp, buttonTap;
  std::vector<Clip> GymMusics;

  // Plays a clip once on the effects source without cutting what plays.
  void Play(const Clip& clip);
  void SetMusicVolume(float v);
  void SetSoundVolume(float v);

  void Start() override;
};

// Synthesised clips for the scene builder (no sound files are shipped). The
// bank is made once per process and costs nothing until a clip's samples are
// read: each is synthesised the first time a window mixes it.
struct SoundBank {
  SfxManager::Clip cardSuccess, checkout, cashTap, typing, error, placeItem, scanItem, points, levelUp,
      buttonTap, ambience;
  std::vector<SfxManager::Clip> songs;
  static const SoundBank& Get();
};

}  // namespace game
