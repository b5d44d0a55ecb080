// The mixer: voices, the music's turns and ducking, the DC blocker and the limiter.
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The limiter lets go over about 50 ms once a peak has passed: it catches the rare
// coincidence of peaks and is back at unity before the next note.
const float kRelease = 1.0f - std::exp(-1.0f / (0.05f * 44100.0f));
// The DC blocker's pole: a first-order high-pass at about 12 Hz, far under any note.
const float kDcPole = 1.0f - 2.0f * 3.14159265f * 12.0f / 44100.0f;
}  // namespace

Mixer::Started Mixer::Start(const SoundBuffer& sound, float pitch, float gain) {
  Started s;
  int copies = 0;
  Voice* oldestCopy = nullptr;
  for (Voice& v : voices_)
    if (v.sound == &sound && v.fadeLeft == 0) {
      ++copies;
      if (!oldestCopy || v.order < oldestCopy->order) oldestCopy = &v;
    }
  if (copies >= kCopies) {
    oldestCopy->fadeLeft = kChokeFade;
    oldestCopy->fadeLength = kChokeFade;
  }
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
  v.gain = std::clamp(gain, 0.0f, 4.0f);
  v.fadeLeft = 0;
  v.fadeLength = 1;
  v.order = ++started_;
  if (sound.ducksMusic)
    duckRemaining_ = std::max(duckRemaining_, static_cast<long>(std::ceil(sound.length / v.rate)));
  return s;
}

void Mixer::StartMusic(const SoundBuffer& sound, const SoundBuffer* then) {
  musicFirst_ = &sound;
  musicThen_ = then;
  if (!music_.sound) {
    music_ = Voice{&sound, 0, 1, 1, 0, 0};
    // A music that starts switched off starts silent, without a fade to silence.
    musicGain_ = MusicTarget();
  }
}

void Mixer::SetMusicOn(bool on) {
  musicOn_ = on;
  if (!music_.sound) musicGain_ = MusicTarget();
}

void Mixer::StopMusic() {
  music_.sound = nullptr;
  musicFirst_ = musicThen_ = nullptr;
}

const SoundBuffer* Mixer::NextMusic() const {
  if (musicThen_ && music_.sound == musicFirst_) return musicThen_;
  return musicFirst_ ? musicFirst_ : music_.sound;
}

void Mixer::StopEffects() {
  for (Voice& v : voices_) v.sound = nullptr;
  duckRemaining_ = 0;
}

void Mixer::FadeJingles() {
  for (Voice& v : voices_)
    if (v.sound && v.sound->ducksMusic && v.fadeLeft == 0) {
      v.fadeLeft = kJingleFade;
      v.fadeLength = kJingleFade;
    }
  duckRemaining_ = 0;
}

int Mixer::ActiveVoices() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.sound != nullptr;
  return n;
}

void Mixer::MoveMusic(long n) {
  // A pass that ends hands over to the next music on the very next sample.
  while (music_.sound && music_.sound->length > 0 && n > 0) {
    const long left = music_.sound->length - static_cast<long>(music_.position);
    if (n < left) {
      music_.position += static_cast<double>(n);
      return;
    }
    n -= left;
    music_.sound = NextMusic();
    music_.position = 0;
  }
}

void Mixer::Advance(int n) {
  for (Voice& v : voices_) {
    if (!v.sound) continue;
    v.position += v.rate * n;
    if (v.fadeLeft > 0) {
      v.fadeLeft -= std::min(v.fadeLeft, n);
      if (v.fadeLeft == 0) v.sound = nullptr;
    }
    if (v.sound && v.position >= v.sound->length) v.sound = nullptr;
  }
  MoveMusic(n);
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
    const float gain = v.gain * kEffectsGain;
    for (int i = 0; i < n; ++i) {
      const long at = static_cast<long>(v.position);
      if (at + 1 >= length) {
        v.sound = nullptr;
        break;
      }
      const float f = static_cast<float>(v.position - static_cast<double>(at));
      float g = gain;
      if (v.fadeLeft > 0) {
        g *= static_cast<float>(v.fadeLeft) / static_cast<float>(v.fadeLength);
        if (--v.fadeLeft == 0) {
          v.sound = nullptr;
          break;
        }
      }
      mix_[i] += (s[at] + (s[at + 1] - s[at]) * f) * g;
      v.position += v.rate;
    }
    if (v.sound && v.position >= v.sound->length) v.sound = nullptr;
  }
  const float target = MusicTarget();
  if (music_.sound && !music_.sound->samples.empty() && (target > 0 || musicGain_ > 0)) {
    int i = 0;
    while (i < n && music_.sound) {
      const std::vector<float>& s = music_.sound->samples;
      const long length = static_cast<long>(s.size());
      long at = static_cast<long>(music_.position);
      for (; i < n && at < length; ++i, ++at) {
        // The gain ramps per sample so that neither the duck nor the switch clicks.
        musicGain_ = musicGain_ < target ? std::min(target, musicGain_ + kDuckRamp)
                                         : std::max(target, musicGain_ - kDuckRamp);
        mix_[i] += s[at] * kMusicGain * musicGain_;
      }
      music_.position = static_cast<double>(at);
      if (at >= length) {
        music_.sound = NextMusic();
        music_.position = 0;
      }
    }
    duckRemaining_ = std::max(0L, duckRemaining_ - n);
  } else {
    MoveMusic(n);
    StepMusicGain(n);
  }
  for (int i = 0; i < n; ++i) {
    // The DC blocker, then the limiter: instant attack, slow release, no sample past
    // the ceiling. Gain staging keeps it idle in play; it is the safety net.
    const float x = mix_[i];
    dcOut_ = x - dcIn_ + kDcPole * dcOut_;
    dcIn_ = x;
    const float a = std::fabs(dcOut_);
    const float need = a > kLimit ? kLimit / a : 1.0f;
    if (need < limiterGain_) limiterGain_ = need;
    else limiterGain_ += (1.0f - limiterGain_) * kRelease;
    const float gain = std::min(limiterGain_, need);
    limited_ += gain < kLimiting;
    float y = dcOut_ * gain;
    y = std::clamp(y, -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lrintf(y * 32767.0f));
  }
  rendered_ += n;
}

}  // namespace engine
