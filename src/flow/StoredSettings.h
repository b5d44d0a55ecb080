// The stored integers that make up the player's progress and preferences.
// Each key is declared here once, with its default, its writers and whether the
// writer saves at once; every reader and writer goes through this table.
#pragma once

#include <limits>

namespace StoredSettings {

struct Key {
  const char* name;
  int defaultValue;       // what a read gives when the key was never written
  const char* writtenBy;
  bool savedAtOnce;       // the writer calls Save() right after the write
};

// Build index of the last level won; the level number shown is this + 1.
// LevelNumberManager::LevelComplete writes it on a win without saving;
// GlobalManager::LevelComplete (the next-level button) writes and saves it.
inline constexpr Key kLastLevel{"LastLevel", 0, "GlobalManager::LevelComplete, LevelNumberManager::LevelComplete", true};
// Wraps of the level sequence back to level 1; the tutorials switch off when > 0.
inline constexpr Key kLevelLoop{"LevelLoop", 0, "GlobalManager::LoadNextLevel", true};
// Total hearts earned.
inline constexpr Key kHearts{"Hearts", 0, "HeartManager::HeartReachCounter", true};
// 0 = vibration on, any other value off.
inline constexpr Key kVibration{"Vibration", 0, "VibrationManager::ChangeVibrationStatus", true};

// 0 = sound on, any other value off; absent (a file from before the switch) reads as on.
inline constexpr Key kSound{"Sound", 0, "SoundManager::ChangeSoundStatus", true};

// 0 = music on, any other value off (the effects play on); absent reads as on.
inline constexpr Key kMusic{"Music", 0, "SoundManager::ChangeMusicStatus", true};

inline constexpr Key kAll[] = {kLastLevel, kLevelLoop, kHearts, kVibration, kSound, kMusic};

// The names, for the settings store's calls.
inline constexpr const char* LastLevel = kLastLevel.name;
inline constexpr const char* LevelLoop = kLevelLoop.name;
inline constexpr const char* Hearts = kHearts.name;
inline constexpr const char* Vibration = kVibration.name;
inline constexpr const char* Sound = kSound.name;
inline constexpr const char* Music = kMusic.name;

// A stored counter one higher, held at the largest 32-bit value instead of wrapping to a
// negative one (a store edited by hand, or decades of play).
inline constexpr int Incremented(int value) {
  return value == std::numeric_limits<int>::max() ? value : value + 1;
}

}  // namespace StoredSettings
