// Field registry entries of the ui components.
#include "flow/GameTypes.h"
#include "platform/Registry.h"

void RegisterUiTypes(engine::Registry& r) { (void)r; }
