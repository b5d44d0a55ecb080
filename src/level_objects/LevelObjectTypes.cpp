// Field registry entries of the level_objects components.
#include "flow/GameTypes.h"
#include "platform/Registry.h"

void RegisterLevelObjectTypes(engine::Registry& r) { (void)r; }
