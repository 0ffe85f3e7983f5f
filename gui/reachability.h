#pragma once

class QWidget;

namespace gui {

// A control the user can see: shown, and lying (at least in part) inside its
// window's client area. The service controls below a window's lower edge and
// the Advanced panel of the narrow window are out of view.
bool InView(const QWidget* control);

// Takes the controls that are out of view out of the focus chain and puts
// those in view back with the focus policy they were made with, so that Tab
// never lands on an unseen control and a widened window offers its controls
// again in layout order. Run after every change of the window's size.
void KeepFocusInView(QWidget* window);

// Accessibility for the controls of windows. A control out of view (InView)
// has the state offscreen, so that a screen reader does not announce it as
// showing, and offers no action; it stays shown and enabled for the widgets.
// Push buttons and check boxes: a screen reader's press or toggle runs the
// control's click, so that its handler runs once as for a mouse click, and
// does nothing on a control that is disabled or out of view. A button without
// an accessible name of its own is named by its caption without the
// mnemonic's marks ("&Yes" is "Yes"). Every other control keeps Qt's own
// interface for the rest. Installed once per program; safe to call again.
void InstallAccessibleControls();

}  // namespace gui
