// The mixer: voices, music ducking and the limiter.
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The limiter lets go over about 150 ms once a peak has passed.
const float kRelease = 1.0f - std::exp(-1.0f / (0.15f * 44100.0f));
}  // namespace

Mixer::Started Mixer::Start(const SoundBuffer& sound, float pitch) {
  Started s;
  uint64_t oldest = UINT64_MAX;
  int oldestVoice = 0;
  for (int i = 0; i < kVoices; ++i) {
    if (!voices_[i].sound) {
      s.voice = i;
      break;
    }
    if (voices_[i].order < oldest) {
      oldest = voices_[i].order;
      oldestVoice = i;
    }
  }
  if (s.voice < 0) {
    s.voice = oldestVoice;
    s.stolen = voices_[oldestVoice].sound;
  }
  Voice& v = voices_[s.voice];
  v.sound = &sound;
  v.position = 0;
  v.rate = std::clamp(pitch, 0.25f, 4.0f);
  v.order = ++started_;
  if (sound.ducksMusic)
    duckRemaining_ = std::max(duckRemaining_, static_cast<long>(std::ceil(sound.length / v.rate)));
  return s;
}

void Mixer::StartMusic(const SoundBuffer& sound) {
  if (music_.sound == &sound) return;
  music_ = Voice{&sound, 0, 1, 0};
}

void Mixer::StopMusic() { music_.sound = nullptr; }

void Mixer::StopEffects() {
  for (Voice& v : voices_) v.sound = nullptr;
  duckRemaining_ = 0;
}

int Mixer::ActiveVoices() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.sound != nullptr;
  return n;
}

void Mixer::Advance(int n) {
  for (Voice& v : voices_) {
    if (!v.sound) continue;
    v.position += v.rate * n;
    if (v.position >= v.sound->length) v.sound = nullptr;
  }
  if (music_.sound && music_.sound->length > 0)
    music_.position = std::fmod(music_.position + n, static_cast<double>(music_.sound->length));
  StepMusicGain(n);
}

void Mixer::StepMusicGain(int n) {
  const float target = MusicTarget();
  const float step = kDuckRamp * n;
  musicGain_ = musicGain_ < target ? std::min(target, musicGain_ + step) : std::max(target, musicGain_ - step);
  duckRemaining_ = std::max(0L, duckRemaining_ - n);
}

void Mixer::Render(int16_t* out, int n) {
  while (n > 0) {
    const int k = std::min(n, kBlock);
    RenderBlock(out, k);
    out += k;
    n -= k;
  }
}

void Mixer::RenderBlock(int16_t* out, int n) {
  std::fill(mix_, mix_ + n, 0.0f);
  for (Voice& v : voices_) {
    if (!v.sound) continue;
    const std::vector<float>& s = v.sound->samples;
    const long length = static_cast<long>(s.size());
    for (int i = 0; i < n; ++i) {
      const long at = static_cast<long>(v.position);
      if (at + 1 >= length) {
        v.sound = nullptr;
        break;
      }
      const float f = static_cast<float>(v.position - static_cast<double>(at));
      mix_[i] += (s[at] + (s[at + 1] - s[at]) * f) * kEffectsGain;
      v.position += v.rate;
    }
    if (v.sound && v.position >= v.sound->length) v.sound = nullptr;
  }
  if (music_.sound && !music_.sound->samples.empty()) {
    const std::vector<float>& s = music_.sound->samples;
    const long length = static_cast<long>(s.size());
    long at = static_cast<long>(music_.position) % length;
    const float target = MusicTarget();
    for (int i = 0; i < n; ++i) {
      // The gain ramps per sample so that the duck never clicks.
      musicGain_ = musicGain_ < target ? std::min(target, musicGain_ + kDuckRamp)
                                       : std::max(target, musicGain_ - kDuckRamp);
      mix_[i] += s[at] * kMusicGain * musicGain_;
      if (++at >= length) at = 0;
    }
    music_.position = static_cast<double>(at);
    duckRemaining_ = std::max(0L, duckRemaining_ - n);
  } else {
    StepMusicGain(n);
  }
  // Instant attack, slow release: no sample passes the ceiling.
  for (int i = 0; i < n; ++i) {
    const float a = std::fabs(mix_[i]);
    const float need = a > kLimit ? kLimit / a : 1.0f;
    if (need < limiterGain_) limiterGain_ = need;
    else limiterGain_ += (1.0f - limiterGain_) * kRelease;
    float y = mix_[i] * std::min(limiterGain_, need);
    y = std::clamp(y, -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lrintf(y * 32767.0f));
  }
}

}  // namespace engine
