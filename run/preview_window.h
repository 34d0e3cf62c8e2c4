// The preview window of both programs (F3 on the main screen): the loaded job
// drawn as the next run would work it (run/job_picture.h), and beside it the
// job's extents and clip limits in mm, the holes or vectors per tool, the
// travel of the current order, the run range and the estimated run time
// (run/run_estimate.h). Esc closes it. Without a job it says so.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "job/job.h"
#include "platform/tui/view.h"
#include "run/job_picture.h"
#include "run/run_estimate.h"
#include "settings/runtime.h"
#include "ui/file_spec.h"

namespace kant {

class OperatorApplication;

struct PreviewInput {
  const Job& job;
  const RuntimeValues& runtime;  // scale, offset, clip, run range
  const FileSpec& jobFile;
  bool noJobLoaded = true;
};

// Runs the estimate of the current run range; called once per opening, and
// only when the range holds something to work.
using PreviewEstimate = std::function<RunEstimate()>;

// The picture as character cells on black: a cell of one colour is a full
// block (DBh), a cell with one pixel set the upper or lower half block (DFh,
// DCh) in that pixel's colour. Two different pixels give the upper half
// block in the upper colour on the lower one as background (only the dark
// colours 0..7 can be backgrounds, so that pixel shows darker).
class PictureView : public tui::View {
 public:
  PictureView(tui::Rect bounds, JobPicture picture)
      : tui::View(bounds), picture_(std::move(picture)) {}
  void Draw(tui::Canvas& canvas) override;

 private:
  JobPicture picture_;
};

// The lines beside the picture: text at a column and row of the view, in the
// dialog's static-text colour or in an attribute of its own.
class FigureLines : public tui::View {
 public:
  struct Line {
    int x = 0, y = 0;
    std::string text;  // CP437
    int attr = -1;     // -1: the static-text colour
  };
  FigureLines(tui::Rect bounds, std::vector<Line> lines)
      : tui::View(bounds), lines_(std::move(lines)) {}
  void Draw(tui::Canvas& canvas) override;

 private:
  std::vector<Line> lines_;
};

// The window's size and the picture's place in it.
inline constexpr tui::Rect kPreviewBounds{0, 0, 80, 23};
inline constexpr tui::Rect kPictureBounds{1, 1, 53, 22};  // 52 x 21 cells: 52 x 42 pixels

void RunPreviewWindow(OperatorApplication& ui, const PreviewInput& input,
                      const PreviewEstimate& estimate);

}  // namespace kant
