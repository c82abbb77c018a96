/*
 * Checks the built-in tunes and how a MusicSource turns its state into voices of the shared
 * AudioMixer. No sound device is needed: the tests pull frames out of the mixer themselves and
 * look at the samples. Mixing is also what moves playback on, so the number of frames asked for
 * decides whether a clip loops or ends. The mixer is a single instance used by the whole program,
 * so the tests stop their voices or check that none are left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/MusicSource.h"
#include "platform/audio/Tunes.h"
#include "platform/testing/Harness.h"

using namespace tq;

namespace {

// Loudest absolute sample over the next `frames` frames, with two floats to a frame. Each call
// uses up playing time, so the order and length of calls matter to the tests.
float Peak(int frames) {
  std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
  AudioMixer::Instance().Mix(buf.data(), frames);
  float p = 0.f;
  for (float v : buf) p = std::max(p, std::fabs(v));
  return p;
}

TEST(MusicTest, TunesAreTheGamesOwnAndDiffer) {
  auto menu = Tunes::Menu();
  auto race = Tunes::Race();
  ASSERT_TRUE(menu && race);
  // Compares pointers, so a second synthesis of the same tune would fail even with equal samples.
  EXPECT_EQ(Tunes::Get("Menu"), menu) << "synthesised once";
  EXPECT_EQ(Tunes::Get("Nope"), nullptr);
  EXPECT_GT(menu->lengthSeconds(), 10.f);
  EXPECT_GT(race->lengthSeconds(), 10.f);
  EXPECT_NE(menu->samples.size(), race->samples.size());
  for (const auto& clip : {menu, race}) {
    float peak = 0.f;
    double energy = 0.0;
    std::size_t clipped = 0;
    for (float s : clip->samples) {
      peak = std::max(peak, std::fabs(s));
      energy += static_cast<double>(s) * s;
      clipped += std::fabs(s) >= 0.999f ? 1u : 0u;
    }
    EXPECT_LE(peak, 1.f);
    // Fewer than one sample in a thousand may reach full scale: a clip of 100000 samples may have
    // at most 99.
    EXPECT_LT(static_cast<double>(clipped), 0.001 * static_cast<double>(clip->samples.size()))
        << clip->name << " distorts";
    // A mean square of 0.001 is an RMS level of about 0.03, enough to tell a tune from near
    // silence.
    EXPECT_GT(energy / static_cast<double>(clip->samples.size()), 1e-3) << clip->name << " is audible";
  }
  EXPECT_GT(Tunes::RaceScore().bpm, Tunes::MenuScore().bpm) << "the race tune drives harder";
}

TEST(MusicTest, SourcePlaysLoopsAndStops) {
  Harness h;
  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(1000, 0.5f);  // short, so mixing passes its end
  SceneObject* o = SceneObject::Create("Music");
  auto* src = o->AddComponent<MusicSource>();
  src->playOnAwake = false;
  src->clip = clip;
  h.RunFrames(1);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(Peak(256), 0.f);

  src->Play();
  EXPECT_TRUE(src->isPlaying());
  // 3000 frames run through the 1000-sample clip about three times, so the next peak can only come
  // from looping.
  EXPECT_GT(Peak(3000), 0.2f);
  EXPECT_GT(Peak(256), 0.2f) << "still sounding after looping past the end";
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(Peak(256), 0.f);

  // Hiding the object stops it; showing it again with playOnAwake restarts it.
  src->playOnAwake = true;
  src->Play();
  o->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(src->isPlaying());

  // A one-shot source ends by itself.
  src->loop = false;
  src->Play();
  // Twice the clip's length, so a source that does not loop has reached its end.
  Peak(2000);
  EXPECT_FALSE(src->isPlaying());

  // Destroying the object silences it.
  src->loop = true;
  src->Play();
  h.engine().DestroyImmediate(o);
  EXPECT_EQ(AudioMixer::Instance().voiceCount(), 0);
}

// The clip is made by `clipMaker` only once an output is attached. Until then the source counts as
// playing but mixes to silence.
TEST(MusicTest, ASynthesisedTuneWaitsForADeviceToHearIt) {
  Harness h;
  AudioMixer& mixer = AudioMixer::Instance();
  ASSERT_FALSE(mixer.outputAttached());
  int made = 0;
  auto* src = SceneObject::Create("Music")->AddComponent<MusicSource>();
  src->playOnAwake = false;
  src->clipMaker = [&made] {
    ++made;
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(1000, 0.5f);
    return clip;
  };
  src->Play();
  EXPECT_TRUE(src->isPlaying()) << "the music is on, only nobody hears it";
  EXPECT_EQ(made, 0);
  EXPECT_EQ(Peak(256), 0.f);
  mixer.SetOutputAttached(true);  // a device comes
  // Attaching the output is enough to make the clip, with no second Play and no frame run in
  // between.
  EXPECT_EQ(made, 1);
  EXPECT_GT(Peak(256), 0.2f);
  src->Stop();
  src->Play();
  EXPECT_GT(Peak(256), 0.2f) << "with a device it sounds at once";
  // Puts the shared mixer back to the detached state this test asserted at its start.
  mixer.SetOutputAttached(false);
  src->Stop();
  EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(MusicTest, SourceWithoutClipIsSilentAndSafe) {
  Harness h;
  auto* src = SceneObject::Create("Music")->AddComponent<MusicSource>();
  src->Play();
  EXPECT_FALSE(src->isPlaying());
  src->Stop();
  EXPECT_EQ(AudioMixer::Instance().voiceCount(), 0);
}

}  // namespace

namespace {

// A voice at pitch 2 reads its clip twice as fast, at 0.5 between samples.
TEST(MusicTest, PitchChangesThePlaybackRate) {
  auto clip = std::make_shared<AudioClip>();
  // A ramp makes the output show the read position: sample i holds 0.001 * i. At pitch 2 frame 99
  // reads sample 198, well inside the 400; at 0.5 frame 3 reads position 1.5 and expects 0.0015
  // before the mixer's tanh.
  for (int i = 0; i < 400; ++i) clip->samples.push_back(0.001f * static_cast<float>(i));
  AudioMixer& mixer = AudioMixer::Instance();
  for (float rate : {2.f, 0.5f}) {
    const auto id = mixer.Play(clip, 1.f, false);
    mixer.SetPitch(id, rate);
    std::vector<float> buf(2 * 100);
    mixer.Mix(buf.data(), 100);
    for (int i = 0; i < 100; ++i)
      EXPECT_NEAR(buf[static_cast<std::size_t>(2 * i)], std::tanh(0.001f * rate * static_cast<float>(i)), 1e-5f)
          << rate;
    mixer.Stop(id);
  }
  // The engine's hum loops without a click: its ends meet.
  auto hum = Tunes::Engine();
  ASSERT_TRUE(hum && !hum->samples.empty());
  EXPECT_NEAR(hum->samples.front(), hum->samples.back(), 0.05f);
}

}  // namespace
