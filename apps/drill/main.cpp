// Bohrkant: drills Excellon drill files.
#include <memory>

#include "apps/launch/launch.h"
#include "job/drill_reader.h"
#include "prep/coordinate_sort.h"
#include "prep/path_optimisation.h"
#include "run/teach_in.h"

int main() {
  using namespace kant;
  BidirectionalOptimiser optimiser;
  ProductParts parts;
  parts.product = &kDrillingProduct;
  parts.loadJob = [](Program& p) {
    return LoadDrillFile(p.job(), p.state().jobFile, p.toolRows(), p.runtime(), p.ui());
  };
  const auto sort = [&optimiser](Program& p) {
    SortHoles(p.job(), p.runtime().holeOrder, p.runtime().milPerFileUnit, p.state().panelsApplied,
              p.ui(), &optimiser);
  };
  parts.afterLoad = sort;
  parts.afterPanels = sort;
  parts.teachIn = [](Program& p) -> std::unique_ptr<TeachIn> {
    return std::make_unique<TeachInSession>(p.ui(), p.ui(), p.machine()->motion, p.runtime(),
                                            p.job(), p.state().configFile);
  };
  return LaunchOnTerminal(parts);
}
