// The audio service: the bank of rendered sounds, effect starts and the frame's pump.
#include "platform/audio/Audio.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>

#include "platform/core/Events.h"
#include "platform/audio/Synth.h"
#include "platform/files/Files.h"

namespace engine {

namespace {

// A sound file is a few kilobytes (the music some ten); past this it is not one.
constexpr size_t kMaxSoundFileBytes = 1u << 20;
// The samples all of a sound's notes render, summed: what a load costs. The music's
// three hundred notes are some two minutes of it.
constexpr double kMaxNoteSeconds = 600;

// Seconds of samples the notes of `desc` render, each cut at the sound's end.
double NoteSeconds(const SoundDesc& desc) {
  const double beat = 60.0 / desc.tempo;
  const double end = static_cast<double>(SoundLength(desc)) / kSampleRate;
  double total = 0;
  for (const SynthTrack& t : desc.tracks)
    for (const SynthNote& n : t.notes) {
      const double start = n.start * beat;
      total += std::max(0.0, std::min(n.length * beat + t.release, end - start));
    }
  return total;
}

}  // namespace

bool Audio::Load(const std::string& dir, bool renderSamples, std::string& error,
                 std::vector<std::string>* warnings) {
  bank_.clear();
  pending_.clear();
  mixer_.StopEffects();
  mixer_.StopMusic();
  std::vector<std::string> files;
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    if (warnings) warnings->push_back(dir + ": " + std::strerror(errno) + "; the game plays without sound");
    return true;
  }
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0) files.push_back(n);
  }
  ::closedir(d);
  std::sort(files.begin(), files.end());
  std::vector<Entry> bank;
  std::vector<std::pair<std::string, SoundDesc>> pending;
  for (const std::string& f : files) {
    const std::string path = dir + "/" + f;
    // The same checks as a scene file's: a FIFO or device here would hang the boot.
    files::ReadResult r = files::ReadRegular(path, kMaxSoundFileBytes);
    SoundDesc desc;
    std::string why;
    if (r.status == files::ReadStatus::Read && ParseSound(r.text, desc, why) && NoteSeconds(desc) > kMaxNoteSeconds)
      why = "sound: its notes render more than " + std::to_string(static_cast<int>(kMaxNoteSeconds)) + " seconds";
    if (r.status != files::ReadStatus::Read || !why.empty()) {
      switch (r.status) {
        case files::ReadStatus::Read: break;
        case files::ReadStatus::Missing: why = "cannot read it (it is gone)"; break;
        case files::ReadStatus::Unreadable: why = "cannot read it (" + r.cause + ")"; break;
        case files::ReadStatus::NotRegular: why = "not a regular file (" + r.cause + ")"; break;
        case files::ReadStatus::TooLarge:
          why = "larger than " + std::to_string(kMaxSoundFileBytes >> 20) + " MiB";
          break;
      }
      error = path + ": " + why;
      return false;
    }
    Entry e;
    e.name = f.substr(0, f.size() - 5);
    e.varyPitch = desc.varyPitch;
    e.varyGain = desc.varyGain;
    e.variants.resize(static_cast<size_t>(desc.variants));
    for (size_t v = 0; v < e.variants.size(); ++v) {
      SoundBuffer& b = e.variants[v];
      b.length = SoundLength(desc);
      b.ducksMusic = desc.ducksMusic;
      if (renderSamples) RenderSound(desc, b.samples, static_cast<int>(v));
    }
    if (!renderSamples) pending.emplace_back(e.name, std::move(desc));
    bank.push_back(std::move(e));
  }
  // By name, for the lookups: "music-2.json" sorts before "music.json", "music" before "music-2".
  std::sort(bank.begin(), bank.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  bank_ = std::move(bank);
  pending_ = std::move(pending);
  return true;
}

bool Audio::RenderPending(size_t count) {
  // The mixer skips a sound whose samples are not there yet, so one that starts before
  // its turn is only silent.
  while (count > 0 && !pending_.empty()) {
    if (Entry* e = Find(pending_.back().first))
      for (size_t v = 0; v < e->variants.size(); ++v)
        RenderSound(pending_.back().second, e->variants[v].samples, static_cast<int>(v));
    pending_.pop_back();
    --count;
  }
  return pending_.empty();
}

std::vector<std::string> Audio::Names() const {
  std::vector<std::string> names;
  for (const Entry& e : bank_) names.push_back(e.name);
  return names;
}

Audio::Entry* Audio::Find(std::string_view name) {
  return const_cast<Entry*>(static_cast<const Audio*>(this)->Find(name));
}

const Audio::Entry* Audio::Find(std::string_view name) const {
  auto it = std::lower_bound(bank_.begin(), bank_.end(), name,
                             [](const Entry& e, std::string_view n) { return std::string_view(e.name) < n; });
  return it != bank_.end() && it->name == name ? &*it : nullptr;
}

void Audio::Seed(uint64_t seed) { vary_ = seed ^ 0xA0761D6478BD642Full; }

uint64_t Audio::NextRandom() {
  // splitmix64: small, and apart from the gameplay's generator.
  uint64_t z = (vary_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Audio::Draw Audio::Vary(Entry& e) {
  Draw d;
  const int variants = static_cast<int>(e.variants.size());
  if (e.varyPitch <= 0 && e.varyGain <= 0 && variants < 2) return d;
  auto spread = [this](double range) {
    // Evenly over [-range, range], in whole steps.
    const long steps = std::lround(range);
    if (steps <= 0) return 0;
    return static_cast<int>(static_cast<long>(NextRandom() % static_cast<uint64_t>(2 * steps + 1)) - steps);
  };
  // A draw like the last one would play the same samples again: draw once more.
  for (int tries = 0; tries < 8; ++tries) {
    d.cents = spread(e.varyPitch * 100);
    d.tenths = spread(e.varyGain * 10);
    d.variant = variants > 1 ? static_cast<int>(NextRandom() % static_cast<uint64_t>(variants)) : 0;
    if (d.cents != e.lastCents || d.tenths != e.lastTenths || d.variant != e.lastVariant) break;
  }
  // Still the same after all that (a very narrow range): step to a neighbour.
  if (d.cents == e.lastCents && d.tenths == e.lastTenths && d.variant == e.lastVariant) {
    if (variants > 1) d.variant = (d.variant + 1) % variants;
    else if (std::lround(e.varyGain * 10) > 0) d.tenths += d.tenths > 0 ? -1 : 1;
    else d.cents += d.cents > 0 ? -1 : 1;
  }
  e.lastCents = d.cents;
  e.lastTenths = d.tenths;
  e.lastVariant = d.variant;
  return d;
}

bool Audio::Play(std::string_view name, float pitch) {
  if (!enabled_ || paused_ || gamePaused_) return false;
  Entry* e = Find(name);
  if (!e || e->lastFrame == frame_) return false;
  e->lastFrame = frame_;
  const Draw d = Vary(*e);
  const float played = d.cents ? pitch * static_cast<float>(std::exp2(d.cents / 1200.0)) : pitch;
  const float gain = d.tenths ? static_cast<float>(std::pow(10.0, d.tenths / 200.0)) : 1.0f;
  Mixer::Started s = mixer_.Start(e->variants[static_cast<size_t>(d.variant)], played, gain);
  if (events_.enabled()) {
    // name, then pitch, gain, variant, voice and stolen where they apply.
    EventArg fields[Event::kMaxFields] = {{"name", e->name}, {"pitch", 0.0}, {"gain", 0.0},
                                          {"variant", 0},    {"voice", 0},   {"stolen", ""}};
    size_t n = 1;
    if (played != 1.0f) fields[n++] = EventArg("pitch", static_cast<double>(played));
    if (gain != 1.0f) fields[n++] = EventArg("gain", static_cast<double>(gain));
    if (d.variant != 0) fields[n++] = EventArg("variant", d.variant);
    if (s.stolen) {
      fields[n++] = EventArg("voice", s.voice);
      for (const Entry& old : bank_)
        for (const SoundBuffer& b : old.variants)
          if (&b == s.stolen && n < Event::kMaxFields) fields[n++] = EventArg("stolen", old.name);
    }
    events_.Emit("sound", std::span<const EventArg>(fields, n));
  }
  return true;
}

void Audio::PlayMusic(std::string_view name, std::string_view then) {
  const Entry* e = Find(name);
  if (!e) return;
  const Entry* next = then.empty() ? nullptr : Find(then);
  mixer_.StartMusic(e->variants[0], next ? &next->variants[0] : nullptr);
}

void Audio::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!on) mixer_.StopEffects();
}

void Audio::SetPaused(bool paused) {
  if (paused == paused_) return;
  const bool was = paused_ || gamePaused_;
  paused_ = paused;
  if (output_ && was != (paused_ || gamePaused_)) output_->SetPaused(!was);
}

void Audio::SetGamePaused(bool paused) {
  if (paused == gamePaused_) return;
  const bool was = paused_ || gamePaused_;
  gamePaused_ = paused;
  if (output_ && was != (paused_ || gamePaused_)) output_->SetPaused(!was);
}

int Audio::FrameSamples(float dt) {
  double exact = static_cast<double>(dt) * kSampleRate;
  // A frame of 1/60 s is 735 samples exactly, whatever float rounding says.
  if (std::fabs(exact - std::round(exact)) < 1e-3) exact = std::round(exact);
  exact += sampleCarry_;
  const double n = std::max(0.0, std::floor(exact + 0.5));
  sampleCarry_ = exact - n;
  return static_cast<int>(n);
}

void Audio::AfterFrame(float dt) {
  const int n = FrameSamples(dt);
  ++frame_;
  if (paused_ || gamePaused_) return;
  if (output_) output_->Pump(mixer_, n, enabled_);
  else if (enabled_) mixer_.Advance(n);
}

}  // namespace engine
