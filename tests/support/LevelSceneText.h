// A whole small level as scene text, for a TestGame to load from memory: crowd, Santa
// and his bag, level manager, Utils, camera rig, the interface and the swipe hints.
// Tutorial levels add their objects. (ContentFolder.h writes content folders on disk.)
#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "support/SceneFixture.h"
#include "support/TestPrefabs.h"

namespace level_scene {

// The crowd starts at z 0 and runs at 5 units a second; Santa waits at z 6.
inline std::string LevelObjects(bool withCamera) {
  // The text is a run of array elements with no enclosing bracket, and it breaks off inside the
  // children array of Hints, so the code below has to fill that array and close it. Components
  // refer to objects by path from the scene's top level, such as Crowd/Formation/Template, so
  // renaming or moving an object means changing each path through it. Child and Gift are template
  // names, which AddLevelPrefabs registers. The 6 units between the origins of the crowd and Santa
  // take 1.2 s at moveSpeed 5, or 72 frames of 1/60 s; changing either figure shifts when they
  // meet.
  std::string s = R"(
    {"name": "Utils", "components": [{"type": "Utils.Utils"}]},
    {"name": "LevelManager", "components": [{"type": "Modules.LevelManager"}, {"type": "InputController"}]},
    {"name": "Crowd", "components": [
        {"type": "Rigidbody"},
        {"type": "Crowd", "startCountChild": 4, "crowdFormation": "Crowd/Formation",
         "pointToLook": "Crowd/PointToLook", "childPrefab": "Child"},
        {"type": "CrowdMovement", "moveSpeed": 5, "xDistance": 2}],
      "children": [
        {"name": "CrowdCollider", "tag": "CrowdCollider", "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "size": [3, 2, 2]}]},
        {"name": "PointToLook", "position": [0, 1, 5]},
        {"name": "Formation", "components": [{"type": "CrowdFormation",
            "formationPointsParent": "Crowd/Formation/Template", "firstFloor": "Crowd/Formation/Floor1",
            "secondFloor": "Crowd/Formation/Floor2", "thirdFloor": "Crowd/Formation/Floor3"}],
          "children": [
            {"name": "Template", "children": [
              {"name": "P0", "position": [0, 0, 0.6]}, {"name": "P1", "position": [-0.6, 0, 0]},
              {"name": "P2", "position": [0.6, 0, 0]}, {"name": "P3", "position": [0, 0, -0.6]},
              {"name": "P4", "position": [-0.6, 0, -0.6]}, {"name": "P5", "position": [0.6, 0, -0.6]}]},
            {"name": "Floor1"}, {"name": "Floor2"}, {"name": "Floor3"}]}]},
    {"name": "Santa", "position": [0, 0, 6], "components": [
        {"type": "Rigidbody"},
        {"type": "Santa", "animator": "Santa", "idleCollider": "Santa/IdleCollider",
         "runOnCrowdCollider": "Santa/BodyCollider", "handLeftCollider": "Santa/HandLeft",
         "handRightCollider": "Santa/HandRight", "santaBag": "Bag", "bagPositionOnIdle": "Santa/BagIdle",
         "bagPositionOnCrowd": "Santa/BagCrowd", "giftsForChild": ["Gift"]},
        {"type": "Animator"}],
      "children": [
        {"name": "IdleCollider", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 2, 1]}]},
        {"name": "BodyCollider", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "size": [0.8, 1, 0.8]}]},
        {"name": "HandLeft", "position": [-1, 0.5, 0], "components": [{"type": "BoxCollider", "size": [1, 0.5, 0.5]}]},
        {"name": "HandRight", "position": [1, 0.5, 0], "components": [{"type": "BoxCollider", "size": [1, 0.5, 0.5]}]},
        {"name": "BagIdle", "position": [0, 0.8, -0.4]},
        {"name": "BagCrowd", "position": [0, 0.6, -0.6]}]},
    {"name": "Bag", "components": [{"type": "SantaBag", "bagEnterPosition": "Bag/Opening", "giftToSpawnWhenTakeBomb": "Gift"}],
      "children": [{"name": "Opening", "position": [0, 0.5, 0]}]},
    {"name": "Canvas", "components": [{"type": "CanvasMain", "background": "Canvas/Background"}],
      "children": [
        {"name": "Background", "active": false, "components": [{"type": "Image"}]},
        {"name": "InGameUI", "components": [{"type": "UI.InGameUI", "inGameUI": "Canvas/InGameUI/Root",
            "canVibrate": "Canvas/InGameUI/Root/CanVibrate", "cantVibrate": "Canvas/InGameUI/Root/CantVibrate",
            "vibrationButton": "Canvas/InGameUI/Root/vibrationButton",
            "progressLineImage": "Canvas/InGameUI/Root/Bar", "progressText": "Canvas/InGameUI/Root/Level",
            "heartsText": "Canvas/InGameUI/Root/Hearts"}],
          "children": [{"name": "Root", "children": [
            {"name": "CanVibrate", "components": [{"type": "Image"}]},
            {"name": "CantVibrate", "components": [{"type": "Image"}]},
            {"name": "vibrationButton", "components": [{"type": "Button"}]},
            {"name": "Bar", "components": [{"type": "Image", "filled": true}]},
            {"name": "Level", "components": [{"type": "Text"}]},
            {"name": "Hearts", "components": [{"type": "Text"}]}]}]},
        {"name": "WinUI", "components": [{"type": "WinUI", "winUI": "Canvas/WinUI/Root",
            "nextLevelButton": "Canvas/WinUI/Root/nextLevelButton", "earnedHeartsCountText": "Canvas/WinUI/Root/Hearts"}],
          "children": [{"name": "Root", "active": false, "children": [
            {"name": "nextLevelButton", "components": [{"type": "Button"}]},
            {"name": "Hearts", "components": [{"type": "Text"}]}]}]},
        {"name": "LoseUI", "components": [{"type": "LoseUI", "loseUI": "Canvas/LoseUI/Root",
            "restartLevelButton": "Canvas/LoseUI/Root/restartLevelButton"}],
          "children": [{"name": "Root", "active": false, "children": [
            {"name": "restartLevelButton", "components": [{"type": "Button"}]}]}]}]},
    {"name": "Hints", "components": [{"type": "Tutorial",
        "swipeLeftObject": "Hints/Left", "leftFrom": "Hints/Left/From", "leftTo": "Hints/Left/To", "leftFinger": "Hints/Left/Finger",
        "swipeRightObject": "Hints/Right", "rightFrom": "Hints/Right/From", "rightTo": "Hints/Right/To", "rightFinger": "Hints/Right/Finger",
        "swipeUpObject": "Hints/Up", "upFrom": "Hints/Up/From", "upTo": "Hints/Up/To", "upFinger": "Hints/Up/Finger",
        "swipeDownObject": "Hints/Down", "downFrom": "Hints/Down/From", "downTo": "Hints/Down/To", "downFinger": "Hints/Down/Finger"}],
      "children": [)";
  // Each name completes paths that the Tutorial component above already holds, such as
  // Hints/Left/From, so the spelling must match there.
  const char* hints[] = {"Left", "Right", "Up", "Down"};
  for (int i = 0; i < 4; ++i) {
    // JSON allows no trailing comma, so the separator goes before each hint but the first.
    if (i) s += ",";
    // A hint starts inactive and carries the From, To and Finger objects that Tutorial refers to.
    // All four get the same two points, 400 apart in x and level in y, so the directions differ
    // here by name alone.
    s += std::string(R"({"name": ")") + hints[i] + R"(", "active": false, "children": [
        {"name": "From", "position": [300, 800, 0]}, {"name": "To", "position": [700, 800, 0]},
        {"name": "Finger", "components": [{"type": "Image", "sprite": "finger"}]}]})";
  }
  // Closes the children array and the Hints object left open by the first block of text.
  s += "]}";
  // The camera pair brings its own leading comma because it follows Hints. VirtualCamera refers to
  // MainCamera by name, so the two are added or left out together.
  if (withCamera)
    s += R"(,
    {"name": "MainCamera", "tag": "MainCamera", "position": [0, 6, -9],
     "components": [{"type": "Camera"}, {"type": "CameraRig"}]},
    {"name": "VirtualCamera", "components": [{"type": "Utils.VirtualCameraController", "_virtualCamera": "MainCamera"}]})";
  // The result has no comma at either end; a caller can put it straight between the brackets of an
  // array.
  return s;
}

// The level scene's text with `extra` objects (a leading comma is added).
inline std::string LevelScene(const std::string& extra = "", bool withCamera = true) {
  // Supplies the outer object and the array bracket that LevelObjects leaves out.
  std::string s = R"({"objects": [)" + LevelObjects(withCamera);
  // With an empty `extra` a comma here would stand before the closing bracket and spoil the JSON.
  // Several objects may be passed in one string if they are separated by commas and the last has
  // none after it.
  if (!extra.empty()) s += "," + extra;
  return s + "]}";
}

// Registers the level's templates (the shared ones); "" or the first refusal.
inline std::string AddLevelPrefabs(TestGame& g) { return test_prefabs::AddAll(g); }

// A quick flick across a tenth of the screen and more, over four frames.
inline void Swipe(TestGame& g, const char* dir) {
  // A std::string makes the comparisons below look at the characters; == on two char pointers
  // would compare addresses.
  const std::string d = dir;
  engine::Vector2 from(540, 960);
  // Positive y is up. Whatever is not "left", "right" or "up" counts as down, a misspelt direction
  // included.
  engine::Vector2 step = d == "left" ? engine::Vector2(-100, 0)
                         : d == "right" ? engine::Vector2(100, 0)
                         : d == "up" ? engine::Vector2(0, 120)
                                     : engine::Vector2(0, -120);
  // Each change of the pointer gets a frame of its own, so the press, both drags and the release
  // are met one at a time instead of collapsing into a single frame.
  g.eng().pointerInput.Press(from);
  g.Step(1);
  for (int i = 1; i <= 2; ++i) {
    // Drag takes a position, not a movement, so each point is worked out from the start. For
    // "right" the finger goes from x 540 to 640 and then 740, 200 pixels in all; up and down cover
    // 240.
    g.eng().pointerInput.Drag(from + step * static_cast<float>(i));
    g.Step(1);
  }
  // Release takes no position, so the finger lifts where the last drag left it. The frame after it
  // lets the game handle the release before the caller checks anything.
  g.eng().pointerInput.Release();
  g.Step(1);
}

}  // namespace level_scene
