/*
 * Plays the user's part in tests: answers are queued beforehand, every Ask is recorded with its
 * icon, buttons and texts, and the test inspects the record afterwards.
 */
#pragma once

#include <deque>
#include <vector>

#include "config/window/prompter.h"

namespace testing_support {

// Answers message boxes from a queue and records what was asked.
class ScriptedPrompter final : public config::window::Prompter {
 public:
  struct Prompt {
    config::window::PromptIcon icon;
    config::window::PromptButtons buttons;
    QString title;
    QString text;
  };

  void QueueAnswer(config::window::PromptAnswer answer) { m_answers.push_back(answer); }
  const std::vector<Prompt>& Prompts() const { return m_prompts; }

  config::window::PromptAnswer Ask(QWidget*, config::window::PromptIcon icon,
                                   config::window::PromptButtons buttons, const QString& title,
                                   const QString& text) override {
    m_prompts.push_back({icon, buttons, title, text});
    // A box with just an Ok button leaves the queue alone, so tests queue answers for real choices
    // only.
    if (buttons == config::window::PromptButtons::Ok) return config::window::PromptAnswer::Ok;
    // Checked before front(), which is undefined on an empty deque; an unscripted question gets
    // No.
    if (m_answers.empty()) return config::window::PromptAnswer::No;
    const auto answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }

 private:
  std::deque<config::window::PromptAnswer> m_answers;
  std::vector<Prompt> m_prompts;
};

}  // namespace testing_support
