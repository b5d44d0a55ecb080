// Pools, the active lists and the kill rules of the tween engine.
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"

namespace engine {

using detail::SeqEntry;
using detail::SequenceSlot;
using detail::TweenKind;
using detail::TweenSlot;

namespace {
// Children a fresh sequence slot holds before its entry list has to grow.
constexpr size_t kEntriesPerSequence = 8;

// A wrap would otherwise leave a live slot with generation 0, which Get refuses: 0xFFFFFFFF steps
// to 0 and is moved on to 1.
void BumpGen(uint32_t& gen) {
  if (++gen == 0) gen = 1;  // 0 is the null handle
}
}  // namespace

// Capacity comes in whole chunks of 256, so 5000 tweens become 20 chunks (5120 slots) and 3500
// sequences become 14 (3584).
TweenEngine::TweenEngine(Engine& engine) : engine_(engine) {
  SetCapacity(5000, 3500);
  invokes_.reserve(64);
}

// Slots are built by placement new in raw bytes, so freeing the chunks runs no slot destructor.
// The slots below the made counts hold objects and are destroyed by hand; the bytes above them
// were never built.
TweenEngine::~TweenEngine() {
  for (uint32_t s = 0; s < tweensMade_; ++s) T(s).~TweenSlot();
  for (uint32_t s = 0; s < sequencesMade_; ++s) S(s).~SequenceSlot();
}

// The signed comparison comes before the cast, so a negative or smaller size does nothing instead
// of turning into a huge size_t.
void TweenEngine::SetCapacity(int tweens, int sequences) {
  if (tweens > TweenCapacity()) GrowTweens(static_cast<size_t>(tweens));
  if (sequences > SequenceCapacity()) GrowSequences(static_cast<size_t>(sequences));
}

void TweenEngine::GrowTweens(size_t slots) {
  size_t first = tweenChunks_.size() * kChunk;
  while (tweenChunks_.size() * kChunk < slots) {
    tweenChunks_.emplace_back(new SlotRoom<TweenSlot>[kChunk]);
  }
  size_t total = tweenChunks_.size() * kChunk;
  // Reserving for every slot up front lets kills and releases push onto the free and pending lists
  // without allocating, since a slot sits in either at most once.
  freeTweens_.reserve(total);
  activeTweens_.reserve(total);
  pendingTweens_.reserve(total);
  // Lowest slots on top of the stack, so a fresh engine hands out 0, 1, 2, ...
  for (size_t s = total; s > first; --s) freeTweens_.push_back(static_cast<uint32_t>(s - 1));
}

void TweenEngine::GrowSequences(size_t slots) {
  size_t first = seqChunks_.size() * kChunk;
  while (seqChunks_.size() * kChunk < slots) {
    seqChunks_.emplace_back(new SlotRoom<SequenceSlot>[kChunk]);
  }
  size_t total = seqChunks_.size() * kChunk;
  freeSequences_.reserve(total);
  activeSequences_.reserve(total);
  pendingSequences_.reserve(total);
  for (size_t s = total; s > first; --s) freeSequences_.push_back(static_cast<uint32_t>(s - 1));
}

void TweenEngine::PrepareSequences(int count) {
  const int n = std::min(count, SequenceCapacity());
  // The n > 0 test matters: with n = 0 the unsigned n - 1 would wrap to 0xFFFFFFFF and MakeUpTo
  // would run past the last chunk.
  if (n > 0) MakeUpTo(seqChunks_, static_cast<uint32_t>(n - 1), sequencesMade_);
  for (int s = 0; s < n; ++s) {
    SequenceSlot& q = S(static_cast<uint32_t>(s));
    if (q.entries.capacity() == 0) q.entries.reserve(kEntriesPerSequence);
  }
}

uint32_t TweenEngine::AllocTween() {
  if (freeTweens_.empty()) {
    int before = TweenCapacity();
    // The constructor already made room, so the capacity is above zero and doubling it always
    // refills the free list, for example from 5120 to 10240 slots.
    GrowTweens(static_cast<size_t>(before) * 2);
    engine_.log.Write(LogLevel::Warning, "Tween capacity of " + std::to_string(before) +
                                             " reached: growing to " + std::to_string(TweenCapacity()));
  }
  uint32_t s = freeTweens_.back();
  freeTweens_.pop_back();
  // Constructs the slot on its first use. A recycled slot is already below tweensMade_, so the
  // loop does nothing and its generation survives.
  MakeUpTo(tweenChunks_, s, tweensMade_);
  return s;
}

uint32_t TweenEngine::AllocSequence() {
  if (freeSequences_.empty()) {
    int before = SequenceCapacity();
    GrowSequences(static_cast<size_t>(before) * 2);
    engine_.log.Write(LogLevel::Warning, "Sequence capacity of " + std::to_string(before) +
                                             " reached: growing to " + std::to_string(SequenceCapacity()));
  }
  uint32_t s = freeSequences_.back();
  freeSequences_.pop_back();
  MakeUpTo(seqChunks_, s, sequencesMade_);
  return s;
}

template <class Slot>
void TweenEngine::PushActive(std::vector<Slot*>& list, Slot& slot, uint32_t& holes) {
  // Outside the update loop the holes left by kills can be squeezed out first, so a
  // burst of create-and-kill between two frames does not grow the list.
  if (list.size() == list.capacity() && updating_ == 0 && holes > 0) Compact(list, holes);
  // The slot remembers its position so that Tomb can clear its entry without searching the list.
  slot.activePos = static_cast<uint32_t>(list.size());
  list.push_back(&slot);
}

template <class Slot>
void TweenEngine::Compact(std::vector<Slot*>& list, uint32_t& holes) {
  // Survivors slide down in order and learn their new positions: [A, null, B] becomes [A, B] and
  // B's activePos goes from 2 to 1. Entries change index, so this must not run while a loop is
  // walking the list.
  size_t w = 0;
  for (size_t r = 0; r < list.size(); ++r) {
    Slot* s = list[r];
    if (!s) continue;
    s->activePos = static_cast<uint32_t>(w);
    list[w++] = s;
  }
  list.resize(w);
  holes = 0;
}

template <class Slot>
void TweenEngine::Tomb(std::vector<Slot*>& list, Slot& slot, uint32_t& holes) {
  // A tween placed in a sequence has already left the active list, so killing it later stops here
  // and the hole count stays equal to the null entries.
  if (slot.activePos == detail::kNoSlot) return;
  list[slot.activePos] = nullptr;
  slot.activePos = detail::kNoSlot;
  ++holes;
}

void TweenEngine::Tidy() {
  if (tweenHoles_ > 0) Compact(activeTweens_, tweenHoles_);
  if (sequenceHoles_ > 0) Compact(activeSequences_, sequenceHoles_);
  FlushPending();
}

Tween TweenEngine::Create(TweenKind kind, Transform* target, float duration) {
  uint32_t s = AllocTween();
  // A recycled slot still carries its last tween's settings, so they are put back to defaults
  // here. The generation is left alone because the kill already advanced it, and the callbacks
  // because ReleaseTween emptied them.
  TweenSlot& t = T(s);
  t.alive = true;
  t.started = t.captured = t.complete = t.running = false;
  t.hasOnUpdate = false;
  t.invDuration = 0;
  t.ignoreTimeScale = false;
  t.autoKill = true;
  t.speedBased = false;
  t.yoyo = false;
  t.kind = kind;
  t.ease = Ease::OutQuad;
  t.mode = RotateMode::Fast;
  t.axis = 0;
  t.yOnly = false;
  t.seqDone = false;
  t.plain = 0;
  t.yawOnly = false;
  t.loops = 1;
  t.duration = duration;
  t.delay = 0;
  t.power = 0;
  t.count = 1;
  t.delayLeft = 0;
  t.elapsed = 0;
  t.seqLocal = -1;
  t.seqSpan = 0;
  t.owner = detail::kNoSlot;
  t.target = target;
  t.targetGo = target ? &target->gameObject() : nullptr;
  t.link = nullptr;
  t.from = t.to = Vector3(0, 0, 0);
  t.qFrom = t.qTo = Quaternion(1, 0, 0, 0);
  ++liveTweens_;
  PushActive(activeTweens_, t, tweenHoles_);
  return Tween(s, t.gen);
}

Sequence TweenEngine::CreateSequence() {
  uint32_t s = AllocSequence();
  SequenceSlot& q = S(s);
  q.alive = true;
  q.single = q.lean = false;
  q.started = q.complete = false;
  q.ignoreTimeScale = false;
  q.autoKill = true;
  q.yoyo = q.backward = false;
  q.ease = Ease::Linear;
  q.loops = 1;
  q.passes = 0;
  q.duration = q.anchor = q.delay = q.delayLeft = q.pos = 0;
  q.link = nullptr;
  // Clearing keeps the vector's storage, so a recycled slot refills its entries without a new
  // allocation.
  q.entries.clear();
  // Room on the slot's first use, kept while it is recycled: engines made for a quick
  // look (and the slots a level never reaches) allocate nothing.
  if (q.entries.capacity() == 0) q.entries.reserve(kEntriesPerSequence);
  ++liveSequences_;
  PushActive(activeSequences_, q, sequenceHoles_);
  return Sequence(s, q.gen);
}

TweenSlot* TweenEngine::Get(Tween h) {
  // The range test must come before T(), since a slot at or above tweensMade_ holds no constructed
  // object yet.
  if (h.gen_ == 0 || h.slot_ >= tweensMade_) return nullptr;
  TweenSlot& t = T(h.slot_);
  return (t.alive && t.gen == h.gen_) ? &t : nullptr;
}

SequenceSlot* TweenEngine::Get(Sequence h) {
  if (h.gen_ == 0 || h.slot_ >= sequencesMade_) return nullptr;
  SequenceSlot& q = S(h.slot_);
  return (q.alive && q.gen == h.gen_) ? &q : nullptr;
}

void TweenEngine::Kill(Tween h) {
  if (Get(h)) KillTweenSlot(h.slot_);
}

void TweenEngine::Kill(Sequence h) {
  if (Get(h)) KillSequenceSlot(h.slot_);
}

// The handle goes stale at once; the slot (and the callbacks it holds, which may be
// running right now) is recycled only after the update loop.
void TweenEngine::KillTweenSlot(uint32_t s) {
  TweenSlot& t = T(s);
  if (!t.alive) return;
  t.alive = false;
  BumpGen(t.gen);
  --liveTweens_;
  Tomb(activeTweens_, t, tweenHoles_);
  if (updating_ > 0) pendingTweens_.push_back(s);
  else ReleaseTween(s);
}

void TweenEngine::KillSequenceSlot(uint32_t s) {
  SequenceSlot& q = S(s);
  if (!q.alive) return;
  q.alive = false;
  BumpGen(q.gen);
  --liveSequences_;
  Tomb(activeSequences_, q, sequenceHoles_);
  // Children are not in the active list, so they have to be killed through their entries. Live()
  // skips a child killed earlier, whose slot may by now belong to an unrelated tween.
  for (const SeqEntry& e : q.entries)
    if (e.Live()) KillTweenSlot(e.tween->index);
  if (updating_ > 0) pendingSequences_.push_back(s);
  else ReleaseSequence(s);
}

void TweenEngine::ReleaseTween(uint32_t s) {
  TweenSlot& t = T(s);
  // Emptying the callbacks here drops what they captured now, rather than whenever the slot is
  // next used.
  t.onValue.Reset();
  t.onUpdate.Reset();
  t.onComplete.Reset();
  t.target = nullptr;
  t.targetGo = t.link = nullptr;
  freeTweens_.push_back(s);
}

void TweenEngine::ReleaseSequence(uint32_t s) {
  SequenceSlot& q = S(s);
  q.onUpdate.Reset();
  q.onComplete.Reset();
  q.entries.clear();
  q.single = q.lean = false;
  q.link = nullptr;
  freeSequences_.push_back(s);
}

void TweenEngine::FlushPending() {
  // A slot is pending at most once, because killing one that is no longer alive returns early.
  // Releasing it twice would hand the same slot to two tweens.
  for (uint32_t s : pendingTweens_) ReleaseTween(s);
  pendingTweens_.clear();
  for (uint32_t s : pendingSequences_) ReleaseSequence(s);
  pendingSequences_.clear();
}

void TweenEngine::KillAll() {
  // Killing sequences first takes their children along; the second loop reaches loose tweens only.
  // Kills null the entries without resizing the lists, so both walks stay valid.
  for (SequenceSlot* q : activeSequences_)
    if (q) KillSequenceSlot(q->index);
  for (TweenSlot* t : activeTweens_)
    if (t) KillTweenSlot(t->index);
  // Inside an update the lists are still being walked, so compaction and recycling wait.
  if (updating_ == 0) Tidy();
}

void TweenEngine::OnObjectsDestroyed() {
  auto dying = [](const GameObject* go) { return go && go->isDestroyed(); };
  for (SequenceSlot* qp : activeSequences_) {
    if (!qp) continue;
    SequenceSlot& q = *qp;
    if (dying(q.link)) {
      KillSequenceSlot(q.index);
      continue;
    }
    // A child whose object dies stops; the rest of its sequence plays on.
    for (const SeqEntry& e : q.entries) {
      if (e.Live() && (dying(e.tween->targetGo) || dying(e.tween->link))) KillTweenSlot(e.tween->index);
    }
  }
  for (TweenSlot* t : activeTweens_)
    if (t && (dying(t->targetGo) || dying(t->link))) KillTweenSlot(t->index);
}

// --- sequence building ---

void TweenEngine::Add(Sequence sh, Tween th, Place where, double at) {
  SequenceSlot* q = Get(sh);
  TweenSlot* t = Get(th);
  if (!t) return;
  if (!q) {
    // Meant for a sequence that is gone: it must not play on its own instead.
    KillTweenSlot(th.slot_);
    return;
  }
  // One owner at most: a second entry would let two sequences drive the same tween.
  if (t->owner != detail::kNoSlot) {
    engine_.log.Write(LogLevel::Warning, "Tween is already in a sequence; not added again");
    return;
  }
  // Leaving the active list stops the tween from being stepped as a loose one as well as by its
  // sequence.
  Tomb(activeTweens_, *t, tweenHoles_);
  t->owner = sh.slot_;
  // The layout is fixed now: a speed-based child measures its distance from where
  // its target is when it is placed.
  t->FixDuration();
  // An endless child (-1) counts as one loop, because the sequence needs a finite span. With delay
  // 0.5, duration 2 and 3 loops the span is 6.5 seconds.
  int loops = t->loops < 1 ? 1 : t->loops;
  t->seqSpan = static_cast<double>(t->delay) + static_cast<double>(t->duration) * loops;
  t->seqEnd = t->seqSpan - detail::kTimeEps;
  t->loopEnd = static_cast<double>(t->duration) - detail::kTimeEps;
  // Append starts at the current end, Join at the start of the last tween placed by Append or
  // Insert. Appending A (2 s) and B (1 s) and then joining C (3 s) starts them at 0, 2 and 2, and
  // the sequence lasts 5 seconds.
  double start = where == Place::Append ? q->duration : (where == Place::Join ? q->anchor : at);
  if (start < 0) start = 0;
  if (where != Place::Join) q->anchor = start;
  q->duration = std::max(q->duration, start + t->seqSpan);
  // Stable by start time: after every entry that starts at or before this one.
  auto pos = std::upper_bound(q->entries.begin(), q->entries.end(), start,
                              [](double a, const SeqEntry& e) { return a < e.at; });
  q->entries.insert(pos, SeqEntry{start, t, th.gen_});
  // Must follow FixDuration, since a child whose inverse duration is still 0 would not count as
  // plain.
  t->plain = detail::PlainChildKind(*t);
  q->single = q->entries.size() == 1 && t->kind != TweenKind::Callback;
  q->lean = false;
}

// A callback travels as a tween of no length with the function in onComplete, so it is sorted
// among the other entries. Appending one leaves the duration as it was but moves the anchor to the
// end.
void TweenEngine::AddCallback(Sequence sh, Callback cb, Place where, double at) {
  if (!Get(sh)) return;
  Tween t = Create(TweenKind::Callback, nullptr, 0);
  T(t.slot_).onComplete = std::move(cb);
  Add(sh, t, where, at);
}

void TweenEngine::AddInterval(Sequence sh, double seconds, bool prepend) {
  SequenceSlot* q = Get(sh);
  if (!q || seconds <= 0) return;
  q->lean = false;
  if (prepend) {
    // Every start moves by the same amount, so the entries stay sorted. The anchor moves too,
    // keeping a later Join lined up with the tween it refers to.
    for (SeqEntry& e : q->entries) e.at += seconds;
    q->anchor += seconds;
  }
  // An interval at the end only lengthens the sequence: the next Append starts after the gap,
  // while a Join still uses the old anchor.
  q->duration += seconds;
}

// --- named invocation ---

void TweenEngine::Invoke(Component& c, const Method* method, float seconds) {
  // Drop finished records first so the list stays as long as what is pending.
  std::erase_if(invokes_, [this](const InvokeRecord& r) {
    const TweenSlot* t = Get(r.call);
    return !t || t->complete;
  });
  Component* target = &c;
  Tween call = Create(TweenKind::Delay, nullptr, seconds < 0 ? 0 : seconds);
  TweenSlot& t = T(call.slot_);
  // Holds plain pointers to the component and the method, so the method object must outlive the
  // pending call.
  t.onComplete = [target, method] { (*method)(*target); };
  // The link lets OnObjectsDestroyed kill the call when the component's object is destroyed,
  // before the callback can use the dangling component pointer.
  t.link = &c.gameObject();
  invokes_.push_back(InvokeRecord{&c, method, call});
}

// Methods match by address, and every pending call of that pair is cancelled. The records stay
// until the next Invoke sweeps them; killing a stale handle again does nothing.
void TweenEngine::CancelInvoke(const Component& c, const Method* method) {
  for (InvokeRecord& r : invokes_)
    if (r.component == &c && r.method == method) Kill(r.call);
}

bool TweenEngine::IsInvoking(const Component& c, const Method* method) const {
  for (const InvokeRecord& r : invokes_) {
    if (r.component != &c || r.method != method) continue;
    // Get is not const, so its checks are repeated here, in the same order: null handle and range
    // before the slot is read.
    const Tween& h = r.call;
    if (h.generation() == 0 || h.slot() >= tweensMade_) continue;
    const TweenSlot& t = T(h.slot());
    if (t.alive && t.gen == h.generation() && !t.complete) return true;
  }
  return false;
}

}  // namespace engine
