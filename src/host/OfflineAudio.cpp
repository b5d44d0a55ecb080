// The offline mix and its WAV file.
#include "host/OfflineAudio.h"

#include <string_view>

#include "platform/audio/Synth.h"
#include "platform/files/Files.h"

namespace app {

OfflineAudio::OfflineAudio(double seconds) {
  // One second more than asked: the default 60 reserves 61 seconds. A longer run still works, as
  // Pump grows the buffer.
  samples_.reserve(static_cast<size_t>(seconds * engine::kSampleRate) + engine::kSampleRate);
}

void OfflineAudio::Pump(engine::Mixer& mixer, int frameSamples, bool on) {
  // The old size marks where this frame starts. The write pointer is taken only after the resize,
  // which may move the buffer.
  const size_t at = samples_.size();
  samples_.resize(at + static_cast<size_t>(frameSamples), 0);
  // Sound off: the frame is silence and the mix stands still.
  if (on) mixer.Render(samples_.data() + at, frameSamples);
}

namespace {
void Put32(std::vector<unsigned char>& b, uint32_t v) {
  // Low byte first, as WAV needs, whatever the host's byte order: 0x01020304 is stored as 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, std::string& error) {
  const uint32_t rate = engine::kSampleRate;
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::vector<unsigned char> b;
  b.reserve(44 + data);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // Counts what follows this field: the 44 header bytes less the first 8, plus the samples. For
  // 100 samples that is 236.
  Put32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, rate);
  // Bytes per second, at two bytes for each mono sample.
  Put32(b, rate * 2);
  Put16(b, 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, data);
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));

  // The length is passed explicitly because the bytes contain zeros, which would end a C string
  // early.
  return engine::files::WriteReplacing(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()),
                                       engine::files::Durability::Plain, error);
}

}  // namespace app
