// The templates the suites build children, gifts, bombs and hearts from, written
// once: a child as the crowd, a spawner or the finale takes it, a gift as a shelf,
// the bag and Santa's throw use it.
#pragma once

#include <string>

class TestGame;

namespace test_prefabs {

// A child with `skins` skins (Skin0, Skin1, ...), its own body, an animator, the
// in-crowd trigger "Hit", a stun effect, its gift and heart points and a hidden
// sad face; named `name` (a second child template beside "Child").
std::string Child(int skins = 3, const std::string& name = "Child");
// A gift: a kinematic body with a solid box on its root, a pickup volume tagged
// "IPickableItem" on a child, and its model.
std::string Gift();
// A bomb: a pickup volume tagged "IPickableItem" and its model.
std::string Bomb();
// A heart and its model.
std::string Heart();

// Registers Child, Gift, Bomb and Heart under those names; "" or the first refusal.
std::string AddAll(TestGame& game);

}  // namespace test_prefabs
