// Field registry entries of the crowd components.
#include "flow/GameTypes.h"
#include "platform/Registry.h"

void RegisterCrowdTypes(engine::Registry& r) { (void)r; }
