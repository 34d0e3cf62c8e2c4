// The operator of the fuzz targets: goes on in every box and cancels every
// file choice, so that a reader always reads its input to the end.
#pragma once

#include <string_view>

#include "ui/operator.h"

namespace kant {

class GoOnOperator : public Operator {
 public:
  bool MessageBox(BoxKind, std::string_view text, std::string_view, std::string_view) override {
    // A box text is at most 255 characters; anything longer would be cut.
    if (text.size() > 255) __builtin_trap();
    return true;
  }
  void ShowNotice(std::string_view, std::string_view) override {}
  void CloseNotice() override {}
  bool SelectFile(FileSpec&) override { return false; }
};

}  // namespace kant
