/*
 * Tests SelectFile and its path helpers against a scratch tree. SetUp creates a "jobs" folder
 * holding two matching files and one non-matching file, plus an empty "here" folder, and makes
 * "here" the working directory. Each test queues callbacks with h.Then; they run during the
 * SelectFile call, inspect the modal view and push keys to answer it. Every test then checks the
 * returned flag, the FileSpec fields, and that the working directory is back at here_.
 */
#include "ui/select_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/tui/file_dialog.h"
#include "tests/ui/harness.h"

namespace kant {
namespace {

namespace fs = std::filesystem;
using testing::UiHarness;

// Returns an empty string when getcwd fails, for example on a path longer than PATH_MAX, so a
// comparison with here_ then fails instead of crashing.
std::string Cwd() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

class SelectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_ = Cwd();
    // The process id in the name keeps parallel test processes from sharing one tree.
    root_ = fs::temp_directory_path() / ("kant_ui_select_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "jobs");
    fs::create_directories(root_ / "here");
    // c.txt is there only to prove that the "*.NCD" mask leaves it out of the list.
    for (const char* name : {"A.NCD", "b.ncd", "c.txt"})
      std::ofstream(root_ / "jobs" / name) << "%\n";
    // A failed ASSERT here ends SetUp and fails the test before it runs with the wrong working
    // directory.
    ASSERT_EQ(::chdir((root_ / "here").c_str()), 0);
    // here_ is read back through getcwd so it has the same form that Cwd() returns in the tests.
    here_ = Cwd();
  }
  void TearDown() override {
    // The test goes back before removing root_, so the process does not sit inside a deleted
    // directory. ADD_FAILURE is used instead of ASSERT so remove_all still runs.
    if (::chdir(start_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    fs::remove_all(root_);
  }

  FileSpec JobSpec() const {
    // The directory ends in "/", the form SplitChosenPath produces. The dashed name and extension
    // are the values CancelChangesNothing expects to stay unchanged.
    return FileSpec{"*.NCD", (root_ / "jobs").string() + "/", "--------", ".---"};
  }

  std::string start_, here_;
  fs::path root_;
};

TEST_F(SelectFileTest, ChoosesAFileAndComesBackToItsDirectory) {
  UiHarness h;
  FileSpec spec = JobSpec();
  std::vector<std::string> listed;
  std::string title;
  h.Then([&] {
    // A null result means the modal view is something other than the file dialog.
    auto* dialog = dynamic_cast<tui::FileDialog*>(h.ui.Tui().ModalView());
    ASSERT_NE(dialog, nullptr);
    title = dialog->Title();
    listed = dialog->FileList().Items();
    dialog->NameLine().SetText("b.ncd");
    h.backend.PushKey(keys::kEnter);
  });
  EXPECT_TRUE(h.ui.SelectFile(spec));
  EXPECT_EQ(title, "Dateiauswahl");
  ASSERT_GE(listed.size(), 2u);
  EXPECT_EQ(listed[0], "A.NCD");
  EXPECT_EQ(listed[1], "b.ncd");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "c.txt"), 0);
  // Both sides are compared as paths, with canonical and a trailing "", so symlinks in the temp
  // path and the trailing separator do not matter.
  EXPECT_EQ(fs::path(spec.directory), fs::canonical(root_ / "jobs") / "");
  EXPECT_EQ(spec.name, "b");
  EXPECT_EQ(spec.extension, ".ncd");
  EXPECT_EQ(spec.mask, "*.NCD");
  EXPECT_EQ(Cwd(), here_);
}

TEST_F(SelectFileTest, CancelChangesNothing) {
  UiHarness h;
  FileSpec spec = JobSpec();
  // The key is queued before the call, so it is the first key the dialog reads.
  h.backend.PushKey(keys::kEsc);
  EXPECT_FALSE(h.ui.SelectFile(spec));
  EXPECT_EQ(spec.directory, JobSpec().directory);
  EXPECT_EQ(spec.name, "--------");
  EXPECT_EQ(spec.extension, ".---");
  EXPECT_EQ(Cwd(), here_);
}

// A directory that is not there is said in a box; the dialog then opens in the
// current directory.
TEST_F(SelectFileTest, AMissingDirectoryIsSaidAndTheDialogOpensHere) {
  UiHarness h;
  FileSpec spec = JobSpec();
  spec.directory = (root_ / "missing").string() + "/";
  std::string box;
  std::string listedDirectory;
  h.Then([&] {
    // The first modal view is the message box, not the file dialog; the 25 screen rows are
    // collected to search its text.
    EXPECT_EQ(dynamic_cast<tui::FileDialog*>(h.ui.Tui().ModalView()), nullptr);
    for (int row = 0; row < 25; ++row) box += h.Row(row) + "\n";
    // Enter closes the box; the next callback then finds the file dialog.
    h.backend.PushKey(keys::kEnter);
  });
  h.Then([&] {
    auto* dialog = dynamic_cast<tui::FileDialog*>(h.ui.Tui().ModalView());
    ASSERT_NE(dialog, nullptr);
    listedDirectory = dialog->Directory();
    h.backend.PushKey(keys::kEsc);
  });
  EXPECT_FALSE(h.ui.SelectFile(spec));
  EXPECT_NE(box.find("Verzeichnis nicht"), std::string::npos) << box;
  EXPECT_NE(box.find("missing/"), std::string::npos) << box;
  EXPECT_NE(box.find("Ok"), std::string::npos) << box;
  EXPECT_EQ(fs::path(listedDirectory), fs::path(here_) / "");
  EXPECT_EQ(Cwd(), here_);
}

// A directory named in UTF-8 on disk opens without a word.
TEST_F(SelectFileTest, ADirectoryWithUmlautsOpens) {
  UiHarness h;
  const fs::path folder = root_ / "Auftr\xC3\xA4ge";
  fs::create_directories(folder);
  std::ofstream(folder /
                "Pr\xC3\xBC"
                "fung.NCD")
      << "%\n";
  FileSpec spec = JobSpec();
  spec.directory = folder.string() + "/";
  std::vector<std::string> listed;
  h.Then([&] {
    auto* dialog = dynamic_cast<tui::FileDialog*>(h.ui.Tui().ModalView());
    ASSERT_NE(dialog, nullptr);
    listed = dialog->FileList().Items();
    // Tab and Enter choose an entry without typing a name; the checks below show the first listed
    // file was taken.
    h.backend.PushKeys({keys::kTab, keys::kEnter});
  });
  EXPECT_TRUE(h.ui.SelectFile(spec));
  ASSERT_FALSE(listed.empty());
  // The list shows a converted form of the on-disk name, while spec.name gets the UTF-8 bytes
  // back.
  EXPECT_EQ(listed[0],
            "Pr\x81"
            "fung.NCD");
  EXPECT_EQ(spec.name,
            "Pr\xC3\xBC"
            "fung");
  EXPECT_EQ(fs::path(spec.directory), fs::canonical(folder) / "");
  EXPECT_EQ(Cwd(), here_);
}

TEST(SelectFilePaths, DirectoryAndSplit) {
  // One trailing slash is dropped, except on "/", which would otherwise become empty.
  EXPECT_EQ(DirectoryToEnter("/"), "/");
  EXPECT_EQ(DirectoryToEnter("/home/cnc/jobs/"), "/home/cnc/jobs");
  EXPECT_EQ(DirectoryToEnter("./"), ".");
  FileSpec spec{"*.PLT", "./", "--------", ".---"};
  // The path is split at the last '/' (kept with the directory) and at the last dot of the file
  // name, so "Board.v2.plt" gives "Board.v2" and ".plt". The mask is untouched.
  SplitChosenPath("/home/cnc/Board.v2.plt", spec);
  EXPECT_EQ(spec.directory, "/home/cnc/");
  EXPECT_EQ(spec.name, "Board.v2");
  EXPECT_EQ(spec.extension, ".plt");
  EXPECT_EQ(spec.mask, "*.PLT");
  // With no dot, the whole file name becomes the name and the extension is empty.
  SplitChosenPath("/home/cnc/MAKEFILE", spec);
  EXPECT_EQ(spec.name, "MAKEFILE");
  EXPECT_EQ(spec.extension, "");
}

}  // namespace
}  // namespace kant
