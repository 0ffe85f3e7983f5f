#include "gui/reachability.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>

namespace gui {
namespace {

// The focus policy a control was made with, kept while it is out of view.
constexpr const char* kOwnFocusPolicy = "ownFocusPolicy";

// A caption as it is said: "&Yes" is "Yes", "Save && quit" is "Save & quit".
QString WithoutMnemonicMarks(const QString& caption) {
  QString said;
  said.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    said.append(caption[i]);
  }
  return said;
}

// Qt's own button interface toggles a check box without emitting clicked(),
// so a screen reader's toggle would change the tick and run no handler.
class AccessibleButton final : public QAccessibleWidget {
 public:
  explicit AccessibleButton(QAbstractButton* button)
      : QAccessibleWidget(button, button->isCheckable() ? QAccessible::CheckBox : QAccessible::Button) {}

  QString text(QAccessible::Text kind) const override {
    QString text = QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name && text.isEmpty()) text = WithoutMnemonicMarks(Button()->text());
    return text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Button()->isCheckable()) {
      state.checkable = true;
      state.checked = Button()->isChecked();
    } else {
      state.pressed = Button()->isDown();
    }
    return state;
  }

  QStringList actionNames() const override {
    if (!Acts()) return {};
    if (Button()->isCheckable()) return {toggleAction(), pressAction()};
    return {pressAction()};
  }

  void doAction(const QString& action) override {
    if (!Acts() || !actionNames().contains(action)) return;
    // A click toggles a check box and emits clicked() once, as the mouse does.
    Button()->click();
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
  bool Acts() const { return Button()->isEnabled() && InView(Button()); }
};

QAccessibleInterface* ButtonFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QPushButton") && className != QLatin1String("QCheckBox")) return nullptr;
  auto* button = qobject_cast<QAbstractButton*>(object);
  return button ? new AccessibleButton(button) : nullptr;
}

// The focus leaves a control that went out of view for the next one in the
// chain that can take it.
void MoveFocusOn(QWidget* control) {
  for (QWidget* next = control->nextInFocusChain(); next && next != control;
       next = next->nextInFocusChain()) {
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && InView(next)) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  control->clearFocus();
}

// The control's place, hidden or not, lies (in part) inside the client area.
bool LiesInWindow(const QWidget* control) {
  const QWidget* window = control->window();
  const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
  return window->rect().intersects(area);
}

}  // namespace

bool InView(const QWidget* control) {
  return control->isVisibleTo(control->window()) && LiesInWindow(control);
}

void KeepFocusInView(QWidget* window) {
  for (QWidget* control : window->findChildren<QWidget*>()) {
    QVariant own = control->property(kOwnFocusPolicy);
    if (!own.isValid()) {
      if (control->focusPolicy() == Qt::NoFocus) continue;  // never in the chain
      own = static_cast<int>(control->focusPolicy());
      control->setProperty(kOwnFocusPolicy, own);
    }
    // By place only: Qt already leaves hidden controls out of the chain, and
    // a frame shown later (Timecode) brings its controls with it.
    const bool inView = LiesInWindow(control);
    control->setFocusPolicy(inView ? static_cast<Qt::FocusPolicy>(own.toInt()) : Qt::NoFocus);
    if (!inView && control->hasFocus()) MoveFocusOn(control);
  }
}

void InstallAccessibleButtons() {
  QAccessible::installFactory(ButtonFactory);
}

}  // namespace gui
