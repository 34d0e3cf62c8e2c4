#include "run/status_window.h"

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "common/cp437.h"
#include "common/file_names.h"
#include "common/numbers.h"
#include "common/product.h"
#include "ui/application.h"
#include "ui/box_text.h"
#include "ui/command_dialog.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

// The captions are two static texts that start in window column 8; their
// places for values hold templates that the display fields cover.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionRight = 47;

struct Caption {
  int column;  // window column of its first character
  std::string text;
};

// One row of captions; rows end where their last caption ends.
std::string CaptionRow(std::initializer_list<Caption> captions) {
  std::string row;
  for (const Caption& c : captions) {
    const auto at = static_cast<std::size_t>(c.column - kCaptionLeft);
    if (row.size() < at + c.text.size()) row.resize(at + c.text.size(), ' ');
    row.replace(at, c.text.size(), c.text);
  }
  return row;
}

// Rows 2 to 7, the same in both programs.
std::string UpperCaptions() {
  return JoinRows({
      CaptionRow({{44, "%"}}),
      "",
      CaptionRow({{8, "Werkzeug"}, {27, "Position"}}),
      CaptionRow({{10, "Nr."}, {17, ":"}, {19, "--"}, {29, "X"}, {33, "(mm):"}, {39, "000.00"}}),
      CaptionRow({{10, "Hub(mm):"}, {19, "00.00"}, {29, "Y"}, {33, "(mm):"}, {39, "000.00"}}),
  });
}

// From row 8 on: routing counts vectors and passes, drilling finished holes.
std::string LowerCaptions(bool routing) {
  const std::string heading = CaptionRow({{8, "Geschw.(mm/min)"}, {27, "Zähler"_cp}});
  const std::string spindle =
      CaptionRow({{10, "1/min"}, {17, ":"}, {19, "00000"}, {29, "Weg (mm):"}, {39, "00000"}});
  if (routing) {
    return JoinRows(
        {heading,
         CaptionRow(
             {{10, "X/Y"}, {17, ":"}, {19, "...."}, {29, "Iter."}, {37, ":"}, {39, "00/00"}}),
         CaptionRow({{10, "Z"}, {17, ":"}, {19, "...."}, {29, "Vektor"}, {37, ":"}, {39, "00000"}}),
         spindle});
  }
  return JoinRows(
      {heading,
       CaptionRow({{10, "Z"}, {17, ":"}, {19, "...."}, {29, "Fertig"}, {37, ":"}, {39, "00000"}}),
       spindle});
}

// The last twelve characters of twelve blanks, the name and the extension:
// the name right-aligned in twelve columns, a long name cut at its front.
std::string JobNameText(const FileSpec& job) {
  const std::string text = std::string(12, ' ') + ShownFileName(job.name + job.extension);
  return text.substr(text.size() - 12);
}

}  // namespace

StatusWindow::StatusWindow(OperatorApplication& ui, const JobToolList& jobTools,
                           const ToolTable& toolRows, const FileSpec& jobFile)
    : ui_(&ui), jobTools_(&jobTools), toolRows_(&toolRows), jobFile_(&jobFile) {}

StatusWindow::~StatusWindow() { Close(); }

void StatusWindow::Open() {
  Close();
  const bool routing = ui_->GetProduct().routing();
  // The drilling window has no pass row: its rows from 9 on stand one higher.
  const int lower = routing ? 1 : 0;
  const int bottom = 12 + lower;

  auto d = std::make_unique<CommandDialog>(*ui_, Rect{0, 0, 55, 15 + lower}, "");
  d->Add<tui::StaticText>(Rect{kCaptionLeft, 2, kCaptionRight, 8}, UpperCaptions());
  d->Add<tui::StaticText>(Rect{kCaptionLeft, 8, kCaptionRight, 11 + lower}, LowerCaptions(routing));
  d->Add<AlarmText>(Rect{8, bottom, 28, bottom + 1},
                    "\x03"
                    "Abbruch: ESC-Taste");
  d->Add<tui::StaticText>(Rect{32, bottom, 44, bottom + 1}, JobNameText(*jobFile_));

  // The data views, in the order of the window's data record.
  RecordBinding<StatusFields> b;
  using F = StatusFields;
  b.Add<TextDisplay>(*d, &F::text, Rect{8, 2, 23, 4});
  b.Add<TextDisplay>(*d, &F::x, Rect{39, 5, 45, 6});
  b.Add<TextDisplay>(*d, &F::y, Rect{39, 6, 45, 7});
  b.Add<TextDisplay>(*d, &F::tool, Rect{19, 5, 21, 6});
  b.Add<TextDisplay>(*d, &F::stroke, Rect{19, 6, 24, 7});
  if (routing) {
    b.Add<NumberDisplay>(*d, &F::pass, Rect{39, 9, 41, 10}, 2);
    b.Add<NumberDisplay>(*d, &F::passes, Rect{42, 9, 44, 10}, 2);
    b.Add<NumberDisplay>(*d, &F::feedXY, Rect{19, 9, 23, 10}, 4);
  }
  b.Add<NumberDisplay>(*d, &F::feedZ, Rect{19, 9 + lower, 23, 10 + lower}, 4);
  b.Add<NumberDisplay>(*d, &F::spindle, Rect{19, 10 + lower, 24, 11 + lower}, 5);
  b.Add<NumberDisplay>(*d, &F::percentage, Rect{40, 2, 43, 3}, 3);
  b.Add<NumberDisplay>(*d, &F::counter, Rect{39, 9 + lower, 45, 10 + lower}, 5);
  b.Add<NumberDisplay>(*d, &F::path, Rect{39, 10 + lower, 45, 11 + lower}, 5);

  binding_ = std::move(b);
  window_ = ui_->OpenWindow(std::move(d));
}

void StatusWindow::Update(const RunStatus& status) {
  if (window_ == nullptr) return;
  ui_->UpdateWindow(window_, binding_.Record(Fields(status)));
}

void StatusWindow::Close() { ui_->CloseWindow(window_); }

StatusFields StatusWindow::Fields(const RunStatus& status) const {
  std::int32_t slot = status.tool;
  ClampInt(slot, 0, kToolSlots - 1);
  const JobTool& tool = (*jobTools_)[static_cast<std::size_t>(slot)];
  const ToolValues& v = tool.values;
  const bool routing = ui_->GetProduct().routing();

  StatusFields f;
  f.text = status.text;
  f.x = MilToMmText6(status.xMil);
  f.y = MilToMmText6(status.yMil);
  f.tool = tool.name;
  if (routing) {
    f.stroke = FixedText(v.depth, 2, 2);
    f.pass = status.pass;
    f.passes = status.passes;
    f.feedXY = v.feedXY;
    f.feedZ = v.feedZ;
    f.percentage = status.percentage;
    f.counter = status.position;
  } else {
    f.stroke = MilToMmText5(status.strokeMil);
    f.feedZ = v.feed;
    f.percentage =
        status.total > 0 ? Nearest(static_cast<double>(status.done) / status.total * 100.0) : 0;
    f.counter = status.done;
  }
  f.spindle = v.spindle;
  f.path = Nearest(ToolPath(tool, *toolRows_)) % kFiveDigitWrap;
  return f;
}

}  // namespace kant
