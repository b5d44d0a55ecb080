// Field registry entries of the characters components.
#include "flow/GameTypes.h"
#include "platform/Registry.h"

void RegisterCharacterTypes(engine::Registry& r) { (void)r; }
