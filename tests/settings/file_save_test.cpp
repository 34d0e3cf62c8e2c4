#include "settings/file_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "tests/support/temp_dir.h"
#include "ui/select_file.h"

namespace kant {
namespace {

// The new version: each template line behind "neu ".
bool NewContent(LineReader& templ, LineWriter& out) {
  while (!templ.at_end()) out.WriteLine("neu " + templ.ReadLine());
  return true;
}

std::set<std::string> Names(const TempDir& tmp) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tmp.dir())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A save over the file itself, stopped after each of its steps as a kill
// would stop it: the name holds a complete version at every moment (the old
// one until the rename, then the new one) and a backup is always there (the
// older one until the new backup is in place). The next save then works and
// leaves no temporary behind.
TEST(SaveWithBackup, AKillAfterAnyStepLeavesACompleteFileAndABackup) {
  struct Case {
    SaveStep stop;
    std::string file, backup;
  };
  const Case cases[] = {
      {SaveStep::NewWritten, "alt\r\n", "aelter\r\n"},
      {SaveStep::BackupReady, "alt\r\n", "aelter\r\n"},
      {SaveStep::BackupPlaced, "alt\r\n", "alt\r\n"},
      {SaveStep::Replaced, "neu alt\r\n", "alt\r\n"},
      {SaveStep::FolderSynced, "neu alt\r\n", "alt\r\n"},
  };
  for (const Case& c : cases) {
    const int step = static_cast<int>(c.stop);
    TempDir tmp;
    WriteBytes(tmp.file("B.DCF"), "alt\r\n");
    WriteBytes(tmp.file("B.BAK"), "aelter\r\n");
    const FileSpec file = tmp.spec("B", ".DCF");
    std::vector<SaveStep> steps;
    EXPECT_FALSE(SaveWithBackup(file, file, NewContent, [&](SaveStep s) {
      steps.push_back(s);
      return s != c.stop;
    })) << step;
    EXPECT_EQ(steps.back(), c.stop) << step;
    EXPECT_EQ(ReadBytes(tmp.file("B.DCF")), c.file) << step;
    EXPECT_EQ(ReadBytes(tmp.file("B.BAK")), c.backup) << step;

    ASSERT_TRUE(SaveWithBackup(file, file, NewContent)) << step;
    EXPECT_EQ(ReadBytes(tmp.file("B.DCF")), "neu " + c.file) << step;
    EXPECT_EQ(ReadBytes(tmp.file("B.BAK")), c.file) << step;
    EXPECT_EQ(Names(tmp), (std::set<std::string>{"B.BAK", "B.DCF"})) << step;
  }
}

TEST(SaveWithBackup, EveryStepIsTakenInOrder) {
  TempDir tmp;
  WriteBytes(tmp.file("B.DTD"), "alt\r\n");
  const FileSpec file = tmp.spec("B", ".DTD");
  std::vector<SaveStep> steps;
  ASSERT_TRUE(SaveWithBackup(file, file, NewContent, [&](SaveStep s) {
    steps.push_back(s);
    return true;
  }));
  EXPECT_EQ(steps, std::vector<SaveStep>(std::begin(kSaveSteps), std::end(kSaveSteps)));
  // Under another name there is no backup to make.
  steps.clear();
  ASSERT_TRUE(SaveWithBackup(file, tmp.spec("C", ".DTD"), NewContent, [&](SaveStep s) {
    steps.push_back(s);
    return true;
  }));
  EXPECT_EQ(steps, (std::vector<SaveStep>{SaveStep::NewWritten, SaveStep::Replaced,
                                          SaveStep::FolderSynced}));
  EXPECT_EQ(Names(tmp), (std::set<std::string>{"B.BAK", "B.DTD", "C.DTD"}));
}

// A content that cannot be made leaves the file and its backup as they were.
TEST(SaveWithBackup, AFailedWriteLeavesTheFileAndTheBackup) {
  TempDir tmp;
  WriteBytes(tmp.file("B.DCF"), "alt\r\n");
  WriteBytes(tmp.file("B.BAK"), "aelter\r\n");
  const FileSpec file = tmp.spec("B", ".DCF");
  EXPECT_FALSE(SaveWithBackup(file, file, [](LineReader&, LineWriter& out) {
    out.WriteLine("halb geschrieben");
    return false;
  }));
  EXPECT_EQ(ReadBytes(tmp.file("B.DCF")), "alt\r\n");
  EXPECT_EQ(ReadBytes(tmp.file("B.BAK")), "aelter\r\n");
  EXPECT_EQ(Names(tmp), (std::set<std::string>{"B.BAK", "B.DCF"}));
}

// A failed save names the system's reason of the step that failed (0 where
// no system call failed), whoever runs the test (root passes permissions).
TEST(SaveWithBackup, AFailureKeepsTheReasonOfTheStepThatFailed) {
  struct Case {
    const char* what;
    const char* templ;   // template file in the folder
    const char* target;  // folder/name of the target, in the folder
    int error;
  };
  const Case cases[] = {
      {"template missing", "FEHLT.DCF", "B.DCF", ENOENT},
      {"target folder missing", "B.DCF", "fehlt/B.DCF", ENOENT},
      {"target folder is a file", "B.DCF", "DATEI/B.DCF", ENOTDIR},
      {"target name is a folder", "B.DCF", "ORDNER.DCF", EISDIR},
      {"backup name is a folder", "C.DCF", "C.DCF", EISDIR},
      {"a backup over itself", "B.BAK", "B.BAK", 0},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    for (const char* name : {"B.DCF", "C.DCF", "B.BAK", "DATEI"})
      WriteBytes(tmp.file(name), "alt\r\n");
    std::filesystem::create_directories(tmp.file("ORDNER.DCF"));
    std::filesystem::create_directories(tmp.file("C.BAK"));
    FileSpec templ, target;
    SplitChosenPath(tmp.file(c.templ), templ);
    SplitChosenPath(tmp.file(c.target), target);
    int error = -1;
    EXPECT_FALSE(SaveWithBackup(templ, target, NewContent, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what << ": " << std::strerror(error);
    EXPECT_EQ(ReadBytes(tmp.file("B.DCF")), "alt\r\n") << c.what;
  }
  // A content that cannot be made is no system error.
  TempDir tmp;
  WriteBytes(tmp.file("B.DCF"), "alt\r\n");
  const FileSpec file = tmp.spec("B", ".DCF");
  int error = -1;
  EXPECT_FALSE(SaveWithBackup(
      file, file, [](LineReader&, LineWriter&) { return false; }, error));
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(SaveWithBackup(file, file, NewContent, error));
  EXPECT_EQ(error, 0);
}

TEST(SaveWithBackup, TheNewVersionKeepsTheFilesPermissions) {
  TempDir tmp;
  WriteBytes(tmp.file("B.DCF"), "alt\r\n");
  ::chmod(tmp.file("B.DCF").c_str(), 0640);
  const FileSpec file = tmp.spec("B", ".DCF");
  ASSERT_TRUE(SaveWithBackup(file, file, NewContent));
  struct stat st {};
  ASSERT_EQ(::stat(tmp.file("B.DCF").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Directory texts that differ but name one folder name one file.
TEST(SameFile, ComparesFilesAsTheFileSystemSeesThem) {
  TempDir tmp;
  WriteBytes(tmp.file("B.DTD"), "alt\r\n");
  const FileSpec absolute = tmp.spec("B", ".DTD");
  FileSpec relative = absolute;
  relative.directory = std::filesystem::relative(tmp.dir()).string() + "/";
  ASSERT_NE(relative.directory, absolute.directory);
  FileSpec dotted = absolute;
  dotted.directory += "./";
  EXPECT_TRUE(SameFile(absolute, relative));
  EXPECT_TRUE(SameFile(absolute, dotted));
  EXPECT_FALSE(SameFile(absolute, tmp.spec("B", ".DCF")));
  EXPECT_TRUE(SameFile(tmp.spec("X", ".DCF"), tmp.spec("X", ".DCF")));  // neither exists
}

}  // namespace
}  // namespace kant
