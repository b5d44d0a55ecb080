// navigator.vibrate behind the game's haptics interface.
#include "web/WebHaptics.h"

#include <emscripten/emscripten.h>

#include "platform/core/Engine.h"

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

// For the browser test: one pulse of a strength (0 light, 1 medium, 2 heavy) through
// the haptics the game has installed, past the vibration switch (the game's own gate,
// tested with the game). False when there is no game or no such strength.
extern "C" EMSCRIPTEN_KEEPALIVE int parade_web_haptic(int strength) {
  if (strength < 0 || strength > 2 || !engine::Engine::HasCurrent()) return 0;
  engine::Engine::Current().haptics().Impact(static_cast<engine::HapticStrength>(strength));
  return 1;
}
