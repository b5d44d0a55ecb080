// `parade icon`: the program's icon, drawn by the game's own renderer: the showcase
// crowd with Santa riding on top, seen from the front, without the interface.
#include <iostream>

#include "app/AppCommands.h"
#include "app/Offscreen.h"
#include "flow/GameTypes.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/files/Files.h"
#include "render/PreviewScene.h"
#include "render/Renderer.h"

namespace app {

int RunIcon(const IconOptions& o) {
  if (o.out.empty()) {
    std::cerr << "parade: icon needs --out FILE.png\n";
    return 2;
  }
  if (o.size < 16 || o.size > 4096) {
    std::cerr << "parade: --size must be between 16 and 4096\n";
    return 2;
  }
  std::string error;
  // A target that cannot be written is refused before anything is drawn.
  if (!engine::files::CheckReplaceable(o.out, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  OffscreenView view;
  if (!view.Open(o.size, o.size, "", error)) {
    std::cerr << "parade: " << error << "\n";
    return 1;
  }
  engine::Registry registry;
  RegisterGameTypes(registry);
  engine::Engine eng(registry);
  render::BuildPreviewScene(eng, 2);
  if (engine::GameObject* canvas = eng.FindObject("Canvas")) canvas->SetActive(false);
  // In front of the crowd, a little above Santa's hat, looking back at him.
  if (engine::GameObject* cam = eng.FindObject("Main Camera")) {
    cam->transform().SetPosition(engine::Vector3(0.9f, 3.3f, 4.6f));
    cam->transform().LookAt(engine::Vector3(0, 2.55f, -0.2f));
    if (auto* c = cam->GetComponent<engine::Camera>()) c->fieldOfView = 52;
  }
  // A few frames, so the animators pose the characters.
  for (int i = 0; i < 20; ++i) eng.Frame(1.0f / 60.0f);
  view.renderer().Render(eng, view.width(), view.height());
  std::vector<uint8_t> pixels;
  if (!view.renderer().ReadPixels(view.width(), view.height(), pixels)) {
    std::cerr << "parade: cannot read the picture back from GL\n";
    return 1;
  }
  if (!render::WritePng(o.out, view.width(), view.height(), pixels, error)) {
    std::cerr << "parade: " << error << "\n";
    return 2;
  }
  std::cout << "wrote " << o.out << " (" << view.width() << "x" << view.height() << ")\n";
  return 0;
}

}  // namespace app
