/*
 * Stands in for the operator where there is no screen. Every box text and notice goes from CP437
 * to UTF-8 and on to the sink given when the operator was made, and a box's answer comes from the
 * fixed rule alone.
 */
#include "ui/batch_operator.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/cp437.h"

namespace kant {

bool BatchOperator::MessageBox(BoxKind, std::string_view text, std::string_view, std::string_view) {
  if (boxes_) boxes_(Cp437ToUtf8(text));
  // FirstButton answers true and Cancel false, whatever the kind, the buttons or whether a sink
  // took the text.
  return rule_ == Rule::FirstButton;
}

void BatchOperator::ShowNotice(std::string_view line1, std::string_view line2) {
  if (!notices_) return;
  std::string text = Cp437ToUtf8(line1);
  if (!line2.empty()) text += "|" + Cp437ToUtf8(line2);
  notices_(text);
}

bool BatchOperator::SelectFile(FileSpec&) { return false; }

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '|', ' ');
  return text;
}

BatchOperator::TextSink LinesTo(std::FILE* stream, std::string prefix) {
  return [stream, prefix = std::move(prefix)](const std::string& text) {
    std::fprintf(stream, "%s%s\n", prefix.c_str(), OneLine(text).c_str());
  };
}

}  // namespace kant
