#pragma once

#include <chrono>
#include <coroutine>
#include <exception>
#include <utility>

namespace core::updater {

// A flow written as straight-line code that gives the event loop back at
// every pause: `co_yield 20ms;` ends the current step and asks for the next
// one that much later; `co_yield OtherFlow();` runs another flow in place.
// Whoever drives it (the window's timer, the command line's loop, a test with
// a manual clock) calls Resume() once per step, so nothing ever waits inside
// a nested event loop.
class [[nodiscard]] Steps {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    std::chrono::milliseconds pause{0};
    Handle inner;  // a flow running in place, owned here

    promise_type() = default;
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;
    ~promise_type() {
      if (inner) inner.destroy();
    }
    Steps get_return_object() { return Steps(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(std::chrono::milliseconds next) {
      pause = next;
      return {};
    }
    std::suspend_always yield_value(Steps flow) {
      inner = std::exchange(flow.m_handle, {});
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Steps() = default;
  Steps(Steps&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Steps& operator=(Steps&& other) noexcept {
    if (this != &other) {
      Reset();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  ~Steps() { Reset(); }

  // Runs the flow up to its next pause. False when it has ended (or there is none).
  bool Resume() { return m_handle && Advance(m_handle, m_pause); }
  // The pause the last Resume() asked for.
  std::chrono::milliseconds Pause() const { return m_pause; }
  bool Active() const { return m_handle && !m_handle.done(); }

 private:
  explicit Steps(Handle handle) : m_handle(handle) {}

  void Reset() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }

  static bool Advance(Handle flow, std::chrono::milliseconds& pause) {
    promise_type& promise = flow.promise();
    for (;;) {
      if (promise.inner) {
        if (Advance(promise.inner, pause)) return true;
        promise.inner.destroy();
        promise.inner = {};
      }
      if (flow.done()) return false;
      flow.resume();
      if (flow.done()) return false;
      if (!promise.inner) {
        pause = promise.pause;
        return true;
      }
    }
  }

  Handle m_handle;
  std::chrono::milliseconds m_pause{0};
};

}  // namespace core::updater
