// The procedural low-poly models, each built from primitive instances in the frame
// of its object. Model units: y up, +z forward (characters face +z), feet or base at
// y = 0 unless a model's comment says otherwise.
#pragma once

#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/CharacterPose.h"
#include "render/DrawLists.h"

namespace render {

// What long models (road, verge) need to emit only their stretch near the camera.
struct PropContext {
  float time = 0;              // seconds, for flickering sparks and bulbs
  glm::vec3 eye{0, 0, 0};      // camera position, world units
  float range = 120;           // world units ahead of and behind the eye worth building
  bool detail = true;          // false far away: small decorations are left out
};

// Objects farther than this from the eye are built without their small parts.
constexpr float kDetailDistance = 38;

// Adds the model named `mesh`; false for a name it does not know (nothing added).
// `colour` white means "the model's own colours"; another colour tints its main part.
bool BuildProp(std::string_view mesh, int variant, glm::vec3 colour, const glm::mat4& world,
               const PropContext& ctx, DrawLists& out);

// A child about 1.4 units tall; `variant` picks skin, hair and clothes.
void BuildChild(const CharacterPose& pose, int variant, glm::vec3 colour, const glm::mat4& world,
                DrawLists& out, bool detail = true);

// Santa about 1.8 units tall with coat, beard and hat (the bag is its own model).
void BuildSanta(const CharacterPose& pose, glm::vec3 colour, const glm::mat4& world,
                DrawLists& out, bool detail = true);

// Radius of the ground shadow of a model at unit scale (0: it casts none).
float ShadowRadius(std::string_view mesh);

bool IsCharacterMesh(std::string_view mesh);

}  // namespace render
