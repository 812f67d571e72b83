// The engine's mix reaches the sound device: a clip played in the game comes
// out of SDL's disk driver (which writes what the device plays to a file),
// and the queue keeps pace with the frames.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"
#include "support/TempDir.h"
#include "window/AudioOut.h"

namespace {

// Switches SDL's sound driver for the life of the guard.
class AudioDriver {
 public:
  AudioDriver(const char* driver, const std::string& file) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  ~AudioDriver() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (old_.empty())
      ::unsetenv("SDL_AUDIODRIVER");
    else
      ::setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

}  // namespace

TEST(WindowSound, AClipPlayedInTheGameIsHeardOnTheDevice) {
  testing_support::TempDir dir("window-sound");
  const std::string file = (dir.path() / "played.raw").string();
  std::vector<float> heard;
  {
    AudioDriver disk("disk", file);
    window::AudioOut out;
    if (!out.Open()) GTEST_SKIP() << "no disk sound driver: " << out.error();
    engine::World world;
    auto& source = world.CreateObject("Speaker").AddComponent<engine::AudioSource>();
    source.clip(engine::Synth::Tone("beep", 440, 0.5f, engine::Wave::Sine, 0.5f));
    source.Play();
    // Half a second of frames at the pace a window runs them.
    for (int frame = 0; frame < 30; ++frame) {
      world.Step(1.0 / 60);
      out.Queue(world.audio(), 1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the device plays what is queued
    EXPECT_GT(out.framesQueued(), 0);
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "the disk driver wrote nothing";
  float sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) heard.push_back(sample);
  ASSERT_GT(heard.size(), 2000u);
  double energy = 0;
  for (float s : heard) energy += static_cast<double>(s) * s;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(heard.size())), 0.05) << "silence on the device";
}

TEST(WindowSound, QueuesOneSecondOfSamplesForEverySecondOfFrames) {
  window::AudioOut out;  // not opened: counting needs no device
  long long frames = 0;
  for (int i = 0; i < 600; ++i) frames += out.FramesFor(1.0 / 60);
  EXPECT_EQ(frames, 10LL * engine::AudioClip::kSampleRate);
  for (int i = 0; i < 7; ++i) frames += out.FramesFor(0.0331);  // uneven frames carry their fractions
  EXPECT_NEAR(static_cast<double>(frames), (10 + 7 * 0.0331) * engine::AudioClip::kSampleRate, 1.0);
}
