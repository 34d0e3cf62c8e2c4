#include "apps/launch/report_at_end.h"

#include <cstring>

namespace kant {

int WriteReportAtEnd(const ControlUnit& unit, const std::string& path, std::string_view program,
                     int code, std::FILE* errors) {
  int error = 0;
  if (unit.WriteReport(path, error)) return code;
  // The terminal is the operator's again: the system's text in its language.
  std::fprintf(errors, "%.*s: Aufzeichnung der simulierten Maschine nicht geschrieben\n",
               static_cast<int>(program.size()), program.data());
  std::fprintf(errors, "KANT_SIM_REPORT=%s: %s\n", path.c_str(), std::strerror(error));
  return code == 0 ? kReportNotWritten : code;
}

}  // namespace kant
