/*
 * Loads a job file the way the program does, for the command-line tools. The configuration file's
 * extension picks the product and so the reader. Settings are derived from the configuration
 * through a batch operator that answers every box with its first button, and then the job is read
 * into a fresh vector store.
 */
#include "tools/commands/job_load.h"

#include <utility>

#include "job/drill_reader.h"
#include "job/plot_reader.h"
#include "settings/config_file.h"
#include "settings/settings_checks.h"
#include "settings/tools.h"
#include "shell/main_values.h"
#include "ui/batch_operator.h"
#include "ui/file_spec.h"
#include "ui/select_file.h"

namespace kant {
namespace {

// A path split into the directory (with its '/'), the name and the extension.
FileSpec SpecOf(const std::string& path, std::string mask) {
  FileSpec spec;
  spec.mask = std::move(mask);
  SplitChosenPath(path, spec);
  return spec;
}

std::string Upper(std::string text) {
  // Only the ASCII letters a to z change; every other byte stays as it is.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

ToolJobLoad LoadToolJob(const std::string& jobPath, const std::string& configPath, Operator& op,
                        ToolJob& out, std::string& problem) {
  const FileSpec configFile = SpecOf(configPath, "*.*");
  // The extension keeps its dot, so "job.rcf" gives ".RCF" and the check ignores case.
  const std::string kind = Upper(configFile.extension);
  if (kind != ".DCF" && kind != ".RCF") {
    problem = configPath + " is neither a .DCF nor an .RCF configuration file";
    return ToolJobLoad::kUnusableConfig;
  }
  out.product = kind == ".DCF" ? &kDrillingProduct : &kRoutingProduct;
  if (!ReadConfiguration(configFile, true, *out.product, out.config)) {
    problem = "cannot read the configuration file " + configPath;
    return ToolJobLoad::kUnusableConfig;
  }
  BatchOperator unseen(BatchOperator::Rule::FirstButton);
  FileSpec jobFile;
  DeriveSettings(unseen, *out.product, kDefaultTopFeed, out.config.params, jobFile, out.runtime);
  ApplyMainValues(out.config.main, out.runtime);
  // DeriveSettings only supplies the mask here; the given job path replaces whatever directory and
  // name it chose.
  jobFile = SpecOf(jobPath, jobFile.mask);

  Job& job = out.job;
  job.store.SizeVectorStore();
  job.store.AllocateVectorStore();
  const ToolTable rows;
  const bool ok = out.product->drilling() ? LoadDrillFile(job, jobFile, rows, out.runtime, op)
                                          : LoadPlotFile(job, jobFile, rows, out.runtime, op);
  // On kGaveUp, out.job keeps the records the reader stored before it stopped.
  return ok ? ToolJobLoad::kRead : ToolJobLoad::kGaveUp;
}

}  // namespace kant
