#include "apps/route/routing_parts.h"

#include "board/gerber_job.h"
#include "job/plot_reader.h"
#include "prep/coordinate_sort.h"
#include "run/route_run.h"

namespace kant {

ProductParts RoutingParts() {
  ProductParts parts;
  parts.product = &kRoutingProduct;
  // A Gerber file (told by its content) becomes isolation and outline paths;
  // anything else is read as a plot file.
  parts.loadJob = [](Program& p) {
    if (JobFileIsGerber(p.state().jobFile)) {
      return LoadGerberJob(p.job(), p.state().jobFile, p.state().configFile, p.toolRows(),
                           p.runtime(), p.ui());
    }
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
