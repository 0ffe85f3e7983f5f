#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/planner/search.h"

namespace config::planner {

// Runs the divider search on a worker thread so that the window's thread
// stays free for clicks and the timer. The worker never touches a widget: it
// posts the progress bar's width (only when it grows) and, once, the outcome
// back to this object's thread, where the handlers given to Start run.
//
// Cancel() is an atomic flag the search's observer reads at every report, so
// a cancel stops the worker within one bounded stretch of work.
class SearchRunner final : public QObject {
  Q_OBJECT

 public:
  // Width of Progress in pixels, round((fraction) x bar width), monotonic.
  using ProgressHandler = std::function<void(int width)>;
  using EndHandler = std::function<void(const core::planner::SearchOutcome& outcome)>;

  // Every search waits `pauseAtEachReport` at each progress report (a cancel
  // ends the wait at once), so that a person trying the window on the
  // simulated device can watch a search and cancel it. Zero waits not.
  explicit SearchRunner(std::chrono::milliseconds pauseAtEachReport, QObject* parent = nullptr);
  ~SearchRunner() override;

  // Starts the search for `F` Hz; `barWidth` is the width of Bar in pixels.
  // No other search may be running (Running() false).
  void Start(double F, int barWidth, ProgressHandler onProgress, EndHandler onEnd);
  // Asks the running search to stop; its end arrives as Cancelled.
  void Cancel();
  // From Start until the outcome has been handed to the end handler.
  bool Running() const { return m_running; }
  // Cancels, waits for the worker and drops its pending reports.
  void Stop();

  // Test seam: the next search waits at its first progress report until
  // ReleaseHold() or Cancel(). Held() is true while it waits there.
  void HoldAtFirstReport();
  void ReleaseHold();
  bool Held() const { return m_held.load(); }

 private:
  class Observer;

  void Work(double F, int barWidth);
  // Worker side of the test seam; returns when released or cancelled.
  void WaitAtGate();
  // Worker side of the pause at each report; returns early when cancelled.
  void Pause();
  void DeliverProgress(unsigned generation, int width);
  void DeliverEnd(unsigned generation, const core::planner::SearchOutcome& outcome);
  void Join();

  ProgressHandler m_onProgress;
  EndHandler m_onEnd;
  bool m_running = false;
  // Counts the searches started; a report of an earlier one is dropped.
  unsigned m_generation = 0;
  std::thread m_worker;
  std::atomic<bool> m_cancel{false};
  const std::chrono::milliseconds m_pause;  // read by the worker

  std::mutex m_gateMutex;
  std::condition_variable m_gate;
  bool m_holdArmed = false;  // guarded by m_gateMutex
  bool m_released = false;   // guarded by m_gateMutex
  std::atomic<bool> m_held{false};
};

}  // namespace config::planner
