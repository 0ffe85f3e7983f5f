// The accessible name of a push button without one of its own: its caption
// as a screen reader says it, without the marks of its keyboard mnemonic.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QPushButton>

#include "gui/reachability.h"

namespace {

TEST(AccessibleButton, TheCaptionWithoutMnemonicMarksNamesAButton) {
  gui::InstallAccessibleControls();
  struct Case {
    const char* caption;
    const char* accessibleName;  // set by the program; empty: none
    const char* name;
  };
  const Case cases[] = {
      {"&Yes", "", "Yes"},
      {"Save && quit", "", "Save & quit"},
      {"&&&Print", "", "&Print"},
      {"Advanced  >>>", "", "Advanced  >>>"},
      {"Advanced  >>>", "Show advanced settings", "Show advanced settings"},
      {"Trailing &", "", "Trailing &"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    QPushButton button(QString::fromUtf8(c.caption));
    button.setAccessibleName(QString::fromUtf8(c.accessibleName));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), c.name);
  }
}

}  // namespace
