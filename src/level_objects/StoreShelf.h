// A shop shelf beside the road: stocks up to two rows of gifts (one per floor of the
// crowd) and releases a heart when the last gift of a row is taken.
#pragma once

#include <vector>

#include "level_objects/IInteractArea.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"

class StoreShelf : public engine::Component, public IInteractArea {
 public:
  // Designer values.
  ::SantaInteractHand santaInteractHand = ::SantaInteractHand::Left;
  std::vector<const engine::Prefab*> giftsToSpawn;  // gift templates, one chosen per row
  int giftSpawnCount = 0;                           // gifts per row
  float giftRangeToSpawn = 0;                       // half the row length, world units
  bool spawnOnFirstFloor = true;
  bool spawnOnSecondFloor = true;

  // Scene references.
  engine::Transform* giftParentFirstFloor = nullptr;
  engine::Transform* heartSpawnPointFirstFloor = nullptr;
  engine::Transform* giftParentSecondFloor = nullptr;
  engine::Transform* heartSpawnPointSecondFloor = nullptr;
  const engine::Prefab* heartToSpawn = nullptr;

  // Gifts still on the shelf: entry 0 the first-floor row, entry 1 the second.
  std::vector<int> _giftCountOnFloor;

  void Start() override;

  ::SantaInteractHand SantaInteractHand() const override { return santaInteractHand; }
  float XPosition() const override;

  // Gifts Start will put on the shelf; 0 once it has stocked its rows.
  int GiftsToStock() const;

  // A gift of row `floor` was taken; the row's last one releases the heart.
  void GiftCollected(int floor);

 private:
  void SpawnGifts(engine::Transform* parent, int floor, int giftNum);
  void SpawnHeart(int floor);
};
