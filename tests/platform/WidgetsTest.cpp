// Widget layout on the reference canvas, button presses and click routing.
#include <gtest/gtest.h>

#include <string>

#include "platform/widgets/Widgets.h"
#include "support/SceneFixture.h"

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::Vector2;
using engine::Vector3;

class WidgetTest : public SceneFixture {
 protected:
  Button* MakeButton(const std::string& name, Vector2 centre, Vector2 size, GameObject* parent = nullptr) {
    GameObject* g = Make(name, parent);
    g->transform().SetLocalPosition({centre.x, centre.y, 0});
    auto* b = g->AddComponent<Button>();
    b->size = size;
    b->AddListener([this, name] { pressed += name + ";"; });
    return b;
  }
  // A tap through the engine's pointer: pressed in one frame, released in the next
  // (moved to `up` first).
  void Tap(Vector2 down, Vector2 up) {
    eng().pointerInput.Press(down);
    Step(1);
    // A move and a release together are shown over two frames: held at the
    // release point, then up.
    eng().pointerInput.Drag(up);
    eng().pointerInput.Release();
    Step(2);
  }
  std::string pressed;
};

TEST_F(WidgetTest, PositionAndScaleComposeThroughParentWidgetsOnly) {
  GameObject* group = Make("Screen");  // not a widget: children are in canvas pixels
  group->transform().SetLocalPosition({500, 500, 0});
  GameObject* panel = Make("Panel", group);
  panel->transform().SetLocalPosition({540, 960, 0});
  panel->transform().SetLocalScale({2, 2, 1});
  panel->AddComponent<Image>()->size = {400, 200};
  GameObject* icon = Make("Icon", panel);
  icon->transform().SetLocalPosition({50, -20, 0});
  icon->transform().SetLocalScale({0.5f, 0.5f, 1});
  auto* img = icon->AddComponent<Image>();
  ExpectNear(img->CanvasPosition(), {640, 920});
  ExpectNear(img->CanvasScale(), {1, 1});
  ExpectNear(panel->GetComponent<Image>()->CanvasPosition(), {540, 960});
}

TEST_F(WidgetTest, ScreenPixelsMapToTheFittedCanvas) {
  struct Case {
    const char* what;
    Vector2 screen, pixel, canvas;
  } cases[] = {
      {"reference size", {1080, 1920}, {100, 200}, {100, 200}},
      {"half size", {540, 960}, {270, 480}, {540, 960}},
      {"half size, top right corner", {540, 960}, {540, 960}, {1080, 1920}},
      // Tall: the width fits, the reference canvas centred with room above and below.
      {"tall phone: bottom-left of the canvas", {1170, 2532}, {0, 226}, {0, 0}},
      {"tall phone: top of the screen", {1170, 2532}, {585, 2532}, {540, 2128.6154f}},
      // Square and wider: 1280 canvas pixels of height fill the screen, centred.
      {"square window: bottom of the screen", {1080, 1080}, {540, 0}, {540, 320}},
      {"square window: left edge of the canvas", {1080, 1080}, {84.375f, 540}, {0, 960}},
      {"wide window: top of the screen", {1920, 1080}, {960, 1080}, {540, 1600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectNear(engine::ScreenToCanvas(c.pixel, c.screen), c.canvas);
    ExpectNear(engine::CanvasToScreen(c.canvas, c.screen), c.pixel);
  }
}

// A widget anchored to an edge keeps its reference distance to that edge of the screen
// (less the safe-area inset there); a centred one stays centred. Screen pixels, top
// edge of each box.
TEST_F(WidgetTest, AnchorsKeepTheirDistanceToTheirEdge) {
  GameObject* go = Make("Bar");
  go->transform().SetLocalPosition({540, 1850, 0});
  auto* img = go->AddComponent<Image>();
  img->size = {200, 100};
  struct Case {
    const char* what;
    Vector2 screen;
    engine::Anchor anchor;
    engine::ScreenInsets insets;
    Vector2 centre;  // screen pixels
  } cases[] = {
      {"9:16 is the reference, whatever the anchor", {540, 960}, engine::Anchor::Top, {}, {270, 925}},
      {"9:16, centred", {540, 960}, engine::Anchor::Center, {}, {270, 925}},
      {"tall phone, top: 70 canvas pixels below the top", {1080, 2340}, engine::Anchor::Top, {}, {540, 2270}},
      {"tall phone, centred: in the middle band", {1080, 2340}, engine::Anchor::Center, {}, {540, 2060}},
      {"tall phone, top, below a 100 pixel notch", {1080, 2340}, engine::Anchor::Top, {0, 0, 0, 100}, {540, 2170}},
      {"tall phone, top-right", {1080, 2340}, engine::Anchor::TopRight, {0, 40, 0, 0}, {500, 2270}},
      {"landscape, top-left", {1920, 1080}, engine::Anchor::TopLeft, {}, {504.375f + 0.84375f * 540 - 504.375f, 1080 - 0.84375f * 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng().screenSize = c.screen;
    eng().safeInsets = c.insets;
    img->anchor = c.anchor;
    engine::PixelRect r = img->ScreenRect();
    ExpectNear(Vector2(r.x + r.w / 2, r.y + r.h / 2), c.centre);
  }
}

// Stretched, a full-canvas backdrop covers every screen shape; it never shrinks below
// its size on a screen that shows less than the reference.
TEST_F(WidgetTest, StretchedBackdropCoversTheScreen) {
  GameObject* go = Make("Background");
  go->transform().SetLocalPosition({540, 960, 0});
  auto* img = go->AddComponent<Image>();
  img->size = {1080, 1920};
  img->stretch = engine::Stretch::Both;
  for (Vector2 screen : {Vector2(1080, 1920), Vector2(1170, 2532), Vector2(1640, 2360), Vector2(2532, 1170)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    eng().screenSize = screen;
    engine::PixelRect r = img->ScreenRect();
    EXPECT_LE(r.x, 0.01f);
    EXPECT_LE(r.y, 0.01f);
    EXPECT_GE(r.x + r.w, screen.x - 0.01f);
    EXPECT_GE(r.y + r.h, screen.y - 0.01f);
  }
}

// A button moved by its anchor is hit where it is drawn.
TEST_F(WidgetTest, AnchoredButtonIsHitWhereItIsDrawn) {
  Button* b = MakeButton("vibrationButton", {90, 1830}, {120, 120});
  b->anchor = engine::Anchor::TopLeft;
  eng().screenSize = {1080, 2340};
  EXPECT_EQ(engine::ButtonAt(eng(), {90, 2250}), b);
  EXPECT_EQ(engine::ButtonAt(eng(), {90, 2040}), nullptr);
}

TEST_F(WidgetTest, PressRecordsAClickAndRunsListenersOnce) {
  MakeButton("NextButton", {540, 300}, {300, 120});
  ASSERT_TRUE(game().Click("NextButton"));
  EXPECT_EQ(pressed, "");  // not before the frame
  Step(1);
  EXPECT_EQ(pressed, "NextButton;");
  ASSERT_EQ(game().EventCount("click"), 1);
  const engine::Event& e = eng().events.events().front();
  ASSERT_NE(e.Get("widget"), nullptr);
  EXPECT_EQ(std::get<std::string>(*e.Get("widget")), "NextButton");
  Step(1);
  EXPECT_EQ(pressed, "NextButton;");
}

// A listener that clears the list while it runs (a screen rewiring itself).
TEST_F(WidgetTest, ListenerMayRemoveAllListenersWhileRunning) {
  Button* b = MakeButton("Restart", {540, 300}, {300, 120});
  b->AddListener([b] { b->RemoveAllListeners(); });
  b->AddListener([this] { pressed += "third;"; });
  game().Click("Restart");
  Step(1);
  EXPECT_EQ(pressed, "Restart;third;");
  game().Click("Restart");
  Step(1);
  EXPECT_EQ(pressed, "Restart;third;");
  EXPECT_EQ(game().EventCount("click"), 2);
}

// What a press asks for lands in the frame of the press, whichever way it came: the
// scene it loads is open and the object it destroys is gone when that frame ends.
TEST_F(WidgetTest, APressLandsInItsOwnFrame) {
  struct Case {
    const char* what;
    bool tap;        // through the pointer, else by name
    bool loadScene;  // else destroy an object
  } cases[] = {
      {"tap, scene load", true, true},
      {"tap, destroy", true, false},
      {"click by name, scene load", false, true},
      {"click by name, destroy", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game_ = std::make_unique<TestGame>();
    ASSERT_EQ(game().LoadSceneText(R"({"objects": [{"name": "Marker"}]})", 1), "");
    GameObject* doomed = Make("Doomed");
    Button* b = MakeButton("Go", {540, 960}, {200, 200});
    b->AddListener([this, c, doomed] {
      if (c.loadScene) eng().LoadScene(1);
      else eng().Destroy(doomed);
    });
    if (c.tap) {
      eng().pointerInput.Press({540, 960});
      Step(1);
      eng().pointerInput.Release();
    } else {
      ASSERT_TRUE(game().Click("Go"));
    }
    const long frame = eng().time.frameCount;
    Step(1);
    ASSERT_EQ(game().EventCount("click"), 1);
    if (c.loadScene) {
      ASSERT_EQ(game().EventCount("scene-load"), 2);
      EXPECT_EQ(eng().FindObject("Go"), nullptr);
    } else {
      EXPECT_EQ(eng().FindObject("Doomed"), nullptr);
    }
    // The click and the second load are both recorded in the frame just run.
    long loadFrame = -1;
    for (const engine::Event& e : eng().events.events()) {
      if (e.type == "click") {
        EXPECT_EQ(e.frame, frame);
      }
      if (e.type == "scene-load") loadFrame = e.frame;
    }
    if (c.loadScene) {
      EXPECT_EQ(loadFrame, frame);
    }
  }
}

TEST_F(WidgetTest, TapsAreRoutedToTheButtonUnderThePointer) {
  eng().screenSize = {540, 960};  // half the canvas
  MakeButton("Vibration", {100, 1800}, {120, 120});
  MakeButton("Next", {540, 400}, {400, 150});
  MakeButton("Overlay", {640, 400}, {200, 150});  // made last: drawn over Next
  Button* hidden = MakeButton("Hidden", {100, 100}, {150, 150});
  hidden->gameObject().SetActive(false);
  Button* off = MakeButton("Off", {900, 100}, {150, 150});
  off->SetEnabled(false);

  struct Case {
    const char* what;
    Vector2 down, up;
    std::string pressed;
  } cases[] = {
      {"inside a button", {50, 900}, {52, 899}, "Vibration;"},
      {"where two overlap: the top one", {330, 200}, {330, 200}, "Overlay;"},
      {"the uncovered part of the lower one", {200, 200}, {200, 200}, "Next;"},
      {"released over another button", {200, 200}, {330, 200}, ""},
      {"released outside", {50, 900}, {50, 500}, ""},
      {"nothing there", {270, 700}, {270, 700}, ""},
      {"inactive button", {50, 50}, {50, 50}, ""},
      {"disabled button", {450, 50}, {450, 50}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pressed.clear();
    Tap(c.down, c.up);
    EXPECT_EQ(pressed, c.pressed);
  }
}

TEST_F(WidgetTest, ClickByObjectNameFindsOnlyLiveButtons) {
  MakeButton("Next", {540, 400}, {400, 150});
  MakeButton("Gone", {540, 800}, {400, 150})->gameObject().SetActive(false);
  MakeButton("Off", {540, 1200}, {400, 150})->SetEnabled(false);
  EXPECT_TRUE(game().Click("Next"));
  EXPECT_FALSE(game().Click("Gone"));
  EXPECT_FALSE(game().Click("Off"));
  EXPECT_FALSE(game().Click("Nobody"));
  Step(1);
  EXPECT_EQ(pressed, "Next;");
}

// A button switched off between the click and its frame is not pressed, and the log
// says which click found nothing.
TEST_F(WidgetTest, ClickOnAButtonSwitchedOffBeforeItsFrameIsDropped) {
  Button* b = MakeButton("Next", {540, 400}, {400, 150});
  ASSERT_TRUE(game().Click("Next"));
  b->gameObject().SetActive(false);
  Step(1);
  EXPECT_EQ(pressed, "");
  EXPECT_EQ(game().LogCount("click on \"Next\": no active button"), 1);
}

TEST_F(WidgetTest, SceneSetsSizeAsWidthAndHeight) {
  std::string err = game().LoadSceneText(R"({"objects": [
    {"name": "Bar", "components": [{"type": "Image", "size": [600, 40], "filled": true, "fillAmount": 0.25}]}
  ]})");
  ASSERT_EQ(err, "");
  auto* bar = eng().FindObject("Bar")->GetComponent<Image>();
  ExpectNear(bar->size, {600, 40});
  EXPECT_TRUE(bar->filled);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);

  err = game().LoadSceneText(R"({"objects": [
    {"name": "Bad", "components": [{"type": "Button", "size": [600, 40, 1]}]}
  ]})");
  EXPECT_NE(err.find("field \"size\": expected [x, y]"), std::string::npos) << err;
}
