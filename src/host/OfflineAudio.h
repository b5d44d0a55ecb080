// The mix of a headless run, kept in memory frame by frame and written as a WAV file:
// the same mixer a device plays, run without one, so a run can be listened to and tested.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"

namespace app {

class OfflineAudio : public engine::AudioOutput {
 public:
  // Room for `seconds` of sound up front, so the frames do not grow the buffer.
  explicit OfflineAudio(double seconds = 60);
  void Pump(engine::Mixer& mixer, int frameSamples, bool on) override;
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::vector<int16_t> samples_;
};

// 16-bit mono PCM at 44.1 kHz, through the file writer (a link at `path` is replaced,
// a FIFO or device refused). False with "cannot write PATH: CAUSE".
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, std::string& error);

}  // namespace app
