/*
 * Feeds the page's audio from the mixer: Open registers the one current output, and the page then
 * pulls blocks through tq_web_audio_fill, which gets silence while no output is registered.
 */
#include "platform/web/WebAudioOutput.h"

#include <emscripten/emscripten.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/log/Log.h"

namespace tq {

namespace {
WebAudioOutput* g_output = nullptr;
}  // namespace

}  // namespace tq

extern "C" EMSCRIPTEN_KEEPALIVE float* tq_web_audio_fill(int frames) {
  if (tq::g_output && frames > 0) return tq::g_output->Fill(frames);
  static std::vector<float> silence;
  // Zero or negative counts still give one stereo frame (two floats), so the page gets a readable
  // pointer.
  silence.assign(static_cast<std::size_t>(frames > 0 ? frames : 1) * 2, 0.f);
  return silence.data();
}

namespace tq {

std::unique_ptr<AudioOutput> AudioOutput::Open(AudioMixer& mixer) { return WebAudioOutput::Open(mixer); }

std::unique_ptr<WebAudioOutput> WebAudioOutput::Open(AudioMixer& mixer) {
  std::unique_ptr<WebAudioOutput> out(new WebAudioOutput());
  out->mixer_ = &mixer;
  // Set before the page opens its audio, so a block asked for during opening already finds the
  // mixer.
  g_output = out.get();
  const int ok = EM_ASM_INT(return Module['torquella'].openAudio($0, $1), AudioClip::kSampleRate, kBlockFrames);
  if (!ok) {
    g_output = nullptr;
    Log::Warning("No audio: this browser has no Web Audio");
    return nullptr;
  }
  Log::Info("Audio through Web Audio, starting with the first touch or key");
  return out;
}

WebAudioOutput::~WebAudioOutput() {
  EM_ASM(Module['torquella'].closeAudio());
  // A newer output may have registered itself since; it stays.
  if (g_output == this) g_output = nullptr;
}

float* WebAudioOutput::Fill(int frames) {
  // Two floats per frame: 2048 frames take 4096. Growing can move the buffer, so a pointer from an
  // earlier call may be stale.
  block_.resize(static_cast<std::size_t>(frames) * 2);
  mixer_->Mix(block_.data(), frames);
  return block_.data();
}

}  // namespace tq
