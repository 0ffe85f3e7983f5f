/*
 * Stands in for the message boxes so that a test can run a window with nobody at it: Ask logs each
 * prompt, then answers from a first-in, first-out queue the test fills beforehand. A prompt with
 * just an Ok button takes nothing from that queue.
 */
#pragma once

#include <deque>
#include <vector>

#include "config/widgets/prompter.h"

namespace testing_support {

// Answers message boxes from a queue and records what was asked.
class ScriptedPrompter final : public config::widgets::Prompter {
 public:
  struct Prompt {
    config::widgets::PromptIcon icon;
    config::widgets::PromptButtons buttons;
    QString title;
    QString text;
  };

  void QueueAnswer(config::widgets::PromptAnswer answer) { m_answers.push_back(answer); }
  const std::vector<Prompt>& Prompts() const { return m_prompts; }

  config::widgets::PromptAnswer Ask(QWidget*, config::widgets::PromptIcon icon,
                                    config::widgets::PromptButtons buttons, const QString& title,
                                    const QString& text) override {
    m_prompts.push_back({icon, buttons, title, text});
    if (buttons == config::widgets::PromptButtons::Ok) return config::widgets::PromptAnswer::Ok;
    // A question nobody planned for gets No, so a test without queued answers follows the
    // declining path.
    if (m_answers.empty()) return config::widgets::PromptAnswer::No;
    const auto answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }

 private:
  std::deque<config::widgets::PromptAnswer> m_answers;
  std::vector<Prompt> m_prompts;
};

}  // namespace testing_support
