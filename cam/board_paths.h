// A board's milling paths from its copper and, when there is one, its drawn
// outline: the isolation passes, the places where the tool cannot pass, and
// the outline path with its tabs; a bottom layer mirrored in X about the
// outline's extent (the copper's without an outline), as the board turned
// over shows it.
#pragma once

#include <vector>

#include "cam/isolation.h"
#include "cam/outline.h"
#include "cam/path_job.h"

namespace kant {

struct BoardSettings {
  IsolationSettings isolation;
  OutlineSettings outline;
  bool bottom = false;
};

struct BoardResult {
  BoardPaths paths;                     // mirrored for the bottom
  std::vector<TooClosePlace> tooClose;  // mm, mirrored for the bottom
  std::int32_t islands = 0;
  bool outlineGiven = false;
  bool outlineClosed = false;  // false: the outline drawing holds no closed contour
  bool tabsLeftOut = false;    // the tabs do not fit round the outline (outline.h)
  Polygon edge;                // the board's edge, mirrored for the bottom
};

// outline: the drawn outline's polygons, null for none.
BoardResult MakeBoardPaths(const Polygons& copper, const Polygons* outline, const BoardSettings& s);

}  // namespace kant
