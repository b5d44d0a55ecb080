// Offscreen smoke tests: the level and the showcase scene render a real picture,
// the progress bar shows progress, and the canvas fits windows of other shapes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "HintedPlayer.h"
#include "OffscreenGl.h"
#include "host/Game.h"
#include "platform/widgets/Widgets.h"
#include "render/PreviewScene.h"
#include "support/SceneFixture.h"
#include "ui/InGameUI.h"

namespace {

using rendertest::At;
using rendertest::RenderPixels;
using rendertest::Shared;

// A picture is "not blank" when it has many colours and no single colour covers most
// of it (a cleared or failed frame is one colour).
void ExpectNotBlank(const std::vector<uint8_t>& px) {
  ASSERT_FALSE(px.empty());
  std::set<uint32_t> colours;
  std::vector<uint32_t> all;
  for (size_t i = 0; i + 3 < px.size(); i += 4 * 7) {
    uint32_t c = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
    colours.insert(c);
    all.push_back(c);
  }
  std::sort(all.begin(), all.end());
  size_t longest = 0;
  for (size_t i = 0, j = 0; i < all.size(); i = j) {
    while (j < all.size() && all[j] == all[i]) ++j;
    longest = std::max(longest, j - i);
  }
  EXPECT_GT(colours.size(), 60u);
  EXPECT_LT(longest, all.size() * 6 / 10);
}

// Sum of colour differences over a window rectangle (x, y from the top).
long RegionDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int x0,
                      int y0, int x1, int y1) {
  long d = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      for (int k = 0; k < 3; ++k) d += std::abs(static_cast<int>(a[i + k]) - static_cast<int>(b[i + k]));
    }
  return d;
}

class RenderSmoke : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    ASSERT_TRUE(Shared().ok) << Shared().error;
  }
};

TEST_F(RenderSmoke, ShowcaseSceneDrawsAPictureInFewCalls) {
  render::BuildPreviewScene(eng(), 6);
  Step(3);
  std::vector<uint8_t> px = RenderPixels(eng(), 540, 960);
  ExpectNotBlank(px);
  const render::FrameStats& s = Shared().renderer.stats();
  EXPECT_GT(s.instances, 500);
  EXPECT_LT(s.drawCalls, 20);
  if (const char* out = std::getenv("PARADE_RENDER_TEST_PNG")) {
    std::string error;
    render::WritePng(out, 540, 960, px, error);
  }
}

// At half the scene's resolution the picture is the same one, stretched over the whole
// screen (not drawn into a corner of it), and the interface stays at full resolution:
// the progress bar's edge is as sharp as at full scale.
TEST_F(RenderSmoke, HalfSceneScaleDrawsTheSamePicture) {
  render::PreviewScene scene = render::BuildPreviewScene(eng(), 1);
  Step(3);
  const int w = 540, h = 960;
  std::vector<uint8_t> full = RenderPixels(eng(), w, h);
  Shared().renderer.SetSceneScale(0.5f);
  std::vector<uint8_t> half = RenderPixels(eng(), w, h);
  const render::FrameStats s = Shared().renderer.stats();
  Shared().renderer.SetSceneScale(1);
  EXPECT_EQ(s.sceneWidth, w / 2);
  EXPECT_EQ(s.sceneHeight, h / 2);
  ExpectNotBlank(half);
  // Mean colour difference per channel, over the whole picture and per quarter.
  for (int q = 0; q < 5; ++q) {
    int x0 = q == 4 ? 0 : (q % 2) * w / 2, y0 = q == 4 ? 0 : (q / 2) * h / 2;
    int x1 = q == 4 ? w : x0 + w / 2, y1 = q == 4 ? h : y0 + h / 2;
    double mean = static_cast<double>(RegionDifference(full, half, w, x0, y0, x1, y1)) /
                  (3.0 * (x1 - x0) * (y1 - y0));
    EXPECT_LT(mean, 12.0) << "quarter " << q;
  }
  // The interface's pixels are the same at both scales.
  engine::CanvasFit cs = engine::FitCanvas(glm::vec2(w, h));
  glm::vec2 bar = cs.ToScreen(scene.progressBar->CanvasPosition());
  int bx = static_cast<int>(bar.x), by = h - static_cast<int>(bar.y);
  EXPECT_LT(RegionDifference(full, half, w, bx - 40, by - 3, bx + 40, by + 3), 80 * 6 * 3 * 2);
}

// The filled image draws only the first fillAmount of its width, so filling the bar
// changes its left part and leaves its right end as it was.
TEST_F(RenderSmoke, ProgressBarShowsItsFill) {
  render::PreviewScene scene = render::BuildPreviewScene(eng(), 1);
  Step(1);
  const int w = 540, h = 960;
  std::vector<uint8_t> empty = RenderPixels(eng(), w, h);
  scene.progressBar->fillAmount = 0.5f;
  std::vector<uint8_t> half = RenderPixels(eng(), w, h);
  // The bar spans canvas x 230..850 at y 1700, i.e. window x 115..425, y 100 from the top.
  engine::CanvasFit cs = engine::FitCanvas(glm::vec2(w, h));
  glm::vec2 left = cs.ToScreen(glm::vec2(300, 1700)), right = cs.ToScreen(glm::vec2(800, 1700));
  int yTop = h - static_cast<int>(left.y);
  EXPECT_GT(RegionDifference(empty, half, w, static_cast<int>(left.x) - 10, yTop - 3,
                             static_cast<int>(left.x) + 10, yTop + 3), 2000);
  EXPECT_LT(RegionDifference(empty, half, w, static_cast<int>(right.x) - 10, yTop - 3,
                             static_cast<int>(right.x) + 10, yTop + 3), 500);
}

// One full-canvas red image: a 9:16 window is covered edge to edge; a square window
// shows it centred between side margins, as the button hit tests expect; stretched, it
// covers the square window too (the end screens' dimming).
TEST_F(RenderSmoke, CanvasFitsWindowsOfTwoShapes) {
  engine::GameObject* go = Make("Fill");
  go->transform().SetLocalPosition(engine::Vector3(540, 960, 0));
  auto* img = go->AddComponent<engine::Image>();
  img->size = engine::Vector2(1080, 1920);
  img->color = engine::Vector3(1, 0, 0);
  struct Case { int w, h; int probeX; bool red; engine::Stretch stretch = engine::Stretch::None; };
  const Case cases[] = {{540, 960, 3, true}, {540, 960, 536, true},
                        {960, 960, 10, false}, {960, 960, 480, true}, {960, 960, 950, false},
                        {540, 540, 3, true, engine::Stretch::Both}, {540, 540, 536, true, engine::Stretch::Both},
                        {540, 540, 10, false}, {540, 960, 3, true, engine::Stretch::Both}};
  for (const Case& c : cases) {
    img->stretch = c.stretch;
    std::vector<uint8_t> px = RenderPixels(eng(), c.w, c.h);
    rendertest::Rgb p = At(px, c.w, c.probeX, c.h / 2);
    bool red = p.r > 200 && p.g < 40 && p.b < 40;
    EXPECT_EQ(red, c.red) << c.w << "x" << c.h << " at x " << c.probeX << ": " << p.r << "," << p.g << "," << p.b;
  }
}

// The playable level: the first frame is a picture, and the progress bar's part of the
// screen changes once Santa has picked items up.
TEST(RenderLevel, LevelOneRendersAndItsProgressBarMoves) {
  ASSERT_TRUE(Shared().ok) << Shared().error;
  const char* content = std::getenv("PARADE_CONTENT");
  std::string dir = content ? content : "content";
  if (!std::ifstream(dir + "/build.json").good()) GTEST_SKIP() << "no level content in " << dir;
  const int w = 540, h = 960;
  app::Game game;
  app::GameOptions o;
  o.contentDir = dir;
  o.scene = 1;
  o.screenW = w;
  o.screenH = h;
  std::string error;
  ASSERT_TRUE(game.Boot(o, error)) << error;
  game.Frame();
  std::vector<uint8_t> start = RenderPixels(game.eng(), w, h);
  ExpectNotBlank(start);

  auto* ui = game.eng().FindObjectOfType<UI::InGameUI>();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(ui->progressLineImage, nullptr);
  rendertest::HintedPlayer player;
  for (int f = 0; f < 60 * 60 && ui->progressLineImage->fillAmount < 0.1f; ++f) {
    player.BeforeFrame(game);
    game.Frame();
  }
  ASSERT_GE(ui->progressLineImage->fillAmount, 0.1f) << "no item picked up in a minute";
  std::vector<uint8_t> later = RenderPixels(game.eng(), w, h);
  const engine::Image* bar = ui->progressLineImage;
  engine::CanvasFit cs = engine::FitCanvas(glm::vec2(w, h));
  glm::vec2 c = cs.ToScreen(bar->CanvasPosition());
  glm::vec2 half = bar->size * bar->CanvasScale() * cs.scale * 0.5f;
  int x0 = std::max(0, static_cast<int>(c.x - half.x)), x1 = std::min(w, static_cast<int>(c.x + half.x));
  int y0 = std::max(0, h - static_cast<int>(c.y + half.y)), y1 = std::min(h, h - static_cast<int>(c.y - half.y));
  ASSERT_LT(x0, x1);
  ASSERT_LT(y0, y1);
  EXPECT_GT(RegionDifference(start, later, w, x0, y0, x1, y1), 1000);
}

}  // namespace
