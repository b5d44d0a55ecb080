// Level start on a whole small level: counters, report, lookups, module set-up, run
// and camera; then the win and loss reaching the screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/Santa.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdMovement.h"
#include "flow/InputController.h"
#include "support/LevelSceneText.h"
#include "flow/LevelManager.h"
#include "platform/core/Camera.h"
#include "support/SceneFixture.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"
#include "ui/Tutorial.h"
#include "ui/VirtualCameraController.h"

namespace {

// Gives the position of the first event of a type in the recorded order, or -1 if there is none,
// so two results can be compared to see which came first.
int FirstEventIndex(TestGame& g, const char* type) {
  const auto& ev = g.eng().events.events();
  for (size_t i = 0; i < ev.size(); ++i)
    if (ev[i].type == type) return static_cast<int>(i);
  return -1;
}

// Each comparison adds 0 or 1, so the sum is the number of error lines logged so far.
int ErrorLines(TestGame& g) {
  int n = 0;
  for (const engine::LogLine& l : g.eng().log.lines()) n += l.level == engine::LogLevel::Error;
  return n;
}

}  // namespace

TEST(LevelStart, FillsCountersReportsFindsModulesAndStartsTheRun) {
  TestGame g;
  // Loading returns an error text that is empty on success, so a failure here prints its reason.
  ASSERT_EQ(level_scene::AddLevelPrefabs(g), "");
  ASSERT_EQ(g.LoadSceneText(level_scene::LevelScene()), "");
  auto* lm = g.eng().FindObjectOfType<Modules::LevelManager>();
  ASSERT_NE(lm, nullptr);
  g.Step(1);

  // Counters, then the report, then the modules.
  const int text = FirstEventIndex(g, "level-text");
  const int report = FirstEventIndex(g, "level-start-report");
  // With text at least 0, a missing report, which gives -1, also fails the order check that
  // follows.
  ASSERT_GE(text, 0);
  EXPECT_LT(text, report);
  EXPECT_EQ(CanvasMain::Instance->InGameUI()->LevelText(), "Level 1");

  // The fields must point to the very objects a search of the scene finds. The tutorial is
  // compared with its static instance instead.
  EXPECT_EQ(lm->_crowd, g.eng().FindObjectOfType<Crowd>());
  EXPECT_EQ(lm->_santa, g.eng().FindObjectOfType<Santa>());
  EXPECT_EQ(lm->_inputController, g.eng().FindObjectOfType<InputController>());
  EXPECT_EQ(lm->_crowdMovement, g.eng().FindObjectOfType<CrowdMovement>());
  EXPECT_EQ(lm->_tutorial, Tutorial::Instance);
  EXPECT_EQ(lm->_virtualCameraController, g.eng().FindObjectOfType<Utils::VirtualCameraController>());
  EXPECT_EQ(ErrorLines(g), 0);

  Crowd& crowd = *lm->_crowd;
  EXPECT_EQ(crowd.LevelManager(), lm);
  EXPECT_EQ(crowd.ChildCount(), 4);
  EXPECT_EQ(lm->_crowdMovement->CurrentLane(), 1);
  EXPECT_TRUE(lm->_crowdMovement->Moving());
  EXPECT_EQ(std::string(lm->_santa->StateName()), "waiting");

  auto* rig = g.eng().FindObjectOfType<engine::CameraRig>();
  // The camera follows the crowd's own transform but looks at a separate point that the crowd
  // supplies.
  EXPECT_EQ(rig->follow, &crowd.transform());
  EXPECT_EQ(rig->lookAt, crowd.PointToLook());

  const float z = crowd.transform().position().z;
  g.StepSeconds(0.5f);
  // 2.5 units in half a second is a run of 5 units per second. The tolerance of 0.1 is slightly
  // more than one frame's travel, 5 / 60 = 0.083.
  EXPECT_NEAR(crowd.transform().position().z, z + 2.5f, 0.1f);
}

// A missing camera controller is logged once and must not keep the modules that are present from
// starting.
TEST(LevelStart, ALevelWithoutCameraControllerStillRuns) {
  TestGame g;
  ASSERT_EQ(level_scene::AddLevelPrefabs(g), "");
  ASSERT_EQ(g.LoadSceneText(level_scene::LevelScene("", /*withCamera=*/false)), "");
  g.Step(1);
  EXPECT_EQ(g.LogCount("NOT FOUND MODULE Utils.VirtualCameraController ON SCENE"), 1);
  auto* crowd = g.eng().FindObjectOfType<Crowd>();
  const float z = crowd->transform().position().z;
  g.StepSeconds(1);
  // At 5 units per second the crowd covers about 5 units here, so the bound of 4 proves a steady
  // run without fixing the exact distance.
  EXPECT_GT(crowd->transform().position().z, z + 4);
}

TEST(LevelStart, FinishStopsTheRunAndTheLossShowsTheLoseScreen) {
  TestGame g;
  ASSERT_EQ(level_scene::AddLevelPrefabs(g), "");
  ASSERT_EQ(g.LoadSceneText(level_scene::LevelScene()), "");
  g.Step(1);
  auto* lm = g.eng().FindObjectOfType<Modules::LevelManager>();
  lm->CrowdReachFinal();
  EXPECT_FALSE(lm->_crowdMovement->Moving());
  // The finish has already stopped the crowd, so it is set moving again. Otherwise the check after
  // the loss would pass even if LevelLost stopped nothing.
  lm->_crowdMovement->StartMove();
  lm->LevelLost();
  EXPECT_FALSE(lm->_crowdMovement->Moving());
  // The lose screen comes one second after the loss, whereas the stop above is checked before any
  // frame runs.
  g.StepSeconds(1);
  EXPECT_EQ(CanvasMain::Instance->ScreenName(), "lose");
}
