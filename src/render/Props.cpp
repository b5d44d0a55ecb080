// Road, roadside and level-object models.
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "level_objects/ObstacleLook.h"
#include "render/Models.h"
#include "render/Parts.h"

namespace render {
namespace {

using glm::vec3;
using glm::vec4;

const vec3 kSnow(0.93f, 0.96f, 1.0f);
const vec3 kWood(0.66f, 0.44f, 0.26f);
const vec3 kDarkWood(0.4f, 0.25f, 0.15f);
const vec3 kWhite(0.97f);
const vec3 kGold(0.98f, 0.78f, 0.22f);

// The iron of obstacles that never break: dark blued steel with rivets and a yellow and
// black band, unlike anything that breaks (wood, wicker, card, red and white bars).
const vec3 kIron(0.26f, 0.3f, 0.38f);
const vec3 kRivet(0.62f, 0.66f, 0.72f);
const vec3 kHazard(0.98f, 0.8f, 0.1f);
const vec3 kHazardDark(0.08f, 0.08f, 0.1f);

// White stands for "no tint", with a little room for rounding. The model's own kWhite at 0.97 does
// not count as white here.
bool IsWhite(vec3 c) { return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f; }
// Picks one colour whole, with no mixing: tint (1, 1, 1) gives the model's own colour, while (1,
// 1, 0.5) replaces it.
vec3 Or(vec3 tint, vec3 own) { return IsWhite(tint) ? own : tint; }

// Stable pseudo-random value in [0, 1) for decorations along long models.
float Hash(int i, int salt) {
  // Unsigned arithmetic wraps by definition, so the negative slot numbers in a strip's near half
  // hash as well as positive ones. The salt gives one slot several unrelated values.
  unsigned h = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Only 24 bits are kept because a float holds them exactly. The largest result is 16777215 /
  // 16777216, so rounding can never produce 1.
  return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

// Three cones of width 1.7, 1.25 and 0.8 stand 0.7 apart but are 1.0 tall, so they overlap into
// one outline. Without detail just these and the trunk are drawn, which keeps the shape from afar.
void Tree(const Parts& p, int variant, bool detail) {
  const vec3 green(0.13f, 0.5f, 0.28f);
  p.Cyl(vec3(0, 0.3f, 0), vec3(0.25f, 0.6f, 0.25f), kDarkWood);
  for (int i = 0; i < 3; ++i) {
    float w = 1.7f - 0.45f * i, y = 0.9f + 0.7f * i;
    p.Cone(vec3(0, y, 0), vec3(w, 1.0f, w), green);
    if (detail) p.Cone(vec3(0, y + 0.32f, 0), vec3(w * 0.55f, 0.4f, w * 0.55f), kSnow);
  }
  if (!detail) return;
  p.Ball(vec3(0, 3.05f, 0), vec3(0.22f), Glow(kGold));
  if (variant % 2 == 1) {
    static const std::array<vec3, 4> bulbs = {vec3(1, 0.25f, 0.25f), vec3(0.3f, 0.6f, 1),
                                              vec3(1, 0.85f, 0.3f), vec3(0.9f, 0.4f, 1)};
    for (int i = 0; i < 6; ++i) {
      // Steps of 2.4 radians, about 137 degrees, spread the bulbs round the tree without lining
      // them up. The radius shrinks from 0.7 to 0.25 as the height grows, following the cones.
      float a = i * 2.4f, y = 0.8f + 0.33f * i, r = 0.7f - 0.09f * i;
      p.Ball(vec3(r * std::cos(a), y, r * std::sin(a)), vec3(0.13f), Glow(bulbs[i % 4]),
             Flicker::Blink(2, i * 0.37f, 0.7f, 0.4f));
    }
  }
}

// The pole and the light are drawn at any distance. The rest is added only with detail.
void Lamp(const Parts& p, bool detail) {
  const vec3 pole(0.15f, 0.25f, 0.22f);
  p.Cyl(vec3(0, 1.8f, 0), vec3(0.12f, 3.4f, 0.12f), pole);
  p.Box(vec3(0, 3.55f, 0), vec3(0.34f, 0.4f, 0.44f), Glow(vec3(1.0f, 0.85f, 0.5f)),
        Flicker::Pulse(7, 0.92f, 0.08f));
  if (!detail) return;
  p.Cyl(vec3(0, 0.15f, 0), vec3(0.35f, 0.3f, 0.35f), pole);
  // The housing is wider and taller than the light but 0.02 less deep, so the light shows through
  // on the two z faces and is covered on the others. Making it deeper than 0.44 would hide the
  // lamp's glow.
  p.Box(vec3(0, 3.55f, 0), vec3(0.42f, 0.5f, 0.42f), pole);
  p.Cone(vec3(0, 3.95f, 0), vec3(0.55f, 0.3f, 0.55f), pole);
  p.Cone(vec3(0, 4.02f, 0), vec3(0.4f, 0.18f, 0.4f), kSnow);
  // A wreath with a red bow halfway up.
  p.Cyl(vec3(0, 2.3f, 0.08f), vec3(0.5f, 0.12f, 0.5f), vec3(0.1f, 0.45f, 0.2f));
  p.Ball(vec3(0, 2.3f, 0.33f), vec3(0.16f, 0.12f, 0.08f), vec3(0.9f, 0.1f, 0.15f));
}

// The tint replaces the wall colour only. The awning always follows the variant.
void ShopFront(const Parts& p, int variant, vec3 tint, bool detail) {
  static const std::array<vec3, 5> walls = {vec3(0.78f, 0.33f, 0.28f), vec3(0.95f, 0.88f, 0.72f),
                                            vec3(0.55f, 0.8f, 0.7f), vec3(0.55f, 0.7f, 0.92f),
                                            vec3(0.78f, 0.6f, 0.88f)};
  static const std::array<vec3, 4> awnings = {vec3(0.85f, 0.12f, 0.15f), vec3(0.1f, 0.5f, 0.3f),
                                              vec3(0.2f, 0.35f, 0.8f), vec3(0.95f, 0.6f, 0.1f)};
  // The absolute value keeps the indices below in range for negative variants. Walls repeat after
  // 5 and awnings after 4, so a pair of colours returns only after 20 variants.
  unsigned v = static_cast<unsigned>(std::abs(variant));
  vec3 wall = Or(tint, walls[v % walls.size()]);
  vec3 awning = awnings[(v + 1) % awnings.size()];
  const vec3 frame(0.25f, 0.18f, 0.14f), window(1.0f, 0.86f, 0.55f);
  // Front face at z = 0, the building behind it.
  p.Box(vec3(0, 2.3f, -1.5f), vec3(5.0f, 4.6f, 3.0f), wall);
  p.Box(vec3(0, 0.2f, -1.45f), vec3(5.1f, 0.4f, 3.1f), wall * 0.7f);
  p.Box(vec3(0, 4.72f, -1.5f), vec3(5.3f, 0.3f, 3.3f), kSnow);
  if (!detail) {
    // From afar: lit windows, the door and the awning as one block.
    p.Box(vec3(-0.9f, 1.45f, 0.05f), vec3(2.3f, 1.5f, 0.06f), Glow(window));
    p.Box(vec3(1.5f, 1.1f, 0.05f), vec3(0.9f, 1.85f, 0.06f), vec3(0.45f, 0.2f, 0.15f));
    // One strip stands in for both upper windows: their centres at -1.3 and 1.3 and width of 0.85
    // put the outer edges at 1.725 each way, which gives 3.45.
    p.Box(vec3(0, 3.75f, 0.05f), vec3(3.45f, 0.85f, 0.06f), Glow(window * 0.8f));
    p.At(vec3(0, 2.7f, 0.45f), vec3(28, 0, 0)).Box(vec3(0), vec3(5.15f, 0.08f, 1.0f), awning);
    return;
  }
  p.Box(vec3(1.6f, 5.2f, -2.0f), vec3(0.5f, 0.9f, 0.5f), wall * 0.8f);
  p.Box(vec3(1.6f, 5.67f, -2.0f), vec3(0.6f, 0.12f, 0.6f), kSnow);
  // Shop window, door and the flat above.
  p.Box(vec3(-0.9f, 1.45f, 0.02f), vec3(2.5f, 1.7f, 0.08f), frame);
  // Each layer ends a little further out than the one behind it: frame at z 0.06, glass at 0.08,
  // bar at 0.11. Equal depths would make the faces flicker against each other.
  p.Box(vec3(-0.9f, 1.45f, 0.05f), vec3(2.3f, 1.5f, 0.06f), Glow(window));
  p.Box(vec3(-0.9f, 1.45f, 0.09f), vec3(0.08f, 1.5f, 0.04f), frame);
  p.Box(vec3(1.5f, 1.1f, 0.02f), vec3(1.1f, 2.0f, 0.08f), frame);
  p.Box(vec3(1.5f, 1.1f, 0.05f), vec3(0.9f, 1.85f, 0.06f), vec3(0.45f, 0.2f, 0.15f));
  p.Box(vec3(1.5f, 1.55f, 0.09f), vec3(0.4f, 0.5f, 0.03f), Glow(window * 0.9f));
  p.Ball(vec3(1.5f, 1.15f, 0.13f), vec3(0.5f, 0.5f, 0.12f), vec3(0.1f, 0.45f, 0.2f));
  for (int i = 0; i < 2; ++i) {
    float x = -1.3f + 2.6f * i;
    p.Box(vec3(x, 3.75f, 0.02f), vec3(1.0f, 1.0f, 0.08f), frame);
    p.Box(vec3(x, 3.75f, 0.05f), vec3(0.85f, 0.85f, 0.06f), Glow(window * 0.8f));
    p.Box(vec3(x, 3.2f, 0.12f), vec3(1.1f, 0.12f, 0.25f), kSnow);
  }
  // Striped awning, tilted down toward the street.
  Parts aw = p.At(vec3(0, 2.7f, 0.45f), vec3(28, 0, 0));
  aw.Box(vec3(0, -0.005f, 0), vec3(5.15f, 0.05f, 1.0f), kWhite);
  // The step is twice the stripe's width, so the white sheet shows between the coloured ones. They
  // are slightly thicker and deeper than the sheet, which keeps them on top of it.
  for (int i = 0; i < 4; ++i)
    aw.Box(vec3(-2.25f + 1.286f * i, 0, 0), vec3(0.643f, 0.06f, 1.01f), awning);
  // The snow reaches only to 0.35 of the 0.5 toward the street, leaving the front of the stripes
  // in view.
  aw.Box(vec3(0, 0.06f, -0.1f), vec3(5.2f, 0.08f, 0.9f), kSnow);
  // Sign board, and a string of bulbs along the awning.
  p.Box(vec3(0, 3.2f, 0.06f), vec3(2.0f, 0.36f, 0.1f), awning * 0.8f);
  static const std::array<vec3, 3> bulbs = {vec3(1, 0.3f, 0.3f), vec3(1, 0.85f, 0.3f),
                                            vec3(0.3f, 0.9f, 0.4f)};
  for (int i = 0; i < 7; ++i)
    p.Ball(vec3(-2.4f + 0.8f * i, 2.45f, 0.95f), vec3(0.13f), Glow(bulbs[i % 3]),
           Flicker::Blink(1.5f, i * 0.33f, 0.75f, 0.45f));
}

void Shelf(const Parts& p, int variant, vec3 tint) {
  static const std::array<vec3, 3> heads = {vec3(0.85f, 0.15f, 0.2f), vec3(0.15f, 0.55f, 0.3f),
                                            vec3(0.2f, 0.4f, 0.85f)};
  vec3 wood = Or(tint, kWood);
  // Long along z (3 units), open toward both sides, boards at 0.15, 1.4, 2.7 and 4.0.
  for (float z : {-1.45f, 1.45f})
    for (float x : {-0.32f, 0.32f}) p.Box(vec3(x, 2.1f, z), vec3(0.1f, 4.2f, 0.1f), kDarkWood);
  // The boards are 0.08 thick, so goods stand at 0.19, 1.44, 2.74 and 4.04. The preview scene
  // places its gifts by the middle two and must change with them.
  for (float y : {0.15f, 1.4f, 2.7f, 4.0f}) {
    p.Box(vec3(0, y, 0), vec3(0.74f, 0.08f, 3.0f), wood);
    // The white trim touches the board's underside and sticks out 0.01 all round, so it reads as
    // an edge line.
    p.Box(vec3(0, y - 0.06f, 0), vec3(0.76f, 0.04f, 3.02f), kWhite);
  }
  p.Box(vec3(0, 2.1f, 0), vec3(0.04f, 4.0f, 2.9f), wood * 0.75f);
  vec3 head = heads[static_cast<unsigned>(std::abs(variant)) % heads.size()];
  p.Box(vec3(0, 4.4f, 0), vec3(0.2f, 0.55f, 3.0f), head);
  p.Box(vec3(0, 4.4f, 0), vec3(0.24f, 0.2f, 2.2f), kWhite);
  p.Box(vec3(0, 4.7f, 0), vec3(0.3f, 0.08f, 3.1f), kSnow);
}

void Gift(const Parts& p, int variant, vec3 tint) {
  static const std::array<vec3, 6> boxes = {vec3(0.88f, 0.14f, 0.18f), vec3(0.12f, 0.62f, 0.32f),
                                            vec3(0.2f, 0.45f, 0.92f), vec3(0.98f, 0.74f, 0.18f),
                                            vec3(0.62f, 0.3f, 0.82f), vec3(0.98f, 0.5f, 0.7f)};
  static const std::array<vec3, 6> ribbons = {kGold, vec3(0.95f, 0.2f, 0.2f), kWhite,
                                              vec3(0.85f, 0.1f, 0.15f), kGold, kWhite};
  unsigned v = static_cast<unsigned>(std::abs(variant));
  vec3 box = Or(tint, boxes[v % boxes.size()]);
  // Boxes and ribbons share a cycle of 6 and the shape one of 3, so a colour always comes with the
  // same shape: red and gold are cubes, for example. There are six different untinted gifts.
  vec3 ribbon = ribbons[v % ribbons.size()];
  // Centred on its pivot, about half a unit across.
  switch (v % 3) {
    case 0:
      p.Box(vec3(0), vec3(0.5f), box);
      p.Box(vec3(0, 0.27f, 0), vec3(0.54f, 0.05f, 0.54f), box * 0.85f);
      break;
    case 1:
      p.Box(vec3(0, 0.05f, 0), vec3(0.4f, 0.6f, 0.4f), box);
      for (float y : {-0.12f, 0.1f}) p.Box(vec3(0, y, 0), vec3(0.42f, 0.05f, 0.42f), kWhite);
      break;
    default:
      p.Cyl(vec3(0), vec3(0.55f, 0.45f, 0.55f), box);
      p.Cyl(vec3(0, 0.22f, 0), vec3(0.6f, 0.08f, 0.6f), box * 0.85f);
      break;
  }
  // The height at which the bow sits. The tall box is 0.6 high and raised by 0.05, so it ends at
  // 0.35, while the other two use 0.27.
  float top = v % 3 == 1 ? 0.35f : 0.27f;
  // The comparison counts as 1 or 0, so the ribbon is raised by 0.05 for the tall box only,
  // matching its shifted centre.
  p.Box(vec3(0, 0.05f * (v % 3 == 1), 0), vec3(0.09f, top * 2 + 0.02f, 0.56f), ribbon);
  p.Box(vec3(0, 0.05f * (v % 3 == 1), 0), vec3(0.56f, top * 2 + 0.02f, 0.09f), ribbon);
  // The two loops lean opposite ways by 35 degrees and meet at the knot drawn last.
  p.At(vec3(-0.08f, top + 0.06f, 0), vec3(0, 0, 35)).Ball(vec3(0), vec3(0.18f, 0.1f, 0.1f), ribbon);
  p.At(vec3(0.08f, top + 0.06f, 0), vec3(0, 0, -35)).Ball(vec3(0), vec3(0.18f, 0.1f, 0.1f), ribbon);
  p.Ball(vec3(0, top + 0.04f, 0), vec3(0.08f), ribbon * 0.9f);
}

void Bag(const Parts& outer, vec3 tint) {
  // Kept small enough that Santa's hat shows over it from the camera behind him.
  Parts p = outer.Scaled(vec3(0.78f));
  vec3 sack = Or(tint, vec3(0.6f, 0.38f, 0.2f));
  p.Ball(vec3(0, 0.38f, 0), vec3(0.8f, 0.75f, 0.7f), sack);
  p.Cone(vec3(0, 0.85f, 0), vec3(0.45f, 0.35f, 0.45f), sack * 0.9f);
  p.Cyl(vec3(0, 0.76f, 0), vec3(0.34f, 0.08f, 0.34f), kGold);
  p.Box(vec3(0, 0.97f, 0.08f), vec3(0.22f, 0.18f, 0.22f), vec3(0.88f, 0.14f, 0.18f));
  p.Box(vec3(0.1f, 0.98f, -0.06f), vec3(0.16f, 0.16f, 0.16f), vec3(0.2f, 0.45f, 0.92f));
  p.Ball(vec3(0.18f, 0.45f, 0.3f), vec3(0.2f, 0.2f, 0.05f), sack * 0.8f);
}

// The one prop whose geometry depends on time, which is why "bomb" is absent from IsStillMesh. The
// lamp and the bulbs change only in brightness, through Flicker.
void Bomb(const Parts& p, float time) {
  const vec3 body(0.14f, 0.14f, 0.2f);
  p.Ball(vec3(0), vec3(0.5f), body);
  p.Ball(vec3(-0.1f, 0.1f, 0.2f), vec3(0.1f, 0.1f, 0.05f), vec3(0.6f, 0.6f, 0.7f));
  p.Cyl(vec3(0, 0.26f, 0), vec3(0.18f, 0.1f, 0.18f), vec3(0.5f, 0.5f, 0.55f));
  p.At(vec3(0, 0.3f, 0), vec3(0, 0, -20)).Box(vec3(0, 0.08f, 0), vec3(0.04f, 0.16f, 0.04f),
                                              vec3(0.85f, 0.75f, 0.55f));
  // The spark's size swings between 0.06 and 0.14 about four times a second (25 radians per
  // second).
  float s = 0.1f + 0.04f * std::sin(time * 25.0f);
  p.Ball(vec3(0.06f, 0.46f, 0), vec3(s), Glow(vec3(1.0f, 0.7f, 0.2f)));
  // A red skull-less warning band so it reads as a hazard on a phone.
  p.Cyl(vec3(0), vec3(0.52f, 0.07f, 0.52f), vec3(0.9f, 0.15f, 0.15f));
}

void Heart(const Parts& p, vec3 tint) {
  vec3 red = Or(tint, vec3(0.96f, 0.16f, 0.32f));
  p.Ball(vec3(-0.12f, 0.07f, 0), vec3(0.3f, 0.3f, 0.2f), red);
  p.Ball(vec3(0.12f, 0.07f, 0), vec3(0.3f, 0.3f, 0.2f), red);
  // The cube turned on its corner makes the point: its half diagonal of 0.2 reaches down to about
  // y -0.27. It is a little thinner than the balls, so its faces stay behind theirs at the middle.
  p.At(vec3(0, -0.07f, 0), vec3(0, 0, 45)).Box(vec3(0), vec3(0.28f, 0.28f, 0.19f), red);
  p.Ball(vec3(-0.15f, 0.13f, 0.08f), vec3(0.08f, 0.06f, 0.04f), Glow(vec3(1, 0.8f, 0.85f)));
}

// A band of yellow and black stripes across x0..x1 at height y, facing both ways.
void HazardBand(const Parts& p, float x0, float x1, float y, float z, float h) {
  const int n = 6;
  const float w = (x1 - x0) / n;
  // Stripe centres sit half a width in, so the band fills x0 to x1 exactly. From -0.5 to 0.5 the
  // first centre is about -0.417. Six stripes mean it starts yellow and ends black.
  for (int i = 0; i < n; ++i)
    p.Box(vec3(x0 + w * (i + 0.5f), y, z), vec3(w, h, 0.04f), i % 2 ? kHazardDark : kHazard);
}

// Iron drums in place of the baskets: the same size, the unbreakable look.
void IronDrums(const Parts& p) {
  for (int i = 0; i < 2; ++i) {
    float x = -0.25f + 0.5f * i;
    p.Cyl(vec3(x, 0.22f, 0), vec3(0.46f, 0.44f, 0.46f), kIron);
    // The rings are 0.02 wider than the drum, so they stand out from its side instead of sharing
    // its surface.
    for (float y : {0.05f, 0.4f}) p.Cyl(vec3(x, y, 0), vec3(0.48f, 0.05f, 0.48f), kRivet);
  }
  p.Cyl(vec3(0, 0.85f, 0), vec3(0.46f, 0.4f, 0.46f), kIron);
  p.Cyl(vec3(0, 1.06f, 0), vec3(0.48f, 0.05f, 0.48f), kRivet);
  // At z 0.26 the band starts where the rings end, at 0.24, so nothing of the drums covers it.
  HazardBand(p, -0.5f, 0.5f, 0.22f, 0.26f, 0.12f);
}

void Baskets(const Parts& p, int variant, vec3 tint) {
  // Tested before the tint is looked at, so an iron obstacle keeps its look whatever colour the
  // object has.
  if (variant == kIronVariant) return IronDrums(p);
  vec3 wicker = Or(tint, vec3(0.72f, 0.52f, 0.28f));
  static const std::array<vec3, 3> fruit = {vec3(0.9f, 0.15f, 0.1f), vec3(1.0f, 0.6f, 0.1f),
                                            kSnow};
  for (int i = 0; i < 2; ++i) {
    float x = -0.25f + 0.5f * i;
    p.Cyl(vec3(x, 0.22f, 0), vec3(0.46f, 0.44f, 0.46f), wicker);
    p.Cyl(vec3(x, 0.45f, 0), vec3(0.5f, 0.05f, 0.5f), wicker * 0.75f);
    p.Cyl(vec3(x, 0.22f, 0), vec3(0.47f, 0.04f, 0.47f), wicker * 0.8f);
    // The colour order moves on by one between the baskets, and the middle piece sits 0.04 higher,
    // so the two heaps look different.
    for (int k = 0; k < 3; ++k)
      p.Ball(vec3(x - 0.1f + 0.1f * k, 0.5f + 0.04f * (k % 2), 0.05f * (k - 1)), vec3(0.16f),
             fruit[(i + k) % 3]);
  }
  p.Cyl(vec3(0, 0.85f, 0), vec3(0.46f, 0.4f, 0.46f), wicker);
  p.Ball(vec3(0, 1.08f, 0), vec3(0.3f, 0.14f, 0.3f), kSnow);
}

void Boxes(const Parts& p, int variant, vec3 tint) {
  // Iron changes the colours and the last part only. The crates keep the size and place of the
  // card boxes.
  const bool iron = variant == kIronVariant;
  // Iron crates: steel plates with rivet strips where card boxes have tape.
  vec3 card = iron ? kIron : Or(tint, vec3(0.78f, 0.6f, 0.4f));
  const vec3 tape = iron ? kRivet : vec3(0.9f, 0.82f, 0.62f);
  struct B { vec3 c; float s; float yaw; };
  // Centre, side and yaw of each box. The lower two rest on the ground at half their side; the
  // upper one's underside is at 0.495, sunk slightly into their tops at 0.5 so that no gap shows.
  const B boxes[] = {{vec3(-0.27f, 0.25f, 0), 0.5f, 5}, {vec3(0.27f, 0.25f, 0.02f), 0.5f, -8},
                     {vec3(0.02f, 0.72f, 0), 0.45f, 12}};
  for (const B& b : boxes) {
    Parts q = p.At(b.c, vec3(0, b.yaw, 0));
    q.Box(vec3(0), vec3(b.s), card);
    q.Box(vec3(0, b.s * 0.5f, 0), vec3(b.s * 0.2f, 0.02f, b.s + 0.01f), tape);
    q.Box(vec3(0, b.s * 0.51f, 0), vec3(b.s + 0.01f, 0.01f, b.s + 0.01f), card * 0.85f);
  }
  if (iron) HazardBand(p, -0.52f, 0.52f, 0.25f, 0.27f, 0.1f);
  else p.Box(vec3(0.02f, 0.96f, 0), vec3(0.4f, 0.05f, 0.4f), kSnow);
}

void Cart(const Parts& p, int variant, vec3 tint) {
  const bool iron = variant == kIronVariant;
  // An iron cart: dark steel frame, a yellow and black handle and an armour plate.
  const vec3 wire = iron ? kIron : Or(tint, vec3(0.75f, 0.78f, 0.82f));
  const vec3 red = iron ? kHazard : vec3(0.85f, 0.12f, 0.15f), black(0.1f);
  if (iron)
    for (float x : {-0.36f, 0.36f}) p.Box(vec3(x, 0.7f, 0), vec3(0.03f, 0.5f, 0.98f), kIron * 0.8f);
  // About 0.7 wide, 1.0 long (z), 1.0 tall; the handle at -z.
  p.Box(vec3(0, 0.45f, 0), vec3(0.7f, 0.04f, 1.0f), wire);
  p.Box(vec3(0, 0.95f, 0), vec3(0.72f, 0.04f, 1.02f), wire);
  // Posts at the four corners join the base to the top frame. The thin bars that follow fill in
  // only the two long sides.
  for (float x : {-0.34f, 0.34f})
    for (float z : {-0.48f, 0.48f}) p.Box(vec3(x, 0.6f, z), vec3(0.04f, 0.75f, 0.04f), wire);
  for (int i = 0; i < 4; ++i) {
    float z = -0.36f + 0.24f * i;
    p.Box(vec3(-0.34f, 0.7f, z), vec3(0.02f, 0.5f, 0.02f), wire);
    p.Box(vec3(0.34f, 0.7f, z), vec3(0.02f, 0.5f, 0.02f), wire);
  }
  for (float y : {0.6f, 0.78f}) {
    p.Box(vec3(-0.34f, y, 0), vec3(0.02f, 0.02f, 1.0f), wire);
    p.Box(vec3(0.34f, y, 0), vec3(0.02f, 0.02f, 1.0f), wire);
  }
  p.Box(vec3(0, 1.05f, -0.62f), vec3(0.74f, 0.07f, 0.07f), red);
  p.Box(vec3(0, 1.0f, -0.55f), vec3(0.04f, 0.1f, 0.16f), wire);
  for (float x : {-0.3f, 0.3f})
    for (float z : {-0.42f, 0.42f}) {
      // Cylinders stand along y, so a quarter turn about z lays the wheel's axle across the cart.
      // At 0.18 across and 0.1 up, it clears the ground by 0.01.
      p.At(vec3(x, 0.1f, z), vec3(0, 0, 90)).Cyl(vec3(0), vec3(0.18f, 0.06f, 0.18f), black);
      p.Box(vec3(x, 0.27f, z), vec3(0.03f, 0.3f, 0.03f), wire);
    }
  // A few gifts left in the basket.
  p.Box(vec3(-0.12f, 0.62f, 0.15f), vec3(0.28f), vec3(0.2f, 0.45f, 0.92f));
  p.Box(vec3(0.14f, 0.6f, -0.18f), vec3(0.25f), vec3(0.12f, 0.62f, 0.32f));
}

void Gate(const Parts& p, int variant, vec3 tint) {
  const bool iron = variant == kIronVariant;
  // An iron gate: steel bars striped yellow and black where a breakable one is red and white.
  const vec3 red = iron ? kHazardDark : Or(tint, vec3(0.88f, 0.14f, 0.16f));
  const vec3 white = iron ? kHazard : kWhite, post = iron ? kIron : vec3(0.3f, 0.3f, 0.35f);
  for (float x : {-0.55f, 0.55f}) {
    p.Box(vec3(x, 0.65f, 0), vec3(0.14f, 1.3f, 0.14f), post);
    p.Box(vec3(x, 1.34f, 0), vec3(0.2f, 0.08f, 0.2f), kSnow);
  }
  // Five blocks of 0.22 span 1.1, exactly from one post's centre to the other's, so their ends are
  // hidden in the posts. The odd count gives both ends the same colour.
  for (float y : {0.45f, 1.05f})
    for (int i = 0; i < 5; ++i)
      p.Box(vec3(-0.44f + 0.22f * i, y, 0), vec3(0.22f, 0.2f, 0.08f), i % 2 ? white : red);
  if (iron)
    for (float x : {-0.55f, 0.55f})
      for (float y : {0.2f, 0.75f, 1.2f}) p.Box(vec3(x, y, 0), vec3(0.17f, 0.05f, 0.17f), kRivet);
  p.At(vec3(0, 1.55f, 0), vec3(0, 0, 45)).Box(vec3(0), vec3(0.3f, 0.3f, 0.05f),
                                              vec3(1.0f, 0.8f, 0.1f));
  p.Box(vec3(0, 1.55f, 0.03f), vec3(0.05f, 0.2f, 0.02f), vec3(0.1f));
}

// The padlock over an obstacle that never breaks, about 0.5 tall: a steel body with a
// keyhole under a shackle. Nothing else in the game has this shape (a bomb is a round
// black ball with a fuse, a gift a ribboned box).
void Lock(const Parts& p) {
  const vec3 steel(0.78f, 0.8f, 0.86f), hole(0.05f);
  // Glow takes the body out of the lighting, so the lock stays readable in shade. The shackle is
  // lit normally.
  p.Box(vec3(0, 0, 0), vec3(0.42f, 0.32f, 0.14f), Glow(kRivet));
  p.Box(vec3(0, 0.02f, 0.075f), vec3(0.07f, 0.12f, 0.02f), hole);
  // A second keyhole on the back, so the lock looks the same from both sides.
  p.Box(vec3(0, 0.02f, -0.075f), vec3(0.07f, 0.12f, 0.02f), hole);
  for (float x : {-0.14f, 0.14f}) p.Box(vec3(x, 0.26f, 0), vec3(0.06f, 0.22f, 0.06f), steel);
  p.Box(vec3(0, 0.38f, 0), vec3(0.34f, 0.06f, 0.06f), steel);
}

void Finish(const Parts& p) {
  const vec3 red(0.88f, 0.14f, 0.16f), carpet(0.75f, 0.1f, 0.15f), dark(0.1f);
  // Candy-cane posts at z = 0 with checkered flags and only a string of lights across,
  // so no banner ever hides the finale from the camera; a carpet ahead of the line
  // where the children gather.
  const float top = 5.0f;
  p.Box(vec3(0, 0.02f, 4.0f), vec3(3.6f, 0.04f, 8.0f), carpet);
  for (float x : {-1.55f, 1.55f}) p.Box(vec3(x, 0.03f, 4.0f), vec3(0.12f, 0.05f, 8.0f), kGold);
  for (int i = 0; i < 12; ++i)
    for (int r = 0; r < 2; ++r)
      p.Box(vec3(-1.65f + 0.3f * i, 0.01f, -0.15f + 0.3f * r), vec3(0.3f, 0.04f, 0.3f),
            (i + r) % 2 ? kWhite : dark);
  for (float x : {-2.2f, 2.2f}) {
    for (int k = 0; k < 10; ++k)
      p.Cyl(vec3(x, 0.25f + 0.5f * k, 0), vec3(0.32f, 0.5f, 0.32f), k % 2 ? kWhite : red);
    p.Ball(vec3(x, top + 0.3f, 0), vec3(0.45f), kGold);
    // A checkered flag on the outer side of each post.
    float out = x < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
      for (int r = 0; r < 3; ++r)
        p.Box(vec3(x + out * (0.35f + 0.25f * i), top - 0.35f - 0.25f * r, 0),
              vec3(0.25f, 0.25f, 0.04f), (i + r) % 2 ? kWhite : dark);
  }
  p.Box(vec3(0, top - 0.1f, 0), vec3(4.4f, 0.04f, 0.04f), vec3(0.1f, 0.45f, 0.2f));
  for (int i = 0; i < 11; ++i) {
    // A parabola over -1 to 1: no sag for the end bulbs, 0.25 for the middle one, and 0.25 * (1 -
    // 0.36) = 0.16 for i = 2.
    float sag = 0.25f * (1 - std::pow((i - 5) / 5.0f, 2.0f));
    p.Ball(vec3(-2.0f + 0.4f * i, top - 0.2f - sag, 0), vec3(0.16f),
           Glow(i % 2 ? vec3(1, 0.85f, 0.3f) : vec3(1, 0.35f, 0.3f)), Flicker::Blink(2, i * 0.5f, 0.6f, 0.5f));
  }
}

void Spawner(const Parts& p, vec3 tint) {
  vec3 c = Or(tint, vec3(0.3f, 0.85f, 1.0f));
  p.Cyl(vec3(0, 0.02f, 0), vec3(2.0f, 0.04f, 2.0f), Glow(c), Flicker::Pulse(4, 0.8f, 0.2f));
  // The darker disc is narrower and ends 0.01 higher, so of the glowing one only a rim 0.15 wide
  // remains visible.
  p.Cyl(vec3(0, 0.03f, 0), vec3(1.7f, 0.04f, 1.7f), c * 0.45f);
  // A plus sign: this pad adds children.
  p.Box(vec3(0, 0.05f, 0), vec3(0.9f, 0.03f, 0.25f), Glow(kWhite));
  p.Box(vec3(0, 0.05f, 0), vec3(0.25f, 0.03f, 0.9f), Glow(kWhite));
}

}  // namespace

// --- long models: a base along the whole length, slots of small parts along it ---

bool IsStripMesh(std::string_view mesh) { return mesh == "road" || mesh == "verge"; }

// Takes the length out of the z axis and leaves that axis at unit length, so slots keep their size
// and spacing however long the strip is. A road scaled by 200 in z gives length 200. The x and y
// axes keep their scale.
StripFrame MakeStripFrame(const glm::mat4& world) {
  StripFrame s;
  glm::vec3 axis(world[2]);
  // The lower limit avoids a division by zero for a strip scaled to nothing.
  s.length = std::max(0.001f, glm::length(axis));
  s.frame = world;
  s.frame[2] = glm::vec4(axis / s.length, 0);
  return s;
}

// The part of the strip near the eye, as local z from 30 behind it to `range` ahead, clamped to
// the ends. For length 200 with the eye at local z -68 and range 100 it is -98 to 32. With the eye
// far off one end both values clamp to that end.
glm::vec2 StripStretch(const StripFrame& s, glm::vec3 eye, float range) {
  vec3 local = vec3(glm::affineInverse(s.frame) * glm::vec4(eye, 1));
  float half = s.length * 0.5f;
  return {std::clamp(local.z - 30.0f, -half, half), std::clamp(local.z + range, -half, half)};
}

// Returns how many entries of `out` were written, and leaves the rest untouched. Meshes that are
// no strips give 0, so a loop over the result does nothing.
int SlotFamiliesOf(std::string_view mesh, SlotFamily out[2]) {
  if (mesh == "road") {
    out[0] = SlotFamily::RoadDash;
    out[1] = SlotFamily::RoadStripe;
    return 2;
  }
  if (mesh == "verge") {
    out[0] = SlotFamily::VergeSlot;
    return 1;
  }
  return 0;
}

SlotRange SlotsIn(SlotFamily f, glm::vec2 stretch) {
  if (f == SlotFamily::VergeSlot)
    return {static_cast<int>(std::floor(stretch.x / 4.0f)), static_cast<int>(stretch.y / 4.0f)};
  // Dashes and stripes start at their slot's z: every slot starting before the far end.
  const float pitch = f == SlotFamily::RoadDash ? 3.0f : 2.0f;
  SlotRange r;
  r.first = static_cast<int>(std::floor(stretch.x / pitch));
  // Starts as an empty range and grows while the next slot begins before the end. From -98 to 32
  // with pitch 3 the slots are -33 to 10, the last starting at 30. A slot starting exactly at the
  // end is left out.
  r.last = r.first - 1;
  while (pitch * static_cast<float>(r.last + 1) < stretch.y) ++r.last;
  return r;
}

namespace {

// A verge slot's mound, and the frame of its tree (every third slot).
struct VergeSlotParts {
  // Position of the mound along and across the strip, and a factor for its size.
  float z, x, r;
  bool tree;
};

// Everything comes from the slot number alone, so PlaceSlot and BuildSlot agree on a slot without
// storing it. The mound lies within its own 4 units, up to 1.6 off the middle, with a factor from
// 0.5 to 1.2. Changing a salt moves the scenery.
VergeSlotParts VergeSlotAt(int i) {
  return {i * 4.0f + 4.0f * Hash(i, 1), -1.6f + 3.2f * Hash(i, 2), 0.5f + 0.7f * Hash(i, 3), i % 3 == 0};
}

// The tree stands 1.5 beyond the mound and at half its sideways offset, which keeps it nearer the
// middle of the verge. Its foot is 0.05 below the snow's surface, and its scale runs from 0.8 to
// 1.3.
Parts VergeTree(const Parts& p, int i, const VergeSlotParts& v) {
  return p.At(vec3(v.x * 0.5f, 0.15f, v.z + 1.5f), vec3(0, 90 * Hash(i, 4), 0))
      .Scaled(vec3(0.8f + 0.5f * Hash(i, 5)));
}

const vec3 kAsphalt(0.38f, 0.4f, 0.47f), kLine(0.96f, 0.96f, 0.9f), kKerbRed(0.86f, 0.16f, 0.18f);

}  // namespace

// Answers whether a slot holds something, whether it has finer detail, and from which world point
// to measure distance, all without drawing. BuildSlot does not test `filled`, so callers have to
// ask here first.
SlotPlace PlaceSlot(SlotFamily f, int k, const StripFrame& s) {
  SlotPlace place;
  if (f != SlotFamily::VergeSlot) {
    place.filled = true;
    // Dashes and stripes are measured from the strip's middle line at the start of their slot. The
    // pitches must match those in SlotsIn and BuildSlot.
    place.anchor = vec3(s.frame * glm::vec4(0, 0, (f == SlotFamily::RoadDash ? 3.0f : 2.0f) * k, 1));
    return place;
  }
  VergeSlotParts v = VergeSlotAt(k);
  // The hash can push a mound up to 4 units into its slot, so one in the last slot may land past
  // the strip's end. Such a slot counts as empty, together with its tree.
  place.filled = !(v.z < -s.length * 0.5f || v.z > s.length * 0.5f);
  place.hasDetail = v.tree;
  if (v.tree) {
    // Parts needs a list to refer to, but only its matrix is used here and nothing is added. Going
    // through VergeTree keeps the anchor at the very foot of the tree that BuildSlot draws.
    DrawLists unused;
    place.anchor = VergeTree(Parts(unused, s.frame), k, v).Point(vec3(0));
  } else {
    place.anchor = vec3(s.frame * glm::vec4(v.x, 0, v.z, 1));
  }
  return place;
}

void BuildStripBase(std::string_view mesh, const StripFrame& s, DrawLists& out) {
  Parts p(out, s.frame);
  if (mesh == "road") {
    // The slab is centred 0.15 down with a height of 0.3, so the road's surface is at y 0, the
    // ground level of the other models.
    p.Box(vec3(0, -0.15f, 0), vec3(3.6f, 0.3f, s.length), kAsphalt);
    // Candy-striped kerbs: white along the length, red stripes in the slots.
    p.Box(vec3(-1.88f, 0.05f, 0), vec3(0.16f, 0.2f, s.length), kWhite);
    p.Box(vec3(1.88f, 0.05f, 0), vec3(0.16f, 0.2f, s.length), kWhite);
  } else if (mesh == "verge") {
    // The snow's surface is at y 0.2, a step above the road.
    p.Box(vec3(0, 0.05f, 0), vec3(4.0f, 0.3f, s.length), kSnow);
  }
}

// Draws one slot at strip coordinates derived from `k`. `detail` matters only for a verge slot
// with a tree.
void BuildSlot(SlotFamily f, int k, const StripFrame& s, bool detail, DrawLists& out) {
  Parts p(out, s.frame);
  switch (f) {
    case SlotFamily::RoadDash: {
      // Lane borders at x = +-0.5 (lane centres at -1, 0, +1), dashed every 3 units.
      float z = 3.0f * static_cast<float>(k);
      p.Box(vec3(-0.5f, 0.005f, z + 0.75f), vec3(0.08f, 0.02f, 1.5f), kLine);
      p.Box(vec3(0.5f, 0.005f, z + 0.75f), vec3(0.08f, 0.02f, 1.5f), kLine);
      break;
    }
    case SlotFamily::RoadStripe: {
      float z = 2.0f * static_cast<float>(k);
      // The red block is 0.01 larger across and in height than the white kerb it lies over, so it
      // wins on every visible face. It covers one unit of every two.
      p.Box(vec3(-1.88f, 0.05f, z + 0.5f), vec3(0.17f, 0.21f, 1.0f), kKerbRed);
      p.Box(vec3(1.88f, 0.05f, z + 0.5f), vec3(0.17f, 0.21f, 1.0f), kKerbRed);
      break;
    }
    case SlotFamily::VergeSlot: {
      // Mounds every 4 units and a tree every 12, placed by a hash of their slot.
      VergeSlotParts v = VergeSlotAt(k);
      p.Ball(vec3(v.x, 0.18f, v.z), vec3(v.r * 1.6f, v.r * 0.6f, v.r * 1.3f), kSnow);
      // The slot number also serves as the tree's variant, so the choice of bulbs stays fixed for
      // a given slot.
      if (v.tree) Tree(VergeTree(p, k, v), k, detail);
      break;
    }
  }
}

namespace {

// The base is drawn in full, but slots only within the stretch near the eye, so the cost of a long
// road depends on the range and not on its length.
void BuildStrip(std::string_view mesh, const glm::mat4& world, const PropContext& ctx, DrawLists& out) {
  StripFrame s = MakeStripFrame(world);
  BuildStripBase(mesh, s, out);
  const glm::vec2 stretch = StripStretch(s, ctx.eye, ctx.range);
  SlotFamily families[2];
  const int n = SlotFamiliesOf(mesh, families);
  for (int f = 0; f < n; ++f) {
    const SlotRange r = SlotsIn(families[f], stretch);
    for (int k = r.first; k <= r.last; ++k) {
      SlotPlace place = PlaceSlot(families[f], k, s);
      if (!place.filled) continue;
      // Detail is decided for each slot, since one strip has trees both near and far. The
      // context's own `detail` flag is not used for strips.
      bool detail = place.hasDetail && glm::distance(place.anchor, ctx.eye) < kDetailDistance;
      BuildSlot(families[f], k, s, detail, out);
    }
  }
}

}  // namespace

// True for props whose geometry does not change with time. A new prop that reads the time in its
// shape must stay out of this list, as the bomb does.
bool IsStillMesh(std::string_view mesh) {
  static constexpr std::string_view kStill[] = {
      "road", "verge", "shopfront", "shelf", "gift", "bag", "heart", "baskets", "boxes",
      "cart", "gate", "finish", "spawner", "piece", "box", "sphere", "tree", "lamp"};
  for (std::string_view m : kStill)
    if (m == mesh) return true;
  return false;
}

bool IsCharacterMesh(std::string_view mesh) { return mesh == "child" || mesh == "santa"; }

// Radii are in model units, before any scale of the object. A mesh missing from the table, such as
// the shop front or the road, gets 0.
float ShadowRadius(std::string_view mesh) {
  struct Entry { std::string_view mesh; float radius; };
  static constexpr Entry kTable[] = {
      {"child", 0.34f}, {"santa", 0.5f}, {"gift", 0.3f}, {"bomb", 0.3f}, {"bag", 0.4f},
      {"baskets", 0.6f}, {"boxes", 0.6f}, {"cart", 0.6f}, {"tree", 0.9f}, {"lamp", 0.3f},
      {"piece", 0.2f}, {"box", 0.45f}, {"sphere", 0.4f}, {"heart", 0.2f}, {"gate", 0.5f}};
  for (const Entry& e : kTable)
    if (e.mesh == mesh) return e.radius;
  return 0;
}

// Picks the builder by mesh name and returns false, with nothing added, for a name it does not
// know; the characters are among those. The colour goes only to builders that accept a tint: tree,
// lamp, bomb, lock, finish and the strips ignore it.
bool BuildProp(std::string_view mesh, int variant, vec3 colour, const glm::mat4& world,
               const PropContext& ctx, DrawLists& out) {
  Parts p(out, world);
  // Strips take the raw matrix instead of `p`, because their length has to be separated from it
  // before any part is placed.
  if (IsStripMesh(mesh)) BuildStrip(mesh, world, ctx, out);
  // The front faces local -z: a shop turned by -90 degrees on the left of the road
  // (+90 on the right) shows its windows to the street.
  else if (mesh == "shopfront")
    ShopFront(p.At(vec3(0), vec3(0, 180, 0)), variant, colour, ctx.detail);
  else if (mesh == "shelf") Shelf(p, variant, colour);
  else if (mesh == "gift") Gift(p, variant, colour);
  else if (mesh == "bag") Bag(p, colour);
  else if (mesh == "bomb") Bomb(p, ctx.time);
  else if (mesh == "heart") Heart(p, colour);
  else if (mesh == "baskets") Baskets(p, variant, colour);
  else if (mesh == "boxes") Boxes(p, variant, colour);
  else if (mesh == "cart") Cart(p, variant, colour);
  else if (mesh == "gate") Gate(p, variant, colour);
  else if (mesh == "lock") Lock(p);
  else if (mesh == "finish") Finish(p);
  else if (mesh == "spawner") Spawner(p, colour);
  else if (mesh == "piece") p.Box(vec3(0), vec3(0.3f), Or(colour, kWood));
  else if (mesh == "box") p.Box(vec3(0), vec3(1), Or(colour, vec3(0.8f)));
  else if (mesh == "sphere") p.Ball(vec3(0), vec3(1), Or(colour, vec3(0.8f)));
  else if (mesh == "tree") Tree(p, variant, ctx.detail);
  else if (mesh == "lamp") Lamp(p, ctx.detail);
  else return false;
  return true;
}

}  // namespace render
