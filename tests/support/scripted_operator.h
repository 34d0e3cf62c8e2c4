// An operator for tests: records every message box, notice and file choice,
// and answers from queues. With an empty queue a box answers with its second
// button (its only button for a one-button box) and a file choice is
// cancelled, so a flow under test always comes to an end.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/file_spec.h"
#include "ui/operator.h"

namespace kant {

class ScriptedOperator : public Operator {
 public:
  enum class CallKind { Box, Notice, CloseNotice, SelectFile };

  struct Call {
    CallKind what;
    BoxKind kind = BoxKind::Hint;
    std::string text, button1, button2;  // boxes; notices use text and button1 as lines
    FileSpec spec;                       // a file choice: the record as offered
    bool answer = false;
  };

  // A file answer: nullopt cancels; a FileSpec's directory, name and
  // extension replace those of the offered record (its mask stays).
  using FileAnswer = std::optional<FileSpec>;

  std::deque<bool> boxAnswers;
  std::deque<FileAnswer> fileAnswers;
  std::vector<Call> calls;

  void AnswerBox(bool first) { boxAnswers.push_back(first); }
  void ChooseFile(const FileSpec& spec) { fileAnswers.emplace_back(spec); }
  void ChooseFile(std::string directory, std::string name, std::string extension) {
    FileSpec spec;
    spec.directory = std::move(directory);
    spec.name = std::move(name);
    spec.extension = std::move(extension);
    fileAnswers.emplace_back(spec);
  }
  void CancelFile() { fileAnswers.emplace_back(std::nullopt); }

  bool MessageBox(BoxKind kind, std::string_view text, std::string_view button1,
                  std::string_view button2 = {}) override {
    bool answer = false;
    if (!boxAnswers.empty()) {
      answer = boxAnswers.front();
      boxAnswers.pop_front();
    } else {
      answer = button2.empty();
    }
    Call call{CallKind::Box, kind, std::string(text), std::string(button1), std::string(button2)};
    call.answer = answer;
    calls.push_back(call);
    return answer;
  }

  void ShowNotice(std::string_view line1, std::string_view line2) override {
    calls.push_back(Call{CallKind::Notice, BoxKind::Hint, std::string(line1), std::string(line2)});
  }

  void CloseNotice() override { calls.push_back(Call{CallKind::CloseNotice}); }

  bool SelectFile(FileSpec& spec) override {
    Call call{CallKind::SelectFile};
    call.spec = spec;
    FileAnswer answer;
    if (!fileAnswers.empty()) {
      answer = fileAnswers.front();
      fileAnswers.pop_front();
    }
    if (answer) {
      spec.directory = answer->directory;
      spec.name = answer->name;
      spec.extension = answer->extension;
    }
    call.answer = answer.has_value();
    calls.push_back(call);
    return call.answer;
  }

  // The message boxes shown, in order.
  std::vector<Call> Boxes() const {
    std::vector<Call> boxes;
    for (const Call& c : calls) {
      if (c.what == CallKind::Box) boxes.push_back(c);
    }
    return boxes;
  }
  // The texts of the message boxes shown, in order.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const Call& c : calls) {
      if (c.what == CallKind::Box) texts.push_back(c.text);
    }
    return texts;
  }
};

}  // namespace kant
