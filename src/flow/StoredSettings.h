// The four stored integers that make up the player's progress and preferences.
// Each key is declared here once; every reader and writer goes through this table.
#pragma once

namespace StoredSettings {

// Build index of the last level won. Written by GlobalManager::LevelComplete (saved)
// and LevelNumberManager::LevelComplete (not saved); the shown level number is this + 1.
inline constexpr const char* LastLevel = "LastLevel";
// How many times the level sequence wrapped back to level 1. Written by
// GlobalManager::LoadNextLevel on a wrap (saved); the tutorials switch off when > 0.
inline constexpr const char* LevelLoop = "LevelLoop";
// Total hearts earned. Written by HeartManager::HeartReachCounter (saved).
inline constexpr const char* Hearts = "Hearts";
// 0 = vibration on, anything else off. Written by VibrationManager (saved).
inline constexpr const char* Vibration = "Vibration";

// Every key, for tools that print or reset the store. All default to 0 when absent.
inline constexpr const char* kAllKeys[] = {LastLevel, LevelLoop, Hearts, Vibration};

}  // namespace StoredSettings
