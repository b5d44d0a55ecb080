// The input-file parser and the pointer's per-frame edges.
#include <gtest/gtest.h>

#include "platform/core/Input.h"

TEST(InputScript, ParsesEveryAction) {
  std::vector<engine::InputLine> lines;
  std::string err;
  ASSERT_TRUE(engine::ParseInputScript(
      "# a comment\n0.5 swipe left\n1 press 10 20\n1 drag 30.5 40\n1.25 release\n2 click nextLevelButton\n3 quit\n",
      lines, err)) << err;
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].kind, engine::InputLine::Kind::Swipe);
  EXPECT_EQ(lines[0].word, "left");
  EXPECT_DOUBLE_EQ(lines[0].time, 0.5);
  EXPECT_EQ(lines[2].kind, engine::InputLine::Kind::Drag);
  EXPECT_FLOAT_EQ(lines[2].x, 30.5f);
  EXPECT_EQ(lines[4].word, "nextLevelButton");
  EXPECT_EQ(lines[5].kind, engine::InputLine::Kind::Quit);
}

TEST(InputScript, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case { const char* text; const char* message; } cases[] = {
      {"1 swipe sideways\n", "input line 1: swipe needs left, right, up or down"},
      {"0 press 1\n", "input line 1: \"press\" needs X Y in pixels"},
      {"1 release\n0.5 release\n", "input line 2: time 0.5 is before the line above"},
      {"abc swipe up\n", "input line 1: bad time \"abc\""},
      {"-1 release\n", "input line 1: bad time \"-1\""},
      {"1\n", "input line 1: missing action after the time"},
      {"\n\n2 jump\n", "input line 3: unknown action \"jump\""},
      {"1 drag 1 nan\n", "input line 1: \"drag\" needs X Y in pixels"},
      {"1 click\n", "input line 1: click needs one widget name"},
      {"1 key q\n", "input line 1: key needs left, right, up, down, space, m, escape or p"},
      {"1 key\n", "input line 1: key needs left, right, up, down, space, m, escape or p"},
      {"1 pad south start\n", "input line 1: pad needs left, right, up, down, south or start"},
      {"1 pad a\n", "input line 1: pad needs left, right, up, down, south or start"},
  };
  for (auto& c : cases) {
    std::vector<engine::InputLine> lines;
    std::string err;
    EXPECT_FALSE(engine::ParseInputScript(c.text, lines, err)) << c.text;
    EXPECT_EQ(err, c.message) << c.text;
    EXPECT_TRUE(lines.empty());
  }
}

TEST(InputScript, KeyAndPadLinesNameWhatTheyPress) {
  using engine::Key;
  const struct { const char* line; engine::InputLine::Kind kind; Key key; } cases[] = {
      {"1 key left", engine::InputLine::Kind::Key, Key::Left},
      {"1 key right", engine::InputLine::Kind::Key, Key::Right},
      {"1 key up", engine::InputLine::Kind::Key, Key::Up},
      {"1 key down", engine::InputLine::Kind::Key, Key::Down},
      {"1 key space", engine::InputLine::Kind::Key, Key::Confirm},
      {"1 key m", engine::InputLine::Kind::Key, Key::Sound},
      {"1 key escape", engine::InputLine::Kind::Key, Key::Back},
      {"1 key p", engine::InputLine::Kind::Key, Key::Pause},
      {"1 pad left", engine::InputLine::Kind::Pad, Key::Left},
      {"1 pad down", engine::InputLine::Kind::Pad, Key::Down},
      {"1 pad south", engine::InputLine::Kind::Pad, Key::Confirm},
      {"1 pad start", engine::InputLine::Kind::Pad, Key::Pause},
  };
  for (const auto& c : cases) {
    std::vector<engine::InputLine> lines;
    std::string err;
    ASSERT_TRUE(engine::ParseInputScript(c.line, lines, err)) << c.line << ": " << err;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, c.kind) << c.line;
    EXPECT_EQ(lines[0].key, c.key) << c.line;
  }
}

TEST(PointerInput, PressAndReleaseMakeOneFrameEdges) {
  engine::PointerInput in;
  in.Press({5, 6});
  auto p = in.BeginFrame();
  EXPECT_TRUE(p.down);
  EXPECT_TRUE(p.held);
  EXPECT_FALSE(p.up);
  in.Drag({7, 8});
  p = in.BeginFrame();
  EXPECT_FALSE(p.down);
  EXPECT_TRUE(p.held);
  EXPECT_FLOAT_EQ(p.position.x, 7);
  in.Release();
  p = in.BeginFrame();
  EXPECT_TRUE(p.up);
  EXPECT_FALSE(p.held);
  p = in.BeginFrame();
  EXPECT_FALSE(p.up);
}

namespace {
// One frame of pointer changes, fed before the frame begins.
struct Op {
  char what;  // 'p'ress, 'd'rag, 'r'elease
  float x = 0;
};
// What a frame showed: "D" went down, "H" held, "U" went up, "-" nothing, then @x.
std::string Shown(const engine::Pointer& p) {
  std::string s = p.down ? "D" : p.up ? "U" : p.held ? "H" : "-";
  if (p.down || p.held || p.up) s += "@" + std::to_string(static_cast<int>(p.position.x));
  return s;
}
}  // namespace

// The queue between frames: whatever arrives within one frame is shown over the
// following ones, the press at its own point, a held frame at the last position, then
// the release, so no movement of a flick is lost; a frame with one change is as before.
TEST(PointerInput, ChangesArrivingTogetherAreShownOneAFrame) {
  struct Case {
    const char* name;
    std::vector<std::vector<Op>> frames;  // the changes before each frame
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {"one change a frame", {{{'p', 10}}, {{'d', 30}}, {{'r'}}, {}}, {"D@10", "H@30", "U@30", "-"}},
      {"press and move together", {{{'p', 10}, {'d', 30}}, {}, {{'r'}}}, {"D@10", "H@30", "U@30"}},
      {"move and release together", {{{'p', 10}}, {{'d', 30}, {'r'}}, {}, {}}, {"D@10", "H@30", "U@30", "-"}},
      {"a whole flick in one frame", {{{'p', 10}, {'d', 20}, {'d', 30}, {'r'}}, {}, {}, {}},
       {"D@10", "H@30", "U@30", "-"}},
      {"a tap in one frame", {{{'p', 10}, {'r'}}, {}, {}}, {"D@10", "U@10", "-"}},
      {"a release where the last frame was needs no held frame", {{{'p', 10}}, {{'d', 10}, {'r'}}, {}},
       {"D@10", "U@10", "-"}},
      {"moves during a wait join the next held frame", {{{'p', 10}, {'d', 20}}, {{'d', 25}}, {}},
       {"D@10", "H@25", "H@25"}},
      {"two flicks in one frame", {{{'p', 10}, {'d', 30}, {'r'}, {'p', 50}, {'d', 70}, {'r'}}, {}, {}, {}, {}, {}, {}},
       {"D@10", "H@30", "U@30", "D@50", "H@70", "U@70", "-"}},
      {"a release with nothing held is nothing", {{{'r'}}, {{'p', 10}}}, {"-", "D@10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PointerInput in;
    std::vector<std::string> shown;
    for (const auto& frame : c.frames) {
      for (const Op& op : frame) {
        if (op.what == 'p') in.Press({op.x, 0});
        else if (op.what == 'd') in.Drag({op.x, 0});
        else in.Release();
      }
      shown.push_back(Shown(in.BeginFrame()));
    }
    EXPECT_EQ(shown, c.shown);
  }
}

// Far more gestures than the queue holds within one frame: the oldest go, and the
// pointer still ends released, not held for ever.
TEST(PointerInput, AnOverfullQueueStillEndsReleased) {
  engine::PointerInput in;
  for (int i = 0; i < 500; ++i) {
    in.Press({static_cast<float>(i), 0});
    in.Drag({static_cast<float>(i) + 0.5f, 0});
    in.Release();
  }
  engine::Pointer p;
  for (int f = 0; f < 200; ++f) p = in.BeginFrame();
  EXPECT_FALSE(p.held || p.down || p.up);
  EXPECT_FLOAT_EQ(p.position.x, 499.5f);
}

TEST(KeyInput, APressIsSeenInTheNextFrameOnly) {
  engine::KeyInput in;
  in.Press(engine::Key::Left, engine::InputSource::Keyboard);
  in.Press(engine::Key::Pause, engine::InputSource::Gamepad);
  engine::Keys k = in.BeginFrame();
  EXPECT_TRUE(k.Pressed(engine::Key::Left));
  EXPECT_TRUE(k.Pressed(engine::Key::Pause));
  EXPECT_FALSE(k.Pressed(engine::Key::Right));
  EXPECT_EQ(in.source(), engine::InputSource::Gamepad);
  EXPECT_FALSE(in.BeginFrame().Any());
  // The source stays that of the latest press.
  EXPECT_EQ(in.source(), engine::InputSource::Gamepad);
}

// The left stick as the d-pad: a push past half way is one move, and the stick must
// come back near the middle before the next push counts.
TEST(GamepadKeys, TheStickMovesOncePerPush) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> samples;
    std::vector<engine::Key> presses;
  };
  using engine::Key;
  const std::vector<Case> cases = {
      {"inside the dead zone", {{0.2f, 0}, {0.5f, 0}, {-0.4f, 0.3f}}, {}},
      {"held out is one move", {{0.6f, 0}, {0.9f, 0}, {1, 0}, {0.7f, 0}}, {Key::Right}},
      {"back to the middle, then out again", {{-0.8f, 0}, {0, 0}, {-0.8f, 0}}, {Key::Left, Key::Left}},
      {"not back far enough", {{-0.8f, 0}, {0.35f, 0}, {-0.8f, 0}}, {Key::Left}},
      {"up is negative y", {{0, -0.9f}, {0, 0}, {0, 0.9f}}, {Key::Up, Key::Down}},
      {"a diagonal is one move, the longer axis", {{0.6f, -0.7f}, {0.7f, 0.6f}}, {Key::Up}},
      {"swung across without resting", {{0.9f, 0}, {-0.9f, 0}}, {Key::Right}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GamepadKeys pad;
    engine::KeyInput in;
    std::vector<Key> presses;
    for (auto [x, y] : c.samples) {
      pad.Stick(x, y, in);
      const engine::Keys k = in.BeginFrame();
      for (Key key : {Key::Left, Key::Right, Key::Up, Key::Down})
        if (k.Pressed(key)) presses.push_back(key);
    }
    EXPECT_EQ(presses, c.presses);
  }
}

// Each pad button presses its own key and no other: the d-pad's four sides are the
// four swipes, so a side swapped with its opposite steers the crowd the wrong way.
TEST(GamepadKeys, EachButtonPressesItsOwnKey) {
  using engine::GamepadKeys;
  using engine::Key;
  const std::vector<std::pair<GamepadKeys::Button, Key>> cases = {
      {GamepadKeys::DpadLeft, Key::Left}, {GamepadKeys::DpadRight, Key::Right}, {GamepadKeys::DpadUp, Key::Up},
      {GamepadKeys::DpadDown, Key::Down}, {GamepadKeys::South, Key::Confirm},   {GamepadKeys::Start, Key::Pause},
  };
  for (auto [button, key] : cases) {
    SCOPED_TRACE(static_cast<int>(button));
    GamepadKeys pad;
    engine::KeyInput in;
    pad.Buttons(button, in);
    const engine::Keys k = in.BeginFrame();
    EXPECT_EQ(k.pressed, 1u << static_cast<unsigned>(key));
  }
}

TEST(GamepadKeys, AButtonHeldDownIsPressedOnce) {
  engine::GamepadKeys pad;
  engine::KeyInput in;
  int presses = 0;
  for (uint32_t state : {0u, 16u, 16u, 16u | 1u, 0u, 16u}) {
    pad.Buttons(state, in);
    presses += in.BeginFrame().Pressed(engine::Key::Confirm);
  }
  EXPECT_EQ(presses, 2);
  // A pad that goes and comes back starts with nothing held.
  pad.Buttons(16u, in);
  in.BeginFrame();
  pad.Reset();
  pad.Buttons(16u, in);
  EXPECT_TRUE(in.BeginFrame().Pressed(engine::Key::Confirm));
}
