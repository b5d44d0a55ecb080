// `parade map`: the top-down plan of one level, written as a PNG.
#include <iostream>

#include "app/AppCommands.h"
#include "checks/LevelMap.h"
#include "platform/files/Files.h"
#include "render/Renderer.h"

namespace app {

int RunMap(const MapOptions& o) {
  LevelPlan plan;
  std::string error;
  if (!engine::files::CheckReplaceable(o.out, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  if (!ReadLevelPlan(o.contentDir, o.scene, plan, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  const MapImage img = DrawLevelMap(plan);
  if (!render::WritePng(o.out, img.width, img.height, img.rgba, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  return 0;
}

}  // namespace app
