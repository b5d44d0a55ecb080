// The perspective camera's conversions and the damped follow-and-aim rig.
#include "platform/core/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"

namespace engine {

namespace {
// Turns the object's transform into view and projection matrices and converts between pixels and
// world points, all sharing one field-of-view rule so picture and aiming agree on the lens. The
// matrices add the presentation offset and pitch, while the conversions read the bare transform.
// The rig writes that transform in late update, position before aim, so the direction is measured
// from where the camera ends up.
constexpr float kDeg = 3.14159265358979f / 180.0f;

// Fraction of the gap closed over dt seconds by a damping of `seconds`.
float Closing(float dt, float seconds) {
  // Tested before dt, so an undamped rig snaps even in a frame of zero length; the negated form
  // also catches NaN.
  if (!(seconds > 0)) return 1.0f;
  if (!(dt > 0)) return 0.0f;
  // The exponential makes two half steps leave the same gap as one full step. With damping 0.15, a
  // dt of 0.15 closes about 63%.
  return 1.0f - std::exp(-dt / seconds);
}
}  // namespace

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  // The first enabled camera tagged "MainCamera", else the first enabled one.
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  Eng().ForEachOfType<Camera>([&](Camera* c) {
    if (!c->enabled()) return;
    if (!tagged && c->gameObject().CompareTag("MainCamera")) tagged = c;
    if (!first) first = c;
  });
  return tagged ? tagged : first;
}

Vector3 Camera::ViewPosition() const { return transform().position() + viewOffset; }

Quaternion Camera::ViewRotation() const {
  const Quaternion r = glm::normalize(transform().rotation());
  if (viewPitch == 0) return r;
  // Multiplied on the right, so the pitch turns about the camera's own axis, not the world's.
  return glm::normalize(r * glm::angleAxis(viewPitch * kDeg, Vector3(1, 0, 0)));
}

Matrix4 Camera::ViewMatrix() const {
  Matrix4 world = glm::translate(Matrix4(1.0f), ViewPosition()) * glm::mat4_cast(ViewRotation());
  // The camera looks along its +z; GL's view space looks along -z.
  return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(world);
}

float Camera::VerticalFieldOfView(float aspect) const {
  constexpr float kReferenceAspect = 9.0f / 16.0f;
  if (!(aspect > 0) || aspect >= kReferenceAspect) return fieldOfView;
  // Widens the half-height tangent so that times aspect it stays constant: 60 degrees at aspect
  // 0.45 gives 0.577 * 0.5625 / 0.45 = 0.722, about 71.6 degrees.
  float halfH = std::tan(fieldOfView * kDeg * 0.5f) * kReferenceAspect / aspect;
  return 2.0f * std::atan(halfH) / kDeg;
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
  if (!(aspect > 0)) aspect = 1;
  return glm::perspective(VerticalFieldOfView(aspect) * kDeg, aspect, nearClip, farClip);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ScreenToWorldPoint(screen, gameObject().engine().screenSize);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return WorldToScreenPoint(world, gameObject().engine().screenSize);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, Vector2 size) const {
  if (!(size.x > 0) || !(size.y > 0)) return transform().position();
  float halfH = std::tan(VerticalFieldOfView(size.x / size.y) * kDeg * 0.5f);
  float halfW = halfH * size.x / size.y;
  // Pixels map to -1..1 across the screen: x = 810 of 1080 gives 0.5, halfway from centre to right
  // edge.
  float nx = 2.0f * screen.x / size.x - 1.0f;
  float ny = 2.0f * screen.y / size.y - 1.0f;
  Vector3 local(nx * halfW * screen.z, ny * halfH * screen.z, screen.z);
  return transform().position() + glm::normalize(transform().rotation()) * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 size) const {
  Vector3 local = glm::inverse(glm::normalize(transform().rotation())) * (world - transform().position());
  // Zero height leaves halfH at 0, which takes the centre return below before any division by
  // halfW.
  float halfH = size.y > 0 ? std::tan(VerticalFieldOfView(size.x / size.y) * kDeg * 0.5f) : 0.0f;
  float halfW = halfH * size.x / size.y;
  float d = local.z;
  // A point on the camera's plane has no screen position; report the centre.
  if (std::fabs(d) < 1e-6f || !(halfH > 0)) return Vector3(size.x * 0.5f, size.y * 0.5f, d);
  // Behind the camera d is negative and the division mirrors the point, so callers must check z
  // before trusting x and y.
  float nx = local.x / (d * halfW);
  float ny = local.y / (d * halfH);
  return Vector3((nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, d);
}

// ---------------------------------------------------------------- rig

Vector3 CameraRig::TargetPosition() const {
  if (!follow) return transform().position();
  return follow->position() + glm::normalize(follow->rotation()) * followOffset;
}

void CameraRig::Snap() {
  if (follow) transform().SetPosition(TargetPosition());
  if (lookAt) {
    Vector3 dir = lookAt->position() - transform().position();
    // A target at the camera's own position gives no direction, so the old rotation stays.
    if (glm::dot(dir, dir) > 1e-12f) transform().SetRotation(LookRotation(dir));
  }
  // With only an aim target this stays false, so a follow target given later still snaps.
  snapped_ = follow != nullptr;
}

void CameraRig::Approach(float dt) {
  Transform& t = transform();
  if (follow) {
    Vector3 p = t.position();
    t.SetPosition(p + (TargetPosition() - p) * Closing(dt, positionDamping));
  }
  if (lookAt) {
    Vector3 dir = lookAt->position() - t.position();
    if (glm::dot(dir, dir) > 1e-12f) {
      Quaternion want = LookRotation(dir);
      t.SetRotation(glm::normalize(glm::slerp(glm::normalize(t.rotation()), want, Closing(dt, rotationDamping))));
    }
  }
}

void CameraRig::LateUpdate() {
  // The first target a level hands over is taken at once, not glided to.
  if (follow && !snapped_) {
    Snap();
    return;
  }
  // Runs after the frame's updates and tweens, so the targets have already moved.
  Approach(gameObject().engine().time.deltaTime);
}

}  // namespace engine
