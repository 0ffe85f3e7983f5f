#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <string>

#include "config/planner/pll_boxes.h"
#include "config/widgets/prompter.h"
#include "config/widgets/status_line.h"
#include "core/planner/plan.h"
#include "core/planner/plan_messages.h"
#include "core/planner/search.h"
#include "core/session/device_session.h"

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace config::planner {

class SearchRunner;

// The output frequency controls of the window: FindFreq ("Set frequency" /
// "Cancel search"), Enter in Out1Freq, Factory, the divider boxes and their
// write through SetFreq ("Update").
//
// The search runs on a worker thread (SearchRunner), so the window keeps
// answering clicks and the timer keeps ticking. While SearchRunning() is
// true the planner alone owns Out1Freq, the eight divider boxes, Bar,
// FindFreq and the twelve controls of SetControlsEnabled:
//   - the boxes stay empty (BW shows 15) and receive the chosen settings in
//     one go when the search ends;
//   - a settings read in that time (a switch through SerNo, the poller's
//     reconnect) reads the device but leaves those controls alone;
//   - ShowDerivedFrequencies, the SetFreq write and Factory do nothing.
// The search's own finishing steps run with SearchRunning() false, so that
// the write they run sends and a settings read they ask for (cancel,
// declined result) puts the device's settings back.
class PlannerPanel final : public QObject {
  Q_OBJECT

 public:
  struct Controls {
    QGroupBox* Frame3;
    QLineEdit* Out1Freq;
    QPushButton* FindFreq;
    QPushButton* Factory;
    QPushButton* Advanced;
    QFrame* Bar;
    QFrame* Progress;
    PllBoxes boxes;
    QPushButton* SetFreq;
  };
  struct Services {
    core::session::DeviceSession& session;
    widgets::Prompter& prompter;
    widgets::StatusLine& status;
    QWidget* window;                           // the parent of the questions, and closed when hidden
    std::chrono::milliseconds searchPause{0};  // at each progress report of a search
  };

  PlannerPanel(Controls controls, Services services, QObject* parent);
  ~PlannerPanel() override;
  PlannerPanel(const PlannerPanel&) = delete;
  PlannerPanel& operator=(const PlannerPanel&) = delete;

  // Starts a search when none runs, else cancels the running one at once.
  void FindFreqClick();
  // "Factory defaults": 32mA, output on, then the 10 MHz preset.
  void FactoryClick();
  // "Update": clamps the boxes and sends command 4 twice.
  void SetFreqClick();
  // True from the start of a search until its outcome reaches the window.
  bool SearchRunning() const { return m_state == State::Searching; }

  // A settings read empties the frequency controls, then fills them from
  // the device (both left alone while a search runs).
  void ClearForSettingsRead();
  void ShowSettingsRead(const core::session::DeviceState& state);
  // Timecode was switched on: the frequency controls lock.
  void ApplyTimecodeLock();

 signals:
  // The device's settings are to be read back into the window.
  void SettingsReadWanted();
  // "Factory defaults" sent 32mA and output on.
  void FactoryDefaultsSent();

 private:
  enum class State { Idle, Searching, Finishing };

  void SearchPllSettings();
  void LockForSearch();
  void OnProgress(int width);
  void OnSearchEnd(const core::planner::SearchOutcome& outcome);
  void FinishExactly();
  void FinishInexactly(const core::planner::PlanResult& plan);
  void FinishCancelled();
  // The search ended while timecode is on: nothing is written, and the
  // device's settings come back (with them the lock).
  void FinishLocked();
  // The frequency controls enabled, FindFreq "Set frequency", Progress empty.
  void ReturnToIdle();
  void SetProgressWidth(int width);
  // Out1Freq from the divider boxes.
  void ShowDerivedFrequencies();
  // SetFreq, Out1Freq, NC1_LS, NC2_LS, N1_HS, N2_HS, N2_LS, N31, GPS, BW,
  // Advanced, Factory, in this order. FindFreq is the search's own.
  void SetControlsEnabled(bool enabled);
  // The controls that timecode locks, "Factory defaults" with them.
  void SetFrequencyControlsLocked(bool locked);
  QWidget* ControlOf(core::session::FrequencyControl control) const;
  void ShowPllWrite(const core::session::PllWriteOutcome& outcome);
  widgets::PromptAnswer Show(const core::planner::PlanMessage& message);
  void MarkBwInvalid();
  void ClearBwMark();

  Controls m_controls;
  core::session::DeviceSession& m_session;
  widgets::Prompter& m_prompter;
  widgets::StatusLine& m_status;
  QWidget* m_window;
  QPointer<SearchRunner> m_runner;  // found by tests under its object name
  State m_state = State::Idle;
  bool m_cancelRequested = false;
  // Of the running search: the Out1Freq text as typed, its value, and the
  // decimal separator it was read with.
  std::string m_typed;
  double m_requestedHz = 0.0;
  char m_separator = '.';
};

}  // namespace config::planner
