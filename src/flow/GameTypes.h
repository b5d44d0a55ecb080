// Registration of every game component type with the field registry.
#pragma once

namespace engine {
class Registry;
}

// Each subsystem folder registers its own types (one file per folder).
void RegisterFlowTypes(engine::Registry& r);
void RegisterCrowdTypes(engine::Registry& r);
void RegisterCharacterTypes(engine::Registry& r);
void RegisterLevelObjectTypes(engine::Registry& r);
void RegisterUiTypes(engine::Registry& r);

// Platform types plus all of the above.
void RegisterGameTypes(engine::Registry& r);
