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
  };
  for (auto& c : cases) {
    std::vector<engine::InputLine> lines;
    std::string err;
    EXPECT_FALSE(engine::ParseInputScript(c.text, lines, err)) << c.text;
    EXPECT_EQ(err, c.message) << c.text;
    EXPECT_TRUE(lines.empty());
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
