/*
 * Builds teach-in file lines from a range of store positions (a header, a tool line per tool
 * change and an X/Y line per position) and writes them through a replacement file.
 */
#include "job/teach_file.h"

#include "common/numbers.h"
#include "settings/file_save.h"

namespace kant {

std::vector<std::string> TeachFileLines(const VectorStore& store, RecordNumber first,
                                        RecordNumber next) {
  std::vector<std::string> lines{"VELMARN TXR TEACH-IN FILE", "1/1 mil", "%"};
  int lastTool = -1;  // no "T" line written yet
  for (RecordNumber i = first; i < next; ++i) {
    const Vector& r = store.AtPosition(i);
    // Tool 0 writes no T line and keeps lastTool, so tools 1, 0, 1 give a single T01.
    if (r.tool != 0 && r.tool != lastTool) {
      lines.push_back("T" + ZeroPaddedFixed(r.tool, 2, 0));
      lastTool = r.tool;
    }
    lines.push_back("X" + std::to_string(r.x) + "Y" + std::to_string(r.y));
  }
  return lines;
}

bool WriteTeachFileLines(const std::string& path, const std::vector<std::string>& lines) {
  ReplacementFile file(path);
  if (!file.is_open()) return false;
  for (const std::string& line : lines) file.out().WriteLine(line);
  return file.Commit(true);
}

}  // namespace kant
