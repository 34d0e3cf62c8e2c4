#include "apps/route/routing_parts.h"

#include "job/plot_reader.h"
#include "prep/coordinate_sort.h"
#include "run/route_run.h"

namespace kant {

ProductParts RoutingParts() {
  ProductParts parts;
  parts.product = &kRoutingProduct;
  parts.loadJob = [](Program& p) {
    return LoadPlotFile(p.job(), p.state().jobFile, p.toolRows(), p.runtime(), p.ui());
  };
  // The routing program keeps the file order after a load; after panels it
  // groups the job by tool.
  parts.afterPanels = [](Program& p) {
    SortVectorsByTool(p.job(), p.state().panelsApplied, p.ui());
  };
  parts.runAuto = RouteRun;
  parts.runManual = RouteRunManual;
  return parts;
}

}  // namespace kant
