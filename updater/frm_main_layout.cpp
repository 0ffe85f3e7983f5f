// The controls of the updater window at the design's positions: twips of the
// client area divided by 15 (one pixel at 96 dpi). Children of Frame1 are
// placed so that they land at those client-area positions. Created in layout
// order, which is the tab order.
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/value_label.h"
#include "updater/frm_main.h"

namespace updater {
namespace {

constexpr int Twips(int twips) {
  return twips / 15;
}

QRect At(int left, int top, int width, int height) {
  return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

template <typename Widget>
Widget* Make(QWidget* parent, const char* name, const QString& accessibleName, QRect clientGeometry) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setAccessibleName(accessibleName);
  QRect geometry = clientGeometry;
  if (parent->parentWidget() != nullptr) geometry.translate(-parent->pos());
  widget->setGeometry(geometry);
  return widget;
}

// A caption on the left and the label it names on the right. Device strings
// are shown as plain text.
QLabel* MakeRow(QWidget* frame, const char* captionName, const QString& caption, QRect captionAt,
                const char* name, QRect at) {
  auto* left = Make<QLabel>(frame, captionName, caption, captionAt);
  left->setText(caption);
  left->setIndent(6);
  auto* right = Make<QLabel>(frame, name, caption, at);
  gui::MakeValueLabel(right);  // plain text; the accessible name carries the value
  right->setAttribute(Qt::WA_TranslucentBackground);
  return right;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect at) {
  auto* button = Make<QPushButton>(parent, name, caption, at);
  button->setText(caption);
  return button;
}

}  // namespace

void frmMain::BuildControls() {
  m_frame1 = Make<QGroupBox>(this, "Frame1", tr("Device"), At(120, 0, 5175, 1695));
  // Label4 and Label5 get the width of Label2 and Label3 (1,455 twips) so that
  // "Manufacturer" fits in the platform's font; they still end before the strings.
  m_lblManuf = MakeRow(m_frame1, "Label4", tr("Manufacturer"), At(120, 240, 1455, 285), "lblManuf",
                       At(1560, 240, 3540, 330));
  m_lblProduct = MakeRow(m_frame1, "Label5", tr("Product"), At(120, 600, 1455, 285), "lblProduct",
                         At(1560, 600, 3540, 330));
  m_lblVersion = MakeRow(m_frame1, "Label2", tr("Version"), At(120, 960, 1455, 285), "lblVersion",
                         At(1560, 960, 3540, 330));
  m_lblSerialNumber = MakeRow(m_frame1, "Label3", tr("Serial Number"), At(120, 1320, 1455, 285),
                              "lblSerialNumber", At(1560, 1320, 3480, 330));
  m_frame1->setEnabled(false);

  m_picture1 = Make<QFrame>(this, "Picture1", tr("Progress"), At(120, 1860, 5175, 195));
  m_picture1->setFrameShape(QFrame::Panel);
  m_picture1->setFrameShadow(QFrame::Sunken);
  m_pic = Make<QFrame>(m_picture1, "Pic", tr("Progress"), At(180, 1920, 5055, 75));
  m_pic->setAutoFillBackground(true);
  QPalette palette = m_pic->palette();
  palette.setColor(QPalette::Window, QColor(128, 128, 255));
  m_pic->setPalette(palette);

  m_btnUpgradeFW = MakeButton(this, "btnUpgradeFW", tr("Upgrade Firmware"), At(840, 2280, 3735, 495));

  // Service controls from the lower edge down, out of view (the window keeps
  // them out of reach).
  m_command2 = MakeButton(this, "Command2", tr("Force Bootloader Mode"), At(840, 2940, 3735, 495));
  m_sn = Make<QLineEdit>(this, "SN", tr("Serial number to write"), At(360, 3600, 2535, 375));
  m_setSN = MakeButton(this, "SetSN", tr("Set S/N"), At(3240, 3600, 1695, 375));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("quorvel")));
}

}  // namespace updater
