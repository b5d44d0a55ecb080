// Santa's hands: the areas each side is inside, and the weight tweens of the two
// reaching layers of his animator.
#include "characters/Santa.h"

#include <algorithm>

#include "level_objects/IInteractArea.h"
#include "platform/core/Particles.h"

void Santa::EnterSantaInteractArea(IInteractArea* interactArea) {
  switch (interactArea->SantaInteractHand()) {
    case ::SantaInteractHand::Left:
      _leftSantaInteractAreas.push_back(interactArea);
      UpdateHandPosition(&_leftSantaInteractAreas, LeftHandLayer);
      break;
    case ::SantaInteractHand::Right:
      _rightSantaInteractAreas.push_back(interactArea);
      UpdateHandPosition(&_rightSantaInteractAreas, RightHandLayer);
      break;
    case ::SantaInteractHand::None:
      break;
  }
}

void Santa::ExitSantaInteractArea(IInteractArea* interactArea) {
  // One entry per enter contact: an exit removes only the first match.
  auto removeFirst = [interactArea](std::vector<IInteractArea*>& list) {
    auto it = std::find(list.begin(), list.end(), interactArea);
    if (it != list.end()) list.erase(it);
  };
  switch (interactArea->SantaInteractHand()) {
    case ::SantaInteractHand::Left:
      removeFirst(_leftSantaInteractAreas);
      UpdateHandPosition(&_leftSantaInteractAreas, LeftHandLayer);
      break;
    case ::SantaInteractHand::Right:
      removeFirst(_rightSantaInteractAreas);
      UpdateHandPosition(&_rightSantaInteractAreas, RightHandLayer);
      break;
    case ::SantaInteractHand::None:
      break;
  }
}

engine::Tween Santa::WeightTween(int layerIndex, float to) {
  const float from = animator ? animator->GetLayerWeight(layerIndex) : 0.0f;
  // Always the full duration, however far the weight has to go.
  return engine::tw::Float(from, to, handTimeOfMovement,
                           [this, layerIndex](float v) { SetLeftWeight(layerIndex, v); })
      .SetLink(&gameObject());
}

void Santa::UpdateHandPosition(const std::vector<IInteractArea*>* santaInteractAreas, int layerIndex) {
  if (_santaHitBomb || _dead) {
    // Stunned or fallen: both hands go down whatever was asked; effects stay as they are.
    _leftHandMovement.Kill();
    _leftHandMovement = WeightTween(LeftHandLayer, 0);
    _rightHandMovement.Kill();
    _rightHandMovement = WeightTween(RightHandLayer, 0);
    return;
  }
  if (layerIndex != LeftHandLayer && layerIndex != RightHandLayer) return;
  const bool reach = santaInteractAreas && !santaInteractAreas->empty();
  engine::Tween& movement = layerIndex == LeftHandLayer ? _leftHandMovement : _rightHandMovement;
  engine::ParticleEffect* fx = layerIndex == LeftHandLayer ? _leftHandFX : _rightHandFX;
  movement.Kill();
  movement = WeightTween(layerIndex, reach ? 1.0f : 0.0f);
  if (fx) {
    if (reach) fx->Play();
    else fx->Stop();
  }
}

void Santa::SetLeftWeight(int layerIndex, float weight) {
  if (animator) animator->SetLayerWeight(layerIndex, weight);
}

void Santa::EnableLeftHandFX() {
  if (_leftHandFX) _leftHandFX->Play();
}
void Santa::DisableLeftHandFX() {
  if (_leftHandFX) _leftHandFX->Stop();
}
void Santa::EnableRightHandFX() {
  if (_rightHandFX) _rightHandFX->Play();
}
void Santa::DisableRightHandFX() {
  if (_rightHandFX) _rightHandFX->Stop();
}
