// The operator of the commands that stand beside the programs (kant-info,
// kant-svg, travel): no screen and no one to ask. Every box is answered by
// one rule stated when the operator is made, no file is ever chosen, and the
// texts of the boxes and notices go as UTF-8 to where the command wants them
// (standard error, its own output, or nowhere).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/file_spec.h"
#include "ui/operator.h"

namespace kant {

class BatchOperator : public Operator {
 public:
  // How every box is answered.
  enum class Rule {
    FirstButton,  // the first button: go on (a reader skips the faulty line)
    Cancel,       // as if the box were closed with ESC: give up
  };
  // Takes one text in UTF-8; '|' still breaks its lines (OneLine joins them).
  using TextSink = std::function<void(const std::string& text)>;

  // Empty sinks drop the texts.
  explicit BatchOperator(Rule rule, TextSink boxes = {}, TextSink notices = {})
      : rule_(rule), boxes_(std::move(boxes)), notices_(std::move(notices)) {}

  bool MessageBox(BoxKind kind, std::string_view text, std::string_view button1,
                  std::string_view button2 = {}) override;
  void ShowNotice(std::string_view line1, std::string_view line2) override;
  void CloseNotice() override {}
  // Nobody is there to choose: false, spec untouched.
  bool SelectFile(FileSpec& spec) override;

 private:
  Rule rule_;
  TextSink boxes_;
  TextSink notices_;
};

// The text on one line: each '|' a blank.
std::string OneLine(std::string text);

// A sink that writes each text to the stream on a line of its own, after
// prefix, with '|' as blanks.
BatchOperator::TextSink LinesTo(std::FILE* stream, std::string prefix);

}  // namespace kant
