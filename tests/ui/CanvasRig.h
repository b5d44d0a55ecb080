// A level's interface built in code: the root, the three screens with their widgets,
// and (optionally) the level manager, wired as a scene load would wire them.
#pragma once

#include <string>
#include <vector>

#include "flow/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/widgets/Widgets.h"
#include "support/SceneFixture.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"
#include "ui/LoseUI.h"
#include "ui/WinUI.h"

// Puts together a level's interface without a scene file and returns pointers to its parts, so
// that tests can press, read and preset them. BuildCanvasRig makes the objects and fills the
// components' reference fields inside one build scope; the caller then steps the engine to let the
// level start. SetFakeBuild is separate and supplies a build list for tests that load scenes by
// index. The rig does not own what it points to, so its pointers are good only while the objects
// exist.
struct CanvasRig {
  CanvasMain* canvas = nullptr;
  UI::InGameUI* inGame = nullptr;
  WinUI* win = nullptr;
  LoseUI* lose = nullptr;
  Modules::LevelManager* levelManager = nullptr;
  engine::Image* background = nullptr;
  engine::Image* canVibrate = nullptr;
  engine::Image* cantVibrate = nullptr;
  engine::Image* bar = nullptr;
  engine::Text* progressText = nullptr;
  engine::Text* heartsText = nullptr;
  engine::Text* earnedHearts = nullptr;
  engine::Button* vibrationButton = nullptr;
  engine::Button* nextLevelButton = nullptr;
  engine::Button* restartLevelButton = nullptr;
  engine::GameObject* inGameRoot = nullptr;
  engine::GameObject* winRoot = nullptr;
  engine::GameObject* loseRoot = nullptr;
};

struct CanvasRigOptions {
  bool levelManager = true;
  // Roots survive scene loads (for tests that walk through several levels).
  bool persistent = false;
};

inline CanvasRig BuildCanvasRig(TestGame& g, CanvasRigOptions o = {}) {
  CanvasRig r;
  // Top-level objects only, the canvas and the level manager if there is one; the widgets hang
  // below the canvas and need no entry.
  std::vector<engine::GameObject*> roots;
  {
    auto scope = g.Build();
    engine::GameObject* canvasGo = g.Make("Canvas");
    roots.push_back(canvasGo);
    r.canvas = canvasGo->AddComponent<CanvasMain>();
    engine::GameObject* bg = g.Make("Background", canvasGo);
    r.background = bg->AddComponent<engine::Image>();
    // Hidden at the start like the win and lose roots below; the in-game root is the one left
    // active.
    bg->SetActive(false);
    r.canvas->background = r.background;

    engine::GameObject* inGameGo = g.Make("InGameUI", canvasGo);
    r.inGame = inGameGo->AddComponent<UI::InGameUI>();
    // The widgets sit under a child root, not on the component's own object, so hiding the screen
    // through inGameUI leaves the component's object active. The win and lose screens are built
    // the same way.
    r.inGameRoot = g.Make("InGameRoot", inGameGo);
    r.canVibrate = g.Make("CanVibrate", r.inGameRoot)->AddComponent<engine::Image>();
    r.cantVibrate = g.Make("CantVibrate", r.inGameRoot)->AddComponent<engine::Image>();
    // Tests press buttons by object name, as in Click("vibrationButton"), so renaming one of the
    // three here breaks those presses.
    r.vibrationButton = g.Make("vibrationButton", r.inGameRoot)->AddComponent<engine::Button>();
    r.bar = g.Make("ProgressBar", r.inGameRoot)->AddComponent<engine::Image>();
    // Starts empty; a test may preset another fill before its first step to see the level start
    // reset it.
    r.bar->filled = true;
    r.bar->fillAmount = 0;
    r.progressText = g.Make("ProgressText", r.inGameRoot)->AddComponent<engine::Text>();
    r.heartsText = g.Make("HeartsText", r.inGameRoot)->AddComponent<engine::Text>();
    r.inGame->inGameUI = &r.inGameRoot->transform();
    r.inGame->canVibrate = r.canVibrate;
    r.inGame->cantVibrate = r.cantVibrate;
    r.inGame->vibrationButton = r.vibrationButton;
    r.inGame->progressLineImage = r.bar;
    r.inGame->progressText = r.progressText;
    r.inGame->heartsText = r.heartsText;

    engine::GameObject* winGo = g.Make("WinUI", canvasGo);
    r.win = winGo->AddComponent<WinUI>();
    r.winRoot = g.Make("WinRoot", winGo);
    r.nextLevelButton = g.Make("nextLevelButton", r.winRoot)->AddComponent<engine::Button>();
    r.earnedHearts = g.Make("EarnedHearts", r.winRoot)->AddComponent<engine::Text>();
    r.winRoot->SetActive(false);
    r.win->winUI = &r.winRoot->transform();
    r.win->nextLevelButton = r.nextLevelButton;
    r.win->earnedHeartsCountText = r.earnedHearts;

    engine::GameObject* loseGo = g.Make("LoseUI", canvasGo);
    r.lose = loseGo->AddComponent<LoseUI>();
    r.loseRoot = g.Make("LoseRoot", loseGo);
    r.restartLevelButton = g.Make("restartLevelButton", r.loseRoot)->AddComponent<engine::Button>();
    r.loseRoot->SetActive(false);
    r.lose->loseUI = &r.loseRoot->transform();
    r.lose->restartLevelButton = r.restartLevelButton;

    // Without this option r.levelManager stays null, so callers that turn it off must not use it.
    if (o.levelManager) {
      engine::GameObject* lm = g.Make("LevelManager");
      roots.push_back(lm);
      r.levelManager = lm->AddComponent<Modules::LevelManager>();
    }
  }
  if (o.persistent)
    for (engine::GameObject* go : roots) g.eng().DontDestroyOnLoad(go);
  return r;
}

// A build list of `count` scenes (0 = bootstrap with a GlobalManager, the rest empty
// levels with one marker object each).
inline void SetFakeBuild(TestGame& g, int count, bool bootstrapHasManager = true) {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    std::string file = "scene" + std::to_string(i) + ".json";
    files.push_back(file);
    // Scene 0 gets the manager unless the caller turns it off; then it is a plain marker object
    // named Level0 like the others.
    std::string objects = i == 0 && bootstrapHasManager
                              ? R"({"name": "GlobalManager", "components": [{"type": "GlobalManager"}]})"
                              : R"({"name": "Level)" + std::to_string(i) + R"("})";
    g.content().AddSceneText(file, R"({"objects": [)" + objects + "]}");
  }
  // The list keeps the order of creation, so build index i loads scene<i>.json: a count of 4 gives
  // the bootstrap at 0 and levels at 1 to 3.
  g.content().SetBuildList(files);
}
