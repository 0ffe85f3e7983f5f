#include "config/planner/planner_panel.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>

#include "config/planner/search_runner.h"
#include "config/widgets/input_boxes.h"
#include "core/planner/number_format.h"
#include "core/planner/plan.h"
#include "core/planner/pll_fields.h"
#include "core/planner/presets.h"
#include "gui/box_mark.h"

namespace config::planner {
namespace {

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

PlannerPanel::PlannerPanel(Controls controls, Services services, QObject* parent)
    : QObject(parent),
      m_controls(controls),
      m_session(services.session),
      m_prompter(services.prompter),
      m_status(services.status),
      m_window(services.window) {
  setObjectName(QStringLiteral("PlannerPanel"));
  const Controls& c = m_controls;
  m_runner = new SearchRunner(services.searchPause, this);
  m_runner->setObjectName(QStringLiteral("SearchRunner"));

  connect(c.FindFreq, &QPushButton::clicked, this, [this] { FindFreqClick(); });
  connect(c.Factory, &QPushButton::clicked, this, [this] { FactoryClick(); });
  connect(c.SetFreq, &QPushButton::clicked, this, [this] { SetFreqClick(); });
  // Enter (or the keypad's Enter) in Out1Freq: the FindFreq click, then the
  // focus back to Out1Freq.
  connect(c.Out1Freq, &QLineEdit::returnPressed, this, [this] {
    FindFreqClick();
    m_controls.Out1Freq->setFocus();
  });
  // Any change of the BW text lifts its error mark.
  connect(c.boxes.BW, &QLineEdit::textChanged, this, [this] { ClearBwMark(); });
}

PlannerPanel::~PlannerPanel() {
  if (m_runner) m_runner->Stop();
}

void PlannerPanel::FindFreqClick() {
  QPushButton* findFreq = m_controls.FindFreq;
  if (m_state == State::Searching) {
    // Takes effect at once: the worker stops at its next report, and the
    // outcome, whatever it is, ends as a cancel.
    m_cancelRequested = true;
    m_runner->Cancel();
    findFreq->setEnabled(false);
  } else if (m_state == State::Idle) {
    SearchPllSettings();
  }
  findFreq->setEnabled(true);
}

void PlannerPanel::FactoryClick() {
  if (m_state != State::Idle) return;  // the button is locked during a search
  const core::session::FactoryOutcome outcome = m_session.Factory();
  emit FactoryDefaultsSent();
  // The 10 MHz preset ends as an exact search does.
  m_controls.Out1Freq->setText(
      FromStd(core::planner::FormatNumber(core::planner::kFactoryOutputHz, widgets::DecimalSeparator())));
  WritePllBoxes(m_controls.boxes, outcome.pll.texts);
  ReturnToIdle();
  ShowPllWrite(outcome.pll);
  m_controls.Bar->hide();
  m_controls.Out1Freq->setFocus();
  m_controls.Out1Freq->end(false);
}

void PlannerPanel::SearchPllSettings() {
  const Controls& c = m_controls;
  const char separator = widgets::DecimalSeparator();
  const std::string typed = c.Out1Freq->text().toStdString();
  const core::planner::PlanStart start = core::planner::StartPlan(typed, separator);
  if (start.decided) {
    const core::planner::PlanResult& decided = *start.decided;
    if (decided.outcome == core::planner::PlanOutcome::Preset) {
      // A preset ends as an exact search does.
      WritePllBoxes(c.boxes, core::planner::ToFieldTexts(*decided.settings));
      FinishExactly();
      return;
    }
    // Not a number (or empty), or out of range: say so, and search nothing.
    if (decided.outcome != core::planner::PlanOutcome::Invalid) SetProgressWidth(0);
    Show(*decided.message);
    return;
  }

  m_typed = typed;
  m_requestedHz = start.searchHz;
  m_separator = separator;
  m_cancelRequested = false;
  m_state = State::Searching;
  LockForSearch();
  m_runner->Start(
      start.searchHz, c.Bar->width(), [this](int width) { OnProgress(width); },
      [this](const core::planner::SearchOutcome& outcome) { OnSearchEnd(outcome); });
}

// The window as a search shows it: Bar with "Searching...", BW 15, the
// frequency controls locked, "Cancel search", the other boxes empty.
void PlannerPanel::LockForSearch() {
  const Controls& c = m_controls;
  c.Bar->show();
  c.boxes.BW->setText(QString::number(core::planner::kSearchBw));
  SetControlsEnabled(false);
  c.FindFreq->setEnabled(true);
  c.FindFreq->setText(tr("Cancel search"));
  const PllBoxes& b = c.boxes;
  for (QLineEdit* box : {b.NC1_LS, b.NC2_LS, b.N1_HS, b.N2_HS, b.N2_LS, b.N31, b.GPS}) box->clear();
}

void PlannerPanel::OnProgress(int width) {
  if (m_state != State::Searching) return;
  if (width > m_controls.Progress->width()) SetProgressWidth(width);
}

void PlannerPanel::OnSearchEnd(const core::planner::SearchOutcome& outcome) {
  m_state = State::Finishing;
  if (!m_window->isVisible()) {
    // The window was closed during the search: nothing is sent or asked.
    ReturnToIdle();
    m_controls.Bar->hide();
  } else if (m_cancelRequested || outcome.end == core::planner::SearchEnd::Cancelled) {
    FinishCancelled();
  } else {
    const core::planner::PlanResult plan =
        core::planner::FinishPlan(m_typed, m_requestedHz, outcome, m_separator);
    // The chosen settings land in the boxes in one go.
    if (plan.settings) WritePllBoxes(m_controls.boxes, core::planner::ToFieldTexts(*plan.settings));
    if (plan.outcome == core::planner::PlanOutcome::Exact) {
      FinishExactly();
    } else {
      FinishInexactly(plan);
    }
  }
  m_cancelRequested = false;
  m_state = State::Idle;
}

void PlannerPanel::FinishExactly() {
  if (m_session.TimecodeLocked()) {
    FinishLocked();
    return;
  }
  ReturnToIdle();
  SetFreqClick();
  m_controls.Bar->hide();
}

void PlannerPanel::FinishInexactly(const core::planner::PlanResult& plan) {
  const Controls& c = m_controls;
  c.Bar->hide();
  if (m_session.TimecodeLocked()) {
    FinishLocked();
    return;
  }
  const widgets::PromptAnswer answer = Show(*plan.message);
  // Timecode may have been switched on while the question was open.
  if (m_session.TimecodeLocked()) {
    FinishLocked();
    return;
  }
  if (answer == widgets::PromptAnswer::Yes) {
    // The timer ticks while the question is open and a reconnect may have
    // read the device into the boxes: the best settings go back first.
    if (plan.settings) WritePllBoxes(c.boxes, core::planner::ToFieldTexts(*plan.settings));
    SetFreqClick();
  } else {
    emit SettingsReadWanted();
  }
  ReturnToIdle();
  c.Bar->hide();
}

void PlannerPanel::FinishLocked() {
  ReturnToIdle();
  m_controls.Bar->hide();
  emit SettingsReadWanted();
}

void PlannerPanel::FinishCancelled() {
  const Controls& c = m_controls;
  c.Bar->hide();
  c.FindFreq->setEnabled(false);
  SetControlsEnabled(true);
  c.FindFreq->setText(tr("Set frequency"));
  // Nothing was sent: the device's settings come back into the boxes.
  emit SettingsReadWanted();
  SetProgressWidth(0);
  c.FindFreq->setEnabled(true);
}

void PlannerPanel::ReturnToIdle() {
  SetControlsEnabled(true);
  QPushButton* findFreq = m_controls.FindFreq;
  findFreq->setEnabled(true);
  findFreq->setText(tr("Set frequency"));
  SetProgressWidth(0);
}

void PlannerPanel::SetProgressWidth(int width) {
  QFrame* progress = m_controls.Progress;
  progress->resize(width, progress->height());
}

void PlannerPanel::SetFreqClick() {
  if (SearchRunning()) return;  // the search holds the boxes
  ShowPllWrite(m_session.WritePllSettings(ReadPllBoxes(m_controls.boxes), widgets::DecimalSeparator()));
}

// The boxes as the write left them: a BW that is no byte code is marked and
// nothing changes; a write held off by its guards changes nothing either.
void PlannerPanel::ShowPllWrite(const core::session::PllWriteOutcome& outcome) {
  using core::session::SendStatus;
  switch (outcome.status) {
    case SendStatus::NotConnected:
    case SendStatus::SettingsNotLoaded:
    case SendStatus::ListNotReady:
    case SendStatus::TimecodeLocked:
    case SendStatus::NoTimecode:
      return;
    case SendStatus::InvalidValue:
      if (outcome.invalidField == core::planner::PllField::BW) {
        MarkBwInvalid();
        return;
      }
      break;
    case SendStatus::Sent:
      m_status.Clear(widgets::StatusLine::Subject::Command);
      break;
    case SendStatus::Refused:
      m_status.Set(widgets::StatusLine::Subject::Command, tr("The device refused the PLL settings command."));
      break;
  }
  ClearBwMark();
  WritePllBoxes(m_controls.boxes, outcome.texts);
  if (outcome.outputText) m_controls.Out1Freq->setText(FromStd(*outcome.outputText));
}

void PlannerPanel::ShowDerivedFrequencies() {
  if (SearchRunning()) return;  // the search holds Out1Freq
  if (const auto text = core::planner::ShowDerivedFrequencies(ReadPllBoxes(m_controls.boxes),
                                                              widgets::DecimalSeparator())) {
    m_controls.Out1Freq->setText(FromStd(*text));
  }
}

void PlannerPanel::SetControlsEnabled(bool enabled) {
  const Controls& c = m_controls;
  const PllBoxes& b = c.boxes;
  for (QWidget* control :
       std::initializer_list<QWidget*>{c.SetFreq, c.Out1Freq, b.NC1_LS, b.NC2_LS, b.N1_HS, b.N2_HS, b.N2_LS,
                                       b.N31, b.GPS, b.BW, c.Advanced, c.Factory}) {
    control->setEnabled(enabled);
  }
}

QWidget* PlannerPanel::ControlOf(core::session::FrequencyControl control) const {
  using core::session::FrequencyControl;
  const Controls& c = m_controls;
  switch (control) {
    case FrequencyControl::Frequency:
      return c.Out1Freq;
    case FrequencyControl::FindFrequency:
      return c.FindFreq;
    case FrequencyControl::GPS:
      return c.boxes.GPS;
    case FrequencyControl::N31:
      return c.boxes.N31;
    case FrequencyControl::N2_HS:
      return c.boxes.N2_HS;
    case FrequencyControl::N2_LS:
      return c.boxes.N2_LS;
    case FrequencyControl::N1_HS:
      return c.boxes.N1_HS;
    case FrequencyControl::NC1_LS:
      return c.boxes.NC1_LS;
    case FrequencyControl::BW:
      return c.boxes.BW;
    case FrequencyControl::Update:
      return c.SetFreq;
    case FrequencyControl::Factory:
      return c.Factory;
  }
  return nullptr;
}

void PlannerPanel::SetFrequencyControlsLocked(bool locked) {
  // A running search holds these controls and enables them when it ends.
  if (SearchRunning()) return;
  for (const auto control : core::session::kTimecodeLockedControls) ControlOf(control)->setEnabled(!locked);
}

void PlannerPanel::ApplyTimecodeLock() {
  SetFrequencyControlsLocked(true);
}

void PlannerPanel::ClearForSettingsRead() {
  if (SearchRunning()) return;
  const Controls& c = m_controls;
  c.Out1Freq->clear();
  c.Out1Freq->setEnabled(false);
  c.FindFreq->setEnabled(false);
  c.SetFreq->setEnabled(false);
  c.Advanced->setEnabled(false);
  const PllBoxes& b = c.boxes;
  for (QLineEdit* box : {b.GPS, b.N31, b.N2_HS, b.N2_LS, b.N1_HS, b.NC1_LS, b.NC2_LS}) box->clear();
  c.Frame3->setEnabled(false);
}

void PlannerPanel::ShowSettingsRead(const core::session::DeviceState& state) {
  if (SearchRunning()) return;
  const Controls& c = m_controls;
  c.FindFreq->setText(tr("Set frequency"));
  for (QWidget* control :
       std::initializer_list<QWidget*>{c.Out1Freq, c.FindFreq, c.SetFreq, c.Advanced, c.Frame3}) {
    control->setEnabled(true);
  }
  if (state.block) {
    WritePllBoxes(c.boxes, core::planner::ToFieldTexts(state.block->pll));
    ShowDerivedFrequencies();
  }
  SetFrequencyControlsLocked(state.timecodeLocked);
  // The caret goes to the end of the frequency read, once the lock is settled.
  if (state.block && c.Out1Freq->isEnabled()) {
    c.Out1Freq->setFocus();
    c.Out1Freq->setCursorPosition(static_cast<int>(c.Out1Freq->text().size()));
  }
}

widgets::PromptAnswer PlannerPanel::Show(const core::planner::PlanMessage& message) {
  const bool question = message.kind == core::planner::PlanMessage::Kind::Question;
  return m_prompter.Ask(m_window, question ? widgets::PromptIcon::Information : widgets::PromptIcon::Error,
                        question ? widgets::PromptButtons::YesNo : widgets::PromptButtons::Ok,
                        FromStd(message.title), FromStd(message.text));
}

// The BW box stays marked until its text changes or a write passes.
void PlannerPanel::MarkBwInvalid() {
  QLineEdit* bw = m_controls.boxes.BW;
  gui::MarkBoxInvalid(bw, tr("BW takes a whole number from 0 to 255"));
  bw->setFocus();
}

void PlannerPanel::ClearBwMark() {
  gui::ClearBoxMark(m_controls.boxes.BW);
}

}  // namespace config::planner
