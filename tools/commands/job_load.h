// A job file read as the program reads it, for the tools beside the programs
// (kant-info, kant-svg): the configuration file's kind chooses the reader (a
// .DCF file the drill file reader, an .RCF file the plot file reader), and
// its coordinate unit, chord angle, scale, offset and clip window are derived
// as the program derives them.
#pragma once

#include <string>

#include "common/product.h"
#include "job/job.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "ui/operator.h"

namespace kant {

struct ToolJob {
  const Product* product = nullptr;
  ConfigValues config;
  RuntimeValues runtime;
  Job job;
};

enum class ToolJobLoad {
  kRead,            // the job was read
  kGaveUp,          // the reader gave up (the job holds what it left)
  kUnusableConfig,  // the configuration file has no known kind or cannot be read
};

// Reads the configuration file and then the job file with it; the reader's
// boxes and notices go to op (the settings derived from the configuration
// show none: each of their boxes is answered "go on" unseen). For
// kUnusableConfig, problem says why (for the usage message).
ToolJobLoad LoadToolJob(const std::string& jobPath, const std::string& configPath, Operator& op,
                        ToolJob& out, std::string& problem);

}  // namespace kant
