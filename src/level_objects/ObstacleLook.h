// The look shared by the obstacles and the renderer: the model variant that draws an
// obstacle in iron, the material a player learns to read as "this never breaks".
#pragma once

constexpr int kIronVariant = 1;
