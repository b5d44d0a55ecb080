// navigator.vibrate behind the game's haptics interface.
#include "web/WebHaptics.h"

#include <emscripten/emscripten.h>

// Counted on the debug hook whether or not the browser can vibrate, so a test sees
// that the game asked.
EM_JS(void, parade_vibrate, (int ms, const char* strength), {
  const hook = window.parade;
  if (hook) {
    hook.haptics.push(UTF8ToString(strength));
    if (hook.haptics.length > 200) hook.haptics.shift();
  }
  try {
    if (navigator.vibrate) navigator.vibrate(ms);
  } catch (e) {
    // A browser that refuses (no user gesture yet, or a policy) just does not vibrate.
  }
});

namespace web {

int WebHaptics::PulseMs(engine::HapticStrength s) {
  switch (s) {
    case engine::HapticStrength::Light: return 15;
    case engine::HapticStrength::Medium: return 35;
    case engine::HapticStrength::Heavy: return 70;
  }
  return 0;
}

void WebHaptics::Impact(engine::HapticStrength s) { parade_vibrate(PulseMs(s), engine::HapticName(s)); }

}  // namespace web
