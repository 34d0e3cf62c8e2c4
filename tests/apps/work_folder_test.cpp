// The installed programs' work folder: when a program counts as installed,
// where the folder is, and that it is made from the shipped files without
// ever overwriting the user's.
#include "apps/launch/work_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace kant {
namespace {

// A fresh temporary folder that mkdtemp creates from the pattern; when the object dies, the folder
// and everything under it are removed, with errors ignored so that the destructor cannot throw.
class TempRoot {
 public:
  TempRoot() {
    std::string pattern = (fs::temp_directory_path() / "kant-work-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX inside the buffer itself, so the pattern has to sit in
    // a writable string.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempRoot() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // Joins the parts with one slash and does no normalising, so a relative path that ends in "/"
  // keeps its slash; the tests compare strings built this way with the folders the functions
  // return.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& text) const {
    // Creates the missing parent folders first, so a nested file can be written in one call; an
    // existing file is overwritten.
    fs::create_directories(fs::path(*this / relative).parent_path());
    std::ofstream(*this / relative, std::ios::binary) << text;
  }
  // Returns the file's bytes unchanged; a file that is missing reads as an empty string.
  std::string Read(const std::string& relative) const {
    std::ifstream in(*this / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

// An installed tree as the package lays it out: the programs in usr/bin, the
// shipped settings and sample jobs in usr/share/bohrkant.
void Install(const TempRoot& root) {
  root.Write("usr/bin/bohrkant", "program");
  root.Write("usr/bin/fraskant", "program");
  root.Write("usr/share/bohrkant/BOHRKANT.DCF", "shipped dcf");
  root.Write("usr/share/bohrkant/BOHRKANT.DTD", "shipped dtd");
  root.Write("usr/share/bohrkant/FRASKANT.RCF", "shipped rcf");
  root.Write("usr/share/bohrkant/FRASKANT.RTD", "shipped rtd");
  root.Write("usr/share/bohrkant/examples/PLATINE.NCD", "sample");
}

// Wraps a map as an environment: a name not in the map reads as unset (nullptr), which is not the
// same as an empty value; the returned pointers point into the map the lambda owns, so they stay
// valid while the lambda lives.
EnvLookup Lookup(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

// A program counts as installed when it sits in usr/bin and its own product's shipped
// configuration lies under usr/share/bohrkant; the folder comes back with a trailing slash.
TEST(WorkFolder, AProgramRunsInstalledOnlyBesideItsShippedFilesAndWithoutAConfigNextToIt) {
  TempRoot root;
  Install(root);
  EXPECT_EQ(ShippedSettingsFolder(kDrillingProduct, root / "usr/bin/bohrkant"),
            root / "usr/share/bohrkant/");
  EXPECT_EQ(ShippedSettingsFolder(kRoutingProduct, root / "usr/bin/fraskant"),
            root / "usr/share/bohrkant/");
  // The build's program and the demo's copy have their configuration beside them.
  root.Write("usr/bin/bohrkant.dcf", "own");
  // Once a configuration sits beside the program, the same tree no longer counts as installed and
  // the result is empty.
  EXPECT_EQ(ShippedSettingsFolder(kDrillingProduct, root / "usr/bin/bohrkant"), "");
  // Without its own shipped configuration the program is not installed.
  TempRoot bare;
  bare.Write("usr/bin/fraskant", "program");
  bare.Write("usr/share/bohrkant/BOHRKANT.DCF", "shipped dcf");
  // Only the drilling product's shipped file is present, so the routing program is not installed;
  // an empty program path gives an empty result as well.
  EXPECT_EQ(ShippedSettingsFolder(kRoutingProduct, bare / "usr/bin/fraskant"), "");
  EXPECT_EQ(ShippedSettingsFolder(kDrillingProduct, ""), "");
}

TEST(WorkFolder, TheUsersFolderFollowsXdgDataHomeWhenItIsAnAbsolutePath) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string folder;
  };
  // XDG_DATA_HOME is used only when it is an absolute path; a relative or empty value falls back
  // to HOME/.local/share; a trailing slash in either is not doubled; with neither set, the result
  // is empty.
  const Case cases[] = {
      {{{"HOME", "/home/anna"}}, "/home/anna/.local/share/bohrkant/"},
      {{{"HOME", "/home/anna/"}}, "/home/anna/.local/share/bohrkant/"},
      {{{"HOME", "/home/anna"}, {"XDG_DATA_HOME", "/data"}}, "/data/bohrkant/"},
      {{{"HOME", "/home/anna"}, {"XDG_DATA_HOME", "data"}}, "/home/anna/.local/share/bohrkant/"},
      {{{"HOME", "/home/anna"}, {"XDG_DATA_HOME", ""}}, "/home/anna/.local/share/bohrkant/"},
      {{{"XDG_DATA_HOME", "/data/"}}, "/data/bohrkant/"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UserWorkFolder(Lookup(c.env)), c.folder);
}

TEST(WorkFolder, ShippedFilesAreCopiedWhenMissingAndTheUsersAreKept) {
  TempRoot root;
  Install(root);
  const std::string shipped = root / "usr/share/bohrkant/";
  const std::string folder = root / "home/.local/share/bohrkant/";
  std::string problem;
  // The first preparation copies every shipped file; the sample job from examples/ lands at the
  // top of the work folder.
  ASSERT_TRUE(PrepareWorkFolder(shipped, folder, problem)) << problem;
  EXPECT_EQ(root.Read("home/.local/share/bohrkant/BOHRKANT.DCF"), "shipped dcf");
  EXPECT_EQ(root.Read("home/.local/share/bohrkant/FRASKANT.RTD"), "shipped rtd");
  EXPECT_EQ(root.Read("home/.local/share/bohrkant/PLATINE.NCD"), "sample");

  // Saved settings survive the next start and an upgrade's new shipped
  // files; a settings file that went missing comes back; a sample job the
  // user deleted stays deleted.
  root.Write("home/.local/share/bohrkant/BOHRKANT.DCF", "saved");
  root.Write("usr/share/bohrkant/BOHRKANT.DCF", "upgraded dcf");
  fs::remove(root / "home/.local/share/bohrkant/BOHRKANT.DTD");
  fs::remove(root / "home/.local/share/bohrkant/PLATINE.NCD");
  // The second run overwrites nothing that is already there and restores only the settings files;
  // the sample job that was deleted is not copied again.
  ASSERT_TRUE(PrepareWorkFolder(shipped, folder, problem)) << problem;
  EXPECT_EQ(root.Read("home/.local/share/bohrkant/BOHRKANT.DCF"), "saved");
  EXPECT_EQ(root.Read("home/.local/share/bohrkant/BOHRKANT.DTD"), "shipped dtd");
  EXPECT_FALSE(fs::exists(root / "home/.local/share/bohrkant/PLATINE.NCD"));
}

TEST(WorkFolder, AFolderThatCannotBeMadeIsNamedWithTheReason) {
  TempRoot root;
  Install(root);
  root.Write("home/file", "not a folder");
  std::string problem;
  EXPECT_FALSE(
      PrepareWorkFolder(root / "usr/share/bohrkant/", root / "home/file/bohrkant/", problem));
  // rfind from position 0 tests for a prefix: the message must begin with the folder, a colon and
  // a space.
  EXPECT_EQ(problem.rfind(root / "home/file/bohrkant/: ", 0), 0u) << problem;
  EXPECT_GT(problem.size(), (root / "home/file/bohrkant/: ").size());
}

TEST(WorkFolder, AnInstalledProgramStartsInTheUsersFolderWithItsConfigurationThere) {
  TempRoot root;
  Install(root);
  // EnterInstalledWorkFolder changes the process's working folder, so the old one is saved and
  // restored before any expectation can fail.
  char before[PATH_MAX];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);

  std::string programPath = root / "usr/bin/bohrkant";
  std::string problem;
  ASSERT_TRUE(EnterInstalledWorkFolder(kDrillingProduct, Lookup({{"HOME", root / "home"}}),
                                       programPath, problem))
      << problem;
  char now[PATH_MAX];
  ASSERT_NE(::getcwd(now, sizeof now), nullptr);
  ASSERT_EQ(::chdir(before), 0);
  // canonical resolves any symbolic links in the temporary path, as getcwd returns the resolved
  // path.
  EXPECT_EQ(fs::path(now), fs::canonical(root / "home/.local/share/bohrkant"));
  // On success the program path is rewritten to the program's name inside the work folder.
  EXPECT_EQ(programPath, root / "home/.local/share/bohrkant/bohrkant");

  // Not installed: nothing changes.
  std::string built = root / "build/bohrkant";
  // A configuration beside the built program means it is not installed: the call succeeds, leaves
  // the path alone and creates no folder under HOME.
  root.Write("build/BOHRKANT.DCF", "own");
  ASSERT_TRUE(EnterInstalledWorkFolder(kDrillingProduct, Lookup({{"HOME", root / "home2"}}), built,
                                       problem));
  EXPECT_EQ(built, root / "build/bohrkant");
  EXPECT_FALSE(fs::exists(root / "home2"));

  // Installed without HOME or XDG_DATA_HOME: no folder, a reason.
  programPath = root / "usr/bin/bohrkant";
  // Installed but with no folder to go to: the call fails, and the reason is given as a German
  // message.
  EXPECT_FALSE(EnterInstalledWorkFolder(kDrillingProduct, Lookup({}), programPath, problem));
  EXPECT_EQ(problem, "HOME ist nicht gesetzt");
}

}  // namespace
}  // namespace kant
