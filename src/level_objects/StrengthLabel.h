// What an obstacle shows the player of its strength: the hits it has left as a number
// over it, counting down; or, for one that never breaks, the iron look and a padlock.
#pragma once

#include "level_objects/ObstacleLook.h"
#include "platform/core/Engine.h"
#include "platform/core/Model.h"
#include "platform/widgets/Widgets.h"

class StrengthLabel : public engine::Component {
 public:
  engine::Text* healthText = nullptr;             // world-space number over the obstacle
  engine::GameObject* unbreakableIcon = nullptr;  // the padlock, shown instead of a number
  engine::Model* model = nullptr;                 // the obstacle's own model

  // Shows `health` hits left (at least one while intact: a touch always knocks a child
  // out), nothing once broken, or the unbreakable look.
  void Show(int health, bool unbreakable, bool broken);

  // What a player reads off the obstacle now: hits left, kShowsUnbreakable, or
  // kShowsNothing when neither the number nor the padlock is in view.
  static constexpr int kShowsUnbreakable = 1 << 20;
  static constexpr int kShowsNothing = -1;
  int Reading() const;
};
