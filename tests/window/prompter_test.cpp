// The real message boxes: a screen reader names the question's buttons
// without their mnemonic marks, and the answer is the button pressed.
#include "config/widgets/prompter.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "gui/reachability.h"

namespace {

using config::widgets::MessageBoxPrompter;
using config::widgets::PromptAnswer;
using config::widgets::PromptButtons;
using config::widgets::PromptIcon;

TEST(MessageBoxPrompter, TheQuestionsButtonsAreNamedYesAndNo) {
  gui::InstallAccessibleControls();
  for (const auto& [press, answer] :
       {std::pair{"No", PromptAnswer::No}, std::pair{"Yes", PromptAnswer::Yes}}) {
    SCOPED_TRACE(press);
    QStringList names;
    bool seen = false;
    // Runs inside the box's own event loop.
    QTimer::singleShot(0, [&, press = QString::fromLatin1(press)] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen = true;
      for (QAbstractButton* button : box->buttons()) {
        const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        names.append(name);
        if (name == press) button->click();
      }
      if (box->isVisible()) box->reject();
    });
    MessageBoxPrompter prompter;
    const PromptAnswer got =
        prompter.Ask(nullptr, PromptIcon::Information, PromptButtons::YesNo, "Question", "Go on?");
    ASSERT_TRUE(seen);
    names.sort();
    EXPECT_EQ(names, (QStringList{"No", "Yes"}));
    EXPECT_EQ(got, answer);
  }
}

}  // namespace
