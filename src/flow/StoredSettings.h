// The stored integers that make up the player's progress and preferences.
// Each key is declared here once, with its default, and every reader and writer goes
// through Read and Write with it; the comment above a key names its writers and
// whether they save at once.
#pragma once

#include <limits>

namespace engine {
class Settings;
class Log;
}  // namespace engine

namespace StoredSettings {

struct Key {
  const char* name;
  int defaultValue;  // what a read gives when the key was never written
  int minValue = std::numeric_limits<int>::min();  // below it a stored value is damage
};

// Build index of the last level won, 0 before the first win; the level number shown
// is this + 1 (so on a later pass level 1 shows one more than the number of levels).
// LevelNumberManager::LevelComplete writes stored + 1 on a win and does not save;
// GlobalManager::LevelComplete (the next-level button) writes the active build index
// and saves at once.
inline constexpr Key kLastLevel{"LastLevel", 0, 0};
// Wraps of the level sequence back to level 1; the tutorials switch off when > 0.
// GlobalManager::LoadNextLevel writes stored + 1 on a wrap and saves at once.
inline constexpr Key kLevelLoop{"LevelLoop", 0, 0};
// Total hearts earned. HeartManager writes stored + 1 for each heart that lands (and
// for those still in the air at a quit) and saves at once.
inline constexpr Key kHearts{"Hearts", 0, 0};
// 0 = vibration on, any other value off. VibrationManager::ChangeVibrationStatus
// writes 1 or 0 and saves at once.
inline constexpr Key kVibration{"Vibration", 0};
// 0 = sound on, any other value off; absent (a file from before the switch) reads as
// on. SoundManager::ChangeSoundStatus writes 1 or 0 and saves at once.
inline constexpr Key kSound{"Sound", 0};

// Gentle motion: any value other than 0 turns off camera shakes, screen flashes and the
// confetti and shortens pops; 0 keeps them. Absent (the player never chose) follows the
// system's preference, so the default below is never what a reader acts on.
// ReducedMotion::Set (the pause screen's switch) writes 1 or 0 and saves at once.
inline constexpr Key kReducedMotion{"ReducedMotion", 0};

// 0 = music on, any other value off (the effects play on); absent reads as on.
// SoundManager::ChangeMusicStatus writes 1 or 0 and saves at once.
inline constexpr Key kMusic{"Music", 0};

inline constexpr Key kAll[] = {kLastLevel, kLevelLoop, kHearts, kVibration, kSound, kMusic, kReducedMotion};

// The stored value, or the key's default when it was never written.
int Read(const engine::Settings& settings, const Key& key);
// Writes in memory; the writer saves where its key's comment says so.
void Write(engine::Settings& settings, const Key& key, int value);

// A stored counter one higher, held at the largest 32-bit value instead of wrapping to a
// negative one (a store edited by hand, or decades of play).
inline constexpr int Incremented(int value) {
  return value == std::numeric_limits<int>::max() ? value : value + 1;
}

// Raises every stored value below its key's minimum to it (a file edited by hand, or
// written by a faulty build: "Level -2" on screen), with one warning a key. The store
// keeps the raised values in memory; the next save writes them.
void ClampToRange(engine::Settings& settings, engine::Log& log);

}  // namespace StoredSettings
