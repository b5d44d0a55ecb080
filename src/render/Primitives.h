// Triangle lists (positions only) of the primitive shapes, unit sized and centred:
// cube of side 1, sphere and cylinder of diameter 1, cone with its tip up.
#pragma once

#include <vector>

#include "render/DrawLists.h"

namespace render {

std::vector<float> PrimitiveTriangles(Prim p);

}  // namespace render
