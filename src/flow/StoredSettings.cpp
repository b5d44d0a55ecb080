// Reads and writes of the stored keys, with their defaults and ranges.
#include "flow/StoredSettings.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/settings/Settings.h"

namespace StoredSettings {

// Reaches stored integers through their Key, so an absent one reads as its default without being
// created, and raises values that lie below their key's minimum.
int Read(const engine::Settings& settings, const Key& key) {
  const std::string name = key.name;
  return settings.HasKey(name) ? settings.GetInt(name) : key.defaultValue;
}

void Write(engine::Settings& settings, const Key& key, int value) { settings.SetInt(key.name, value); }

void ClampToRange(engine::Settings& settings, engine::Log& log) {
  for (const Key& k : kAll) {
    // An absent key stays absent, so a reader can still tell that the player never chose.
    if (!settings.HasKey(k.name)) continue;
    const int stored = settings.GetInt(k.name);
    // A stored LastLevel of -2 goes on to become 0; a key with no minimum of its own has the
    // lowest int here, so it always passes.
    if (stored >= k.minValue) continue;
    settings.SetInt(k.name, k.minValue);
    log.Write(engine::LogLevel::Warning, std::string("stored \"") + k.name + "\" is " + std::to_string(stored) +
                                             ", below " + std::to_string(k.minValue) + "; using " +
                                             std::to_string(k.minValue));
  }
}

}  // namespace StoredSettings
