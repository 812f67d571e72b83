/*
 * Checks the sound component's volume rules, their saving, and one-shot playback, then the clips
 * of the shared sound bank. The fixture builds a small scene and moves its sliders as a player
 * would, so a change travels from slider to listener to component to the audio sources and the
 * preferences. The preference table belongs to the fixture, not to the world, which lets a test
 * replace the world and find its saved volumes again. A test runs one frame after each build
 * before it reads volumes, because the component applies the saved ones when it starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"
#include "ui/SfxManager.h"

namespace {

using game::SfxManager;
using game::SoundBank;

// The sound component with its three sources and the two sliders bound the
// way the scene binds them, on a save that survives a restart.
class Sound : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Restart();
  }

  // Drops the world and builds a new one on the same save table, as quitting and launching again
  // would. Pointers into the old world die here, so `sfx` is assigned afresh and a test must not
  // carry others across the call.
  void Restart() {
    // Assigning the new world alone would construct it before the old one is destroyed; the reset
    // keeps the two from overlapping.
    world_.reset();
    engine::WorldOptions o;
    o.prefs = std::make_unique<engine::MemoryPrefBackend>(save);
    world_ = std::make_unique<engine::World>(std::move(o));
    engine::World::BuildScope scope(world());
    engine::GameObject& root = world().CreateObject("Sfx");
    sfx = &root.AddComponent<SfxManager>();
    auto source = [&](const char* name) {
      return &world().CreateObject(name, &root.transform()).AddComponent<engine::AudioSource>();
    };
    sfx->audioSource = source("Effects");
    sfx->GymMusicSource = source("Radio");
    sfx->AmbienceSource = source("Ambience");
    sfx->MusicSlider = &world().CreateObject("MusicSlider").AddComponent<engine::Slider>();
    sfx->SoundSlider = &world().CreateObject("SoundSlider").AddComponent<engine::Slider>();
    // The listeners look up the instance when the slider moves instead of capturing `sfx`, so they
    // hold no pointer of their own.
    sfx->MusicSlider->onValueChanged.AddListener([](float v) { SfxManager::instance->SetMusicVolume(v); });
    sfx->SoundSlider->onValueChanged.AddListener([](float v) { SfxManager::instance->SetSoundVolume(v); });
    sfx->points = SoundBank::Get().points;
  }

  float Radio() const { return sfx->GymMusicSource->volume(); }
  float Ambience() const { return sfx->AmbienceSource->volume(); }
  float Effects() const { return sfx->audioSource->volume(); }

  // The fixture's own reference keeps the table alive while no world exists in Restart.
  std::shared_ptr<engine::MemoryPrefBackend::Table> save =
      std::make_shared<engine::MemoryPrefBackend::Table>();
  SfxManager* sfx = nullptr;
};

TEST_F(Sound, FirstStartUsesTheDefaultVolumes) {
  Frames(1);
  EXPECT_FLOAT_EQ(Radio(), 0.4f);
  // The ambience sits 0.2 above the radio: 0.4 + 0.2 = 0.6.
  EXPECT_FLOAT_EQ(Ambience(), 0.6f);
  EXPECT_FLOAT_EQ(Effects(), 1.f);
  EXPECT_FLOAT_EQ(sfx->MusicSlider->value(), 0.4f);
  EXPECT_FLOAT_EQ(sfx->SoundSlider->value(), 1.f);
}

// Covers the three branches of the ambience rule: 0.2 above the radio (0.5 gives 0.7), capped at
// full volume (0.9 would give 1.1, so 1), and silent when the slider is at 0.
TEST_F(Sound, MusicSliderMovesTheRadioAndTheAmbienceAbove) {
  Frames(1);
  const struct {
    float slider, radio, ambience;
  } cases[] = {{0.9f, 0.9f, 1.f}, {0.5f, 0.5f, 0.7f}, {0.f, 0.f, 0.f}, {0.05f, 0.05f, 0.25f}};
  for (const auto& c : cases) {
    ASSERT_TRUE(sfx->MusicSlider->Drag(c.slider));
    EXPECT_FLOAT_EQ(Radio(), c.radio) << c.slider;
    EXPECT_FLOAT_EQ(Ambience(), c.ambience) << c.slider;
    EXPECT_FLOAT_EQ(world().prefs().GetFloat("musicVolume", -1), c.slider);
  }
}

// The silent rule belongs to a slider move. A start only adds the offset to the saved volume, so a
// saved 0 gives 0 + 0.2 = 0.2.
TEST_F(Sound, ASilencedRadioLeavesTheAmbienceAtTwoTenthsAfterARestart) {
  Frames(1);
  ASSERT_TRUE(sfx->MusicSlider->Drag(0.f));
  ASSERT_EQ(Ambience(), 0.f);
  Restart();
  // A slider placed elsewhere in the scene: a start that ran the slider's
  // binding would apply the silent rule.
  sfx->MusicSlider->SetValueWithoutNotify(1.f);
  Frames(1);
  EXPECT_EQ(Radio(), 0.f);
  EXPECT_FLOAT_EQ(Ambience(), 0.2f);
  EXPECT_EQ(sfx->MusicSlider->value(), 0.f);
  EXPECT_FLOAT_EQ(world().prefs().GetFloat("musicVolume", -1), 0.f);
}

TEST_F(Sound, SavedVolumesComeBackAfterARestart) {
  Frames(1);
  ASSERT_TRUE(sfx->SoundSlider->Drag(0.25f));
  ASSERT_TRUE(sfx->MusicSlider->Drag(0.7f));
  EXPECT_FLOAT_EQ(Effects(), 0.25f);
  Restart();
  Frames(1);
  EXPECT_FLOAT_EQ(Effects(), 0.25f);
  EXPECT_FLOAT_EQ(Radio(), 0.7f);
  EXPECT_FLOAT_EQ(Ambience(), 0.9f);
  EXPECT_FLOAT_EQ(sfx->SoundSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(sfx->MusicSlider->value(), 0.7f);
}

// The second play comes two frames after the first, while that one still sounds, so both count as
// playing. A null clip is ignored and leaves no entry in the log.
TEST_F(Sound, PlayOverlapsOneShotsOnTheEffectsSource) {
  Frames(1);
  sfx->Play(sfx->points);
  Frames(2);
  sfx->Play(sfx->points);
  EXPECT_EQ(sfx->audioSource->oneShotsPlaying(), 2u);
  EXPECT_EQ(world().audio().playLog().PlayCount("points"), 2u);
  EXPECT_EQ(world().audio().playLog().back().source, "Effects");
  sfx->Play(nullptr);  // a clip the scene left out
  EXPECT_EQ(world().audio().playLog().total(), 2u);
}

// The largest absolute sample. A clip without samples gives 0 and so fails the lower bounds below.
float Peak(const engine::AudioClip& c) {
  float m = 0;
  for (float s : c.samples()) m = std::max(m, std::abs(s));
  return m;
}

TEST(SoundBankClips, EveryClipIsBuiltOnceAudibleAndWithinRange) {
  const SoundBank& bank = SoundBank::Get();
  EXPECT_EQ(&bank, &SoundBank::Get());
  const std::vector<SfxManager::Clip> effects = {bank.cardSuccess, bank.checkout,  bank.cashTap,  bank.typing,
                                                 bank.error,       bank.placeItem, bank.scanItem, bank.points,
                                                 bank.levelUp,     bank.buttonTap};
  // Duplicate names collapse in the set, so its final size proves them distinct: 10 effects, 3
  // songs and 1 ambience make 14.
  std::set<std::string> names;
  for (const auto& c : effects) {
    ASSERT_TRUE(c);
    names.insert(c->name());
    EXPECT_GT(c->length(), 0.02) << c->name();
    EXPECT_LT(c->length(), 1.5) << c->name() << ": effects are short";
    EXPECT_GT(Peak(*c), 0.2f) << c->name();
    EXPECT_LE(Peak(*c), 1.f) << c->name();
  }
  ASSERT_EQ(bank.songs.size(), 3u);
  for (const auto& s : bank.songs) {
    ASSERT_TRUE(s);
    names.insert(s->name());
    EXPECT_GT(s->length(), 4.0) << s->name();
    EXPECT_GT(Peak(*s), 0.2f) << s->name();
  }
  EXPECT_NE(bank.songs[0]->length(), bank.songs[1]->length());
  EXPECT_NE(bank.songs[1]->length(), bank.songs[2]->length());
  ASSERT_TRUE(bank.ambience);
  names.insert(bank.ambience->name());
  EXPECT_GT(bank.ambience->length(), 2.0);
  EXPECT_GT(Peak(*bank.ambience), 0.f);
  EXPECT_LE(Peak(*bank.ambience), 0.15f) << "a quiet bed under the radio";
  EXPECT_EQ(names.size(), effects.size() + 4) << "every clip has its own name in the play log";
}

}  // namespace
