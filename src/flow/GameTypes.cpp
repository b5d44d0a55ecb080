// One call that makes every component type known to the loader.
#include "flow/GameTypes.h"

#include "platform/core/Registry.h"

void RegisterGameTypes(engine::Registry& r) {
  engine::RegisterPlatformTypes(r);
  RegisterFlowTypes(r);
  RegisterCrowdTypes(r);
  RegisterCharacterTypes(r);
  RegisterLevelObjectTypes(r);
  RegisterUiTypes(r);
}
