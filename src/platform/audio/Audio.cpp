// The audio service: the bank of rendered sounds, effect starts and the frame's pump.
#include "platform/audio/Audio.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Events.h"
#include "platform/audio/Synth.h"

namespace engine {

bool Audio::Load(const std::string& dir, bool renderSamples, std::string& error) {
  bank_.clear();
  pending_.clear();
  mixer_.StopEffects();
  mixer_.StopMusic();
  std::vector<std::string> files;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0) files.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(files.begin(), files.end());
  std::vector<Entry> bank;
  std::vector<std::pair<std::string, SoundDesc>> pending;
  for (const std::string& f : files) {
    const std::string path = dir + "/" + f;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SoundDesc desc;
    std::string why;
    if (!in || !ParseSound(text.str(), desc, why)) {
      error = path + ": " + (in ? why : std::string("cannot read it"));
      return false;
    }
    Entry e;
    e.name = f.substr(0, f.size() - 5);
    e.buffer.length = SoundLength(desc);
    e.buffer.ducksMusic = desc.ducksMusic;
    if (renderSamples) RenderSound(desc, e.buffer.samples);
    else pending.emplace_back(e.name, std::move(desc));
    bank.push_back(std::move(e));
  }
  bank_ = std::move(bank);
  pending_ = std::move(pending);
  return true;
}

bool Audio::RenderPending(size_t count) {
  // The mixer skips a sound whose samples are not there yet, so one that starts before
  // its turn is only silent.
  while (count > 0 && !pending_.empty()) {
    if (Entry* e = Find(pending_.back().first)) RenderSound(pending_.back().second, e->buffer.samples);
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

bool Audio::Play(std::string_view name, float pitch) {
  if (!enabled_ || paused_) return false;
  Entry* e = Find(name);
  if (!e || e->lastFrame == frame_) return false;
  e->lastFrame = frame_;
  Mixer::Started s = mixer_.Start(e->buffer, pitch);
  if (events_.enabled()) {
    // name, then pitch, voice and stolen when they apply: four at most.
    EventArg fields[Event::kMaxFields] = {{"name", e->name}, {"pitch", 0.0}, {"voice", 0}, {"stolen", ""}};
    size_t n = 1;
    if (pitch != 1.0f) fields[n++] = EventArg("pitch", static_cast<double>(pitch));
    if (s.stolen) {
      fields[n++] = EventArg("voice", s.voice);
      for (const Entry& old : bank_)
        if (&old.buffer == s.stolen && n < Event::kMaxFields) fields[n++] = EventArg("stolen", old.name);
    }
    events_.Emit("sound", std::span<const EventArg>(fields, n));
  }
  return true;
}

void Audio::PlayMusic(std::string_view name) {
  if (const Entry* e = Find(name)) mixer_.StartMusic(e->buffer);
}

void Audio::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!on) mixer_.StopEffects();
}

void Audio::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (output_) output_->SetPaused(paused);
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
  if (paused_) return;
  if (output_) output_->Pump(mixer_, n, enabled_);
  else if (enabled_) mixer_.Advance(n);
}

}  // namespace engine
