// The procedural low-poly models, each built from primitive instances in the frame
// of its object. Model units: y up, +z forward (characters face +z), feet or base at
// y = 0 unless a model's comment says otherwise.
#pragma once

#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/CharacterPose.h"
#include "render/DrawLists.h"

namespace render {

// What long models (road, verge) need to emit only their stretch near the camera.
struct PropContext {
  float time = 0;              // seconds, for parts that change shape (flickers use the lists' time)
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

// A mesh whose parts depend on nothing but its object (flickers aside), so they can be
// built once and kept while the object stays put. Not the characters (posed every
// frame), the bomb (its fuse swells) or a name the renderer does not know.
bool IsStillMesh(std::string_view mesh);

// Long models (road, verge) run the length of a level and are built only along the
// stretch near the eye: a base along the whole length, and slots of small parts every
// few units, each family of slots at its own pitch.
bool IsStripMesh(std::string_view mesh);

// A long model's frame without its z scale, and the length that scale gives.
struct StripFrame {
  glm::mat4 frame{1.0f};
  float length = 1;
};
StripFrame MakeStripFrame(const glm::mat4& world);
// The stretch [x, y] of the strip's local z worth building for `eye`, within the strip.
glm::vec2 StripStretch(const StripFrame& s, glm::vec3 eye, float range);

enum class SlotFamily { RoadDash, RoadStripe, VergeSlot };
struct SlotRange {
  int first = 0, last = -1;  // inclusive
};
// The families of a mesh's slots (at most two) into `out`; how many.
int SlotFamiliesOf(std::string_view mesh, SlotFamily out[2]);
// The slots of a family a stretch builds.
SlotRange SlotsIn(SlotFamily f, glm::vec2 stretch);

// What a slot holds: nothing past the strip's ends (`filled` false); a slot with small
// parts (`hasDetail`) shows them while `anchor` is within kDetailDistance of the eye.
struct SlotPlace {
  bool filled = false;
  bool hasDetail = false;
  glm::vec3 anchor{0};
};
SlotPlace PlaceSlot(SlotFamily f, int k, const StripFrame& s);
void BuildStripBase(std::string_view mesh, const StripFrame& s, DrawLists& out);
void BuildSlot(SlotFamily f, int k, const StripFrame& s, bool detail, DrawLists& out);

}  // namespace render
