/*
 * Turns a prompt request into a modal QMessageBox and its result into a PromptAnswer; Ask() blocks
 * until the user answers.
 */
#include "config/widgets/prompter.h"

#include <QMessageBox>

namespace config::widgets {

PromptAnswer MessageBoxPrompter::Ask(QWidget* parent, PromptIcon icon, PromptButtons buttons,
                                     const QString& title, const QString& text) {
  QMessageBox box(icon == PromptIcon::Error ? QMessageBox::Critical : QMessageBox::Information, title, text,
                  buttons == PromptButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                  parent);
  // With Yes and No, every result other than Yes counts as No.
  const int answer = box.exec();
  if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  return answer == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
}

}  // namespace config::widgets
