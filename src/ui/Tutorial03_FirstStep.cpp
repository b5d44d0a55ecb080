// Step trigger of the Tutorial03 level.
#include "ui/Tutorial03_FirstStep.h"

#include "platform/physics/Physics.h"
#include "ui/Tutorial03.h"

void Tutorial03_FirstStep::OnTriggerEnter(engine::Collider& other) {
  // Fires once: a second contact delivered in the same step finds it switched off.
  if (!gameObject().activeSelf() || !other.CompareTag("CrowdCollider")) return;
  if (tutorial03) tutorial03->FirstStepReached();
  gameObject().SetActive(false);
}
