// The audio device: OpenAL (OpenAL Soft on the desktop, emscripten's Web Audio one in the
// browser) playing the mixer's stream through one source and a short queue of buffers.
// Only the programs' entry points include this; game code sees engine::Audio alone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/Audio.h"

namespace engine {

class OpenAlOutput : public AudioOutput {
 public:
  // About 90 ms queued: enough to ride out a slow frame, short enough to feel at once.
  static constexpr int kBuffers = 4;
  static constexpr int kBufferSamples = 1024;

  OpenAlOutput() = default;
  ~OpenAlOutput() override;
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  // Opens the default device. False with a one-line reason (no device, no context).
  bool Open(std::string& error);
  bool open() const { return context_ != nullptr; }

  // Refills the buffers the device has played, and restarts the source after an underrun.
  void Pump(Mixer& mixer, int frameSamples, bool on) override;
  // Suspends the whole device where it can (the page's audio context in a browser).
  void SetPaused(bool paused) override;

 private:
  void Fill(unsigned buffer, Mixer* mixer);

  // OpenAL's own types stay in the .cpp (emscripten and OpenAL Soft declare them apart).
  void* device_ = nullptr;
  void* context_ = nullptr;
  unsigned source_ = 0;
  unsigned buffers_[kBuffers] = {};
  int16_t block_[kBufferSamples] = {};
  bool paused_ = false;
  void* pauseDevice_ = nullptr;   // alcDevicePauseSOFT, where the device has it
  void* resumeDevice_ = nullptr;
};

}  // namespace engine
