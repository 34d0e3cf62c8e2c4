/*
 * Builds and runs the preview dialog. RunPreviewWindow shows only a message when no job is loaded.
 * Otherwise it runs the estimate behind a notice, but only if NothingToRun finds work in the
 * range. It then adds a PictureView of the drawn job and a FigureLines view whose rows Figures
 * lays out top to bottom.
 */
#include "run/preview_window.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "common/cp437.h"
#include "common/file_names.h"
#include "common/numbers.h"
#include "platform/tui/controls.h"
#include "platform/tui/screen.h"
#include "ui/application.h"
#include "ui/command_dialog.h"

namespace kant {
namespace {

using tui::Rect;

// The CP437 upper half, lower half and full block characters.
constexpr std::uint8_t kUpperHalf = 0xDF, kLowerHalf = 0xDC, kFullBlock = 0xDB;

// Converts mil to mm text with two decimals at the given width.
std::string Mm(double mil, int width) { return FixedText(mil * kMmPerMil, width, 2); }

// Left-pads with spaces up to width and keeps longer text whole: 42 at width 6 gives "    42".
std::string Padded(std::int64_t n, int width) {
  std::string text = IntToText(n);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width - static_cast<int>(text.size())), ' ');
  }
  return text;
}

// Nothing that "~S~tart" would work: no job, a range outside it, or only
// points without a tool in it (slot 0: the runs do not start then).
bool NothingToRun(const Job& job, const RuntimeValues& rt) {
  // A firstVector of 0, a reversed range such as 5 .. 3, or a last position beyond the job's count
  // all mean nothing to run.
  if (job.count == 0 || rt.firstVector == 0 || rt.firstVector > rt.lastVector ||
      rt.lastVector > job.count) {
    return true;
  }
  for (std::int32_t i = rt.firstVector; i <= rt.lastVector; ++i) {
    const Vector& v = job.store.AtPosition(i);
    // One point with a tool in slot 1..14 is enough to start.
    if ((v.tool & vector_bits::kSlotMask) != 0) return false;
  }
  return true;
}

std::vector<FigureLines::Line> Figures(const PreviewInput& in, bool routing,
                                       const RunEstimate* estimate) {
  using Line = FigureLines::Line;
  std::vector<Line> lines;
  // y is the current row of the view: add places text at it, each ++y starts the next row, and y
  // += 2 leaves a blank row.
  int y = 0;
  const auto add = [&lines, &y](std::string text, int x = 0, int attr = -1) {
    lines.push_back(Line{x, y, std::move(text), attr});
  };
  add("Datei: " + ShownFileName(in.jobFile.name + in.jobFile.extension));
  const JobFigures f = FigureJob(in.job, in.runtime, routing);
  y += 2;
  add("Ausdehnung mm");
  ++y;
  add("X " + Mm(f.min.x, 7) + " .. " + Mm(f.max.x, 7));
  ++y;
  add("Y " + Mm(f.min.y, 7) + " .. " + Mm(f.max.y, 7));
  ++y;
  add("Clip " + Mm(in.runtime.clipXMil, 7) + " " + Mm(in.runtime.clipYMil, 7));
  y += 2;
  add(routing ? "Werkzeug  Vektoren"_cp : "Werkzeug  Löcher"_cp);
  int column = 0;
  // Tools with points go in two columns 12 cells apart, and a new row starts only at the left
  // column: slots 1, 3 and 4 give 1 and 3 on one row, 4 below.
  for (int slot = 0; slot < 15; ++slot) {
    const std::int32_t n = f.items[static_cast<std::size_t>(slot)];
    if (n == 0) continue;
    if (column == 0) ++y;
    const int x = column * 12;
    add(std::string(1, static_cast<char>(kFullBlock)), x, PixelColour(slot));
    // The slot is zero-padded to two digits: slot 7 shows "07" followed by its count padded to 6.
    add((slot < 10 ? "0" : "") + IntToText(slot) + Padded(n, 6), x + 2);
    column = 1 - column;
  }
  if (f.withoutTool > 0) {
    // Not worked: drawn dark grey in the picture, left out of the estimate.
    ++y;
    add(std::string(1, static_cast<char>(kFullBlock)), 0, PixelColour(kPixelWithoutTool));
    add("ohne Werkzeug" + Padded(f.withoutTool, 7), 2);
  }
  // The line takes the blank row before the travel, so that fourteen tools
  // still leave room for the estimate.
  y += f.withoutTool > 0 ? 1 : 2;
  add("Verfahrweg " + FixedText(f.travelMm / 1000.0, 7, 2) + " m");
  ++y;
  add("Bereich " + IntToText(in.runtime.firstVector) + " - " + IntToText(in.runtime.lastVector));
  y += 2;
  // A refused estimate is checked first, so it also shows why no run time is given.
  if (estimate != nullptr && estimate->refused) {
    add("Laufzeit --:--:--");
    ++y;
    add("(Start nicht möglich)"_cp);
  } else if (estimate == nullptr || !estimate->made) {
    add("Laufzeit --:--:--");
  } else {
    add("Laufzeit " + DurationText(estimate->duration));
    ++y;
    add("Werkzeugwechsel " + IntToText(estimate->toolChanges));
    if (!estimate->completed) {
      ++y;
      add("(Lauf bricht ab!)");
    }
  }
  return lines;
}

}  // namespace

void PictureView::Draw(tui::Canvas& canvas) {
  for (int r = 0; r < Height(); ++r) {
    for (int c = 0; c < Width(); ++c) {
      // Cell row r shows pixel rows 2r and 2r + 1.
      const std::uint8_t top = PixelColour(picture_.At(c, 2 * r));
      const std::uint8_t bottom = PixelColour(picture_.At(c, 2 * r + 1));
      if (top == bottom) {
        canvas.Put(c, r, top == 0 ? ' ' : kFullBlock, top);
      } else if (bottom == 0) {
        canvas.Put(c, r, kUpperHalf, top);
      } else if (top == 0) {
        canvas.Put(c, r, kLowerHalf, bottom);
      } else {
        // The lower pixel's colour, cut to 0..7, becomes the background nibble: top 0Eh over
        // bottom 0Ch gives 4Eh.
        canvas.Put(c, r, kUpperHalf, static_cast<std::uint8_t>(((bottom & 0x07) << 4) | top));
      }
    }
  }
}

void FigureLines::Draw(tui::Canvas& canvas) {
  const std::uint8_t normal = DialogColor(tui::colors::kStaticText);
  canvas.Fill(Rect{0, 0, Width(), Height()}, ' ', normal);
  for (const Line& line : lines_) {
    const std::uint8_t attr =
        line.attr < 0 ? normal : static_cast<std::uint8_t>((normal & 0xF0) | (line.attr & 0x0F));
    canvas.Text(line.x, line.y, line.text, attr);
  }
}

void RunPreviewWindow(OperatorApplication& ui, const PreviewInput& input,
                      const PreviewEstimate& estimate) {
  const bool routing = ui.GetProduct().routing();
  auto d = std::make_unique<CommandDialog>(ui, kPreviewBounds, "Vorschau");
  // Without a job, neither the picture nor the estimate is built.
  if (input.noJobLoaded || input.job.count == 0) {
    d->Add<tui::StaticText>(Rect{2, 10, 78, 12}, "\x03Keine Datei geladen.\r\x03(Esc schließt)"_cp);
    ui.ExecuteDialog(std::move(d));
    return;
  }
  RunEstimate figure;
  // When no estimate runs, figure stays unused and Figures gets null, which shows "--:--:--".
  const bool estimated = estimate && !NothingToRun(input.job, input.runtime);
  if (estimated) {
    // The notice stays up while the estimate blocks and is closed before the dialog opens.
    ui.ShowNotice("Laufzeit wird berechnet..."_cp, "");
    figure = estimate();
    ui.CloseNotice();
  }
  d->Add<PictureView>(kPictureBounds, DrawJob(input.job, input.runtime, routing,
                                              kPictureBounds.Width(), kPictureBounds.Height()));
  d->Add<FigureLines>(Rect{55, 1, 79, 22}, Figures(input, routing, estimated ? &figure : nullptr));
  ui.ExecuteDialog(std::move(d));
}

}  // namespace kant
