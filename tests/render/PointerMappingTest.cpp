// SDL mouse and touch events become the game's one pointer: y flipped to the
// bottom-left origin, high-DPI points scaled to pixels, mouse and first finger sharing
// it, and a press, moves and release that came in one frame all shown, one a frame.
#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "render/PointerMapping.h"

namespace {

// SDL_Event is a union, so motion and button events must each be filled through their own member.
// The button argument is ignored for motion.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// Positions are fractions of the window from 0 to 1 with y down, as SDL reports touches, unlike
// the window points that Mouse takes.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class PointerMappingTest : public ::testing::Test {
 protected:
  // The window is 540x960 points and the drawable 1080x1920 pixels, so mouse coordinates double on
  // both axes.
  void SetUp() override { map.SetSizes({540, 960}, {1080, 1920}); }
  void Feed(const SDL_Event& e) { map.Handle(e, input); }
  // Starts the next input frame and returns a reference, not a copy, so the tests check each
  // result before calling this again.
  const engine::Pointer& Frame() { return input.BeginFrame(); }
  render::PointerMapping map;
  engine::PointerInput input;
};

TEST_F(PointerMappingTest, MousePointsBecomePixelsWithYUp) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  const engine::Pointer& p = Frame();
  EXPECT_TRUE(p.down);
  EXPECT_TRUE(p.held);
  EXPECT_FLOAT_EQ(p.position.x, 200);
  // 200 points from the top are 400 pixels, which leaves 1520 from the bottom.
  EXPECT_FLOAT_EQ(p.position.y, 1920 - 400);
  Feed(Mouse(SDL_MOUSEMOTION, 100, 0));
  // The top row maps to the full height of 1920, not 1919.
  EXPECT_FLOAT_EQ(Frame().position.y, 1920);
}

TEST_F(PointerMappingTest, TouchUsesNormalisedPositions) {
  Feed(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
  const engine::Pointer& p = Frame();
  EXPECT_TRUE(p.down);
  // 0.25 of 1080 is 270; for y, 0.75 down leaves 0.25 of 1920, which is 480.
  EXPECT_FLOAT_EQ(p.position.x, 270);
  EXPECT_FLOAT_EQ(p.position.y, 480);
}

TEST_F(PointerMappingTest, DownMovesAndUpInOneFrameAreAllSeenInTurn) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  Feed(Mouse(SDL_MOUSEMOTION, 60, 10));
  Feed(Mouse(SDL_MOUSEBUTTONUP, 80, 10));
  // Three events were fed before any frame began, and each Frame call now yields one stage of the
  // drag without further input.
  const engine::Pointer& down = Frame();
  EXPECT_TRUE(down.down && down.held && !down.up);
  EXPECT_FLOAT_EQ(down.position.x, 20);  // the press point
  const engine::Pointer& held = Frame();
  EXPECT_TRUE(!held.down && held.held && !held.up);
  // The move to 60 would give 120, but the held frame already has the last position, 80 points or
  // 160 pixels, so a drag's full length is seen before the release.
  EXPECT_FLOAT_EQ(held.position.x, 160);  // the release point
  const engine::Pointer& up = Frame();
  EXPECT_TRUE(up.up && !up.held);
  EXPECT_FLOAT_EQ(up.position.x, 160);
  // The release lasts one frame; after it the pointer is idle.
  const engine::Pointer& next = Frame();
  EXPECT_FALSE(next.down || next.up || next.held);
}

TEST_F(PointerMappingTest, HeldAcrossFramesUntilRelease) {
  Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  // Uses up the press frame, so that the next one shows the move as held and not as down.
  Frame();
  Feed(Finger(SDL_FINGERMOTION, 1, 0.6f, 0.5f));
  const engine::Pointer& held = Frame();
  EXPECT_FALSE(held.down);
  EXPECT_TRUE(held.held);
  EXPECT_FLOAT_EQ(held.position.x, 0.6f * 1080);
  Feed(Finger(SDL_FINGERUP, 1, 0.6f, 0.5f));
  const engine::Pointer& up = Frame();
  EXPECT_TRUE(up.up);
  EXPECT_FALSE(map.held());
}

// Events that must not move or release the pointer while another source holds it.
TEST_F(PointerMappingTest, OnlyTheFirstSourceDrivesThePointer) {
  struct Case { const char* what; SDL_Event event; };
  // The positions are far from the first touch: the mouse's 500, 900 would become 1000, 120, so an
  // event wrongly let through shows in the position as well as in the flags.
  const Case ignored[] = {
      {"second finger down", Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f)},
      {"second finger moving", Finger(SDL_FINGERMOTION, 2, 0.9f, 0.9f)},
      {"second finger up", Finger(SDL_FINGERUP, 2, 0.9f, 0.9f)},
      {"mouse down during a touch", Mouse(SDL_MOUSEBUTTONDOWN, 500, 900)},
      {"mouse moving during a touch", Mouse(SDL_MOUSEMOTION, 500, 900)},
      {"mouse up during a touch", Mouse(SDL_MOUSEBUTTONUP, 500, 900)},
      {"synthetic mouse from the touch", Mouse(SDL_MOUSEBUTTONUP, 500, 900, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
  };
  // Finger 1 stays down through the whole loop at the centre, 540, 960 in pixels, and each case
  // must leave it there.
  Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  Frame();
  for (const Case& c : ignored) {
    Feed(c.event);
    const engine::Pointer& p = Frame();
    EXPECT_TRUE(p.held) << c.what;
    EXPECT_FALSE(p.up) << c.what;
    EXPECT_FLOAT_EQ(p.position.x, 540) << c.what;
    EXPECT_FLOAT_EQ(p.position.y, 960) << c.what;
  }
}

TEST_F(PointerMappingTest, RightButtonIsNotThePointer) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  EXPECT_FALSE(Frame().down);
}

// A window that loses focus mid-drag never sees the release; the pointer must not
// stay held for ever.
TEST_F(PointerMappingTest, FocusLossReleases) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  Frame();
  // No button-up is fed: the focus event alone has to end the press, both in the frame's pointer
  // and in the map's own held state.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Feed(e);
  const engine::Pointer& p = Frame();
  EXPECT_TRUE(p.up);
  EXPECT_FALSE(map.held());
}

}  // namespace
