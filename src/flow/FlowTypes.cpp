// Field registry entries of the flow components.
#include "flow/GameTypes.h"
#include "platform/Registry.h"

void RegisterFlowTypes(engine::Registry& r) { (void)r; }
