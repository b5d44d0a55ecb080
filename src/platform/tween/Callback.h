// Small-buffer callables for tween callbacks: captures up to 48 bytes are stored
// inline, so creating and running a tween allocates nothing.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Sig>
class SmallFunction;

template <class R, class... A>
class SmallFunction<R(A...)> {
 public:
  static constexpr std::size_t kCapacity = 48;

  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}
  // The constraint keeps this template from capturing a SmallFunction itself, which must go to the
  // move constructor or the deleted copy.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SmallFunction>>>
  SmallFunction(F&& f) {  // NOLINT: implicit by design, like std::function
    using D = std::decay_t<F>;
    static_assert(sizeof(D) <= kCapacity, "capture too large for a tween callback");
    static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned capture");
    static_assert(std::is_nothrow_move_constructible_v<D>, "capture must move without throwing");
    new (buf_) D(std::forward<F>(f));
    call_ = [](void* p, A... a) -> R { return (*static_cast<D*>(p))(std::forward<A>(a)...); };
    // The stored type is known only here, so one function pointer carries both operations that
    // need it: op 0 destroys self, any other op move-constructs self from other.
    ops_ = [](int op, void* self, void* other) {
      if (op == 0) static_cast<D*>(self)->~D();
      else new (self) D(std::move(*static_cast<D*>(other)));
    };
  }
  SmallFunction(SmallFunction&& o) noexcept { MoveFrom(o); }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      // The old callable must be destroyed before its bytes are reused, which is why
      // self-assignment is ruled out first.
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return call_ != nullptr; }
  // Needs a stored callable: when empty, call_ is null, so test the bool first. The const_cast
  // lets a mutable lambda change its captures through a const SmallFunction.
  R operator()(A... a) const { return call_(const_cast<unsigned char*>(buf_), std::forward<A>(a)...); }
  void Reset() {
    if (ops_) ops_(0, buf_, nullptr);
    call_ = nullptr;
    ops_ = nullptr;
  }

 private:
  // Expects this object to be empty. The source's callable is destroyed after the move, leaving o
  // empty and testing false.
  void MoveFrom(SmallFunction& o) {
    if (!o.call_) return;
    o.ops_(1, buf_, o.buf_);
    call_ = o.call_;
    ops_ = o.ops_;
    o.Reset();
  }
  alignas(std::max_align_t) unsigned char buf_[kCapacity];
  R (*call_)(void*, A...) = nullptr;
  void (*ops_)(int, void*, void*) = nullptr;
};

using Callback = SmallFunction<void()>;
using FloatCallback = SmallFunction<void(float)>;

}  // namespace engine
