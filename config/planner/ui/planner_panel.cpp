#include "config/planner/ui/planner_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>

#include "config/link/commands.h"
#include "config/planner/number_format.h"
#include "config/planner/plan.h"
#include "config/planner/pll_fields.h"
#include "config/planner/pll_payload.h"
#include "config/planner/presets.h"
#include "config/planner/ui/pll_boxes.h"
#include "config/planner/ui/search_runner.h"
#include "config/window/frm_main.h"
#include "config/window/input_boxes.h"

namespace config::planner::ui {
namespace {

// The entry of Enc1 that Factory selects: index 3, "32mA".
constexpr int kFactoryDriveStrength = 3;
constexpr const char* kFactoryFrequency = "10000000";
// The code every search writes into BW at its start.
constexpr const char* kSearchBw = "15";

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

PlannerPanel::PlannerPanel(window::frmMain& window) : m_window(window) {
  auto& c = m_window.Ui();
  m_runner = new SearchRunner(&m_window);
  m_runner->setObjectName(QStringLiteral("SearchRunner"));

  QObject::connect(c.FindFreq, &QPushButton::clicked, &m_window, [this] { FindFreqClick(); });
  QObject::connect(c.Factory, &QPushButton::clicked, &m_window, [this] { FactoryClick(); });
  QObject::connect(c.SetFreq, &QPushButton::clicked, &m_window, [this] { SetFreqClick(); });
  // Enter (or the keypad's Enter) in Out1Freq: the FindFreq click, then the
  // focus back to Out1Freq.
  QObject::connect(c.Out1Freq, &QLineEdit::returnPressed, &m_window, [this] {
    FindFreqClick();
    m_window.Ui().Out1Freq->setFocus();
  });
  // Any change of the BW text lifts its error mark.
  QObject::connect(c.BW, &QLineEdit::textChanged, &m_window, [this] { ClearBwMark(); });
}

PlannerPanel::~PlannerPanel() {
  if (m_runner) m_runner->Stop();
}

void PlannerPanel::FindFreqClick() {
  QPushButton* findFreq = m_window.Ui().FindFreq;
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
  auto& c = m_window.Ui();
  // Setting a control from code does not emit its user signal, so each
  // handler runs here as a user's selection or click would run it; the
  // drive strength is sent even when "32mA" was already selected.
  c.Enc1->setCurrentIndex(kFactoryDriveStrength);
  m_window.DriveStrengthClick();
  if (!c.OUT1EN->isChecked()) {
    c.OUT1EN->setChecked(true);
    m_window.OutputEnableClick();
  }
  c.Out1Freq->setText(QString::fromLatin1(kFactoryFrequency));
  FindFreqClick();
  c.Out1Freq->setFocus();
  c.Out1Freq->end(false);
}

void PlannerPanel::SearchPllSettings() {
  auto& c = m_window.Ui();
  const char separator = window::DecimalSeparator();
  const std::string typed = c.Out1Freq->text().toStdString();
  const auto F = ParseNumber(typed, separator);
  if (!F) {
    // Not a number (or empty): say so, and search nothing.
    Show(InvalidFrequencyMessage(typed));
    return;
  }

  if (const auto preset = FindPreset(*F)) {
    // A preset ends as an exact search does.
    WritePllBoxes(c, ToFieldTexts(*preset));
    FinishExactly();
    return;
  }

  SetProgressWidth(0);
  if (IsTooLow(*F)) {
    Show(TooLowMessage(separator));
    return;
  }
  if (IsTooHigh(*F)) {
    Show(TooHighMessage(separator));
    return;
  }

  m_typed = typed;
  m_requestedHz = *F;
  m_separator = separator;
  m_cancelRequested = false;
  m_state = State::Searching;
  LockForSearch();
  m_runner->Start(
      *F, c.Bar->width(), [this](int width) { OnProgress(width); },
      [this](const SearchOutcome& outcome) { OnSearchEnd(outcome); });
}

// The window as a search shows it: Bar with "Searching...", BW 15, the
// frequency controls locked, "Cancel search", the other boxes empty.
void PlannerPanel::LockForSearch() {
  auto& c = m_window.Ui();
  c.Bar->show();
  c.BW->setText(QString::fromLatin1(kSearchBw));
  SetControlsEnabled(false);
  c.FindFreq->setEnabled(true);
  c.FindFreq->setText(QObject::tr("Cancel search"));
  for (QLineEdit* box : {c.NC1_LS, c.NC2_LS, c.N1_HS, c.N2_HS, c.N2_LS, c.N31, c.GPS}) box->clear();
}

void PlannerPanel::OnProgress(int width) {
  if (m_state != State::Searching) return;
  if (width > m_window.Ui().Progress->width()) SetProgressWidth(width);
}

void PlannerPanel::OnSearchEnd(const SearchOutcome& outcome) {
  m_state = State::Finishing;
  if (!m_window.isVisible()) {
    // The window was closed during the search: nothing is sent or asked.
    ReturnToIdle();
    m_window.Ui().Bar->hide();
  } else if (m_cancelRequested || outcome.end == SearchEnd::Cancelled) {
    FinishCancelled();
  } else {
    // The chosen settings land in the boxes in one go.
    if (outcome.taken) WritePllBoxes(m_window.Ui(), ToFieldTexts(SearchValues(outcome.settings)));
    if (outcome.end == SearchEnd::Exact) {
      FinishExactly();
    } else {
      FinishInexactly(outcome);
    }
  }
  m_cancelRequested = false;
  m_state = State::Idle;
}

void PlannerPanel::FinishExactly() {
  ReturnToIdle();
  SetFreqClick();
  m_window.Ui().Bar->hide();
}

void PlannerPanel::FinishInexactly(const SearchOutcome& outcome) {
  auto& c = m_window.Ui();
  c.Bar->hide();
  const PlanMessage question = InexactQuestion(m_typed, m_requestedHz, outcome.bestOutput, m_separator);
  if (Show(question) == window::PromptAnswer::Yes) {
    // The timer ticks while the question is open and a reconnect may have
    // read the device into the boxes: the best settings go back first.
    if (outcome.taken) WritePllBoxes(c, ToFieldTexts(SearchValues(outcome.settings)));
    SetFreqClick();
  } else {
    m_window.ReadDeviceSettings();
  }
  ReturnToIdle();
  c.Bar->hide();
}

void PlannerPanel::FinishCancelled() {
  auto& c = m_window.Ui();
  c.Bar->hide();
  c.FindFreq->setEnabled(false);
  SetControlsEnabled(true);
  c.FindFreq->setText(QObject::tr("Set frequency"));
  // Nothing was sent: the device's settings come back into the boxes.
  m_window.ReadDeviceSettings();
  SetProgressWidth(0);
  c.FindFreq->setEnabled(true);
}

void PlannerPanel::ReturnToIdle() {
  SetControlsEnabled(true);
  QPushButton* findFreq = m_window.Ui().FindFreq;
  findFreq->setEnabled(true);
  findFreq->setText(QObject::tr("Set frequency"));
  SetProgressWidth(0);
}

void PlannerPanel::SetProgressWidth(int width) {
  QFrame* progress = m_window.Ui().Progress;
  progress->resize(width, progress->height());
}

void PlannerPanel::SetFreqClick() {
  if (SearchRunning()) return;  // the search holds the boxes
  auto& c = m_window.Ui();
  auto& link = m_window.Link();
  const auto& flags = m_window.Flags();
  if (!link.Connected || !flags.SettingsLoaded) return;

  const char separator = window::DecimalSeparator();
  // A BW that is no byte code stops the write before anything changes.
  const PllFieldTexts typed = ReadPllBoxes(c);
  const auto bw = ParseNumber(typed.BW, separator);
  if (!bw || !RoundToByte(*bw)) {
    MarkBwInvalid();
    return;
  }
  ClearBwMark();

  WritePllBoxes(c, ClampPllFields(typed, separator));
  const auto send = [&] {
    const PllPayloadResult built = BuildPllPayload(ReadPllBoxes(c), separator);
    // The result of the send stays in LastResult and is not acted on.
    if (built.Ok()) (void)link.SendCommand(link::Command::PllSettings, built.payload);
    ShowDerivedFrequencies();
  };
  send();
  if (link.Connected && flags.SettingsLoaded) send();
}

void PlannerPanel::ShowDerivedFrequencies() {
  auto& c = m_window.Ui();
  if (SearchRunning()) return;  // the search holds Out1Freq
  if (const auto text = planner::ShowDerivedFrequencies(ReadPllBoxes(c), window::DecimalSeparator())) {
    c.Out1Freq->setText(FromStd(*text));
  }
}

void PlannerPanel::SetControlsEnabled(bool enabled) {
  auto& c = m_window.Ui();
  for (QWidget* control :
       std::initializer_list<QWidget*>{c.SetFreq, c.Out1Freq, c.NC1_LS, c.NC2_LS, c.N1_HS, c.N2_HS, c.N2_LS,
                                       c.N31, c.GPS, c.BW, c.Advanced, c.Factory}) {
    control->setEnabled(enabled);
  }
}

window::PromptAnswer PlannerPanel::Show(const PlanMessage& message) {
  const bool question = message.kind == PlanMessage::Kind::Question;
  return m_window.Prompts().Ask(&m_window,
                                question ? window::PromptIcon::Information : window::PromptIcon::Error,
                                question ? window::PromptButtons::YesNo : window::PromptButtons::Ok,
                                FromStd(message.title), FromStd(message.text));
}

// The BW box stays marked until its text changes or a write passes.
void PlannerPanel::MarkBwInvalid() {
  QLineEdit* bw = m_window.Ui().BW;
  window::MarkBoxInvalid(bw, QObject::tr("BW takes a whole number from 0 to 255"));
  bw->setFocus();
}

void PlannerPanel::ClearBwMark() {
  window::ClearBoxMark(m_window.Ui().BW);
}

}  // namespace config::planner::ui
