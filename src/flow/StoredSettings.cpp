// Reads and writes of the stored keys, with the keys' defaults.
#include "flow/StoredSettings.h"

#include <string>

#include "platform/settings/Settings.h"

namespace StoredSettings {

int Read(const engine::Settings& settings, const Key& key) {
  const std::string name = key.name;
  return settings.HasKey(name) ? settings.GetInt(name) : key.defaultValue;
}

void Write(engine::Settings& settings, const Key& key, int value) { settings.SetInt(key.name, value); }

}  // namespace StoredSettings
