// Trigger contacts: who touches whom, who hears of it, and when.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "support/SceneFixture.h"

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;

namespace {

// Writes "<own object> enter|exit <other collider's object>" for every call it gets.
class Recorder : public engine::Component {
 public:
  // Not owned: points at the fixture's log, which all recorders in a test share, so the order of
  // calls across objects shows. It must be set before the first step, since both handlers use it
  // unchecked; Listen sets it right after adding the component.
  std::vector<std::string>* out = nullptr;
  // When set, deactivates the other collider's object on enter.
  bool deactivateOther = false;
  void OnTriggerEnter(Collider& other) override {
    out->push_back(gameObject().name() + " enter " + other.gameObject().name());
    // The entry is written first, so this object's own line stands whatever the switch-off does.
    // It happens inside the callback, while the same contact may still have listeners to tell.
    if (deactivateOther) other.gameObject().SetActive(false);
  }
  void OnTriggerExit(Collider& other) override {
    out->push_back(gameObject().name() + " exit " + other.gameObject().name());
  }
};

}  // namespace

class ContactWorld : public SceneFixture {
 public:
  std::vector<std::string> log;
  // The scenario lambdas and the Find helpers are not members of the fixture, so they reach the
  // engine through this public forwarder.
  engine::Engine& engine() { return eng(); }

  // The position is local: for a child it counts from the parent, for a root it is the world
  // position. Rows that nest objects rely on this, such as a part at z 0.3 inside its crowd.
  GameObject* Object(const std::string& name, Vector3 pos, GameObject* parent = nullptr) {
    GameObject* g = Make(name, parent);
    g->transform().SetLocalPosition(pos);
    return g;
  }
  Recorder* Listen(GameObject* g) {
    auto* r = g->AddComponent<Recorder>();
    r->out = &log;
    return r;
  }
  // A static trigger volume with a listener.
  GameObject* Volume(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}) {
    GameObject* g = Object(name, pos);
    g->AddComponent<BoxCollider>()->size = size;
    Listen(g);
    return g;
  }
  // A kinematic body carrying its own box trigger, with a listener.
  GameObject* Body(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}) {
    GameObject* g = Object(name, pos);
    g->AddComponent<Rigidbody>();
    g->AddComponent<BoxCollider>()->size = size;
    Listen(g);
    return g;
  }
  // Moves in world space and keeps x and y, so a scenario can slide an object along the road
  // without repeating its full position. Children follow, which the Crowd and Shelf rows depend
  // on.
  static void MoveZ(GameObject* g, float z) {
    Vector3 p = g->transform().position();
    g->transform().SetPosition({p.x, p.y, z});
  }
};

// ------------------------------------------------------------ scenario table

struct ContactCase {
  const char* name;
  // Runs once, before the first step. The order in which it creates volumes matters: the expected
  // lists name the earlier one's event first.
  std::function<void(ContactWorld&)> setup;
  // Runs before each frame `f` (from 0); objects are found by name.
  std::function<void(ContactWorld&, int f)> act;
  // The number of steps. It must run past the last expected event, with some frames to spare where
  // a row wants to show that nothing more follows.
  int frames;
  // The whole log in exact order, including any marker lines a row pushes itself; an empty list
  // means that not a single event may come.
  std::vector<std::string> expected;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class ContactScenario : public ContactWorld, public ::testing::WithParamInterface<ContactCase> {};

// Each frame changes the scene first and steps after, so a change made at frame f shows in the
// events of that same step. The log is compared once at the end, so an extra, missing or swapped
// event at any frame fails the row.
TEST_P(ContactScenario, DeliversExactlyTheExpectedEvents) {
  const ContactCase& c = GetParam();
  c.setup(*this);
  for (int f = 0; f < c.frames; ++f) {
    // Rows where nothing moves pass nullptr, and calling an empty std::function would throw.
    if (c.act) c.act(*this, f);
    Step();
  }
  EXPECT_EQ(log, c.expected);
}

namespace {
GameObject* Find(ContactWorld& w, const char* name) { return w.engine().FindObject(name); }

// Finds inactive objects too (FindObject sees active ones only).
GameObject* FindAny(ContactWorld& w, const std::string& name) {
  // Walks the engine's objects and returns the first match, so names must be unique within a
  // scenario. Without a match the result is null, and the rows use it without a check.
  for (auto& o : w.engine().objects())
    if (o->name() == name) return o.get();
  return nullptr;
}

// Each contact gives one line per listener, so a plain enter between two volumes is two entries.
// Rows that switch something off at frame 10 and back at frame 20 leave ten steps between, in
// which a stray exit would show up in the log.
const ContactCase kCases[] = {
    {"TwoMovingBodiesEnterAndExit",
     [](ContactWorld& w) {
       w.Body("A", {0, 0, -3});
       w.Body("B", {0, 0, 3});
     },
     [](ContactWorld& w, int f) {
       // The distance between the centres is 6.1 - 0.2f and the half sizes add up to 1. At frame
       // 25 it is 1.1, at frame 26 it is 0.9 and they enter; at frame 36 they have passed through
       // each other to -1.1 and exit. The 0.05 offsets keep every frame clear of exact touching,
       // where rounding would decide.
       ContactWorld::MoveZ(Find(w, "A"), -3.05f + 0.1f * f);
       ContactWorld::MoveZ(Find(w, "B"), 3.05f - 0.1f * f);
     },
     60, {"A enter B", "B enter A", "A exit B", "B exit A"}},

    {"StaticVolumeEnteredByBody",
     [](ContactWorld& w) {
       w.Volume("V", {0, 0, 5}, {3, 3, 1});
       w.Body("B", {0, 0, 0});
     },
     [](ContactWorld& w, int f) { ContactWorld::MoveZ(Find(w, "B"), 0.15f * f); },
     70, {"V enter B", "B enter V", "V exit B", "B exit V"}},

    {"TwoStaticVolumesNeverReport",
     [](ContactWorld& w) {
       w.Volume("V1", {0, 0, 0});
       w.Volume("V2", {0, 0, 0.5f});
       // Has no Rigidbody although it is moved: it slides from -5 to 6.8 through both others. So
       // it takes a body, not just motion, to make a contact, and V1 and V2, which overlap from
       // the start, stay silent too.
       w.Volume("Moving", {0, 0, -5});
     },
     [](ContactWorld& w, int f) { ContactWorld::MoveZ(Find(w, "Moving"), -5 + 0.2f * f); },
     60, {}},

    {"CollidersOfOneBodyNeverTouch",
     [](ContactWorld& w) {
       GameObject* crowd = w.Object("Crowd", {0, 0, 0});
       // The only body here. Both parts hang below it and overlap all the time, yet count as one
       // body, so neither the parts nor the crowd may hear anything while it moves.
       crowd->AddComponent<Rigidbody>();
       w.Listen(crowd);
       GameObject* a = w.Object("PartA", {0, 0, 0}, crowd);
       a->AddComponent<BoxCollider>();
       w.Listen(a);
       GameObject* b = w.Object("PartB", {0, 0, 0.3f}, crowd);
       b->AddComponent<SphereCollider>();
       w.Listen(b);
     },
     [](ContactWorld& w, int f) { ContactWorld::MoveZ(Find(w, "Crowd"), 0.1f * f); },
     20, {}},

    {"DeactivatedColliderEndsSilentlyAndReentersWhenReactivated",
     [](ContactWorld& w) {
       w.Volume("V", {0, 0, 0}, {4, 4, 4});
       w.Body("B", {0, 0, 0});
     },
     [](ContactWorld& w, int f) {
       if (f == 10) Find(w, "B")->SetActive(false);
       // Find would return null here, because B has been inactive since frame 10.
       if (f == 20) FindAny(w, "B")->SetActive(true);
     },
     30, {"V enter B", "B enter V", "V enter B", "B enter V"}},

    {"DisabledColliderEndsSilentlyAndReentersWhenEnabled",
     [](ContactWorld& w) {
       w.Volume("V", {0, 0, 0}, {4, 4, 4});
       w.Body("B", {0, 0, 0});
     },
     [](ContactWorld& w, int f) {
       if (f == 10) Find(w, "B")->GetComponent<BoxCollider>()->SetEnabled(false);
       // Only the collider was switched off and the object stayed active, so plain Find still
       // works, unlike in the row that deactivates the object.
       if (f == 20) Find(w, "B")->GetComponent<BoxCollider>()->SetEnabled(true);
     },
     30, {"V enter B", "B enter V", "V enter B", "B enter V"}},

    // Off and on again between two steps still counts as a fresh entry.
    {"ToggledBetweenTwoStepsEntersAgain",
     [](ContactWorld& w) {
       w.Volume("V", {0, 0, 0}, {4, 4, 4});
       w.Body("B", {0, 0, 0});
     },
     [](ContactWorld& w, int f) {
       if (f == 10) {
         // When the step runs, B is active and in the same place as before, so comparing states at
         // step time would show no change. The second pair of enters proves that the switching
         // itself ended the old contact.
         Find(w, "B")->SetActive(false);
         FindAny(w, "B")->SetActive(true);
       }
     },
     20, {"V enter B", "B enter V", "V enter B", "B enter V"}},

    {"DisabledComponentHearsNothing",
     [](ContactWorld& w) {
       // Only the listener is disabled, not V's collider, so the contact still forms and B hears
       // of it.
       w.Volume("V", {0, 0, 0})->GetComponent<Recorder>()->SetEnabled(false);
       w.Body("B", {0, 0, 0});
     },
     nullptr, 5, {"B enter V"}},

    // A waiting child taken into the crowd: its collider now belongs to the crowd's body.
    {"ReparentedUnderTheOtherBodyEndsSilently",
     [](ContactWorld& w) {
       w.Body("Crowd", {0, 0, 0}, {4, 2, 2});
       w.Volume("Kid", {1, 0, 0});
     },
     [](ContactWorld& w, int f) {
       // The crowd sits at the origin unturned and unscaled, so the new parent does not shift Kid.
       // Only the owning body changes, and the contact ends without an exit although the volumes
       // still overlap.
       if (f == 5) Find(w, "Kid")->transform().SetParent(&Find(w, "Crowd")->transform());
     },
     10, {"Crowd enter Kid", "Kid enter Crowd"}},

    {"ColliderDisabledAndMovedOutNeverExits",
     [](ContactWorld& w) {
       w.Volume("V", {0, 0, 0}, {4, 4, 4});
       w.Body("B", {0, 0, 0});
     },
     [](ContactWorld& w, int f) {
       if (f == 10) Find(w, "B")->GetComponent<BoxCollider>()->SetEnabled(false);
       // B leaves while its collider is off. When it comes back on at frame 20 it is far from V,
       // so there is neither a late exit for the old contact nor a new enter.
       if (f == 15) ContactWorld::MoveZ(Find(w, "B"), 20);
       if (f == 20) Find(w, "B")->GetComponent<BoxCollider>()->SetEnabled(true);
     },
     30, {"V enter B", "B enter V"}},

    {"DeliveredToOwnObjectAndToBodyObject",
     [](ContactWorld& w) {
       w.Volume("V", {0, 0, 5});
       GameObject* crowd = w.Object("Crowd", {0, 0, 0});
       crowd->AddComponent<Rigidbody>();
       // The crowd has a body but no collider of its own; it hears only because its child's
       // collider belongs to its body. Its line follows that of the collider's own object.
       w.Listen(crowd);
       GameObject* trigger = w.Object("Trigger", {0, 0, 0}, crowd);
       trigger->AddComponent<BoxCollider>();
       // With steps of 0.25 the trigger's face meets V's exactly at frame 16 (centres at 4 and 5),
       // which counts as an enter. At frame 24 the far faces still touch, and the exit comes at
       // frame 25.
       w.Listen(trigger);
     },
     [](ContactWorld& w, int f) { ContactWorld::MoveZ(Find(w, "Crowd"), 0.25f * f); },
     60,
     {"V enter Trigger", "Trigger enter V", "Crowd enter V", "V exit Trigger", "Trigger exit V",
      "Crowd exit V"}},

    {"NoEventsAtTimeScaleZero",
     [](ContactWorld& w) {
       w.Volume("V", {0, 0, 0});
       w.Body("B", {0, 0, 10});
     },
     [](ContactWorld& w, int f) {
       if (f == 0) {
         w.engine().time.timeScale = 0;
         // B is put right inside V while time stands still, so 30 steps pass with a real overlap
         // that must go unreported.
         ContactWorld::MoveZ(Find(w, "B"), 0);
       }
       if (f == 30) {
         // Pushed before the step of this frame, so the marker's place in the log proves that both
         // enters came after time ran again, and that the overlap was not lost meanwhile.
         w.log.push_back("resume");
         w.engine().time.timeScale = 1;
       }
     },
     40, {"resume", "V enter B", "B enter V"}},

    {"SeveralTriggersOverlappedAtOnceEachExitOnce",
     [](ContactWorld& w) {
       w.Volume("V1", {0, 0, 0}, {2, 2, 2});
       w.Volume("V2", {0.5f, 0, 0}, {2, 2, 2});
       w.Volume("V3", {-0.5f, 0, 0.5f}, {2, 2, 2});
       w.Body("B", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
     },
     [](ContactWorld& w, int f) {
       // One jump leaves all three volumes in the same step. The exits must come in the order the
       // volumes were created, one pair for each.
       if (f == 5) ContactWorld::MoveZ(Find(w, "B"), 30);
     },
     10,
     {"V1 enter B", "B enter V1", "V2 enter B", "B enter V2", "V3 enter B", "B enter V3", "V1 exit B",
      "B exit V1", "V2 exit B", "B exit V2", "V3 exit B", "B exit V3"}},

    // Pairs of resting colliders keep last step's answer; each way a resting side can
    // still change must be seen.
    {"RestingVolumeResizedExitsAndEntersAgain",
     [](ContactWorld& w) {
       w.Volume("V", {0, 0, 0}, {2, 2, 2});
       w.Body("B", {0, 0, 1.2f});
     },
     [](ContactWorld& w, int f) {
       // B spans z 0.7 to 1.7. V reached 1 and overlapped it; at half a unit it reaches only 0.25.
       // Neither object moves, so the new size is the only sign of change.
       if (f == 10) Find(w, "V")->GetComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
       if (f == 20) Find(w, "V")->GetComponent<BoxCollider>()->size = {2, 2, 2};
     },
     30, {"V enter B", "B enter V", "V exit B", "B exit V", "V enter B", "B enter V"}},

    {"RestingVolumeCentreMovedExits",
     [](ContactWorld& w) {
       w.Volume("V", {0, 0, 0}, {2, 2, 2});
       w.Body("B", {0, 0, 1.2f});
     },
     [](ContactWorld& w, int f) {
       // V's transform stays put, but its volume now spans z -6 to -4, well away from B. A check
       // that looks at positions alone would keep the contact.
       if (f == 10) Find(w, "V")->GetComponent<BoxCollider>()->center = {0, 0, -5};
     },
     20, {"V enter B", "B enter V", "V exit B", "B exit V"}},

    {"RestingSphereGrownEnters",
     [](ContactWorld& w) {
       GameObject* v = w.Object("V", {0, 0, 0});
       v->AddComponent<SphereCollider>()->radius = 0.2f;
       w.Listen(v);
       w.Body("B", {0, 0, 1.5f});
     },
     [](ContactWorld& w, int f) {
       // B's near face is at z 1: a radius of 0.2 falls short, 1.2 reaches in.
       if (f == 10) Find(w, "V")->GetComponent<SphereCollider>()->radius = 1.2f;
     },
     20, {"V enter B", "B enter V"}},

    {"RestingVolumeCarriedAwayByItsParentExits",
     [](ContactWorld& w) {
       GameObject* shelf = w.Object("Shelf", {0, 0, 0});
       GameObject* v = w.Object("V", {0, 0, 0}, shelf);
       v->AddComponent<BoxCollider>()->size = {2, 2, 2};
       w.Listen(v);
       w.Body("B", {0, 0, 1.2f});
     },
     [](ContactWorld& w, int f) {
       // V's local position does not change; only its parent's does. The rest check has to notice
       // movement anywhere up the chain.
       if (f == 10) ContactWorld::MoveZ(Find(w, "Shelf"), 10);
     },
     20, {"V enter B", "B enter V", "V exit B", "B exit V"}},

    // Two bodiless parts of one object never touch; a body on one of them, with
    // nothing moved, makes them touch.
    {"RestingPairSplitByANewBodyEnters",
     [](ContactWorld& w) {
       GameObject* cart = w.Object("Cart", {0, 0, 0});
       for (const char* name : {"C", "K"}) {
         GameObject* g = w.Object(name, {0, 0, 0}, cart);
         g->AddComponent<BoxCollider>();
         w.Listen(g);
       }
     },
     [](ContactWorld& w, int f) {
       // K now belongs to its own body while C still has none, so the pair becomes one that may
       // touch. Neither collider moved or changed size, so a kept answer of "no contact" must be
       // dropped.
       if (f == 10) Find(w, "K")->AddComponent<Rigidbody>();
     },
     20, {"C enter K", "K enter C"}},

    // A handler that switches the other side off: the other side hears nothing more of
    // this contact (its own enter included) and gets no exit later.
    {"CallbackDeactivatingTheOtherSideSkipsIt",
     [](ContactWorld& w) {
       // V joined first and hears first, so it switches B off before B's turn. B's enter is then
       // missing, and the remaining steps show that V gets no exit either.
       w.Volume("V", {0, 0, 0})->GetComponent<Recorder>()->deactivateOther = true;
       w.Body("B", {0, 0, 0});
     },
     nullptr, 10, {"V enter B"}},
};

// GoogleTest accepts only letters, digits and underscores here and wants each name once, so a
// row's name must be a single unique word.
std::string CaseName(const ::testing::TestParamInfo<ContactCase>& info) { return info.param.name; }
}  // namespace

INSTANTIATE_TEST_SUITE_P(Contacts, ContactScenario, ::testing::ValuesIn(kCases), CaseName);

// ------------------------------------------------------------ volume tests

// Pairs whose boxes around them overlap while the exact volumes do not (and the
// reverse near corners): the oriented tests must decide.
TEST_F(ContactWorld, OrientedVolumesOverlapExactly) {
  enum Kind { Box, Sphere };
  struct Shape {
    Kind kind;
    Vector3 pos;
    float yaw;          // degrees about y
    Vector3 size;       // box size, or radius in x
    // Sits on the parent, so the collider gets it through the chain. A size of 1 under a scale of
    // 4 reaches 2 from the centre and meets a sphere of 0.2 at 1.9; turned by 90 degrees, the long
    // side points along z and the same sphere is missed.
    Vector3 parentScale;
  };
  struct Case {
    const char* what;
    Shape a, b;
    bool touch;
  } cases[] = {
      {"sphere near a box corner, inside reach", {Box, {0, 0, 0}, 0, {1, 1, 1}, {1, 1, 1}},
       {Sphere, {0.6f, 0.6f, 0}, 0, {0.2f, 0, 0}, {1, 1, 1}}, true},
      {"sphere beside a box corner, boxes around them overlap", {Box, {0, 0, 0}, 0, {1, 1, 1}, {1, 1, 1}},
       {Sphere, {0.65f, 0.65f, 0}, 0, {0.2f, 0, 0}, {1, 1, 1}}, false},
      {"turned boxes side by side along their diagonal", {Box, {0, 0, 0}, 45, {1, 1, 1}, {1, 1, 1}},
       {Box, {0.8f, 0, 0.8f}, 45, {1, 1, 1}, {1, 1, 1}}, false},
      {"turned boxes closer along their diagonal", {Box, {0, 0, 0}, 45, {1, 1, 1}, {1, 1, 1}},
       {Box, {0.6f, 0, 0.6f}, 45, {1, 1, 1}, {1, 1, 1}}, true},
      {"a turned box's corner reaches a square one", {Box, {0, 0, 0}, 0, {1, 1, 1}, {1, 1, 1}},
       {Box, {1.15f, 0, 0}, 45, {1, 1, 1}, {1, 1, 1}}, true},
      {"box stretched by its parent's scale", {Box, {0, 0, 0}, 0, {1, 1, 1}, {4, 1, 1}},
       {Sphere, {1.9f, 0, 0}, 0, {0.2f, 0, 0}, {1, 1, 1}}, true},
      {"box stretched by its parent's scale, turned", {Box, {0, 0, 0}, 90, {1, 1, 1}, {4, 1, 1}},
       {Sphere, {1.9f, 0, 0}, 0, {0.2f, 0, 0}, {1, 1, 1}}, false},
      {"spheres just touching", {Sphere, {0, 0, 0}, 0, {0.5f, 0, 0}, {1, 1, 1}},
       {Sphere, {0.99f, 0, 0}, 0, {0.5f, 0, 0}, {1, 1, 1}}, true},
      {"spheres just apart", {Sphere, {0, 0, 0}, 0, {0.5f, 0, 0}, {1, 1, 1}},
       {Sphere, {1.01f, 0, 0}, 0, {0.5f, 0, 0}, {1, 1, 1}}, false},
      // Exactly touching counts as touching, for every pair of kinds.
      {"spheres exactly touching", {Sphere, {0, 0, 0}, 0, {0.5f, 0, 0}, {1, 1, 1}},
       {Sphere, {1, 0, 0}, 0, {0.5f, 0, 0}, {1, 1, 1}}, true},
      {"sphere exactly touching a box face", {Box, {0, 0, 0}, 0, {1, 1, 1}, {1, 1, 1}},
       {Sphere, {0.75f, 0, 0}, 0, {0.25f, 0, 0}, {1, 1, 1}}, true},
      {"box faces exactly touching", {Box, {0, 0, 0}, 0, {1, 1, 1}, {1, 1, 1}},
       {Box, {1, 0, 0}, 0, {1, 1, 1}, {1, 1, 1}}, true},
      {"sphere grown by the largest scale", {Sphere, {0, 0, 0}, 0, {0.5f, 0, 0}, {1, 3, 1}},
       {Sphere, {1.9f, 0, 0}, 0, {0.5f, 0, 0}, {1, 1, 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case: the overlap count covers the whole world, so volumes left over
    // from the case before would spoil it. Object pointers from earlier cases are dead after this.
    game_ = std::make_unique<TestGame>();
    auto place = [&](const Shape& s, const std::string& name, bool body) {
      // The parent holds the scale and the turn; the collider sits on its child.
      GameObject* parent = Object(name, s.pos);
      parent->transform().SetLocalEulerAngles({0, s.yaw, 0});
      parent->transform().SetLocalScale(s.parentScale);
      // The body goes on the parent and the collider on the child, so the pair also depends on
      // finding the body further up.
      if (body) parent->AddComponent<Rigidbody>();
      GameObject* g = Object(name + "Volume", {0, 0, 0}, parent);
      if (s.kind == Box)
        g->AddComponent<BoxCollider>()->size = s.size;
      else
        g->AddComponent<SphereCollider>()->radius = s.size.x;
    };
    // One body is enough for a contact, so only b gets one; with none at all the count would stay
    // 0 in every case. Example: a sphere at (0.6, 0.6) is 0.14 from the box corner at (0.5, 0.5),
    // within its radius of 0.2; at 0.65 it is 0.21 away and misses.
    place(c.a, "a", false);
    place(c.b, "b", true);
    Step();
    EXPECT_EQ(eng().physics().overlapCount(), c.touch ? 1 : 0);
  }
}

// World bounds as the contacts place a volume: through every level's move, turn and
// scale (magnitudes only), a sphere staying a sphere when turned.
TEST_F(ContactWorld, WorldBoundsPlaceTheVolumeThroughItsChain) {
  enum Kind { Plain, Box, Sphere };
  struct Case {
    const char* what;
    // A mirrored axis moves the centre but must not turn the extents inside out: scale z -3 with
    // centre z 1 puts the middle at -3, and the half size 1.5 gives -4.5 to -1.5.
    Vector3 parentPos, parentEuler, parentScale;
    Vector3 localPos, localEuler;
    Kind kind;
    Vector3 size;  // box size, or radius in x
    Vector3 center;
    Vector3 min, max;
  };
  const float d = std::sqrt(0.5f);  // half a unit cube's diagonal across a 45 degree turn
  const Case cases[] = {
      {"moved box with its centre off the origin", {1, 2, 3}, {}, {1, 1, 1}, {0, 0, 0}, {}, Box, {2, 4, 6},
       {0.5f, 0, 0}, {0.5f, 0, 0}, {2.5f, 4, 6}},
      {"parent's scale, one axis mirrored", {0, 0, 0}, {}, {2, 1, -3}, {0, 0, 0}, {}, Box, {1, 1, 1}, {0, 0, 1},
       {-1, -0.5f, -4.5f}, {1, 0.5f, -1.5f}},
      {"box turned 45 degrees about y", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {}, Box, {1, 1, 1}, {},
       {-d, -0.5f, -d}, {d, 0.5f, d}},
      {"child carried round a turned parent", {1, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 2}, {}, Box, {1, 2, 4}, {},
       {1, -1, -0.5f}, {5, 1, 0.5f}},
      {"turns of parent and child add up", {0, 0, 0}, {0, 30, 0}, {1, 1, 1}, {0, 0, 0}, {0, 60, 0}, Box,
       {1, 1, 3}, {}, {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}},
      {"sphere grown by the largest scale", {0, 0, 0}, {}, {1, 3, 1}, {0, 0, 0}, {}, Sphere, {0.5f, 0, 0}, {},
       {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
      {"turned sphere keeps its radius", {0, 0, 5}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {}, Sphere, {0.5f, 0, 0},
       {}, {-0.5f, -0.5f, 4.5f}, {0.5f, 0.5f, 5.5f}},
      {"plain collider is the point at its centre", {0, 1, 0}, {}, {2, 2, 2}, {1, 0, 0}, {}, Plain, {}, {0, 1, 0},
       {2, 3, 0}, {2, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game_ = std::make_unique<TestGame>();
    GameObject* parent = Object("parent", c.parentPos);
    parent->transform().SetLocalEulerAngles(c.parentEuler);
    parent->transform().SetLocalScale(c.parentScale);
    GameObject* g = Object("volume", c.localPos, parent);
    g->transform().SetLocalEulerAngles(c.localEuler);
    Collider* col = nullptr;
    if (c.kind == Box) {
      auto* b = g->AddComponent<BoxCollider>();
      b->size = c.size;
      col = b;
    } else if (c.kind == Sphere) {
      auto* s = g->AddComponent<SphereCollider>();
      s->radius = c.size.x;
      col = s;
    } else {
      col = g->AddComponent<Collider>();
    }
    col->center = c.center;
    // Called without a step, so the bounds must follow from the transforms as just set. Example: a
    // parent at x 1 turned 90 degrees carries a child at local z 2 to x 3, and the box's depth of
    // 4 now lies along x, giving 1 to 5.
    const engine::Bounds b = engine::WorldBounds(*col);
    for (int i = 0; i < 3; ++i) {
      // The turned cases go through sines and cosines, so an exact match cannot be asked for.
      EXPECT_NEAR(b.min[i], c.min[i], 1e-5f) << "min, axis " << i;
      EXPECT_NEAR(b.max[i], c.max[i], 1e-5f) << "max, axis " << i;
    }
  }
}

// A collider destroyed while overlapping leaves silently; the survivor can be entered
// again by a new collider in the same place.
TEST_F(ContactWorld, DestroyedColliderLeavesWithoutExit) {
  Volume("V", {0, 0, 0}, {3, 3, 3});
  GameObject* b = Body("B", {0, 0, 0});
  Step();
  eng().Destroy(b);
  // B must be gone after these steps without an exit in the log. The pointer b is not used again.
  Step(3);
  Body("C", {0, 0, 0});
  Step();
  std::vector<std::string> want = {"V enter B", "B enter V", "V enter C", "C enter V"};
  EXPECT_EQ(log, want);
  // V and C only: the destroyed collider must not linger in the step's books.
  EXPECT_EQ(eng().physics().colliderCount(), 2);
}

// Events of one step come in join order, whatever the objects' positions.
TEST_F(ContactWorld, StableOrderWithinAStep) {
  Volume("Far", {0, 0, 10});
  Volume("Near", {0, 0, 0});
  // Spans z -10 to 20, so it meets both volumes in the first step. Far was created first and must
  // report first, though Near has the lower z; sorting by position would swap them.
  Body("B", {0, 0, 5}, {1, 1, 30});
  Step();
  std::vector<std::string> want = {"Far enter B", "B enter Far", "Near enter B", "B enter Near"};
  EXPECT_EQ(log, want);
}
