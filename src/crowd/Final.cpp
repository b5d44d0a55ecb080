// The finish: builds its one-floor formation of final places and reacts once.
#include "crowd/Final.h"

#include <cmath>

#include "crowd/CrowdFormation.h"
#include "flow/ReducedMotion.h"
#include "platform/core/Engine.h"
#include "platform/core/Particles.h"
#include "platform/physics/Physics.h"

// Until this has run, FinalPositions() gives the empty placeholder list. Afterwards it points into
// the formation's own list, so the formation must outlive its readers.
void Final::Start() {
  if (!finalFormation) {
    engine::LogError("Final: finalFormation is missing");
    return;
  }
  finalFormation->Init(0);
  _finalPositions = &finalFormation->GetChildPositions();
}

void Final::CrowdHitFinal() {
  if (finalCollider) finalCollider->SetEnabled(false);
}

void Final::Celebrate() {
  if (!confetti || ReducedMotion::IsOn()) return;
  confetti->Play();
  // Rounded to three decimals: 1.23456 becomes 1235 / 1000 = 1.235.
  engine::Emit("confetti", {{"seconds", std::round(static_cast<double>(confetti->duration) * 1000.0) / 1000.0}});
}
