// Santa's bag: the bounce for a gift and the burst of decoys for a bomb.
#include <algorithm>
#include <set>

#include "CharacterRigs.h"
#include "level_objects/Gift.h"

using engine::Vector3;

namespace {

// Checks what the bag does when a gift or a bomb reaches it: the scale bounce, the number of
// decoys, their pooling, hiding and push, and a decoy template without a body. The tests call the
// bag directly on a rig built by the fixture, with no thrown item involved. Most bomb tests take a
// snapshot of the loose gifts, set off the burst and take another before stepping a frame; the
// difference is the burst's decoys. Stepping frames then shows how those decoys move or disappear.
class SantaBagTest : public CharacterTest {
 protected:
  SantaRig MakeRig(const engine::Prefab* decoy, Vector3 at = Vector3(0, 0, 6)) {
    SantaRig s;
    {
      auto b = Build();
      s = MakeSanta(game(), at, Prefab("Gift"));
      // Replaces only the decoy template; the gifts for children stay the ordinary Gift. It is set
      // inside the building scope, so the bag has it before Init and before the first frame.
      s.bag->giftToSpawnWhenTakeBomb = decoy;
    }
    s.santa->Init();
    return s;
  }
};

TEST_F(SantaBagTest, InterruptedBounceEndsAtTheRestScaleEvenForABagAuthoredLarger) {
  SantaRig s = MakeRig(Prefab("Gift"));
  s.bag->transform().SetLocalScale(Vector3(2));
  s.bag->GiftReachBag();
  Step(2);  // 0.03 s: the first bounce is still on its way
  EXPECT_LT(s.bag->transform().localScale().x, 2.0f);
  // The second gift arrives mid-bounce. If the bounce took the current scale as its rest, the bag
  // would end at some in-between size instead of 1.
  s.bag->GiftReachBag();
  StepSeconds(0.2f);
  EXPECT_TRUE(Near(s.bag->transform().localScale(), Vector3(1, 1, 1), 1e-5f));

  // A whole bounce from rest peaks at bouncePercent and settles back.
  s.bag->GiftReachBag();
  float highest = 0;
  // Twelve frames are 0.2 s, the time allowed for a whole bounce. The scale is sampled once a
  // frame, so the true peak can fall between two samples; the tolerance of 0.02 allows for that.
  for (int i = 0; i < 12; ++i) {
    Step();
    highest = std::max(highest, s.bag->transform().localScale().x);
  }
  EXPECT_NEAR(highest, s.bag->bouncePercent, 0.02f);
  EXPECT_TRUE(Near(s.bag->transform().localScale(), Vector3(1, 1, 1), 1e-5f));
}

// Compares by pointer. An object reused from the pool still counts as new, provided it was hidden
// when the first snapshot was taken.
std::vector<engine::GameObject*> NewGifts(const std::vector<engine::GameObject*>& before,
                                          const std::vector<engine::GameObject*>& after) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* g : after)
    if (std::find(before.begin(), before.end(), g) == before.end()) out.push_back(g);
  return out;
}

struct CountCase {
  const char* name;
  int min, max;
  int expected;
};

class SantaBagCountTest : public SantaBagTest, public ::testing::WithParamInterface<CountCase> {};

// Each case has one possible outcome whatever the generator draws, so no seed is needed. Equal
// bounds of 4 give 4 although the half-open range is empty, and bounds of -3 and 0 can only draw
// -3, -2 or -1, which all mean no decoys.
TEST_P(SantaBagCountTest, DecoyCountIsDrawnFromMinToMaxExclusive) {
  SantaRig s = MakeRig(Prefab("Gift"));
  s.bag->minGiftSpawnCountOnHit = GetParam().min;
  s.bag->maxGiftSpawnCountOnHit = GetParam().max;
  auto before = GiftRoots();
  s.bag->BombReachBag();
  EXPECT_EQ(static_cast<int>(NewGifts(before, GiftRoots()).size()), GetParam().expected);
  // The stun comes with the burst, decoys or not.
  EXPECT_TRUE(s.santa->_santaHitBomb);
  EXPECT_TRUE(s.explosion->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Bounds, SantaBagCountTest,
                         ::testing::Values(CountCase{"EqualBoundsGiveThatMany", 4, 4, 4},
                                           CountCase{"ZeroGivesNone", 0, 0, 0},
                                           CountCase{"NegativeGivesNone", -3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SantaBagTest, DefaultBoundsGiveThreeToFiveDecoysNeverSix) {
  SantaRig s = MakeRig(Prefab("Gift"));
  std::set<int> seen;
  // No frame is stepped, so earlier decoys stay out and the snapshot must be renewed each round.
  // At three or more a burst, 60 bursts need at least 180 objects, far beyond the ten pooled ones.
  // With even draws, the chance of missing one of the three counts is about 1 in 10 billion.
  for (int i = 0; i < 60; ++i) {
    auto before = GiftRoots();
    s.bag->BombReachBag();
    const int n = static_cast<int>(NewGifts(before, GiftRoots()).size());
    EXPECT_GE(n, 3);
    EXPECT_LE(n, 5);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SantaBagTest, DecoysComeFromThePoolBuiltWithTheBagAndGoBackWhenHidden) {
  SantaRig s = MakeRig(Prefab("Gift"));
  const engine::Prefab& decoy = *Prefab("Gift");
  EXPECT_EQ(eng().PooledFree(decoy), 10) << "two bursts of at most five with the default bounds";
  const size_t objects = eng().objects().size();
  auto before = GiftRoots();
  s.bag->BombReachBag();
  const auto first = NewGifts(before, GiftRoots());
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(eng().objects().size(), objects) << "a burst builds nothing";
  // Just past the half second after which decoys are hidden, so all of them should be free again.
  StepSeconds(0.55f);
  EXPECT_EQ(eng().PooledFree(decoy), 10);
  // The next burst serves the same objects, each set up as a new decoy.
  before = GiftRoots();
  s.bag->BombReachBag();
  for (engine::GameObject* d : NewGifts(before, GiftRoots())) {
    EXPECT_NE(std::find(first.begin(), first.end(), d), first.end());
    EXPECT_EQ(d->transform().parent(), nullptr);
    EXPECT_FALSE(d->GetComponent<Gift>()->collider->gameObject().activeSelf());
  }
  EXPECT_EQ(eng().objects().size(), objects);
}

struct HideCase {
  const char* name;
  float timeScale;
};

class SantaBagHideTest : public SantaBagTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(SantaBagHideTest, DecoysAreHiddenHalfASecondOfRealTimeAfterTheBurst) {
  SantaRig s = MakeRig(Prefab("Gift"));
  auto before = GiftRoots();
  // Set before the burst, so the whole wait runs under this scale. At 0 game time stands still,
  // and only a wait in real time can still end.
  eng().time.timeScale = GetParam().timeScale;
  s.bag->BombReachBag();
  auto decoys = NewGifts(before, GiftRoots());
  ASSERT_FALSE(decoys.empty());
  for (engine::GameObject* d : decoys) {
    EXPECT_EQ(d->transform().parent(), nullptr);
    EXPECT_FALSE(d->GetComponent<Gift>()->collider->gameObject().activeSelf());
  }
  // The checks at 0.45 s and 0.55 s bracket the half second with three frames on either side.
  StepSeconds(0.45f);
  for (engine::GameObject* d : decoys) EXPECT_TRUE(d->activeSelf());
  StepSeconds(0.1f);
  for (engine::GameObject* d : decoys) EXPECT_FALSE(d->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, SantaBagHideTest,
                         ::testing::Values(HideCase{"Normal", 1.0f}, HideCase{"Paused", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The push of one decoy after the first physics step, against the centre drawn from
// the same seed in the order the burst promises: the count, then for dx the lower
// bound, the upper bound and the value between them, then the same for dz. A plain
// force over one step of 1/60 s, not an impulse.
TEST_F(SantaBagTest, BurstPushesTheDecoyFromACentreDrawnLowerBoundFirst) {
  struct Case {
    uint64_t seed;
    float force;
    float upwards;
  };
  const Case cases[] = {{1, 500, 0}, {7, 500, 500}, {2024, 200, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    game_.reset();
    game_ = std::make_unique<TestGame>();
    CharacterTest::SetUp();
    // High above the ground plane, so nothing but the push moves the decoy sideways.
    SantaRig s = MakeRig(Prefab("Gift"), Vector3(0, 5, 6));
    // The upper bound is exclusive, so 1 and 2 give exactly one decoy. The count is still drawn,
    // which is why the replay below draws it too before the offsets.
    s.bag->minGiftSpawnCountOnHit = 1;
    s.bag->maxGiftSpawnCountOnHit = 2;
    s.bag->explosionForce = c.force;
    s.bag->upwardsModifier = c.upwards;
    StepSeconds(0.1f);

    engine::Random replay(c.seed);
    ASSERT_EQ(replay.Range(1, 2), 1);
    auto offset = [&replay] {
      // Two separate statements fix the order of the draws. Nested as arguments of one call, the
      // compiler could evaluate them in either order and the replay would drift from the burst.
      const float low = replay.Range(-1.0f, -0.5f);
      const float high = replay.Range(0.5f, 1.0f);
      return replay.Range(low, high);
    };
    const float dx = offset();
    const float dz = offset();

    // Seeded right before the burst, so that nothing drawn while building the rig or stepping the
    // first frames shifts the sequence.
    eng().random.Seed(c.seed);
    auto before = GiftRoots();
    s.bag->BombReachBag();
    auto decoys = NewGifts(before, GiftRoots());
    ASSERT_EQ(decoys.size(), 1u);
    auto* body = decoys[0]->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    const Vector3 p = decoys[0]->transform().position();
    const Vector3 bag = s.bag->transform().position();
    const Vector3 centre(bag.x - dx, bag.y - 1, bag.z - dz);
    // The push fades linearly from full strength at the centre to nothing 3 units away; at 1.5
    // units half is left. This distance uses the real centre, while the direction below uses the
    // centre lowered by upwardsModifier.
    const float falloff = 1 - engine::Distance(p, centre) / 3;
    const Vector3 dir = glm::normalize(p - (centre - Vector3(0, c.upwards, 0)));
    // Force over mass times one step: 500 at a falloff of 0.5 on a mass of 1 gives 250 / 60, about
    // 4.17 units per second. The position was read before the step, since the push itself moves
    // the decoy.
    const Vector3 expected = dir * (c.force * falloff / body->mass / 60.0f);
    Step();
    const Vector3 v = body->velocity();
    // The tolerance is relative because a large upwards value leaves little sideways speed. With
    // 500 and an offset of 0.5, about a thousandth of 4.17 is left, some 0.004, and a fixed
    // tolerance of 1e-3 would hide a quarter of it.
    EXPECT_NEAR(v.x, expected.x, 1e-3f * std::fabs(expected.x) + 1e-6f);
    EXPECT_NEAR(v.z, expected.z, 1e-3f * std::fabs(expected.z) + 1e-6f);
  }
}

TEST_F(SantaBagTest, DecoyTemplateWithoutABodyGetsOneAndIsThrownUp) {
  ASSERT_EQ(game().AddPrefab("BareGift", R"({"name": "BareGift",
      "components": [{"type": "Gift", "collider": "Pickup", "_meshRenderer": "Model"}],
      "children": [
        {"name": "Pickup", "tag": "IPickableItem", "components": [{"type": "BoxCollider"}]},
        {"name": "Model", "components": [{"type": "Model", "mesh": "gift"}]}]})"),
            "");
  SantaRig s = MakeRig(Prefab("BareGift"));
  StepSeconds(0.1f);
  auto before = GiftRoots();
  s.bag->BombReachBag();
  auto decoys = NewGifts(before, GiftRoots());
  ASSERT_FALSE(decoys.empty());
  // Decoys start half a unit below the bag, which is half a unit above the centre of the push, so
  // they are driven upwards.
  const float startY = s.bag->transform().position().y - 0.5f;
  for (engine::GameObject* d : decoys) {
    auto* body = d->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_NEAR(d->transform().position().y, startY, 1e-4f);
  }
  // Short enough to stay inside the half second before the decoys are hidden.
  StepSeconds(0.2f);
  for (engine::GameObject* d : decoys) EXPECT_GT(d->transform().position().y, startY + 0.3f);
}

}  // namespace
