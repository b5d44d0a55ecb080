// Step trigger of the Tutorial01 level.
#include "ui/Tutorial01_FirstStep.h"

#include "platform/physics/Physics.h"
#include "ui/Tutorial01.h"

void Tutorial01_FirstStep::OnTriggerEnter(engine::Collider& other) {
  // Fires once: a second contact delivered in the same step finds it switched off.
  if (!gameObject().activeSelf() || !other.CompareTag("CrowdCollider")) return;
  if (tutorial01) tutorial01->FirstStepReached();
  gameObject().SetActive(false);
}
