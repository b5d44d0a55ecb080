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
#ifdef __EMSCRIPTEN__
  // The browser's audio runs off the page's own timer: about 90 ms queued in large
  // blocks rides out a busy main thread.
  static constexpr int kBuffers = 4;
  static constexpr int kBufferSamples = 1024;
#else
  // 256-sample blocks (5.8 ms), eight queued (46 ms): an effect starts at most that far
  // behind its frame, and a frame twice as slow as usual still finds buffers queued.
  static constexpr int kBuffers = 8;
  static constexpr int kBufferSamples = 256;
#endif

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
