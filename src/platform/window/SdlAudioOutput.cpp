/*
 * Plays the mixer through an SDL audio device. Open starts the audio subsystem and a device whose
 * callback pulls samples from the mixer; the destructor undoes this. SDL runs the callback on its
 * own thread, so mixing overlaps with the game's thread and the mixer must outlive this object.
 */
#include "platform/window/SdlAudioOutput.h"

#include <SDL.h>

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/log/Log.h"

namespace tq {

std::unique_ptr<AudioOutput> AudioOutput::Open(AudioMixer& mixer) { return SdlAudioOutput::Open(mixer); }

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(AudioMixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("No audio: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
  out->mixer_ = &mixer;
  SDL_AudioSpec want{}, have{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = out.get();
  // With no changes allowed (the last 0), SDL converts to the hardware's format itself, so the
  // callback can count on stereo floats whatever the device uses.
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->device_ == 0) {
    Log::Warning(std::string("No audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Devices open paused; the callback gets the mixer's sound only from here on.
  SDL_PauseAudioDevice(out->device_, 0);
  mixer.SetOutputAttached(true);
  Log::Info(std::string("Audio: ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
  return out;
}

SdlAudioOutput::~SdlAudioOutput() {
  // Closed first: once this returns the callback no longer runs, so nothing is mixing when the
  // mixer is told it is detached.
  if (device_) SDL_CloseAudioDevice(device_);
  if (mixer_) mixer_->SetOutputAttached(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlAudioOutput::driverName() const { return SDL_GetCurrentAudioDriver(); }

void SdlAudioOutput::Callback(void* user, unsigned char* stream, int len) {
  auto* self = static_cast<SdlAudioOutput*>(user);
  // SDL gives bytes, the mixer wants frames of 8 bytes: 8192 bytes are 1024 frames.
  self->mixer_->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2));
}

}  // namespace tq
