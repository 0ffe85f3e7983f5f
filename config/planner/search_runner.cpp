/*
 * Start launches a thread whose observer is called back by the search; the observer checks for
 * cancel, waits at the gate or pauses, then queues bar widths to the object's thread. The
 * handlers, m_running and m_generation are touched on that thread alone, so they need no lock. The
 * two threads share the atomics and the gate's mutex and condition variable. Each queued call
 * carries its search's generation, which the Deliver methods compare before acting.
 */
#include "config/planner/search_runner.h"

#include <QMetaObject>
#include <cstdint>
#include <limits>

#include "core/planner/number_format.h"

namespace config::planner {

// Lives on the worker's stack for one search.
class SearchRunner::Observer final : public core::planner::SearchObserver {
 public:
  Observer(SearchRunner& runner, unsigned generation, int barWidth)
      : m_runner(runner), m_generation(generation), m_barWidth(barWidth) {}

  bool Continue(double progressFraction) override {
    if (m_runner.m_cancel.load()) return false;
    if (m_first) {
      m_first = false;
      m_runner.WaitAtGate();
      if (m_runner.m_cancel.load()) return false;
    }
    m_runner.Pause();
    // w = round(fraction x width of Bar), a 16-bit integer; only a larger
    // width is worth a report, so the bar only grows.
    const double w = core::planner::RoundHalfEven(progressFraction * m_barWidth);
    // NaN fails these comparisons too, so the cast sees just values that fit an int.
    if (w >= 0.0 && w <= std::numeric_limits<std::int16_t>::max()) {
      const int width = static_cast<int>(w);
      // With a bar of 200, fraction 0.126 gives 25 and is posted; 0.127 also gives 25 and is not.
      if (width > m_posted) {
        m_posted = width;
        // Copied into locals because the observer may be gone when the queued call runs.
        SearchRunner* runner = &m_runner;
        const unsigned generation = m_generation;
        QMetaObject::invokeMethod(
            runner, [runner, generation, width] { runner->DeliverProgress(generation, width); },
            Qt::QueuedConnection);
      }
    }
    // Read again because a cancel may have cut the pause short.
    return !m_runner.m_cancel.load();
  }

 private:
  SearchRunner& m_runner;
  const unsigned m_generation;
  const int m_barWidth;
  bool m_first = true;
  int m_posted = 0;
};

SearchRunner::SearchRunner(std::chrono::milliseconds pauseAtEachReport, QObject* parent)
    : QObject(parent), m_pause(pauseAtEachReport) {}

SearchRunner::~SearchRunner() {
  Stop();
}

void SearchRunner::Start(double F, int barWidth, ProgressHandler onProgress, EndHandler onEnd) {
  // It must also be joined before m_cancel is cleared, and assigning to a joinable std::thread
  // would terminate the program.
  Join();  // the previous worker has posted its end and is leaving
  m_onProgress = std::move(onProgress);
  m_onEnd = std::move(onEnd);
  m_cancel.store(false);
  m_running = true;
  const unsigned generation = ++m_generation;
  m_worker = std::thread([this, F, barWidth, generation] {
    Observer observer(*this, generation, barWidth);
    const core::planner::SearchOutcome outcome = core::planner::SearchOutputFrequency(F, &observer);
    QMetaObject::invokeMethod(
        this, [this, generation, outcome] { DeliverEnd(generation, outcome); }, Qt::QueuedConnection);
  });
}

void SearchRunner::Cancel() {
  m_cancel.store(true);
  // Under the lock, so that a worker about to wait at the gate sees it.
  const std::lock_guard<std::mutex> lock(m_gateMutex);
  m_gate.notify_all();
}

void SearchRunner::Stop() {
  Cancel();
  Join();
  ++m_generation;  // whatever the worker posted is dropped
  m_running = false;
  m_onProgress = nullptr;
  m_onEnd = nullptr;
}

void SearchRunner::HoldAtFirstReport() {
  const std::lock_guard<std::mutex> lock(m_gateMutex);
  m_holdArmed = true;
  // Forgets an earlier release, which would otherwise let the next hold pass at once.
  m_released = false;
}

void SearchRunner::ReleaseHold() {
  const std::lock_guard<std::mutex> lock(m_gateMutex);
  m_released = true;
  m_gate.notify_all();
}

void SearchRunner::WaitAtGate() {
  std::unique_lock<std::mutex> lock(m_gateMutex);
  if (!m_holdArmed) return;
  m_holdArmed = false;
  m_held.store(true);
  // The predicate is tested before sleeping, so a release that came first is not lost.
  m_gate.wait(lock, [this] { return m_released || m_cancel.load(); });
  m_released = false;
  m_held.store(false);
}

void SearchRunner::Pause() {
  if (m_pause.count() <= 0) return;
  std::unique_lock<std::mutex> lock(m_gateMutex);
  m_gate.wait_for(lock, m_pause, [this] { return m_cancel.load(); });
}

void SearchRunner::DeliverProgress(unsigned generation, int width) {
  if (generation != m_generation || !m_running || !m_onProgress) return;
  m_onProgress(width);
}

void SearchRunner::DeliverEnd(unsigned generation, const core::planner::SearchOutcome& outcome) {
  // Tested before Join, since a stale end would otherwise block on a newer search's worker.
  if (generation != m_generation || !m_running) return;
  Join();
  // Cleared before the handler runs, so that it may call Start.
  m_running = false;
  // The handler may start the next search, which replaces m_onEnd.
  const EndHandler onEnd = std::move(m_onEnd);
  m_onEnd = nullptr;
  m_onProgress = nullptr;
  if (onEnd) onEnd(outcome);
}

void SearchRunner::Join() {
  if (m_worker.joinable()) m_worker.join();
}

}  // namespace config::planner
