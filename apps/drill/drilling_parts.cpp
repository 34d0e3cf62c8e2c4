#include "apps/drill/drilling_parts.h"

#include <memory>

#include "job/drill_reader.h"
#include "job/job_placement.h"
#include "prep/coordinate_sort.h"
#include "prep/path_optimisation.h"
#include "prep/shortest_path.h"
#include "run/drill_run.h"
#include "run/teach_in.h"

namespace kant {

ProductParts DrillingParts() {
  ProductParts parts;
  parts.product = &kDrillingProduct;
  // The holes stand where the drill file puts them (a KiCad board lies at
  // negative Y), and the runs leave out every hole outside the clip window.
  parts.loadJob = [](Program& p) {
    if (!LoadDrillFile(p.job(), p.state().jobFile, p.toolRows(), p.runtime(), p.ui())) {
      return false;
    }
    ShowPlacement(p.job(), p.runtime(), p.ui(), "Bohrungen nicht|alle im Clip:");
    return true;
  };
  // After a load and after panels the holes are ordered as the settings say;
  // with panels made they are only grouped by tool.
  const auto bidirectional = std::make_shared<BidirectionalOptimiser>();
  const auto shortest = std::make_shared<ShortestPathOptimiser>();
  const auto sort = [bidirectional, shortest](Program& p) {
    SortHoles(p.job(), p.runtime().holeOrder, p.runtime().milPerFileUnit, p.state().panelsApplied,
              p.ui(), PathOptimisers{bidirectional.get(), shortest.get()});
  };
  parts.afterLoad = sort;
  parts.afterPanels = sort;
  parts.teachIn = [](Program& p) -> std::unique_ptr<TeachIn> {
    return std::make_unique<TeachInSession>(p.ui(), p.ui(), p.machine()->motion, p.runtime(),
                                            p.job(), p.state().configFile);
  };
  parts.runAuto = DrillRun;
  parts.runManual = DrillRunManual;
  return parts;
}

}  // namespace kant
