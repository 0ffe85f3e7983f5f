#pragma once

#include <QString>

class QWidget;

namespace config::widgets {

enum class PromptIcon { Error, Information };
enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No };

// Message boxes go through this seam so that tests answer them.
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual PromptAnswer Ask(QWidget* parent, PromptIcon icon, PromptButtons buttons, const QString& title,
                           const QString& text) = 0;
};

// The real message boxes.
class MessageBoxPrompter final : public Prompter {
 public:
  PromptAnswer Ask(QWidget* parent, PromptIcon icon, PromptButtons buttons, const QString& title,
                   const QString& text) override;
};

}  // namespace config::widgets
