// The finish: builds its one-floor formation of final places and reacts once.
#include "crowd/Final.h"

#include "crowd/CrowdFormation.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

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
