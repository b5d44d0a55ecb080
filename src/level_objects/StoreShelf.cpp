// Stocking of the shelf's gift rows and the heart each emptied row releases.
#include "level_objects/StoreShelf.h"

#include "level_objects/Gift.h"
#include "level_objects/Heart.h"
#include "platform/core/Engine.h"

float StoreShelf::XPosition() const { return transform().position().x; }

void StoreShelf::Start() {
  if (giftSpawnCount != 0 && (spawnOnFirstFloor || spawnOnSecondFloor)) {
    _giftCountOnFloor.push_back(0);
    _giftCountOnFloor.push_back(0);
    const int templates = static_cast<int>(giftsToSpawn.size());
    if (giftParentFirstFloor && spawnOnFirstFloor)
      SpawnGifts(giftParentFirstFloor, 0, engine::Eng().random.Range(0, templates));
    if (giftParentSecondFloor && spawnOnSecondFloor)
      SpawnGifts(giftParentSecondFloor, 1, engine::Eng().random.Range(0, templates));
    // The rows' hearts are built now, with the level: emptying a row builds nothing.
    if (heartToSpawn)
      engine::Eng().FillPool(*heartToSpawn, (giftParentFirstFloor && spawnOnFirstFloor ? 1 : 0) +
                                                (giftParentSecondFloor && spawnOnSecondFloor ? 1 : 0));
  } else {
    // Nothing to take here: Santa never reaches toward this shelf.
    santaInteractHand = ::SantaInteractHand::None;
  }
}

int StoreShelf::GiftsToStock() const {
  if (giftSpawnCount < 1 || !_giftCountOnFloor.empty()) return 0;
  const int rows = (giftParentFirstFloor && spawnOnFirstFloor ? 1 : 0) +
                   (giftParentSecondFloor && spawnOnSecondFloor ? 1 : 0);
  return rows * giftSpawnCount;
}

void StoreShelf::SpawnGifts(engine::Transform* parent, int floor, int giftNum) {
  const int n = giftSpawnCount;
  if (n < 1) return;
  // The row runs from -range to +range along the parent's local z, ends included.
  const float spacing = n == 1 ? 0.0f : 2.0f * giftRangeToSpawn / static_cast<float>(n - 1);
  if (giftNum < 0 || giftNum >= static_cast<int>(giftsToSpawn.size()) || !giftsToSpawn[giftNum]) {
    engine::LogError("StoreShelf " + gameObject().name() + ": no gift template to stock");
    return;
  }
  const engine::Prefab& prefab = *giftsToSpawn[giftNum];
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::Eng().Instantiate(prefab, parent);
    Gift* gift = go ? go->GetComponent<Gift>() : nullptr;
    if (!gift) {
      engine::LogError("StoreShelf " + gameObject().name() + ": gift template has no Gift");
      return;
    }
    const float z = spacing == 0.0f ? 0.0f : spacing * static_cast<float>(i) - giftRangeToSpawn;
    gift->transform().SetLocalPosition(engine::Vector3(0, 0, z));
    _giftCountOnFloor[floor] += 1;
    gift->GiveShelf(this, floor);
  }
}

void StoreShelf::GiftCollected(int floor) {
  if (floor < 0 || floor >= static_cast<int>(_giftCountOnFloor.size())) return;
  _giftCountOnFloor[floor] -= 1;
  if (_giftCountOnFloor[floor] < 1) SpawnHeart(floor);
}

void StoreShelf::SpawnHeart(int floor) {
  if (!heartToSpawn) {
    engine::LogWarning("StoreShelf " + gameObject().name() + ": no heart template");
    return;
  }
  engine::GameObject* go = engine::Eng().Instantiate(*heartToSpawn, nullptr);
  Heart* heart = go ? go->GetComponent<Heart>() : nullptr;
  if (!heart) {
    engine::LogError("StoreShelf " + gameObject().name() + ": heart template has no Heart");
    return;
  }
  engine::Transform* point = floor == 1 ? heartSpawnPointSecondFloor : heartSpawnPointFirstFloor;
  engine::Transform& t = heart->transform();
  if (point) {
    t.SetPosition(point->position());
    t.SetRotation(point->rotation());
  }
  // A right-hand shelf is mirrored: its hearts start further along the road, by twice
  // the first-floor point's local z, whichever row released them.
  if (santaInteractHand == ::SantaInteractHand::Right && heartSpawnPointFirstFloor) {
    const float shift = 2.0f * heartSpawnPointFirstFloor->localPosition().z;
    t.SetPosition(t.position() + engine::Vector3(0, 0, shift));
  }
  heart->FlyToCounter();
}
