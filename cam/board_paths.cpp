#include "cam/board_paths.h"

#include <algorithm>

namespace kant {

BoardResult MakeBoardPaths(const Polygons& copper, const Polygons* outline,
                           const BoardSettings& s) {
  BoardResult r;
  IsolationResult iso = IsolationPaths(copper, s.isolation);
  r.paths.isolation = std::move(iso.paths);
  r.paths.chordAngleDeg = s.isolation.chordAngleDeg;
  r.tooClose = std::move(iso.tooClose);
  r.islands = iso.islands;
  if (outline != nullptr) {
    r.outlineGiven = true;
    OutlineResult cut;
    r.outlineClosed = OutlinePaths(*outline, s.outline, cut);
    if (r.outlineClosed) {
      r.paths.outline = std::move(cut.paths);
      r.paths.outlineClosed = cut.closed;
      r.tabsLeftOut = cut.tabsLeftOut;
      r.edge = std::move(cut.edge);
    }
  }
  if (s.bottom) {
    const MmExtent about = r.edge.empty() ? ExtentOf(copper) : ExtentOf(Polygons{r.edge});
    MirrorX(r.paths.isolation, about.minX, about.maxX);
    MirrorX(r.paths.outline, about.minX, about.maxX);
    if (!r.edge.empty()) {
      Polygons edge{r.edge};
      MirrorX(edge, about.minX, about.maxX);
      r.edge = edge.front();
    }
    // Open pieces between tabs: each is turned round by the mirror, so their
    // order is turned round too, to keep going round the board one way.
    if (!r.paths.outlineClosed) std::reverse(r.paths.outline.begin(), r.paths.outline.end());
    for (TooClosePlace& p : r.tooClose) p.xMm = about.minX + about.maxX - p.xMm;
  }
  return r;
}

}  // namespace kant
