// The scripted player of `parade validate`: the bot's swipes, with every two sideways
// ones close together made a third of a second apart, as a quick player flicks them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "players/HumanScript.h"

namespace {

// "swipe" events recognised at these frames (two frames after each press).
std::vector<engine::Event> Swipes(const std::vector<std::pair<long, const char*>>& at) {
  engine::EventLog log;
  for (const auto& [frame, dir] : at) {
    log.SetFrame(frame);
    log.Emit("swipe", {{"dir", dir}});
  }
  return log.events();
}

}  // namespace

TEST(HumanScript, MakesCloseSidewaysPairsAThirdOfASecondApart) {
  struct Case {
    const char* what;
    std::vector<std::pair<long, const char*>> swipes;
    std::string script;
    int doubles;
  };
  const Case cases[] = {
      {"two lanes to the left", {{122, "left"}, {142, "left"}},
       "2.000000 swipe left\n2.300000 swipe left\n", 1},
      {"there and back", {{122, "left"}, {145, "right"}}, "2.000000 swipe left\n2.300000 swipe right\n", 1},
      {"two thirds of a second apart: two moves", {{122, "left"}, {162, "left"}},
       "2.000000 swipe left\n2.666667 swipe left\n", 0},
      {"three in a row: one pair and one alone",
       {{122, "right"}, {142, "right"}, {162, "left"}},
       "2.000000 swipe right\n2.300000 swipe right\n2.666667 swipe left\n", 1},
      {"a floor change between stays where it was",
       {{122, "left"}, {130, "up"}, {150, "left"}},
       "2.000000 swipe left\n2.133333 swipe up\n2.300000 swipe left\n", 1},
      {"floor changes never pair", {{122, "up"}, {142, "down"}}, "2.000000 swipe up\n2.333333 swipe down\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const app::HumanScriptResult r = app::HumanScript(Swipes(c.swipes));
    EXPECT_EQ(r.input, c.script);
    EXPECT_EQ(r.doubles, c.doubles);
    EXPECT_EQ(r.swipes, static_cast<int>(c.swipes.size()));
  }
}
