// A dialog built together with the binding of its data views to a record of
// values (ui/record_binding.h), and the one way to run it modally.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "ui/application.h"
#include "ui/commands.h"
#include "ui/record_binding.h"

namespace kant {

template <class Values>
struct BoundDialog {
  std::unique_ptr<CommandDialog> dialog;
  RecordBinding<Values> binding;
};

// Runs the dialog modally on values: its views show values, and unless the
// dialog is cancelled (11) the edited values are taken back. Returns the
// closing command.
template <class Values>
std::int16_t RunBoundDialog(OperatorApplication& ui, BoundDialog<Values> built, Values& values) {
  tui::DataRecord record = built.binding.Record(values);
  const std::int16_t result = ui.ExecuteDialog(std::move(built.dialog), &record);
  if (result != cmCancel) built.binding.Take(record, values);
  return result;
}

}  // namespace kant
