// The swipe hints: one looping real-time finger slide per shown hint; left and right
// share one sequence, up and down the other.
#include "ui/Tutorial.h"

#include "flow/Sounds.h"
#include "flow/Utils.h"
#include "platform/core/Engine.h"
#include "platform/widgets/Widgets.h"



// Shows, hides and words the four swipe hints, with one live component per scene reached through
// Instance. Show and Hide take a hint, get its objects and shared sequence from Parts, switch the
// root, and send a "hint" event whose name HintName works out from what is visible at that moment.
// Separately, Update watches the latest input source and has NameKeys swap all four hints between
// the finger picture and the key wording.
Tutorial* Tutorial::Instance = nullptr;

namespace {
constexpr float kRestAtEnd = 0.3f;  // seconds the finger rests on the end mark
}

void Tutorial::Awake() {
  if (Instance != nullptr && Instance != this) {
    // A second copy destroys itself and leaves Instance alone; the test in OnDestroy then keeps
    // the first copy registered when this one goes.
    engine::Eng().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void Tutorial::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Tutorial::Start() {
  for (Hint h : {Hint::Left, Hint::Right, Hint::Up, Hint::Down}) {
    HintParts p = Parts(h);
    // Puts each finger on its start mark, so it does not wait at its scene position before the
    // first slide.
    if (p.finger && p.from) p.finger->SetPosition(p.from->position());
  }
}

void Tutorial::Update() {
  const bool keys = engine::Eng().lastInput() != engine::InputSource::Pointer;
  // Acts only on a change. A second NameKeys(true) in a row would store the key words over the
  // hint's own swipe words.
  if (keys != _namingKeys) NameKeys(keys);
}

const char* Tutorial::KeyWords(Hint h) {
  switch (h) {
    case Hint::Left: return "Press \u2190";
    case Hint::Right: return "Press \u2192";
    case Hint::Up: return "Press \u2191";
    case Hint::Down: return "Press \u2193";
    case Hint::None: break;
  }
  return "";
}

void Tutorial::NameKeys(bool keys) {
  _namingKeys = keys;
  // Slot in _swipeWords, following the loop order and not the enum's values: Left is 0 though
  // Hint::Left is 1. It must advance even for a hint without a root or text.
  int i = 0;
  for (Hint h : {Hint::Left, Hint::Right, Hint::Up, Hint::Down}) {
    HintParts p = Parts(h);
    // The finger and its marks show a swipe, which a key player does not make.
    for (engine::Transform* t : {p.finger, p.from, p.to})
      if (t) t->gameObject().SetActive(!keys);
    engine::Text* words = p.root ? p.root->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (words) {
      if (keys) {
        // The hint's own words are saved before they are overwritten, so that the switch back to a
        // pointer can restore them.
        _swipeWords[i] = words->text;
        words->text = KeyWords(h);
      } else {
        words->text = _swipeWords[i];
      }
    }
    ++i;
  }
}

Tutorial::HintParts Tutorial::Parts(Hint h) {
  switch (h) {
    case Hint::Left: return {Root(h), leftFrom, leftTo, leftFinger, timeToMoveFingerSlide, &_swipeToMove};
    case Hint::Right: return {Root(h), rightFrom, rightTo, rightFinger, timeToMoveFingerSlide, &_swipeToMove};
    case Hint::Up: return {Root(h), upFrom, upTo, upFinger, timeToMoveFingerReorder, &_slideToReorder};
    case Hint::Down: return {Root(h), downFrom, downTo, downFinger, timeToMoveFingerReorder, &_slideToReorder};
    case Hint::None: break;
  }
  return {nullptr, nullptr, nullptr, nullptr, 0, nullptr};
}

const char* Tutorial::Name(Hint h) {
  switch (h) {
    case Hint::Left: return "left";
    case Hint::Right: return "right";
    case Hint::Up: return "up";
    case Hint::Down: return "down";
    case Hint::None: break;
  }
  return "none";
}

engine::GameObject* Tutorial::Root(Hint h) const {
  switch (h) {
    case Hint::Left: return swipeLeftObject;
    case Hint::Right: return swipeRightObject;
    case Hint::Up: return swipeUpObject;
    case Hint::Down: return swipeDownObject;
    case Hint::None: break;
  }
  return nullptr;
}

bool Tutorial::Visible(Hint h) const {
  engine::GameObject* root = Root(h);
  return root && root->activeSelf();
}

void Tutorial::Show(Hint h) {
  HintParts p = Parts(h);
  if (p.root) p.root->SetActive(true);
  // A running animation of the pair is killed where it stands.
  *p.sequence = Utils::Utils::PrepareSequence(*p.sequence);
  _lastShown = h;
  if (!p.finger || !p.from || !p.to) {
    engine::LogError(std::string("Tutorial: the ") + Name(h) + " hint lacks its finger or marks");
  } else {
    engine::Transform* finger = p.finger;
    engine::Transform* from = p.from;
    // The end mark is read once, now; the start mark at every loop.
    const engine::Vector3 to = p.to->position();
    // Each loop puts the finger back, slides it, then rests: with a slide time of 1, a loop lasts
    // 1.3 s. It ignores the time scale because the tutorial steps show hints with the game stopped
    // at 0.
    p.sequence->AppendCallback([finger, from] { finger->SetPosition(from->position()); })
        .Append(engine::tw::Move(*finger, to, p.slideTime).SetEase(engine::Ease::InOutSine))
        .AppendInterval(kRestAtEnd)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetIgnoreTimeScale(true)
        .SetLink(&gameObject());
  }
  // Sent after the root is on and _lastShown is set, since HintName reads both.
  engine::Emit("hint", {{"name", HintName()}});
  engine::Eng().audio().Play(Sounds::Hint);
}

void Tutorial::Hide(Hint h) {
  HintParts p = Parts(h);
  p.sequence->Kill();
  if (p.root) p.root->SetActive(false);
  // Sent after the root is off, so it names a hint that is still visible, or "none".
  engine::Emit("hint", {{"name", HintName()}});
}

std::string Tutorial::HintName() const {
  // The latest hint wins while visible; otherwise the fixed order decides. With left and then up
  // shown, this gives "up", and "left" once up is hidden.
  if (_lastShown != Hint::None && Visible(_lastShown)) return Name(_lastShown);
  for (Hint h : {Hint::Left, Hint::Right, Hint::Up, Hint::Down})
    if (Visible(h)) return Name(h);
  return "none";
}

void Tutorial::ShowSwipeLeft() { Show(Hint::Left); }
void Tutorial::HideSwipeLeft() { Hide(Hint::Left); }
void Tutorial::ShowSwipeRight() { Show(Hint::Right); }
void Tutorial::HideSwipeRight() { Hide(Hint::Right); }
void Tutorial::ShowSwipeUp() { Show(Hint::Up); }
void Tutorial::HideSwipeUp() { Hide(Hint::Up); }
void Tutorial::ShowSwipeDown() { Show(Hint::Down); }
void Tutorial::HideSwipeDown() { Hide(Hint::Down); }
