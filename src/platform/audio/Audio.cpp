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
    e.buffer.length = SoundLength(desc);
    e.buffer.ducksMusic = desc.ducksMusic;
    if (renderSamples) RenderSound(desc, e.buffer.samples);
    bank.push_back(std::move(e));
  }
  bank_ = std::move(bank);
  return true;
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
  if (!enabled_ || paused_ || gamePaused_) return false;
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
