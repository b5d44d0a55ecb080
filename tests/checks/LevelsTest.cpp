// The level set: what every level scene must hold for the game and its runners, what
// the set as a whole must offer, that the shelves' rows sit where the floors reach, and
// what `parade validate` reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "checks/RoadStretches.h"
#include "checks/Validate.h"
#include "characters/Santa.h"
#include "characters/SantaBag.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdMovement.h"
#include "crowd/Final.h"
#include "flow/LevelManager.h"
#include "flow/Utils.h"
#include "level_objects/Baskets.h"
#include "level_objects/Bomb.h"
#include "level_objects/Boxes.h"
#include "level_objects/Cart.h"
#include "level_objects/Gate.h"
#include "level_objects/RoadObstacle.h"
#include "level_objects/Spawner.h"
#include "level_objects/StoreShelf.h"
#include "platform/core/Camera.h"
#include "platform/widgets/Widgets.h"
#include "support/SceneFixture.h"
#include "ui/CanvasMain.h"
#include "ui/CheatPanel.h"
#include "ui/InGameUI.h"
#include "ui/LoseUI.h"
#include "ui/Tutorial.h"
#include "ui/Tutorial01.h"
#include "ui/Tutorial02.h"
#include "ui/Tutorial03.h"
#include "ui/VirtualCameraController.h"
#include "ui/WinUI.h"

#include "support/ContentFolder.h"

namespace {

// Scene 0 is the bootstrap, so the level count is one less than the scene count, and the tests
// loop from 1 up to and including the result: 25 scenes give levels 1 to 24. Content that cannot
// be opened gives 0, and a loop over it would run no checks; tests that assert a minimum count do
// so before they loop.
int LevelCount() {
  engine::Content content;
  std::string err;
  if (!content.Open(ContentDir(), err)) return 0;
  return content.sceneCount() - 1;
}

// The vector holds plain pointers and owns nothing. The objects belong to the engine it was given,
// so use the result only while that turn's TestGame is alive.
template <class T>
std::vector<T*> All(engine::Engine& e) {
  std::vector<T*> out;
  e.FindObjectsOfType(out);
  return out;
}

// A missing button becomes the text "(none)", so a level without it fails a name comparison with a
// readable message instead of dereferencing null.
std::string ButtonName(const engine::Button* b) { return b ? b->gameObject().name() : std::string("(none)"); }

}  // namespace

TEST(LevelSet, EverySceneKeepsTheLoadersGuarantees) {
  engine::Content content;
  std::string err;
  ASSERT_TRUE(content.Open(ContentDir(), err)) << err;
  TestGame g;
  // Each problem is added as a failure that does not stop the test, so one run lists them all.
  for (const std::string& problem : content.ValidateAll(g.registry())) ADD_FAILURE() << problem;
  EXPECT_GE(content.sceneCount(), 13) << "the bootstrap scene and at least twelve levels";
}

// Each level plays its own road: no run of objects stands again, spaced alike, in
// another level.
TEST(LevelSet, NoTwoLevelsShareAStretchOfRoad) {
  const int levels = LevelCount();
  std::vector<std::vector<app::road::Piece>> roads;
  // Roads can only be compared once every level has been read. Each game ends with its turn of the
  // loop, so what ReadPieces returned is all that is kept of a level.
  for (int i = 1; i <= levels; ++i) {
    TestGame g;
    ASSERT_EQ(g.LoadContentScene(i), "");
    g.Step();
    roads.push_back(app::road::ReadPieces(g.eng()));
  }
  for (const app::road::SharedStretch& s : app::road::FindSharedStretches(roads))
    ADD_FAILURE() << "level " << s.level << " repeats level " << s.other << "'s road from z " << s.z;
}

TEST(LevelSet, BootstrapSceneOnlyLoadsTheFirstLevel) {
  TestGame g;
  ASSERT_EQ(g.LoadContentScene(0), "");
  // The load is still pending here: the test steps no frame, so the bootstrap is the scene being
  // searched and it must hold no crowd of its own.
  EXPECT_EQ(g.eng().pendingScene(), 1);
  EXPECT_EQ(g.eng().FindObjectOfType<Crowd>(), nullptr);
}

// What the level manager, the screens, the runners (which press buttons by name) and
// the finale need in every level.
TEST(LevelSet, EveryLevelHoldsWhatALevelNeeds) {
  const int levels = LevelCount();
  // Without this an unreadable content folder would give zero turns of the loop and a pass.
  ASSERT_GT(levels, 0);
  for (int i = 1; i <= levels; ++i) {
    SCOPED_TRACE("level " + std::to_string(i));
    // A new game for each level, so nothing one level created can satisfy a lookup in the next.
    TestGame g;
    ASSERT_EQ(g.LoadContentScene(i), "");
    engine::Engine& e = g.eng();
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->gameObject().CompareTag("MainCamera"));
    auto* rig = e.FindObjectOfType<Utils::VirtualCameraController>();
    ASSERT_NE(rig, nullptr);
    // The controller must point at the very rig that sits on the main camera's object, not at
    // another one in the scene.
    EXPECT_EQ(rig->_virtualCamera, camera->gameObject().GetComponent<engine::CameraRig>());

    // Comparing the size with 1 catches a duplicate as well as a missing object, which a search
    // for a single object would not.
    EXPECT_EQ(All<Utils::Utils>(e).size(), 1u);
    EXPECT_EQ(All<Modules::LevelManager>(e).size(), 1u);
    EXPECT_NE(e.FindObjectOfType<Tutorial>(), nullptr);
    auto* canvas = e.FindObjectOfType<CanvasMain>();
    ASSERT_NE(canvas, nullptr);
    auto* inGame = e.FindObjectOfType<UI::InGameUI>();
    auto* win = e.FindObjectOfType<WinUI>();
    auto* lose = e.FindObjectOfType<LoseUI>();
    auto* cheat = e.FindObjectOfType<CheatPanel>();
    // All four screens are dereferenced just below, so a missing one has to end the test here.
    ASSERT_TRUE(inGame && win && lose && cheat);
    EXPECT_EQ(ButtonName(inGame->vibrationButton), "vibrationButton");
    EXPECT_EQ(ButtonName(win->nextLevelButton), "nextLevelButton");
    EXPECT_EQ(ButtonName(lose->restartLevelButton), "restartLevelButton");
    EXPECT_EQ(ButtonName(cheat->fingerTrackingButton), "fingerTrackingButton");
    // The end screens start hidden, the in-game screen shown.
    EXPECT_EQ(canvas->ScreenName(), "in-game");

    Crowd* crowd = e.FindObjectOfType<Crowd>();
    Santa* santa = e.FindObjectOfType<Santa>();
    ASSERT_TRUE(crowd && santa);
    EXPECT_NE(crowd->gameObject().GetComponent<CrowdMovement>(), nullptr);
    EXPECT_NE(e.FindObjectOfType<SantaBag>(), nullptr);
    ASSERT_EQ(All<Final>(e).size(), 1u);
    // The crowd changes lanes only once it carries Santa, so he waits in its lane.
    const engine::Vector3 c = crowd->transform().position(), s = santa->transform().position();
    EXPECT_FLOAT_EQ(s.x, c.x);
    // The road runs toward larger z. Santa has to stand ahead of the crowd's start and short of
    // the finish, or the crowd would not meet him on its way.
    EXPECT_GT(s.z, c.z);
    EXPECT_LT(s.z, All<Final>(e)[0]->transform().position().z);
  }
}

TEST(LevelSet, TheFirstThreeLevelsAreTheTutorialsInOrder) {
  const int levels = LevelCount();
  ASSERT_GE(levels, 3);
  for (int i = 1; i <= levels; ++i) {
    SCOPED_TRACE("level " + std::to_string(i));
    TestGame g;
    ASSERT_EQ(g.LoadContentScene(i), "");
    engine::Engine& e = g.eng();
    // Comparing two booleans checks both directions: the tutorial is there in its own level and
    // absent from all the others. In level 2, for example, the first and third lines expect no
    // object and the second expects one.
    EXPECT_EQ(e.FindObjectOfType<Tutorial01>() != nullptr, i == 1);
    EXPECT_EQ(e.FindObjectOfType<Tutorial02>() != nullptr, i == 2);
    EXPECT_EQ(e.FindObjectOfType<Tutorial03>() != nullptr, i == 3);
  }
}

// Levels 4 and up vary in length (short breathers after hard levels, the last the
// longest) and together use every road object.
TEST(LevelSet, LaterLevelsVaryInLengthAndUseEveryRoadObject) {
  const int levels = LevelCount();
  ASSERT_GE(levels, 12);
  // These flags gather over the whole loop and are judged after it, because the set must offer
  // each thing somewhere and no single level has to offer them all.
  bool left = false, right = false, oneRow = false, twoRows = false, bomb = false, mixedSpawner = false;
  bool baskets = false, boxes = false, gate = false, cart = false, area = false;
  std::set<int> healths;
  // The shortest starts far above any real length so that the first level replaces it; the last is
  // overwritten on each turn and ends as the final level's length.
  float longest = 0, shortest = 1e9f, last = 0;
  for (int i = 4; i <= levels; ++i) {
    SCOPED_TRACE("level " + std::to_string(i));
    TestGame g;
    ASSERT_EQ(g.LoadContentScene(i), "");
    engine::Engine& e = g.eng();
    // Seconds of road at the crowd's speed.
    const float length = All<Final>(e)[0]->transform().position().z / e.FindObjectOfType<CrowdMovement>()->moveSpeed;
    // The length is the finish's z divided by the crowd's speed, measured from z 0 and not from
    // the crowd's start. A finish at z 360 with a speed of 8 would give 45 seconds, inside the
    // bounds.
    EXPECT_GE(length, 25.0f);
    EXPECT_LE(length, 85.0f);
    shortest = std::min(shortest, length);
    longest = std::max(longest, length);
    last = length;
    for (StoreShelf* s : All<StoreShelf>(e)) {
      left = left || s->santaInteractHand == SantaInteractHand::Left;
      right = right || s->santaInteractHand == SantaInteractHand::Right;
      // Unequal flags mean that exactly one row is stocked. A shelf with both rows off counts
      // neither here nor as a shelf with two rows.
      oneRow = oneRow || (s->spawnOnFirstFloor != s->spawnOnSecondFloor);
      twoRows = twoRows || (s->spawnOnFirstFloor && s->spawnOnSecondFloor);
    }
    bomb = bomb || !All<Bomb>(e).empty();
    for (Spawner* s : All<Spawner>(e))
      mixedSpawner = mixedSpawner || std::set<int>(s->childrenToSpawn.begin(), s->childrenToSpawn.end()).size() > 1;
    // The flag is passed by reference, so each call marks its own obstacle kind, while the health
    // goes into one set shared by all four kinds. Healths of 2, 2, 5 and 9 would count as three
    // different values.
    auto count = [&](bool& seen, int health) {
      seen = true;
      healths.insert(health);
    };
    for (Baskets* o : All<Baskets>(e)) count(baskets, o->health);
    for (Boxes* o : All<Boxes>(e)) count(boxes, o->health);
    for (Gate* o : All<Gate>(e)) count(gate, o->health);
    for (Cart* o : All<Cart>(e)) count(cart, o->health);
    area = area || !All<RoadObstacle>(e).empty();
  }
  // Exact equality of floats holds here because the longest was copied from one of these same
  // lengths, with no further arithmetic. A tie with an earlier level also passes.
  EXPECT_EQ(last, longest) << "the last level is the longest";
  EXPECT_GE(longest - shortest, 25.0f) << "lengths vary";
  EXPECT_TRUE(left && right) << "shelves on both sides";
  EXPECT_TRUE(oneRow && twoRows) << "shelves with one and with two rows";
  EXPECT_TRUE(bomb);
  EXPECT_TRUE(mixedSpawner) << "a spawner with mixed skins";
  EXPECT_TRUE(baskets && boxes && gate && cart) << "all four obstacle kinds";
  EXPECT_GE(healths.size(), 3u) << "obstacles of different health";
  EXPECT_TRUE(area) << "road areas blocking lanes";
}

// The shelf rows must sit where Santa's hands reach from the outer lane: the first
// row from the lower seat only, the second from the upper seat only.
class ShelfRows : public ::testing::TestWithParam<bool> {};

// Plays a short road with one shelf through real pointer input, then reads what is left on each
// row. The parameter picks the seat: false stays on the lower one, true swipes up to the upper one
// first.
TEST_P(ShelfRows, SantaReachesOnlyTheRowOfHisSeat) {
  const bool secondFloor = GetParam();
  TestGame g;
  std::string err;
  // The scene text names a prefab, so the content has to be open before the text is loaded.
  ASSERT_TRUE(g.content().Open(ContentDir(), err)) << err;
  ASSERT_EQ(g.LoadSceneText(content_folder::LevelText(
                R"({"prefab": "ShelfLeft", "name": "Shelf", "position": [-4, 0, 30]})", 60, 6)),
            "");
  engine::Engine& e = g.eng();
  // One finger gesture: press at the centre, drag in three steps to a quarter of the screen,
  // release. With a width of 1080 and dx of -1 the finger moves 90, 180, then 270 pixels left.
  // Each event gets its own frame, so the game sees a moving finger and not a single jump.
  auto swipe = [&](float dx, float dy) {
    const engine::Vector2 from = e.screenSize * 0.5f;
    e.pointerInput.Press(from);
    g.Step();
    for (int i = 1; i <= 3; ++i) {
      e.pointerInput.Drag(from + engine::Vector2(dx, dy) * e.screenSize * (0.25f * static_cast<float>(i) / 3.0f));
      g.Step();
    }
    e.pointerInput.Release();
    g.Step();
  };
  g.StepSeconds(2.5f);  // Santa is on the crowd
  // Before the pick-up a swipe would not change lanes, so a late pick-up must stop the test here
  // and not show up as a wrong gift count.
  ASSERT_TRUE(e.FindObjectOfType<Crowd>()->WithSanta());
  swipe(-1, 0);
  if (secondFloor) {
    // The pause keeps the sideways and the upward swipe apart as two gestures; the lane comes
    // first, then the seat.
    g.StepSeconds(0.6f);
    swipe(0, 1);
  }
  g.StepSeconds(4.0f);  // well past the shelf
  Crowd* crowd = e.FindObjectOfType<Crowd>();
  // These three checks establish the setting: outer lane, intended seat, and the shelf at z 30
  // already passed. Only then do the counts below say anything about reach.
  ASSERT_EQ(crowd->GetCrowdMovement()->CurrentLane(), 0);
  ASSERT_EQ(crowd->SantaPointFloor(), secondFloor ? 1 : 0);
  ASSERT_GT(crowd->transform().position().z, 33.0f);
  StoreShelf* shelf = e.FindObjectOfType<StoreShelf>();
  ASSERT_EQ(shelf->_giftCountOnFloor.size(), 2u);
  // The counts are the gifts still on the shelf. From the lower seat row 0 must be empty and row 1
  // must still hold the full giftSpawnCount; from the upper seat it is the other way round. This
  // proves both that the right row is reached completely and that the other is not touched.
  EXPECT_EQ(shelf->_giftCountOnFloor[0], secondFloor ? shelf->giftSpawnCount : 0);
  EXPECT_EQ(shelf->_giftCountOnFloor[1], secondFloor ? 0 : shelf->giftSpawnCount);
}

// The last argument turns the boolean into a readable test name, ending in Lower or Upper instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Floors, ShelfRows, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Upper" : "Lower"; });

// ---------- parade validate ----------

namespace {

// What one run of the command gave: the exit code, the table of levels from the output stream, and
// problems and warnings from the error stream.
struct ValidateRun {
  int code;
  std::string out, err;
};

// Writes the given scene texts to a content folder of their own, the first becoming level 1, and
// runs the command on it. The folder is removed before returning, so callers get only the captured
// text.
ValidateRun Validate(const std::vector<std::string>& levels) {
  const std::string dir = content_folder::MakeContent(levels);
  std::ostringstream out, err;
  const int code = app::RunValidate(dir, out, err);
  content_folder::RemoveContent(dir);
  return {code, out.str(), err.str()};
}

// Gates on all three lanes that outlast any crowd.
const char* kWall = R"({"prefab": "Gate", "name": "G0", "position": [-2, 0, 30], "components": [{"type": "Gate", "health": 99}]},
  {"prefab": "Gate", "name": "G1", "position": [0, 0, 30], "components": [{"type": "Gate", "health": 99}]},
  {"prefab": "Gate", "name": "G2", "position": [2, 0, 30], "components": [{"type": "Gate", "health": 99}]})";

}  // namespace

TEST(Validate, PrintsARowPerLevelAndPassesWhenEveryLevelIsWon) {
  ValidateRun r = Validate({content_folder::LevelText(""), content_folder::LevelText(
      R"({"prefab": "Spawner", "name": "S", "position": [0, 0, 30], "components": [{"type": "Spawner", "childrenToSpawn": [0, 1]}]})")});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::istringstream lines(r.out);
  std::string header, one, two;
  // The header must be the first line printed and the level rows must follow directly, one line
  // each, in level order.
  std::getline(lines, header);
  std::getline(lines, one);
  std::getline(lines, two);
  EXPECT_NE(header.find("progress"), std::string::npos);
  EXPECT_NE(one.find("won"), std::string::npos) << one;
  EXPECT_NE(two.find("won"), std::string::npos) << two;
  // Four children and the spawner's two reach the finish of level 2.
  std::istringstream cols(two);
  std::string level, name, result;
  float progress = -1, seconds = -1;
  int hearts = -1, children = -1;
  // Extraction splits at white space, so this works only while the level's name is a single word.
  // Columns after a failed read keep their -1, which fails the checks below.
  cols >> level >> name >> result >> progress >> hearts >> children >> seconds;
  EXPECT_EQ(children, 6);
  EXPECT_GE(hearts, 6) << "one heart per child that receives a gift";
  EXPECT_GT(seconds, 5.0f);
}

TEST(Validate, FailsWhenALevelIsLost) {
  // The gates stand at x -2, 0 and 2 at the same z, so no lane leads around them.
  ValidateRun r = Validate({content_folder::LevelText(kWall)});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("lost"), std::string::npos) << r.out;
}

TEST(Validate, ReportsARefusedSceneAndStillPlaysTheOthers) {
  // Seven waiting children on a spawner with six points.
  ValidateRun r = Validate({content_folder::LevelText(
                                R"({"prefab": "Spawner", "name": "S", "position": [0, 0, 30], "components": [{"type": "Spawner", "childrenToSpawn": [0, 0, 0, 0, 0, 0, 0]}]})"),
                            content_folder::LevelText("")});
  // One refused scene fails the whole run even though the other level is won. The reason goes to
  // the error stream and names the field, while the table still has a row for each.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("childrenToSpawn"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("refused"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("won"), std::string::npos) << r.out;
}

// A bomb must be touchable only from its own lane: at the heights the README gave
// before, Santa's hand over the middle lane reached a bomb over the next lane.
TEST(Validate, RefusesABombThatSantaTouchesFromAnotherLane) {
  struct Case {
    const char* what;
    const char* position;
    const char* touchedFrom;  // nullptr: accepted
  };
  // The cases come in pairs that differ in height: over lane 0 a bomb at 2.4 is refused and one at
  // 1.8 accepted, over lane 2 the same holds for 4 and 3.72. Both refusals come from lane 1, the
  // neighbour of either outer lane.
  const Case cases[] = {
      {"over lane 0 at the hands' height", "[-2, 2.4, 30]", "lane 1 on the lower seat"},
      {"over lane 2 at the upper hands' height", "[2, 4, 30]", "lane 1 on the upper seat"},
      {"over lane 0 below the hands", "[-2, 1.8, 30]", nullptr},
      {"over lane 2 between the seats' hands", "[2, 3.72, 30]", nullptr},
      {"in a shelf's lower row", "[-4, 2.95, 30]", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValidateRun r = Validate({content_folder::LevelText(std::string(R"({"prefab": "Bomb", "name": "Bomb1", "position": )") +
                                                     c.position + "}")});
    if (c.touchedFrom) {
      EXPECT_EQ(r.code, 1);
      EXPECT_NE(r.out.find("refused"), std::string::npos) << r.out;
      // The expected text stops before the lane number because the refused cases lie over
      // different lanes.
      EXPECT_NE(r.err.find(std::string("Bomb1: a bomb over lane ")), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.touchedFrom), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.code, 0) << r.out << r.err;
      // An empty error stream also rules out a warning, so an accepted bomb must pass without any
      // remark.
      EXPECT_EQ(r.err, "");
    }
  }
}

// With more children than the first floor holds Santa cannot come down, so a shelf
// that stocks only its lower row is out of his reach: validate warns.
TEST(Validate, WarnsWhenTheCrowdCannotReachAShelfRow) {
  struct Case {
    int children;
    bool warns;
  };
  const std::string shelf =
      R"({"prefab": "ShelfLeft", "name": "Shelf", "position": [-4, 0, 30], "components": [{"type": "StoreShelf", "spawnOnSecondFloor": false}]})";
  // The two sizes lie on either side of what the first floor holds: 12 children still fit, 16 do
  // not.
  for (const Case& c : {Case{16, true}, Case{12, false}}) {
    SCOPED_TRACE(std::to_string(c.children) + " children");
    ValidateRun r = Validate({content_folder::LevelText(shelf, 60, c.children)});
    // A warning does not change the exit code, so both sizes expect 0 and differ only in what is
    // printed.
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    if (c.warns) {
      EXPECT_NE(r.err.find("warning: level 1: Shelf row 1: a crowd of " + std::to_string(c.children) +
                           " cannot reach this shelf row: it needs the lower seat"),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.out.find("1 warning"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

// A bootstrap without a GlobalManager (or with one that never wakes) loads no level:
// validate must not pass it.
TEST(Validate, FailsABootstrapWithoutAnActiveGlobalManager) {
  // Two ways to have no working manager: the object is absent, or it is present but inactive. A
  // check that only looked for the component's name would let the second through.
  const char* boots[] = {
      R"({"objects": [{"name": "Empty"}]})",
      R"({"objects": [{"name": "GlobalManager", "active": false, "components": [{"type": "GlobalManager"}]}]})",
  };
  for (const char* boot : boots) {
    SCOPED_TRACE(boot);
    const std::string dir = content_folder::MakeContent({content_folder::LevelText("")});
    // This replaces the bootstrap scene in the folder just made. The stream is a temporary that
    // closes at the end of the statement, so the file is complete before the command reads it.
    std::ofstream(dir + "/scenes/boot.json") << boot;
    std::ostringstream out, err;
    EXPECT_EQ(app::RunValidate(dir, out, err), 1);
    EXPECT_NE(err.str().find("scene 0: the bootstrap scene has no active GlobalManager"), std::string::npos)
        << err.str();
    content_folder::RemoveContent(dir);
  }
}

// The heart counters are read for weeks of play: up to seven digits the number must
// keep clear of its heart icon and of its neighbours, on the reference screen and on a
// taller phone (from four digits the win screen's number ran into its icon).
TEST(LevelSet, HeartCountersStayClearOfTheirIconsUpToSevenDigits) {
  // The comparisons are strict, so rectangles that merely share an edge do not overlap: one
  // spanning x 0 to 10 is clear of one that starts at 10.
  auto overlap = [](const engine::PixelRect& a, const engine::PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  // Here the comparisons include equality, so a text that reaches exactly to the border still
  // counts as inside.
  auto inside = [](const engine::PixelRect& a, const engine::PixelRect& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
  };
  const engine::Vector2 screens[] = {{1080, 1920}, {1080, 2340}};
  for (const engine::Vector2& screen : screens) {
    // Numbers of one, three, five and seven digits, so the text is measured from its narrowest to
    // its widest.
    for (const int count : {7, 123, 12345, 1234567}) {
      SCOPED_TRACE(std::to_string(count) + " on " + std::to_string(static_cast<int>(screen.x)) + "x" +
                   std::to_string(static_cast<int>(screen.y)));
      TestGame g;
      ASSERT_EQ(g.LoadContentScene(4), "");
      engine::Engine& e = g.eng();
      // The size is set before any rectangle is asked for, so the layout is measured for this
      // screen.
      e.screenSize = screen;
      engine::GameObject* canvas = e.FindObject("CanvasMain");
      ASSERT_NE(canvas, nullptr);
      // Finds a widget by its path below the canvas. A wrong path records a failure and gives an
      // empty rectangle, so the remaining checks still run without dereferencing null.
      auto rect = [&](const char* path) {
        engine::Transform* t = canvas->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        engine::Widget* w = t ? t->gameObject().GetComponent<engine::Widget>() : nullptr;
        EXPECT_NE(w, nullptr) << path;
        return w ? w->ScreenRect() : engine::PixelRect{};
      };
      auto* inGame = e.FindObjectOfType<UI::InGameUI>();
      auto* win = e.FindObjectOfType<WinUI>();
      ASSERT_TRUE(inGame && win);
      // A level number of three digits makes the neighbouring label wide as well, so the two texts
      // are compared under tight conditions.
      inGame->SetProgressText("Level 100");
      inGame->SetHeartsCount(false, count);
      win->ShowWinUI(count);
      // The counter must already show the whole number; otherwise the rectangles below would be
      // measured for a shorter text.
      ASSERT_EQ(inGame->HeartsText(), std::to_string(count));

      const engine::PixelRect text = rect("InGameUI/Root/HeartsText");
      EXPECT_FALSE(overlap(text, rect("InGameUI/Root/HeartIcon")));
      EXPECT_FALSE(overlap(text, rect("InGameUI/Root/LevelText")));
      EXPECT_FALSE(overlap(text, rect("InGameUI/Root/ProgressBar")));
      EXPECT_TRUE(inside(text, engine::PixelRect{0, 0, screen.x, screen.y}));

      const engine::PixelRect won = rect("WinUI/Root/HeartsText");
      EXPECT_FALSE(overlap(won, rect("WinUI/Root/HeartIcon")));
      EXPECT_FALSE(overlap(won, rect("WinUI/Root/Title")));
      EXPECT_FALSE(overlap(won, rect("WinUI/Root/nextLevelButton")));
      // The win screen's number is held to its panel, a tighter bound than the whole screen used
      // for the in-game counter.
      EXPECT_TRUE(inside(won, rect("WinUI/Root/Panel")));
    }
  }
}
