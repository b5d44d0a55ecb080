// The OpenAL stream: the mixer renders each buffer the device hands back.
#include "platform/audio/openal/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstring>

#include "platform/audio/Synth.h"

namespace engine {

namespace {
using DeviceFn = void (*)(ALCdevice*);
ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }
}  // namespace

// The order matters: OpenAL will not delete a buffer still attached to a source, a context should
// not be current when destroyed, and the device closes only after its context.
OpenAlOutput::~OpenAlOutput() {
  if (context_) {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(kBuffers, buffers_);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
  }
  if (device_) alcCloseDevice(Device(device_));
}

// On failure `context_` is left null, which turns Pump and SetPaused into no-ops; an opened device
// stays for the destructor to close.
bool OpenAlOutput::Open(std::string& error) {
  device_ = alcOpenDevice(nullptr);
  if (!device_) {
    error = "no audio device";
    return false;
  }
  context_ = alcCreateContext(Device(device_), nullptr);
  if (!context_ || !alcMakeContextCurrent(static_cast<ALCcontext*>(context_))) {
    error = "the audio device refused a context";
    if (context_) alcDestroyContext(static_cast<ALCcontext*>(context_));
    context_ = nullptr;
    return false;
  }
  // Clears any earlier error, so the check below reports only on the two calls before it.
  alGetError();
  alGenSources(1, &source_);
  alGenBuffers(kBuffers, buffers_);
  if (alGetError() != AL_NO_ERROR) {
    error = "the audio device has no source to play on";
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    context_ = nullptr;
    return false;
  }
  alSourcef(source_, AL_GAIN, 1.0f);
  // Keeps the source at the listener, so distance does not change its level.
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  // The queue starts with silence; the first frames' mix follows it.
  for (unsigned b : buffers_) Fill(b, nullptr);
  alSourceQueueBuffers(source_, kBuffers, buffers_);
  alSourcePlay(source_);
  if (alcIsExtensionPresent(Device(device_), "ALC_SOFT_pause_device")) {
    pauseDevice_ = alcGetProcAddress(Device(device_), "alcDevicePauseSOFT");
    resumeDevice_ = alcGetProcAddress(Device(device_), "alcDeviceResumeSOFT");
  }
  return true;
}

// A null mixer means silence. OpenAL copies the samples, so `block_` can be reused for the next
// buffer.
void OpenAlOutput::Fill(unsigned buffer, Mixer* mixer) {
  if (mixer) mixer->Render(block_, kBufferSamples);
  else std::memset(block_, 0, sizeof block_);
  alBufferData(buffer, AL_FORMAT_MONO16, block_, static_cast<ALsizei>(sizeof block_), kSampleRate);
}

void OpenAlOutput::Pump(Mixer& mixer, int, bool on) {
  // Going on while paused would reach the restart at the end and undo the pause.
  if (!context_ || paused_) return;
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint b = 0;
    // A buffer must leave the queue before it can be refilled.
    alSourceUnqueueBuffers(source_, 1, &b);
    // Sound off: silence, and the mix stands still until it comes back on.
    Fill(b, on ? &mixer : nullptr);
    alSourceQueueBuffers(source_, 1, &b);
  }
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // A source that played its whole queue before this call has stopped by itself and needs starting
  // again.
  if (state != AL_PLAYING) alSourcePlay(source_);
}

void OpenAlOutput::SetPaused(bool paused) {
  if (!context_ || paused == paused_) return;
  paused_ = paused;
  if (paused) {
    alSourcePause(source_);
    if (pauseDevice_) reinterpret_cast<DeviceFn>(pauseDevice_)(Device(device_));
  } else {
    // The reverse of pausing: the device runs again before the source plays.
    if (resumeDevice_) reinterpret_cast<DeviceFn>(resumeDevice_)(Device(device_));
    alSourcePlay(source_);
  }
}

}  // namespace engine
