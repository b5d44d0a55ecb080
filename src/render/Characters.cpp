// The child and Santa: jointed low-poly bodies posed by CharacterPose.
#include <array>

#include "render/Models.h"
#include "render/Parts.h"

namespace render {
namespace {

using glm::vec3;
using glm::vec4;

// Builds the child and Santa from boxes, balls, cylinders and cones that go into the caller's draw
// lists through nested `Parts` frames. A root frame at the feet carries the legs and the upper
// body, and the upper body carries the arms and head, so a lean at the hips moves the arms and
// head but not the legs. A child's colours and hair come from its variant number through one
// shared lookup, so the look reported for a variant matches the body drawn for it. A white colour
// argument, all channels above 0.99, means no tint and keeps the built-in clothes.
bool IsWhite(vec3 c) { return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f; }

struct ChildSkin {
  vec3 skin, hair, top, trousers, hat;
  int hairStyle;  // 0 short, 1 bunches, 2 long, 3 bobble hat
};

// Skins mix independent palettes so neighbouring variants differ in every part. The
// template's six skins each get their own hair colour and top, picked to stay apart at
// a glance on a phone: light against dark, warm against cold.
ChildSkin SkinFor(int variant) {
  static const std::array<vec3, 5> skins = {vec3(1.0f, 0.82f, 0.68f), vec3(0.87f, 0.64f, 0.47f),
                                            vec3(0.62f, 0.42f, 0.28f), vec3(0.98f, 0.76f, 0.6f),
                                            vec3(0.45f, 0.3f, 0.2f)};
  static const std::array<vec3, 6> hairs = {vec3(0.3f, 0.16f, 0.07f), vec3(0.98f, 0.8f, 0.28f),
                                            vec3(0.55f, 0.16f, 0.1f), vec3(0.9f, 0.4f, 0.1f),
                                            vec3(0.07f, 0.06f, 0.06f), vec3(0.94f, 0.92f, 0.8f)};
  static const std::array<vec3, 7> tops = {vec3(0.2f, 0.5f, 0.95f), vec3(0.15f, 0.7f, 0.35f),
                                           vec3(0.98f, 0.6f, 0.1f), vec3(0.75f, 0.3f, 0.85f),
                                           vec3(0.1f, 0.75f, 0.8f), vec3(0.95f, 0.35f, 0.55f),
                                           vec3(0.95f, 0.85f, 0.2f)};
  static const std::array<vec3, 4> trousers = {vec3(0.2f, 0.25f, 0.45f), vec3(0.3f, 0.3f, 0.32f),
                                               vec3(0.45f, 0.3f, 0.2f), vec3(0.15f, 0.35f, 0.3f)};
  // The steps through the palettes differ, so the parts do not change together. Variant 4 gives
  // skin 4, hair 4, top 12 % 7 = 5, trousers (1 + 4) % 4 = 1, hat 14 % 7 = 0 and hair style 6 % 4
  // = 2.
  unsigned v = static_cast<unsigned>(variant < 0 ? -variant : variant);
  ChildSkin s;
  s.skin = skins[v % skins.size()];
  s.hair = hairs[v % hairs.size()];
  s.top = tops[(v * 3) % tops.size()];
  s.trousers = trousers[(v / 3 + v) % trousers.size()];
  // Two places past the top in the same palette of seven, so hat and scarf differ from the
  // variant's own top.
  s.hat = tops[(v * 3 + 2) % tops.size()];
  s.hairStyle = static_cast<int>((v * 5 / 3) % 4);
  return s;
}

// A limb hanging from `pivot`: swing forward about x, raise outward about z.
Parts Limb(const Parts& body, vec3 pivot, float forward, float outward, bool left) {
  // A limb hangs below its pivot, so a forward swing needs a negative turn about x, while the
  // upper body stands above its pivot and takes its lean unnegated. The outward sign flips on the
  // left so that a positive spread lifts either limb away from the body.
  return body.At(pivot, vec3(-forward, 0, left ? -outward : outward));
}

}  // namespace

// Reports the colour that shows on the head, the hat for style 3 and the hair otherwise, with the
// variant's own top. A tint passed to BuildChild is not reflected here.
ChildLook ChildLookFor(int variant) {
  const ChildSkin s = SkinFor(variant);
  return {s.hairStyle == 3 ? s.hat : s.hair, s.top};
}

void BuildChild(const CharacterPose& p, int variant, vec3 colour, const glm::mat4& world,
                DrawLists& out, bool detail) {
  ChildSkin s = SkinFor(variant);
  // The tint replaces the top, sleeves included; scarf and hat keep the variant's colour.
  if (!IsWhite(colour)) s.top = colour;
  const vec3 shoe(0.2f, 0.14f, 0.12f), white(0.97f), dark(0.08f);

  // Root at the feet; lying down pivots about the ground point under the hips.
  Parts root = Parts(out, world).At(vec3(0, p.bob, 0), vec3(p.bodyPitch, 0, -p.bodyRoll));
  // The shoe is centred 0.5 below the hip and is 0.1 high, so its sole lies 0.55 down, at the
  // root's ground level. Change the leg lengths and this height together.
  const float hipY = 0.55f;
  for (int side = 0; side < 2; ++side) {
    bool left = side == 0;
    float x = left ? -0.1f : 0.1f;
    Parts leg = Limb(root, vec3(x, hipY, 0), left ? p.legL : p.legR, 4, left);
    leg.Box(vec3(0, -0.24f, 0), vec3(0.15f, 0.44f, 0.17f), s.trousers);
    leg.Box(vec3(0, -0.5f, 0.03f), vec3(0.16f, 0.1f, 0.24f), shoe);
  }
  Parts upper = root.At(vec3(0, hipY, 0), vec3(p.lean, 0, 0));
  upper.Box(vec3(0, 0.23f, 0), vec3(0.44f, 0.48f, 0.28f), s.top);
  upper.Box(vec3(0, 0.02f, 0), vec3(0.46f, 0.08f, 0.3f), s.trousers);
  // A scarf in the hat's colour: it is winter on this road.
  if (detail) upper.Box(vec3(0, 0.5f, 0), vec3(0.3f, 0.07f, 0.22f), s.hat);
  for (int side = 0; side < 2; ++side) {
    bool left = side == 0;
    float x = left ? -0.29f : 0.29f;
    Parts arm = Limb(upper, vec3(x, 0.43f, 0), left ? p.armL : p.armR,
                     left ? p.spreadL : p.spreadR, left);
    arm.Box(vec3(0, -0.18f, 0), vec3(0.13f, 0.36f, 0.14f), s.top);
    arm.Ball(vec3(0, -0.4f, 0), vec3(0.13f), s.skin);
  }
  // Positive roll tilts toward the character's right, which is +x here, hence the minus sign about
  // z.
  Parts head = upper.At(vec3(0, 0.55f, 0), vec3(p.headTilt, 0, -p.headRoll));
  head.Ball(vec3(0, 0.17f, 0), vec3(0.44f), s.skin);
  // Without detail the face and scarf are dropped, but the hair or hat below is still drawn, so
  // the silhouette and main colours stay.
  if (detail) {
  head.Box(vec3(-0.08f, 0.2f, 0.2f), vec3(0.06f, 0.08f, 0.04f), dark);
  head.Box(vec3(0.08f, 0.2f, 0.2f), vec3(0.06f, 0.08f, 0.04f), dark);
  head.Ball(vec3(-0.13f, 0.1f, 0.17f), vec3(0.07f, 0.05f, 0.03f), vec3(1.0f, 0.55f, 0.55f));
  head.Ball(vec3(0.13f, 0.1f, 0.17f), vec3(0.07f, 0.05f, 0.03f), vec3(1.0f, 0.55f, 0.55f));
  // The mouth curves up for a smile and down for the sad face.
  float curve = p.sad > 0.5f ? -1.0f : 1.0f;
  head.Box(vec3(0, 0.06f, 0.21f), vec3(0.1f, 0.03f, 0.03f), vec3(0.6f, 0.15f, 0.15f));
  // The mouth's corners sit at 0.08 for a smile and 0.04 for a frown, around a middle at 0.06. A
  // blended pose switches between them once `sad` passes 0.5.
  head.Box(vec3(-0.06f, 0.06f + 0.02f * curve, 0.205f), vec3(0.03f, 0.03f, 0.03f), vec3(0.6f, 0.15f, 0.15f));
  head.Box(vec3(0.06f, 0.06f + 0.02f * curve, 0.205f), vec3(0.03f, 0.03f, 0.03f), vec3(0.6f, 0.15f, 0.15f));
  }
  switch (s.hairStyle) {
    case 0:
      head.Ball(vec3(0, 0.26f, -0.03f), vec3(0.47f, 0.32f, 0.45f), s.hair);
      break;
    case 1:
      head.Ball(vec3(0, 0.26f, -0.03f), vec3(0.47f, 0.32f, 0.45f), s.hair);
      head.Ball(vec3(-0.24f, 0.2f, -0.05f), vec3(0.14f), s.hair);
      head.Ball(vec3(0.24f, 0.2f, -0.05f), vec3(0.14f), s.hair);
      break;
    case 2:
      head.Ball(vec3(0, 0.24f, -0.05f), vec3(0.48f, 0.36f, 0.46f), s.hair);
      head.Box(vec3(0, 0.05f, -0.15f), vec3(0.42f, 0.3f, 0.14f), s.hair);
      break;
    // Style 3 draws no hair, which is why ChildLookFor gives the hat's colour for it.
    default:
      head.Ball(vec3(0, 0.28f, -0.01f), vec3(0.47f, 0.3f, 0.47f), s.hat);
      head.Cyl(vec3(0, 0.22f, -0.01f), vec3(0.47f, 0.07f, 0.47f), white);
      head.Ball(vec3(0, 0.46f, -0.02f), vec3(0.13f), white);
      break;
  }
}

void BuildSanta(const CharacterPose& p, vec3 colour, const glm::mat4& world, DrawLists& out,
                bool detail) {
  const vec3 red = IsWhite(colour) ? vec3(0.85f, 0.1f, 0.12f) : colour;
  const vec3 white(0.97f, 0.97f, 0.95f), black(0.08f), skin(1.0f, 0.8f, 0.66f),
      gold(0.98f, 0.78f, 0.2f), glove(0.1f, 0.45f, 0.2f);

  // Seated, the hips sink to the seat and the legs point forward.
  Parts root = Parts(out, world).At(vec3(0, p.bob - 0.5f * p.sit, 0),
                                    vec3(p.bodyPitch, 0, -p.bodyRoll));
  const float hipY = 0.62f;
  for (int side = 0; side < 2; ++side) {
    bool left = side == 0;
    float x = left ? -0.15f : 0.15f;
    // Sitting adds to the pose's own swing. Halfway through landing, `sit` is 0.5 and the swing
    // 20, so the legs point 60 degrees forward while the root is 0.25 lower.
    float swing = (left ? p.legL : p.legR) + 80 * p.sit;
    Parts leg = Limb(root, vec3(x, hipY, 0), swing, 6, left);
    leg.Box(vec3(0, -0.22f, 0), vec3(0.22f, 0.44f, 0.24f), red);
    leg.Box(vec3(0, -0.52f, 0.04f), vec3(0.24f, 0.18f, 0.32f), black);
    leg.Box(vec3(0, -0.42f, 0), vec3(0.25f, 0.05f, 0.26f), white);
  }
  Parts upper = root.At(vec3(0, hipY, 0), vec3(p.lean, 0, 0));
  upper.Box(vec3(0, 0.3f, 0), vec3(0.64f, 0.6f, 0.44f), red);
  upper.Ball(vec3(0, 0.22f, 0.1f), vec3(0.62f, 0.56f, 0.48f), red);
  upper.Box(vec3(0, 0.02f, 0), vec3(0.68f, 0.1f, 0.48f), white);
  upper.Box(vec3(0, 0.18f, 0.02f), vec3(0.7f, 0.09f, 0.52f), black);
  if (detail) {
    upper.Box(vec3(0, 0.18f, 0.28f), vec3(0.14f, 0.11f, 0.02f), gold);
    upper.Box(vec3(0, 0.35f, 0.31f), vec3(0.1f, 0.44f, 0.02f), white);
  }
  for (int side = 0; side < 2; ++side) {
    bool left = side == 0;
    float x = left ? -0.4f : 0.4f;
    // With a hand layer at full weight the pose arrives with a spread of 80, which carries this
    // arm and its glove out almost level.
    Parts arm = Limb(upper, vec3(x, 0.54f, 0), left ? p.armL : p.armR,
                     left ? p.spreadL : p.spreadR, left);
    arm.Box(vec3(0, -0.2f, 0), vec3(0.19f, 0.42f, 0.2f), red);
    arm.Box(vec3(0, -0.42f, 0), vec3(0.21f, 0.07f, 0.22f), white);
    arm.Ball(vec3(0, -0.5f, 0), vec3(0.18f), glove);
  }
  Parts head = upper.At(vec3(0, 0.66f, 0), vec3(p.headTilt, 0, -p.headRoll));
  head.Ball(vec3(0, 0.16f, 0), vec3(0.46f), skin);
  head.Ball(vec3(0, 0.02f, 0.1f), vec3(0.5f, 0.46f, 0.36f), white);           // beard
  head.Ball(vec3(-0.07f, 0.11f, 0.23f), vec3(0.14f, 0.07f, 0.07f), white);    // moustache
  head.Ball(vec3(0.07f, 0.11f, 0.23f), vec3(0.14f, 0.07f, 0.07f), white);
  head.Ball(vec3(0, 0.16f, 0.24f), vec3(0.09f), vec3(1.0f, 0.55f, 0.5f));     // nose
  if (detail) {
  head.Box(vec3(-0.09f, 0.24f, 0.21f), vec3(0.06f, 0.07f, 0.04f), black);
  head.Box(vec3(0.09f, 0.24f, 0.21f), vec3(0.06f, 0.07f, 0.04f), black);
  // Santa has no mouth to bend, so sadness shows as brows raised by 0.02.
  float brow = p.sad > 0.5f ? 0.02f : 0.0f;
  head.Box(vec3(-0.09f, 0.3f + brow, 0.21f), vec3(0.1f, 0.03f, 0.04f), white);
  head.Box(vec3(0.09f, 0.3f + brow, 0.21f), vec3(0.1f, 0.03f, 0.04f), white);
  }
  // The hat flops back and to the side.
  head.Cyl(vec3(0, 0.34f, 0), vec3(0.5f, 0.1f, 0.5f), white);
  // The hat has its own tilted frame inside the head's, so cone and bobble lean together and
  // follow each nod. The bobble's centre, at 0.42, sits close to the cone's tip; move both if the
  // cone's height changes.
  Parts hat = head.At(vec3(0, 0.38f, 0), vec3(-18, 0, 12));
  hat.Cone(vec3(0, 0.2f, 0), vec3(0.44f, 0.42f, 0.44f), red);
  hat.Ball(vec3(0, 0.42f, 0), vec3(0.14f), white);
}

}  // namespace render
