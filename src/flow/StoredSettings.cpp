// The stored keys' ranges, applied to a store as it was read.
#include "flow/StoredSettings.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/settings/Settings.h"

namespace StoredSettings {

void ClampToRange(engine::Settings& settings, engine::Log& log) {
  for (const Key& k : kAll) {
    if (!settings.HasKey(k.name)) continue;
    const int stored = settings.GetInt(k.name);
    if (stored >= k.minValue) continue;
    settings.SetInt(k.name, k.minValue);
    log.Write(engine::LogLevel::Warning, std::string("stored \"") + k.name + "\" is " + std::to_string(stored) +
                                             ", below " + std::to_string(k.minValue) + "; using " +
                                             std::to_string(k.minValue));
  }
}

}  // namespace StoredSettings
