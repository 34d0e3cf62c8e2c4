// The file dialog on a temporary directory.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/tui/file_dialog.h"
#include "tests/platform/tui_fixture.h"

namespace kant::tui::testing {
namespace {

namespace fs = std::filesystem;

// Checks MatchMask row by row. Case is ignored. The whole name must match, so "job.ncd.bak" fails
// "*.NCD". "*.*" also takes a name without a dot. '?' takes exactly one character. A ';' list
// matches when any part does; an empty part matches nothing, so "*.PLT;" rejects a.gbr while
// "*.PLT;;*.GBR" still takes it.
TEST(MatchMask, WildcardsWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"job.ncd", "*.NCD", true},
      {"JOB.NCD", "*.ncd", true},
      {"job.ncd.bak", "*.NCD", false},
      {"a.b.NCD", "*.NCD", true},
      {"job", "*.*", true},
      {"job.plt", "*.NCD", false},
      {"J1.NCD", "J?.NCD", true},
      {"J12.NCD", "J?.NCD", false},
      {"BOHRKANT.DCF", "*.DCF", true},
      {"x", "*", true},
      {"", "*.NCD", false},
      {"abc", "a*c*", true},
      // Several masks: any of them.
      {"board-F_Cu.gtl", "*.PLT;*.G??", true},
      {"KONTUR.PLT", "*.PLT;*.G??", true},
      {"board.drl", "*.PLT;*.G??", false},
      {"a.gbr", "*.PLT;;*.GBR", true},
      {"a.gbr", "*.PLT;", false},
  };
  // Streaming the name and mask tells which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(MatchMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

// Each test gets a fresh directory tree with two NCD files differing only in case, a text file, an
// NCD inside "sub", a hidden NCD and the empty directory "Leer".
class FileDialogTest : public TuiTest {
 protected:
  FileDialogTest() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/kant_tui_XXXXXX";
    root = mkdtemp(pattern);
    for (const char* f : {"a.ncd", "B.NCD", "c.txt", "sub/d.NCD", ".hidden.NCD"}) {
      // For "sub/d.NCD" this creates "sub" before the file is written; for the other names the
      // parent is the root, which already exists.
      fs::create_directories((fs::path(root) / f).parent_path());
      std::ofstream(fs::path(root) / f) << "x";
    }
    fs::create_directories(fs::path(root) / "Leer");
    // The tests compare Directory() and FileName() against root + name, so root must end in '/'.
    root += "/";
  }
  // remove_all also deletes the files and folders that single tests add.
  ~FileDialogTest() override { fs::remove_all(root); }

  // The last of the texts is the message passed to showError for a bad directory; 100 is the
  // history that accepted names go into.
  FileDialog* Open(std::string mask = "*.NCD") {
    auto d =
        std::make_unique<FileDialog>(app,
                                     FileDialogTexts{"Dateiauswahl", "~N~ame", "~D~ateien", "~O~K",
                                                     "~A~bbruch", "Falsches Verzeichnis"},
                                     std::move(mask), 100);
    // Collecting messages in errors keeps a message box out of the key script; the bad-directory
    // test later clears the hook to get the toolkit's own box.
    d->showError = [this](const std::string& m) { errors.push_back(m); };
    FileDialog* raw = app.Open(std::move(d));
    EXPECT_TRUE(raw->ChangeDirectory(root));
    return raw;
  }
  // End puts the cursor past the text, so the 40 Backspaces clear any name up to 40 characters.
  // The keys are only queued and act once ExecView runs.
  void ClearName() {
    backend.PushKey(keys::kEnd);
    for (int k = 0; k < 40; ++k) backend.PushKey(keys::kBackspace);
  }

  std::string root;
  std::vector<std::string> errors;
};

// Matching files come first, then directories with a trailing slash, then "../". c.txt, the hidden
// file and sub's own NCD are left out.
TEST_F(FileDialogTest, ListsMatchingFilesThenDirectoriesThenParent) {
  std::vector<DirectoryEntry> entries;
  ASSERT_TRUE(ListDirectory(root, "*.NCD", entries));
  EXPECT_EQ(entries, (std::vector<DirectoryEntry>{{"a.ncd", "a.ncd"},
                                                  {"B.NCD", "B.NCD"},
                                                  {"Leer/", "Leer/"},
                                                  {"sub/", "sub/"},
                                                  {"../", "../"}}));
  // A missing directory makes ListDirectory report failure.
  EXPECT_FALSE(ListDirectory(root + "nope/", "*.NCD", entries));
  FileDialog* d = Open();
  EXPECT_EQ(d->FileList().Items(),
            (std::vector<std::string>{"a.ncd", "B.NCD", "Leer/", "sub/", "../"}));
  // The name line starts out holding the mask and has the focus.
  EXPECT_EQ(d->NameLine().Text(), "*.NCD");
  EXPECT_EQ(d->Current(), &d->NameLine());
  EXPECT_EQ(d->Directory(), root);
  app.Update();
  const Rect r = d->ScreenBounds();
  EXPECT_NE(backend.Find(r.top, " Dateiauswahl "), -1);
  // The first list item is drawn six rows below the dialog's top, four columns in.
  EXPECT_EQ(backend.Text(r.left + 4, r.top + 6, 5), "a.ncd");
}

// The drilling program's mask names the drill files of several PCB programs:
// it stands whole in the name line and at the end of the info line.
TEST_F(FileDialogTest, ALongMaskOfSeveralTypesFitsTheNameLine) {
  // With "*.TXT" in the list, c.txt now matches as well.
  const std::string mask = "*.NCD;*.DRL;*.DRD;*.XLN;*.TXT";
  FileDialog* d = Open(mask);
  EXPECT_EQ(d->FileList().Items(),
            (std::vector<std::string>{"a.ncd", "B.NCD", "c.txt", "Leer/", "sub/", "../"}));
  app.Update();
  const Rect name = d->NameLine().ScreenBounds();
  EXPECT_EQ(backend.Text(name.left + 1, name.top, static_cast<int>(mask.size())), mask);
  const Rect r = d->ScreenBounds();
  // Row 17 of the dialog is the info line, where the whole mask must also appear.
  EXPECT_NE(backend.Find(r.top + 17, mask), -1);
}

TEST_F(FileDialogTest, ChoosingAFileFromTheList) {
  FileDialog* d = Open();
  // Tab moves to the list, Down reaches B.NCD, and Enter accepts it. The full path then goes into
  // history 100.
  backend.PushKeys({keys::kTab, keys::kDown, keys::kEnter});
  EXPECT_EQ(app.ExecView(*d), kCmOk);
  EXPECT_EQ(d->FileName(), root + "B.NCD");
  EXPECT_EQ(app.History(100), (std::vector<std::string>{root + "B.NCD"}));
  // Not starved means the script's own keys ended the dialog, not the cancel on an empty queue.
  EXPECT_FALSE(backend.Starved());
}

TEST_F(FileDialogTest, TypingADirectoryOrAWildcardRefreshesTheList) {
  FileDialog* d = Open();
  ClearName();
  backend.PushText("sub");
  backend.PushKey(keys::kEnter);
  ClearName();
  backend.PushText("../*.txt");
  backend.PushKey(keys::kEnter);
  backend.PushKey(keys::kEsc);
  EXPECT_EQ(app.ExecView(*d), kCmCancel);
  EXPECT_EQ(d->Directory(), root);
  EXPECT_EQ(d->Mask(), "*.txt");
  EXPECT_EQ(d->FileList().Items(), (std::vector<std::string>{"c.txt", "Leer/", "sub/", "../"}));
  ClearName();
  backend.PushText("sub/");
  backend.PushKeys({keys::kEnter, keys::kEsc});
  EXPECT_EQ(app.ExecView(*d), kCmCancel);
  EXPECT_EQ(d->Directory(), root + "sub/");
  // With the mask still *.txt and no subfolders, sub lists only the parent entry.
  EXPECT_EQ(d->FileList().Items(), (std::vector<std::string>{"../"}));
  // Choosing "../" in the list goes back up; then a file is chosen.
  backend.PushKeys({keys::kTab, keys::kEnter, keys::kTab, keys::kEnter});
  EXPECT_EQ(app.ExecView(*d), kCmOk);
  EXPECT_EQ(d->Directory(), root);
  EXPECT_EQ(d->FileName(), root + "c.txt");
}

// A path through a missing directory and the missing directory itself each report the message and
// leave the dialog open, so no file name is set.
TEST_F(FileDialogTest, ABadDirectoryShowsTheMessageAndKeepsTheDialog) {
  FileDialog* d = Open();
  ClearName();
  backend.PushText("nope/x.NCD");
  backend.PushKey(keys::kEnter);
  ClearName();
  backend.PushText("nope/");
  backend.PushKey(keys::kEnter);
  backend.PushKey(keys::kEsc);
  EXPECT_EQ(app.ExecView(*d), kCmCancel);
  EXPECT_EQ(errors, (std::vector<std::string>{"Falsches Verzeichnis", "Falsches Verzeichnis"}));
  EXPECT_TRUE(d->FileName().empty());
  // Without a caller's hook the toolkit shows its own box.
  d->showError = nullptr;
  ClearName();
  backend.PushText("nope/");
  backend.PushKey(keys::kEnter);
  bool sawBox = false;
  // The hook runs while the key queue waits. The first time another modal view is on top, it
  // checks the message row and queues Enter for the box and Esc for the dialog.
  backend.SetIdleHook([&](HeadlessBackend& b) {
    if (!sawBox && app.ModalView() != d) {
      sawBox = true;
      EXPECT_NE(b.Find(10, "Falsches Verzeichnis"), -1) << b.RowText(10);
      b.PushKey(keys::kEnter);
      b.PushKey(keys::kEsc);
    }
  });
  EXPECT_EQ(app.ExecView(*d), kCmCancel);
  EXPECT_TRUE(sawBox);
}

// The mask starts out selected whole, so typing replaces it, and Enter accepts a name that need
// not exist.
TEST_F(FileDialogTest, TypedNameReplacesTheSelectedMaskAndGoesIntoTheHistory) {
  FileDialog* d = Open();
  EXPECT_TRUE(d->NameLine().AllSelected());
  backend.PushText("neu.NCD");
  backend.PushKey(keys::kEnter);
  EXPECT_EQ(app.ExecView(*d), kCmOk);
  EXPECT_EQ(d->FileName(), root + "neu.NCD");  // need not exist
  app.Close(d);
  d = Open();
  // In the reopened dialog these keys bring back neu.NCD from history 100 and accept it.
  backend.PushKeys({keys::kDown, keys::kEnter, keys::kEnter});
  EXPECT_EQ(app.ExecView(*d), kCmOk);
  EXPECT_EQ(d->FileName(), root + "neu.NCD");
  backend.PushKeys({keys::kTab, keys::kEsc});
  EXPECT_EQ(app.ExecView(*d), kCmCancel);
  EXPECT_FALSE(backend.Starved());
}

// Names on disk in UTF-8 show in the screen's cells; a name typed in them
// opens the name on disk; a listed entry opens its own file even where two
// names show alike (a byte that is no UTF-8 and a character without a cell
// both show as the stand-in).
TEST_F(FileDialogTest, NamesOnDiskShowInTheScreensCellsAndOpenTheRightFile) {
  const std::string umlaut = "M\xC3\xBCller.NCD";  // "Müller.NCD" in UTF-8
  const std::string latin1 = "X\xFC.NCD";          // "Xü.NCD" in Latin-1: no UTF-8
  const std::string square = "X\xE2\x96\xA0.NCD";  // "X■.NCD" in UTF-8
  const std::string folder = "Auftr\xC3\xA4ge";    // "Aufträge"
  for (const std::string& name : {umlaut, latin1, square}) std::ofstream(root + name) << "x";
  fs::create_directories(root + folder);
  std::ofstream(root + folder + "/e.NCD") << "x";

  std::vector<DirectoryEntry> entries;
  // Each entry pairs the text shown in the screen's cells with the real name on disk. The Latin-1
  // name and the square name show alike, yet both stay in the list.
  ASSERT_TRUE(ListDirectory(root, "*.NCD", entries));
  EXPECT_EQ(entries, (std::vector<DirectoryEntry>{{"a.ncd", "a.ncd"},
                                                  {"B.NCD", "B.NCD"},
                                                  {"M\x81ller.NCD", umlaut},
                                                  {"X\xFE.NCD", square},
                                                  {"X\xFE.NCD", latin1},
                                                  {"Auftr\x84ge/", folder + "/"},
                                                  {"Leer/", "Leer/"},
                                                  {"sub/", "sub/"},
                                                  {"../", "../"}}));
  // Each of the two alike entries, taken from the list, opens its own file.
  for (const int down : {3, 4}) {
    FileDialog* d = Open();
    backend.PushKey(keys::kTab);
    for (int k = 0; k < down; ++k) backend.PushKey(keys::kDown);
    backend.PushKey(keys::kEnter);
    EXPECT_EQ(app.ExecView(*d), kCmOk);
    // FileName is built from the entry's real name, so the two alike entries at steps 3 and 4 each
    // open their own file.
    EXPECT_EQ(d->FileName(), root + entries[static_cast<std::size_t>(down)].real) << down;
    app.Close(d);
  }
  // Typed in the screen's cells: the folder with its umlaut, then a file.
  FileDialog* d = Open();
  // The folder name typed in its shown form leads into the folder on disk.
  backend.PushText("Auftr\x84ge");
  backend.PushKey(keys::kEnter);
  backend.PushKey(keys::kEsc);
  EXPECT_EQ(app.ExecView(*d), kCmCancel);
  EXPECT_EQ(d->Directory(), root + folder + "/");
  app.Update();
  const Rect r = d->ScreenBounds();
  EXPECT_NE(backend.Find(r.top + 17, "Auftr\x84ge/*.NCD"), -1) << backend.RowText(r.top + 17);
  ClearName();
  // A relative name in the shown form resolves to the UTF-8 file one level up.
  backend.PushText("../M\x81ller.NCD");
  backend.PushKey(keys::kEnter);
  EXPECT_EQ(app.ExecView(*d), kCmOk);
  EXPECT_EQ(d->FileName(), root + umlaut);
  // History keeps the shown form, while FileName holds the name on disk.
  EXPECT_EQ(app.History(100).front(), root + "M\x81ller.NCD");
}

}  // namespace
}  // namespace kant::tui::testing
