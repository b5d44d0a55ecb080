// The handles and the creation calls of engine::tw, on the current engine's tweens.
// Every call on a null, dead or recycled handle does nothing.
#include "platform/core/Engine.h"
#include "platform/tween/TweenEngine.h"

namespace engine {

using detail::SequenceSlot;
using detail::TweenKind;
using detail::TweenSlot;

namespace {
// Null when no engine is current, which turns the handle methods below into no-ops. The creation
// calls in tw go through Eng() directly and so need a current engine.
TweenEngine* Tweens() { return Engine::HasCurrent() ? &Eng().tweens() : nullptr; }

// Every Tween setter resolves its handle here on each call. Generation 0 marks a null handle and
// is turned away before the engine is asked.
TweenSlot* Slot(const Tween& h) {
  if (h.generation() == 0) return nullptr;
  TweenEngine* e = Tweens();
  return e ? e->Get(h) : nullptr;
}

SequenceSlot* Slot(const Sequence& h) {
  if (h.generation() == 0) return nullptr;
  TweenEngine* e = Tweens();
  return e ? e->Get(h) : nullptr;
}
}  // namespace

// --- Tween ---

bool Tween::IsActive() const { return Slot(*this) != nullptr; }

// A finished tween that is not auto-killed keeps its slot, so it can be active without playing.
bool Tween::IsPlaying() const {
  const TweenSlot* t = Slot(*this);
  return t && !t->complete;
}

void Tween::Kill() {
  // A slot that was found proves there is a current engine, so Eng() needs no check of its own.
  if (Slot(*this)) Eng().tweens().Kill(*this);
}

Tween& Tween::SetEase(Ease e) {
  // Unlike delay, loops and onUpdate, the ease does not touch `plain`: RenderPlain reads c.ease
  // whenever it writes a value.
  if (TweenSlot* t = Slot(*this)) t->ease = e;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenSlot* t = Slot(*this)) {
    // Negative input becomes 0, and so does NaN, because the comparison is then false.
    t->delay = seconds > 0 ? seconds : 0;
    // `plain` lets RenderPlain skip delay, loops and onUpdate for a sequence's lone child. It must
    // be worked out again when one of these changes after placing, or the new setting would be
    // ignored.
    if (t->owner != detail::kNoSlot) t->plain = detail::PlainChildKind(*t);
  }
  return *this;
}

Tween& Tween::SetSpeedBased(bool on) {
  TweenSlot* t = Slot(*this);
  // Too late once it has started or been placed in a sequence: the duration is fixed.
  if (t && !t->captured && t->owner == detail::kNoSlot) t->speedBased = on;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenSlot* t = Slot(*this)) {
    t->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    t->yoyo = type == LoopType::Yoyo;
    if (t->owner != detail::kNoSlot) t->plain = detail::PlainChildKind(*t);
  }
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool on) {
  // Inside a sequence this flag does not choose the clock: StepSequences picks the time step by
  // the sequence's own flag, and the children follow its playhead.
  if (TweenSlot* t = Slot(*this)) t->ignoreTimeScale = on;
  return *this;
}

Tween& Tween::SetAutoKill(bool on) {
  if (TweenSlot* t = Slot(*this)) t->autoKill = on;
  return *this;
}

Tween& Tween::SetLink(GameObject* go) {
  if (TweenSlot* t = Slot(*this)) t->link = go;
  return *this;
}

Tween& Tween::OnComplete(Callback cb) {
  // BeginPass clears seqDone, so a tween in a looping sequence calls this again at its end in a
  // later forward pass. Backward passes do not call it.
  if (TweenSlot* t = Slot(*this)) t->onComplete = std::move(cb);
  return *this;
}

Tween& Tween::OnUpdate(Callback cb) {
  if (TweenSlot* t = Slot(*this)) {
    // Read before the move below, which may leave `cb` empty. ChildGoto tests this flag, not the
    // callback, so the two must change together.
    t->hasOnUpdate = static_cast<bool>(cb);
    t->onUpdate = std::move(cb);
    if (t->owner != detail::kNoSlot) t->plain = detail::PlainChildKind(*t);
  }
  return *this;
}

// --- Sequence ---

bool Sequence::IsActive() const { return Slot(*this) != nullptr; }

bool Sequence::IsPlaying() const {
  const SequenceSlot* q = Slot(*this);
  return q && !q->complete;
}

void Sequence::Kill() {
  if (Slot(*this)) Eng().tweens().Kill(*this);
}

Sequence& Sequence::Append(Tween t) {
  // The handle is passed on unresolved, unlike in the setters: a dead sequence still has to kill
  // the tween it is given.
  if (TweenEngine* e = Tweens()) e->Add(*this, t, TweenEngine::Place::Append);
  return *this;
}

Sequence& Sequence::Join(Tween t) {
  if (TweenEngine* e = Tweens()) e->Add(*this, t, TweenEngine::Place::Join);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween t) {
  if (TweenEngine* e = Tweens()) e->Add(*this, t, TweenEngine::Place::Insert, atSeconds);
  return *this;
}

Sequence& Sequence::AppendCallback(Callback cb) {
  if (TweenEngine* e = Tweens()) e->AddCallback(*this, std::move(cb), TweenEngine::Place::Append);
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, Callback cb) {
  if (TweenEngine* e = Tweens())
    e->AddCallback(*this, std::move(cb), TweenEngine::Place::Insert, atSeconds);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // The last argument picks the end: false adds the gap at the back, true (PrependInterval) at the
  // front.
  if (TweenEngine* e = Tweens()) e->AddInterval(*this, seconds, false);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenEngine* e = Tweens()) e->AddInterval(*this, seconds, true);
  return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
  if (SequenceSlot* q = Slot(*this)) {
    // -5 is stored as -1, 0 as 1 and 3 as 3. StepSequence counts single passes against this, so
    // two yoyo loops make one trip there and back; a negative value never meets its limit.
    q->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    q->yoyo = type == LoopType::Yoyo;
  }
  return *this;
}

Sequence& Sequence::SetIgnoreTimeScale(bool on) {
  // StepSequences uses the flag as an index into its two time steps, so a change counts from the
  // sequence's next step.
  if (SequenceSlot* q = Slot(*this)) q->ignoreTimeScale = on;
  return *this;
}

Sequence& Sequence::SetDelay(float seconds) {
  // StepSequence copies this into delayLeft on the sequence's first step, so it has to be set
  // before then to count.
  if (SequenceSlot* q = Slot(*this)) q->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Sequence& Sequence::SetAutoKill(bool on) {
  // When off, CompleteSequence leaves the slot in place with `complete` set: the handle stays
  // active but no longer plays until it is killed.
  if (SequenceSlot* q = Slot(*this)) q->autoKill = on;
  return *this;
}

Sequence& Sequence::SetEase(Ease e) {
  if (SequenceSlot* q = Slot(*this)) {
    q->ease = e;
    // StepInsidePass moves the playhead without any ease. Clearing `lean` sends the next frame
    // through StepSequence, after which LeanShape allows the short path again only for Linear;
    // otherwise a running sequence would stay linear for the rest of its pass.
    q->lean = false;
  }
  return *this;
}

Sequence& Sequence::SetLink(GameObject* go) {
  if (SequenceSlot* q = Slot(*this)) q->link = go;
  return *this;
}

Sequence& Sequence::OnComplete(Callback cb) {
  if (SequenceSlot* q = Slot(*this)) q->onComplete = std::move(cb);
  return *this;
}

Sequence& Sequence::OnUpdate(Callback cb) {
  if (SequenceSlot* q = Slot(*this)) q->onUpdate = std::move(cb);
  return *this;
}

// Reads 0 for a dead handle as well as for an empty sequence.
float Sequence::Duration() const {
  const SequenceSlot* q = Slot(*this);
  return q ? static_cast<float>(q->duration) : 0.0f;
}

// --- creation ---

namespace tw {

namespace {
// Sets `h` first, then resolves it to the new slot so the caller can fill in the fields of its
// kind. Slots never move, so the reference holds while it does.
TweenSlot& Make(Tween& h, TweenKind kind, Transform* target, float duration) {
  TweenEngine& e = Eng().tweens();
  h = e.Create(kind, target, duration < 0 ? 0 : duration);
  return *e.Get(h);
}

// The target value goes into to.x whatever the axis; `axis` only selects the component written.
// MoveLocalY(t, 3, 1) stores axis 1 and to.x 3, and RenderPlain lerps from.x to to.x into v[1].
Tween MoveAxis(Transform& t, TweenKind kind, uint8_t axis, float to, float duration) {
  Tween h;
  TweenSlot& s = Make(h, kind, &t, duration);
  s.axis = axis;
  s.to.x = to;
  return h;
}

Tween MoveTo(Transform& t, TweenKind kind, Vector3 to, float duration) {
  Tween h;
  Make(h, kind, &t, duration).to = to;
  return h;
}

Tween JumpTo(Transform& t, TweenKind kind, Vector3 to, float power, int count, float duration) {
  Tween h;
  TweenSlot& s = Make(h, kind, &t, duration);
  s.to = to;
  s.power = power;
  s.count = count;
  return h;
}

// The angles and mode are stored as given, since the start rotation is not taken until the tween
// begins to move.
Tween RotateTo(Transform& t, TweenKind kind, Vector3 euler, float duration, RotateMode mode) {
  Tween h;
  TweenSlot& s = Make(h, kind, &t, duration);
  s.to = euler;
  s.mode = mode;
  return h;
}
}  // namespace

Tween Move(Transform& t, Vector3 to, float d) { return MoveTo(t, TweenKind::Move, to, d); }
Tween MoveX(Transform& t, float to, float d) { return MoveAxis(t, TweenKind::MoveAxis, 0, to, d); }
Tween MoveY(Transform& t, float to, float d) { return MoveAxis(t, TweenKind::MoveAxis, 1, to, d); }
Tween MoveZ(Transform& t, float to, float d) { return MoveAxis(t, TweenKind::MoveAxis, 2, to, d); }
Tween MoveLocal(Transform& t, Vector3 to, float d) { return MoveTo(t, TweenKind::MoveLocal, to, d); }
Tween MoveLocalX(Transform& t, float to, float d) { return MoveAxis(t, TweenKind::MoveLocalAxis, 0, to, d); }
Tween MoveLocalY(Transform& t, float to, float d) { return MoveAxis(t, TweenKind::MoveLocalAxis, 1, to, d); }
Tween MoveLocalZ(Transform& t, float to, float d) { return MoveAxis(t, TweenKind::MoveLocalAxis, 2, to, d); }

Tween Jump(Transform& t, Vector3 to, float power, int count, float d) {
  return JumpTo(t, TweenKind::Jump, to, power, count, d);
}
Tween JumpLocal(Transform& t, Vector3 to, float power, int count, float d) {
  return JumpTo(t, TweenKind::JumpLocal, to, power, count, d);
}

Tween RotateLocal(Transform& t, Vector3 euler, float d, RotateMode mode) {
  return RotateTo(t, TweenKind::RotateLocal, euler, d, mode);
}
Tween Rotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
  return RotateTo(t, TweenKind::Rotate, euler, d, mode);
}

Tween LookAt(Transform& t, Vector3 worldPoint, float d, bool yOnly) {
  Tween h;
  TweenSlot& s = Make(h, TweenKind::LookAt, &t, d);
  // Here `to` holds a point in the world, not angles as in RotateTo.
  s.to = worldPoint;
  s.yOnly = yOnly;
  return h;
}

Tween ScaleTo(Transform& t, Vector3 to, float d) { return MoveTo(t, TweenKind::Scale, to, d); }
Tween ScaleTo(Transform& t, float uniform, float d) {
  return MoveTo(t, TweenKind::Scale, Vector3(uniform), d);
}

// With no target to read, the start value is set here by the caller. Nothing links the tween to an
// object either, so it needs SetLink to end with one.
Tween Float(float from, float to, float d, FloatCallback onValue) {
  Tween h;
  TweenSlot& s = Make(h, TweenKind::Float, nullptr, d);
  s.from.x = from;
  s.to.x = to;
  s.onValue = std::move(onValue);
  return h;
}

// The wait is the tween's duration, not its `delay` field, and the call is its onComplete. Kill
// therefore drops the call, and OnComplete on the returned handle replaces it.
Tween DelayedCall(float delay, Callback cb, bool ignoreTimeScale) {
  Tween h;
  TweenSlot& s = Make(h, TweenKind::Delay, nullptr, delay);
  s.onComplete = std::move(cb);
  s.ignoreTimeScale = ignoreTimeScale;
  return h;
}

Sequence NewSequence() { return Eng().tweens().CreateSequence(); }
void KillAll() { Eng().tweens().KillAll(); }
void SetCapacity(int tweens, int sequences) { Eng().tweens().SetCapacity(tweens, sequences); }

}  // namespace tw

}  // namespace engine
