// A showcase scene built in code: a stretch of road with every model, a posed crowd
// with Santa reaching, effects and the in-game interface. The render smoke test and
// the benchmark use it where no level content is at hand.
#pragma once

namespace engine {
class Engine;
class Image;
}  // namespace engine

namespace render {

struct PreviewScene {
  engine::Image* progressBar = nullptr;  // filled image, fill 0 at start
};

// Builds the scene into `eng` (which must be the current engine). `crowdRows` rows of
// three children; more rows make a heavier scene.
PreviewScene BuildPreviewScene(engine::Engine& eng, int crowdRows = 3);

}  // namespace render
