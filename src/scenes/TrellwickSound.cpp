// The sound manager's sources (children of the manager object), its clips
// from the synthesised sound bank and its two volume sliders, which live in
// the pause panel's settings.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "scenes/Bindings.h"
#include "scenes/TrellwickBuilder.h"
#include "ui/SfxManager.h"

namespace game::scenes {

namespace {

engine::AudioSource& Source(TrellwickContext& ctx, const char* name) {
  engine::GameObject& go = ctx.Keep(engine::CreateObject(name, &ctx.managers->transform()));
  return go.AddComponent<engine::AudioSource>();
}

}  // namespace

void TrellwickBuilder::Sound() {
  SfxManager& sfx = *ctx_.sfx;
  const SoundBank& bank = SoundBank::Get();

  sfx.audioSource = &Source(ctx_, "Effects");

  // The radio starts on the first song; the settings pick the song later.
  engine::AudioSource& radio = Source(ctx_, "Radio");
  radio.clip(bank.songs.empty() ? nullptr : bank.songs.front());
  radio.loop(true);
  radio.playOnAwake(true);
  sfx.GymMusicSource = &radio;

  engine::AudioSource& ambience = Source(ctx_, "Ambience");
  ambience.clip(bank.ambience);
  ambience.loop(true);
  ambience.playOnAwake(true);
  sfx.AmbienceSource = &ambience;

  sfx.cardSuccess = bank.cardSuccess;
  sfx.checkout = bank.checkout;
  sfx.cashTap = bank.cashTap;
  sfx.typing = bank.typing;
  sfx.error = bank.error;
  sfx.placeItem = bank.placeItem;
  sfx.scanItem = bank.scanItem;
  sfx.points = bank.points;
  sfx.levelUp = bank.levelUp;
  sfx.buttonTap = bank.buttonTap;
  sfx.GymMusics = bank.songs;

  sfx.MusicSlider = ctx_.index->Get<engine::Slider>("MusicSlider");
  sfx.SoundSlider = ctx_.index->Get<engine::Slider>("SoundSlider");
  if (sfx.MusicSlider)
    sfx.MusicSlider->onValueChanged.AddListener(
        CallingWith<float>(sfx, [](SfxManager& s, float v) { s.SetMusicVolume(v); }));
  if (sfx.SoundSlider)
    sfx.SoundSlider->onValueChanged.AddListener(
        CallingWith<float>(sfx, [](SfxManager& s, float v) { s.SetSoundVolume(v); }));
}

}  // namespace game::scenes
