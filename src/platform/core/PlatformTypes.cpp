// Field registry entries of the engine-side components.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Model.h"
#include "platform/core/Particles.h"
#include "platform/physics/Physics.h"
#include "platform/core/Registry.h"
#include "platform/widgets/Widgets.h"

namespace engine {

namespace {

// Zero passes, so a flat box is accepted. A NaN fails its comparison and is refused along with the
// negatives.
bool NonNegative(Vector3 v) { return v.x >= 0 && v.y >= 0 && v.z >= 0; }

// Values are held as int because the registry's name table is typed that way for every enum. These
// tables are filled during static initialisation, so RegisterPlatformTypes must not be called from
// another file's static initialiser, which could run first and copy an empty list.
const std::vector<std::pair<std::string, int>> kAnchorNames = {
    {"center", static_cast<int>(Anchor::Center)},         {"top", static_cast<int>(Anchor::Top)},
    {"bottom", static_cast<int>(Anchor::Bottom)},         {"left", static_cast<int>(Anchor::Left)},
    {"right", static_cast<int>(Anchor::Right)},           {"top-left", static_cast<int>(Anchor::TopLeft)},
    {"top-right", static_cast<int>(Anchor::TopRight)},    {"bottom-left", static_cast<int>(Anchor::BottomLeft)},
    {"bottom-right", static_cast<int>(Anchor::BottomRight)}};
const std::vector<std::pair<std::string, int>> kStretchNames = {
    {"none", static_cast<int>(Stretch::None)}, {"horizontal", static_cast<int>(Stretch::Horizontal)},
    {"vertical", static_cast<int>(Stretch::Vertical)}, {"both", static_cast<int>(Stretch::Both)}};

// Registers what Image, Text and Button have in common, so the three accept the same names and
// limits. The casts matter when a member comes from a base class: its pointer then has the base's
// type, and Enum could not match it to W.
template <class W>
void WidgetFields(TypeBuilder<W>& b) {
  b.Field("size", &W::size)
      .Field("color", &W::color)
      .Field("alpha", &W::alpha)
      .Enum("anchor", static_cast<Anchor W::*>(&W::anchor), kAnchorNames)
      .Enum("stretch", static_cast<Stretch W::*>(&W::stretch), kStretchNames)
      .Check([](W& w) -> std::string {
        // A side of exactly 0 is accepted.
        if (w.size.x < 0 || w.size.y < 0) return "size: must not be negative";
        return "";
      });
}

}  // namespace

// Each describe callback runs inside Register, before the type can be found by name or id. Checks
// are only stored here and run later, on a component whose fields have been set.
void RegisterPlatformTypes(Registry& r) {
  r.Register<BoxCollider>("BoxCollider", [](TypeBuilder<BoxCollider>& b) {
    b.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size).Check([](BoxCollider& c) {
      return NonNegative(c.size) ? std::string() : std::string("size: must not be negative");
    });
  });
  r.Register<SphereCollider>("SphereCollider", [](TypeBuilder<SphereCollider>& b) {
    b.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius).Check([](SphereCollider& c) {
      // Written as >= 0 so that a NaN radius is refused too; 0 is accepted.
      return c.radius >= 0 ? std::string() : std::string("radius: must not be negative");
    });
  });
  r.Register<Rigidbody>("Rigidbody", [](TypeBuilder<Rigidbody>& b) {
    b.Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Check([](Rigidbody& rb) {
          // The negated test refuses NaN as well as 0 and negatives; mass <= 0 would let NaN
          // through. Every return in this lambda builds a std::string because its return type is
          // deduced and all must agree.
          if (!(rb.mass > 0)) return std::string("mass: must be positive");
          if (rb.drag < 0) return std::string("drag: must not be negative");
          if (rb.angularDrag < 0) return std::string("angularDrag: must not be negative");
          return std::string();
        });
  });
  // The controller (states and transitions) is set in code by each character class.
  r.Register<Animator>("Animator");
  // Play and Stop are stored by name and take no arguments. The duration ends an emission only
  // when loop is false.
  r.Register<ParticleEffect>("ParticleEffect", [](TypeBuilder<ParticleEffect>& b) {
    b.Field("effect", &ParticleEffect::effect)
        .Field("duration", &ParticleEffect::duration)
        .Field("loop", &ParticleEffect::loop)
        .Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("color", &ParticleEffect::color)
        .Method("Play", &ParticleEffect::Play)
        .Method("Stop", &ParticleEffect::Stop);
  });
  // The shared fields go in first, then the type's own; a lookup returns the first match, so an
  // own field must not reuse a shared name.
  r.Register<Image>("Image", [](TypeBuilder<Image>& b) {
    WidgetFields(b);
    b.Field("sprite", &Image::sprite).Field("filled", &Image::filled).Field("fillAmount", &Image::fillAmount);
  });
  r.Register<Text>("Text", [](TypeBuilder<Text>& b) {
    WidgetFields(b);
    b.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("worldSpace", &Text::worldSpace)
        .Field("alignment", &Text::alignment);
  });
  // No "Press" method: a button is pressed only by the frame's click dispatch.
  r.Register<Button>("Button", [](TypeBuilder<Button>& b) { WidgetFields(b); });
  r.Register<Camera>("Camera", [](TypeBuilder<Camera>& b) {
    b.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Check([](Camera& c) {
          // Both ends are excluded: at 180 the half angle is 90 degrees, whose tangent has no
          // finite value. The first failing test gives the only message.
          if (!(c.fieldOfView > 0 && c.fieldOfView < 180)) return std::string("fieldOfView: must be between 0 and 180 degrees");
          if (!(c.nearClip > 0)) return std::string("nearClip: must be positive");
          // Reached only with a positive nearClip, so farClip must be positive too. Equal planes
          // are refused: 0.5 and 0.5 leave no depth between them.
          if (!(c.farClip > c.nearClip)) return std::string("farClip: must be beyond nearClip");
          return std::string();
        });
  });
  r.Register<CameraRig>("CameraRig", [](TypeBuilder<CameraRig>& b) {
    b.Field("follow", &CameraRig::follow)
        .Field("lookAt", &CameraRig::lookAt)
        .Field("followOffset", &CameraRig::followOffset)
        .Field("positionDamping", &CameraRig::positionDamping)
        .Field("rotationDamping", &CameraRig::rotationDamping);
  });
  // Any mesh string is accepted here, since no check compares it with known names.
  r.Register<Model>("Model", [](TypeBuilder<Model>& b) {
    b.Field("mesh", &Model::mesh)
        .Field("color", &Model::color)
        .Field("variant", &Model::variant)
        .Field("castShadow", &Model::castShadow);
  });
}

}  // namespace engine
