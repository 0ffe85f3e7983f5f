#include "gui/reachability.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QStringList>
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
    state.offscreen = !InView(Button());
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

// Every other control of a window (labels, text boxes, lists, frames, the
// chart) keeps the interface Qt gives it, seen through this one: out of view
// it is offscreen and offers no action.
class OutOfViewAware final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // `own` stays Qt's: its cache holds and deletes it.
  OutOfViewAware(QWidget* control, QAccessibleInterface* own) : m_control(control), m_own(own) {}

  bool isValid() const override { return m_own->isValid(); }
  QObject* object() const override { return m_own->object(); }
  QWindow* window() const override { return m_own->window(); }
  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    return m_own->relations(match);
  }
  QAccessibleInterface* focusChild() const override { return m_own->focusChild(); }
  QAccessibleInterface* childAt(int x, int y) const override { return m_own->childAt(x, y); }
  QAccessibleInterface* parent() const override { return m_own->parent(); }
  QAccessibleInterface* child(int index) const override { return m_own->child(index); }
  int childCount() const override { return m_own->childCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override { return m_own->indexOfChild(child); }
  QString text(QAccessible::Text kind) const override { return m_own->text(kind); }
  void setText(QAccessible::Text kind, const QString& text) override { m_own->setText(kind, text); }
  QRect rect() const override { return m_own->rect(); }
  QAccessible::Role role() const override { return m_own->role(); }
  QColor foregroundColor() const override { return m_own->foregroundColor(); }
  QColor backgroundColor() const override { return m_own->backgroundColor(); }
  void virtual_hook(int id, void* data) override { m_own->virtual_hook(id, data); }

  QAccessible::State state() const override {
    QAccessible::State state = m_own->state();
    state.offscreen = !InView(m_control);
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return m_own->interface_cast(type);
  }

  QStringList actionNames() const override {
    const QAccessibleActionInterface* actions = OwnActions();
    return actions ? actions->actionNames() : QStringList();
  }
  void doAction(const QString& action) override {
    if (QAccessibleActionInterface* actions = OwnActions()) actions->doAction(action);
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    const QAccessibleActionInterface* actions = OwnActions();
    return actions ? actions->keyBindingsForAction(action) : QStringList();
  }

 private:
  // Qt's own actions, while the control is in view.
  QAccessibleActionInterface* OwnActions() const {
    return InView(m_control) ? m_own->actionInterface() : nullptr;
  }

  QWidget* m_control;
  QAccessibleInterface* m_own;
};

// The control whose own interface is being asked for: the factory leaves it
// to the factories after it (Qt's).
thread_local const QObject* askingForOwnInterface = nullptr;

QAccessibleInterface* ControlFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // A window is always in view.
  if (widget == nullptr || widget->isWindow() || object == askingForOwnInterface) return nullptr;
  if (className == QLatin1String("QPushButton") || className == QLatin1String("QCheckBox")) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button ? new AccessibleButton(button) : nullptr;
  }
  askingForOwnInterface = object;
  QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
  askingForOwnInterface = nullptr;
  return own ? new OutOfViewAware(widget, own) : nullptr;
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

void InstallAccessibleControls() {
  QAccessible::installFactory(ControlFactory);
}

}  // namespace gui
