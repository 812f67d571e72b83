/*
 * Checks playback of audio sources through three views of the same state: what a source reports
 * about itself, the play log, and the samples that Mix writes. Stepping frames moves the play
 * positions, while Mix reads them and leaves them where they are, so a test first steps to a
 * moment and then mixes to learn what is heard there. Mix and the log belong to the world's audio,
 * not to one source, so both span the sources of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "support/EngineFixture.h"

using namespace engine;

class AudioPlayback : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The tests time their steps against these lengths: 1 s for the music, 0.25 s for the blip.
    music = Synth::Tone("music", 440, 1.0f);
    blip = Synth::Tone("blip", 880, 0.25f, Wave::Square);
  }
  AudioSource& Source(const char* name) { return world().CreateObject(name).AddComponent<AudioSource>(); }
  const PlayLog& log() { return world().audio().playLog(); }
  // Peak of a mix of `frames` frames at 22050 Hz.
  float Peak(int frames = 512) {
    // Filled with 7, which is outside the mix's range of -1 to 1, so frames that Mix left
    // unwritten would fail the tests that expect a peak of 0.
    std::vector<float> out(static_cast<std::size_t>(frames), 7.f);
    world().audio().Mix(out.data(), frames, AudioClip::kSampleRate);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    return peak;
  }

  AudioClipPtr music, blip;
};

TEST_F(AudioPlayback, VolumesAreCappedToTheUnitRange) {
  auto& source = Source("speaker");
  // NaN compares false with everything, so a clamp made of comparisons can let it through; here it
  // must be stored as 0.
  const struct {
    float written, stored;
  } cases[] = {{-0.5f, 0.f}, {0.4f, 0.4f}, {1.7f, 1.f}, {std::nanf(""), 0.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    source.volume(c.written);
    EXPECT_EQ(source.volume(), c.stored);
    world().audio().volume(c.written);
    EXPECT_EQ(world().audio().volume(), c.stored);
  }
}

TEST_F(AudioPlayback, OneShotPlaysBesideTheClipAndBothAreLogged) {
  auto& source = Source("sfx");
  source.clip(music);
  source.volume(0.5f);
  source.Play();
  Seconds(0.1);
  const double before = source.time();
  source.PlayOneShot(blip, 0.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.oneShotsPlaying(), 1u);
  EXPECT_DOUBLE_EQ(source.time(), before);  // not restarted

  Seconds(0.4);  // the one-shot (0.25 s) is over, the clip goes on
  EXPECT_EQ(source.oneShotsPlaying(), 0u);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_GT(source.time(), before + 0.3);
  EXPECT_EQ(source.clip(), music);

  ASSERT_EQ(log().size(), 2u);
  EXPECT_EQ(log()[0].clip, "music");
  EXPECT_EQ(log()[0].source, "sfx");
  EXPECT_FALSE(log()[0].oneShot);
  EXPECT_FLOAT_EQ(log()[0].volume, 0.5f);
  EXPECT_EQ(log()[1].clip, "blip");
  EXPECT_TRUE(log()[1].oneShot);
  EXPECT_FLOAT_EQ(log()[1].volume, 0.25f);  // source volume x scale
  EXPECT_NEAR(log()[1].time, 0.1, 1e-9);    // when it was played, on the world's clock
}

TEST_F(AudioPlayback, NonLoopingClipEndsAtItsLengthAndALoopingOneWraps) {
  auto& once = Source("once");
  auto& looped = Source("looped");
  once.clip(music);
  looped.clip(music);
  looped.loop(true);
  once.Play();
  looped.Play();
  Seconds(0.9);
  EXPECT_TRUE(once.isPlaying());
  // 1.1 s in total: past the 1 s end, so the single play is back at 0 and the looping one is about
  // 0.1 s into its second round.
  Seconds(0.2);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_EQ(once.time(), 0.0);
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_LT(looped.time(), 0.2);  // wrapped past the end
  Seconds(5);
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_EQ(log().PlayCount("music"), 2u);  // wrapping is not a new play
}

TEST_F(AudioPlayback, PlaybackFollowsRealTimeNotTheTimeScale) {
  auto& source = Source("radio");
  source.clip(music);
  source.Play();
  world().time().timeScale(0);
  Seconds(1.1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioPlayback, ListenerPauseHoldsAllButSourcesThatIgnoreIt) {
  auto& held = Source("held");
  auto& ignoring = Source("ignoring");
  ignoring.ignoreListenerPause(true);
  held.clip(music);
  ignoring.clip(music);
  held.Play();
  ignoring.Play();
  Seconds(0.2);
  const double at = held.time();
  world().audio().pause(true);
  // Longer than the clip, so the source that ignores the pause has time to finish.
  Seconds(2);
  EXPECT_DOUBLE_EQ(held.time(), at);
  // A listener pause leaves isPlaying() true, unlike the source's own Pause().
  EXPECT_TRUE(held.isPlaying());
  EXPECT_FALSE(ignoring.isPlaying());  // it ran on and ended
  ignoring.Play();
  EXPECT_GT(Peak(), 0.f);  // the source that ignores the pause is heard
  ignoring.Stop();
  EXPECT_EQ(Peak(), 0.f);  // the held one is not
  world().audio().pause(false);
  Seconds(0.5);
  EXPECT_NEAR(held.time(), at + 0.5, 0.02);
}

TEST_F(AudioPlayback, SourcePauseHoldsClipAndOneShotsAndStopClearsThem) {
  auto& source = Source("s");
  source.clip(music);
  source.Play();
  source.PlayOneShot(blip);
  Seconds(0.1);
  source.Pause();
  const double at = source.time();
  // Four times the blip's length, so its one-shot would be gone if the pause did not hold it too.
  Seconds(1);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.oneShotsPlaying(), 1u);
  EXPECT_EQ(Peak(), 0.f);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_DOUBLE_EQ(source.time(), at);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.oneShotsPlaying(), 0u);
}

TEST_F(AudioPlayback, OneShotsBeyondTheCapDropTheOldest) {
  static_assert(AudioSource::kMaxOneShots == 4, "the sequence below fills exactly four voices");
  auto& source = Source("s");
  source.PlayOneShot(blip);                             // ends at 0.25 s
  source.PlayOneShot(Synth::Tone("oldest", 220, 3.f));  // until 3 s
  // The first blip is over by now and "oldest" is still sounding, so after the next play the order
  // of the voices need not match the order in which they started.
  Seconds(0.5);
  source.PlayOneShot(Synth::Tone("newer", 330, 1.f));  // takes the blip's freed voice
  source.PlayOneShot(blip);
  source.PlayOneShot(blip);
  EXPECT_EQ(source.oneShotsPlaying(), 4u);
  source.PlayOneShot(blip);  // full: "oldest" goes, whichever voice it holds
  EXPECT_EQ(source.oneShotsPlaying(), 4u);
  // "oldest" has had 1.7 s of its 3 s by now, so a count of 0 shows that it was the one dropped;
  // had another gone, 1 would be left.
  Seconds(1.2);  // "newer" and the blips are over; "oldest" would still run
  EXPECT_EQ(source.oneShotsPlaying(), 0u);
  EXPECT_EQ(log().size(), 6u);  // every play is logged, dropped or not
}

namespace {
// Plays its source in its first Update, before the frame's audio phase.
class PlaysInUpdate : public Component {
 public:
  AudioSource* source = nullptr;
  void Update() override {
    if (source) source->Play();
    // Cleared so that later frames do not start the clip again.
    source = nullptr;
  }
};
}  // namespace

TEST_F(AudioPlayback, MixHearsANewClipFromItsFirstSample) {
  // A clip started in a frame is not advanced by that frame's audio update,
  // so the mix at the end of the frame starts at sample 0.
  auto& source = Source("s");
  source.clip(std::make_shared<const AudioClip>("ramp", std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
  source.gameObject().AddComponent<PlaysInUpdate>().source = &source;
  // The ramp lasts 5 / 22050 s, far less than a frame, so a single advance in this frame would
  // already have ended it.
  Frames(1);
  ASSERT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0);
  std::vector<float> out(3);
  // At the clip's own rate one output frame is one sample, which allows an exact comparison.
  world().audio().Mix(out.data(), 3, AudioClip::kSampleRate);
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f, 0.3f}));

  source.clip(music);
  source.Play();  // between frames: the next frame does not advance it either
  Frames(1);
  EXPECT_EQ(source.time(), 0.0);
  Frames(1);
  EXPECT_NEAR(source.time(), 1.0 / 60, 1e-9);
}

TEST_F(AudioPlayback, MutedSourceIsSilentButAdvancesAndIsLoggedAsMuted) {
  auto& source = Source("radio");
  source.clip(music);
  source.mute(true);
  source.Play();
  EXPECT_EQ(Peak(), 0.f);
  Seconds(0.5);
  EXPECT_NEAR(source.time(), 0.5, 0.02);
  EXPECT_TRUE(log().back().muted);
  source.mute(false);
  EXPECT_GT(Peak(), 0.1f);
}

TEST_F(AudioPlayback, MixReadsThePositionsWithoutMovingThem) {
  auto& source = Source("s");
  source.clip(music);
  source.Play();
  Seconds(0.2);
  const double at = source.time();
  std::vector<float> a(256), b(256);
  world().audio().Mix(a.data(), 256, 44100);
  world().audio().Mix(b.data(), 256, 44100);
  EXPECT_EQ(a, b);
  EXPECT_DOUBLE_EQ(source.time(), at);

  // The mix starts at the clip's position: compare with the clip's samples.
  std::vector<float> native(4);
  world().audio().Mix(native.data(), 4, AudioClip::kSampleRate);
  // About 0.2 x 22050 = 4410. The cast drops any fraction, so the mix may start between this
  // sample and the next; the tolerance covers that gap.
  const auto first = static_cast<std::size_t>(at * AudioClip::kSampleRate);
  EXPECT_NEAR(native[0], music->samples()[first], 0.07f);

  world().audio().volume(0);
  EXPECT_EQ(Peak(), 0.f);
}

TEST_F(AudioPlayback, MixOfManyLoudVoicesIsClamped) {
  auto loud = Synth::Tone("loud", 100, 1.f, Wave::Square, 1.f, 0.f, 0.f);
  // Three sources start the same clip together, so their waves line up and add up to well past the
  // range.
  for (int i = 0; i < 3; ++i) {
    auto& s = Source("s");
    s.clip(loud);
    s.Play();
  }
  // One period of 100 Hz is about 220 samples, so 200 cover the first half wave and most of the
  // second: both limits are reached.
  std::vector<float> out(200);
  world().audio().Mix(out.data(), 200, AudioClip::kSampleRate);
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 1.f);
  EXPECT_EQ(*std::min_element(out.begin(), out.end()), -1.f);
}

TEST_F(AudioPlayback, InactiveSourcesDoNotPlayAndDeactivationStops) {
  auto& go = world().CreateObject("door");
  go.SetActive(false);
  auto& source = go.AddComponent<AudioSource>();
  source.clip(blip);
  // Both calls on the inactive source are dropped without a log entry.
  source.Play();
  source.PlayOneShot(blip);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log().empty());

  go.SetActive(true);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  go.SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(world().audio().sourceCount(), 0u);
  world().Destroy(go);
  Frames(1);
  EXPECT_EQ(log().size(), 1u);
}

TEST_F(AudioPlayback, PlayOnAwakeStartsWhenEnabledAgain) {
  AudioSource* source = nullptr;
  {
    // The clip and the flags are set before the scope closes, so they are in place when the source
    // starts on its own.
    World::BuildScope scope(world());
    source = &Source("ambience");
    source->clip(music);
    source->loop(true);
    source->playOnAwake(true);
  }
  EXPECT_TRUE(source->isPlaying());
  source->enabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->enabled(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(log().PlayCount("music"), 2u);
}

TEST_F(AudioPlayback, PlayLogIsBoundedButCountsAreNot) {
  auto& source = Source("s");
  const std::size_t plays = PlayLog::kCapacity + 100;
  // Music gets the even plays and the blip the odd ones. The expectations below need an even
  // kCapacity: then each clip has half the plays and the last one is a blip.
  for (std::size_t i = 0; i < plays; ++i) source.PlayOneShot(i % 2 ? blip : music);
  EXPECT_EQ(log().size(), PlayLog::kCapacity);
  EXPECT_EQ(log().total(), plays);
  EXPECT_EQ(log().PlayCount("music") + log().PlayCount("blip"), plays);
  EXPECT_EQ(log().PlayCount("music"), plays / 2);
  EXPECT_EQ(log()[0].clip, "music");  // record 100 (even) is the oldest kept
  EXPECT_EQ(log().back().clip, "blip");
  EXPECT_EQ(log().PlayCount("never"), 0u);
}

TEST_F(AudioPlayback, SynthesisedClipsAreDeterministicAndOfTheRightLength) {
  const Wave waves[] = {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise};
  const float lengths[] = {0.05f, 0.5f, 1.25f};
  for (Wave w : waves)
    for (float seconds : lengths) {
      // Names the case in one number: wave value 2 at 0.5 s shows as 200.5.
      SCOPED_TRACE(static_cast<float>(static_cast<int>(w) * 100) + seconds);
      auto a = Synth::Tone("t", 330, seconds, w);
      auto b = Synth::Tone("t", 330, seconds, w);
      EXPECT_EQ(a->sampleRate(), 22050);
      EXPECT_NEAR(a->length(), seconds, 1.0 / 22050);
      EXPECT_EQ(a->samples(), b->samples());
      const auto [lo, hi] = std::minmax_element(a->samples().begin(), a->samples().end());
      EXPECT_GE(*lo, -1.f);
      EXPECT_LE(*hi, 1.f);
      EXPECT_GT(*hi, 0.1f);  // not silent
    }
  EXPECT_EQ(Synth::Tone("empty", 440, -1)->frames(), 0u);
  EXPECT_EQ(Synth::Tone("nan", 440, std::nanf(""))->frames(), 0u);

  const std::vector<Note> jingle = {{523.25f, 0.1f}, {0, 0.05f}, {659.25f, 0.1f}, {783.99f, 0.2f}};
  auto song = Synth::Melody("jingle", jingle, Wave::Triangle, 0.4f);
  // 0.1 + 0.05 + 0.1 + 0.2 s; the note with frequency 0 is a rest.
  EXPECT_NEAR(song->length(), 0.45, 1.0 / 22050);
  EXPECT_EQ(song->samples(), Synth::Melody("jingle", jingle, Wave::Triangle, 0.4f)->samples());
  // The rest is silent.
  const auto restBegin = static_cast<std::size_t>(0.1 * 22050) + 1;
  // The rest spans samples 2205 to about 3307; one is skipped at each edge, where rounding could
  // let a neighbouring note in.
  const auto restEnd = static_cast<std::size_t>(0.15 * 22050) - 1;
  for (std::size_t i = restBegin; i < restEnd; ++i) ASSERT_EQ(song->samples()[i], 0.f);
}

TEST_F(AudioPlayback, MakingNoiseDoesNotDrawFromTheWorldsRandomSource) {
  Random copy = world().random();
  // Tones are synthesised on first reading, so samples() is called to make sure the noise is
  // really generated.
  Synth::Tone("static", 0, 0.5f, Wave::Noise)->samples();
  Synth::Melody("rattle", {{2000, 0.2f}}, Wave::Noise)->samples();
  // Both generators started equal, so any draw made for the noise would put the world's out of
  // step with the copy.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(world().random().Next(), copy.Next());
}

// A clip made from a recipe plays, times and logs by its length alone; its
// samples are made once, the first time they are read (the window's mix).
TEST_F(AudioPlayback, ClipsAreSynthesisedWhenFirstMixedNotWhenPlayed) {
  int made = 0;
  // 2205 frames at 22050 Hz are 0.1 s, known without running the recipe. The lambda keeps a
  // reference to made, which therefore has to outlive the clip's first reading.
  auto clip = std::make_shared<const AudioClip>("recipe", 2205, [&made] {
    ++made;
    std::vector<float> v(3000, 0.5f);  // longer than promised: cut to 2205
    v[0] = std::nanf("");
    v[1] = 4.f;
    return v;
  });
  EXPECT_NEAR(clip->length(), 0.1, 1e-9);
  auto& source = Source("source");
  source.clip(clip);
  source.Play();
  source.PlayOneShot(clip);
  Seconds(0.05);
  EXPECT_TRUE(source.isPlaying());
  Seconds(0.1);
  EXPECT_FALSE(source.isPlaying()) << "ended at its length";
  EXPECT_EQ(log().PlayCount("recipe"), 2u);
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(clip->synthesised());

  source.Play();
  EXPECT_GT(Peak(), 0.4f) << "the mix reads it";
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(clip->synthesised());
  ASSERT_EQ(clip->samples().size(), 2205u);
  EXPECT_EQ(clip->samples()[0], 0.f) << "NaN made silent";
  EXPECT_EQ(clip->samples()[1], 1.f) << "clamped";
  Peak();
  EXPECT_EQ(made, 1) << "once";

  auto shortRecipe =
      std::make_shared<const AudioClip>("short", 10, [] { return std::vector<float>(4, 0.25f); });
  // A recipe that returns too little is filled up with silence to the promised 10 frames.
  EXPECT_EQ(shortRecipe->samples(), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(Synth::Tone("tone", 440, 0.5f)->synthesised());
  EXPECT_TRUE(std::make_shared<const AudioClip>("made", std::vector<float>{0.1f})->synthesised());
}
