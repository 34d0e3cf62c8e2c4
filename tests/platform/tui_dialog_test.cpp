// Dialogs on the headless back end: focus order, hot letters, default button,
// clicks, enabled commands, validity before closing, modeless windows, frames
// and shadows.
#include <csignal>
#include <vector>

#include "platform/os/stop_signals.h"
#include "tests/platform/tui_fixture.h"

namespace kant::tui::testing {
namespace {

// A dialog that ends on every command its standard handling leaves over and
// turns Down/Up into Tab/Shift+Tab, as the programs' dialogs do.
class EndingDialog : public Dialog {
 public:
  using Dialog::Dialog;
  void HandleEvent(Event& event) override {
    if (event.IsKey(keys::kDown))
      event.key = keys::kTab;
    else if (event.IsKey(keys::kUp))
      event.key = keys::kShiftTab;
    Dialog::HandleEvent(event);
    if (event.kind == EventKind::Command) {
      EndModal(event.command);
      event.Clear();
    }
  }
};

// Records the order in which views are asked and may refuse.
class Judge : public View {
 public:
  Judge(std::vector<int>& log, int id, bool refuse)
      : View(Rect{}), refuse_(refuse), log_(log), id_(id) {}
  bool Valid(std::uint16_t) override {
    log_.push_back(id_);
    return !refuse_;
  }
  bool refuse_;

 private:
  std::vector<int>& log_;
  int id_;
};

class DialogTest : public TuiTest {
 protected:
  // A dialog with an input line, a static text and three buttons (202 disabled).
  EndingDialog* Build() {
    auto d = std::make_unique<EndingDialog>(app, Rect{0, 0, 40, 10}, "Test");
    line = d->Insert(std::make_unique<InputLine>(Rect{2, 2, 14, 3}, 10));
    d->Insert(std::make_unique<StaticText>(Rect{16, 2, 30, 3}, "Text"));
    b1 = d->Insert(std::make_unique<Button>(Rect{2, 6, 12, 8}, "~E~ins", 201, false));
    b2 = d->Insert(std::make_unique<Button>(Rect{14, 6, 24, 8}, "~Z~wei", 202, false));
    b3 = d->Insert(std::make_unique<Button>(Rect{26, 6, 36, 8}, "~D~rei", 203, true));
    return app.Open(std::move(d));
  }

  std::uint16_t Run(EndingDialog* d) { return app.ExecView(*d); }

  InputLine* line = nullptr;
  Button* b1 = nullptr;
  Button* b2 = nullptr;
  Button* b3 = nullptr;
};

TEST_F(DialogTest, FocusStartsOnLastSelectableAndTabSkipsDisabled) {
  app.DisableCommand(202);
  EndingDialog* d = Build();
  EXPECT_TRUE(b2->Disabled());
  EXPECT_EQ(d->Current(), b3);
  d->SelectNext(false);
  EXPECT_EQ(d->Current(), line);  // wraps from the last to the first
  d->SelectNext(false);
  EXPECT_EQ(d->Current(), b1);
  d->SelectNext(false);
  EXPECT_EQ(d->Current(), b3);  // b2 disabled, the static text not selectable
  d->SelectNext(true);
  EXPECT_EQ(d->Current(), b1);
  backend.PushKeys({keys::kDown, keys::kDown, keys::kUp, keys::kShiftTab, keys::kEsc});
  EXPECT_EQ(Run(d), kCmCancel);
  EXPECT_EQ(d->Current(), b1);  // b1 -> b3 -> line -> b3 -> b1
}

TEST_F(DialogTest, HotLettersWithAndWithoutAlt) {
  struct Case {
    std::vector<KeyCode> keys;
    std::uint16_t result;
  };
  const std::vector<Case> cases = {
      {{keys::AltLetter('E')}, 201},
      {{keys::CharKey('e')}, 201},  // plain: the focused button does not take it
      {{keys::CharKey('D')}, 203},
      {{keys::kTab, keys::CharKey('e'), keys::AltLetter('d')}, 203},  // line takes 'e'
      {{keys::kTab, keys::AltLetter('e')}, 201},
  };
  for (const Case& c : cases) {
    EndingDialog* d = Build();
    for (KeyCode k : c.keys) backend.PushKey(k);
    EXPECT_EQ(Run(d), c.result);
    app.Close(d);
  }
}

TEST_F(DialogTest, SpaceAndEnterPressTheFocusedButtonOtherwiseTheDefault) {
  EndingDialog* d = Build();
  b1->Focus();
  backend.PushKey(keys::kSpace);
  EXPECT_EQ(Run(d), 201);
  backend.PushKey(keys::kEnter);
  EXPECT_EQ(Run(d), 201);  // the focused button is the default while focused
  EXPECT_TRUE(b1->ShowsDefault());
  EXPECT_FALSE(b3->ShowsDefault());
  line->Focus();
  EXPECT_TRUE(b3->ShowsDefault());
  backend.PushKey(keys::kEnter);
  EXPECT_EQ(Run(d), 203);  // the input line leaves Enter to the default button
}

TEST_F(DialogTest, MouseClickPressesAButtonAndFocusesALine) {
  EndingDialog* d = Build();
  const Rect r = b1->ScreenBounds();
  backend.PushClick(r.left + 3, r.top);
  EXPECT_EQ(Run(d), 201);
  const Rect l = line->ScreenBounds();
  backend.PushClick(l.left + 1, l.top);
  backend.PushKey(keys::kEsc);
  Run(d);
  EXPECT_EQ(d->Current(), line);
}

TEST_F(DialogTest, DisabledCommandCannotBePressedAndEnablingUpdatesTheButton) {
  app.DisableCommand(202);
  EndingDialog* d = Build();
  const Rect r = b2->ScreenBounds();
  app.Update();
  EXPECT_EQ(backend.AttrAt(r.left + 1, r.top), 0x78);  // disabled button colour
  backend.PushKeys({keys::AltLetter('Z'), keys::CharKey('z')});
  backend.PushClick(r.left + 1, r.top);
  backend.PushKey(keys::kEsc);
  EXPECT_EQ(Run(d), kCmCancel);
  app.EnableCommand(202);
  EXPECT_FALSE(b2->Disabled());
  app.Update();
  EXPECT_EQ(backend.AttrAt(r.left + 1, r.top), 0x20);  // normal button colour
  backend.PushKey(keys::CharKey('z'));
  EXPECT_EQ(Run(d), 202);
}

TEST_F(DialogTest, ValidAsksInReverseOrderUntilOneRefusesAndCancelAsksNobody) {
  std::vector<int> log;
  auto dlg = std::make_unique<Dialog>(app, Rect{0, 0, 30, 8}, "");
  Judge* j1 = dlg->Insert(std::make_unique<Judge>(log, 1, false));
  Judge* j2 = dlg->Insert(std::make_unique<Judge>(log, 2, true));
  dlg->Insert(std::make_unique<Judge>(log, 3, false));
  dlg->Insert(std::make_unique<Button>(Rect{2, 4, 12, 6}, "~O~k", kCmOk, true));
  Dialog* d = app.Open(std::move(dlg));
  // Ok is refused by j2; then j2 gives in and Ok ends the dialog.
  backend.PushKey(keys::kEnter);
  backend.SetIdleHook([&](HeadlessBackend& b) {
    if (j2->refuse_) {
      j2->refuse_ = false;
      b.PushKey(keys::kEnter);
    }
  });
  EXPECT_EQ(app.ExecView(*d), kCmOk);
  EXPECT_EQ(log, (std::vector<int>{3, 2, 3, 2, 1}));
  log.clear();
  j1->refuse_ = true;
  backend.PushKey(keys::kEsc);
  EXPECT_EQ(app.ExecView(*d), kCmCancel);
  EXPECT_TRUE(log.empty());
}

// A field whose Valid runs a box of its own and takes the focus back.
class Fussy : public InputLine {
 public:
  using InputLine::InputLine;
  bool Valid(std::uint16_t command) override {
    if (command == kCmValid || command == kCmCancel || Text() == "ok") return true;
    auto box = std::make_unique<Dialog>(*App(), Rect{0, 0, 20, 6}, "Fehler");
    box->Insert(std::make_unique<Button>(Rect{4, 2, 14, 4}, "O~h~", kCmCancel, true));
    App()->ExecDialog(std::move(box));
    ++boxes;
    Focus();
    return false;
  }
  int boxes = 0;
};

TEST_F(DialogTest, AViewCanRunAModalBoxFromValidAndTakeTheFocus) {
  auto dlg = std::make_unique<Dialog>(app, Rect{0, 0, 30, 8}, "");
  Fussy* f = dlg->Insert(std::make_unique<Fussy>(Rect{2, 2, 10, 3}, 6));
  Button* ok = dlg->Insert(std::make_unique<Button>(Rect{2, 4, 12, 6}, "~O~k", kCmOk, true));
  Dialog* d = app.Open(std::move(dlg));
  EXPECT_EQ(d->Current(), ok);
  backend.PushKey(keys::kEnter);  // Ok -> the box
  bool sawBox = false;
  backend.SetIdleHook([&](HeadlessBackend& b) {
    if (!sawBox && app.ModalView() != d) {
      sawBox = true;
      EXPECT_NE(b.Find(9, " Fehler "), -1);
      b.PushKey(keys::kEnter);  // "Oh"
      return;
    }
    if (sawBox && f->boxes == 1 && app.ModalView() == d) {
      EXPECT_EQ(d->Current(), f);
      b.PushText("ok");
      b.PushKey(keys::kTab);
      b.PushKey(keys::kEnter);
    }
  });
  EXPECT_EQ(app.ExecView(*d), kCmOk);
  EXPECT_TRUE(sawBox);
  EXPECT_EQ(f->boxes, 1);
  EXPECT_EQ(f->Text(), "ok");
}

TEST_F(DialogTest, AnEmptyScriptCancelsTheInnermostDialogAndSetsTheFlag) {
  EndingDialog* d = Build();
  EXPECT_EQ(Run(d), kCmCancel);
  EXPECT_TRUE(backend.Starved());
}

TEST_F(DialogTest, AStopSignalThrowsFromTheWaitAndTheKeyReadAndLeavesNoModalLoop) {
  EndingDialog* outer = Build();
  int stop = 0;
  backend.SetStopSource([&stop] { return stop; });
  // The signal arrives while a second modal loop waits inside the first.
  backend.SetIdleHook([&](HeadlessBackend&) {
    if (app.ModalView() == outer) {
      app.ExecView(*Build());
    } else {
      stop = SIGTERM;
    }
  });
  try {
    Run(outer);
    ADD_FAILURE() << "the wait did not throw";
  } catch (const StopRequest& request) {
    EXPECT_EQ(request.signal, SIGTERM);
  }
  EXPECT_EQ(app.ModalView(), nullptr);
  app.Redraw();  // draws without the unwound loops
  backend.PushKey(keys::kPgUp);
  EXPECT_THROW(app.ReadKey(), StopRequest);
  EXPECT_EQ(backend.Pending(), 1u);  // the key stays unread
}

TEST_F(DialogTest, ModelessWindowIsDrawnAndTheAreaBeneathRestored) {
  app.Redraw();
  const Screen before = backend.Shown();
  auto d = MakeDialog(20, 5, "Status");
  d->Insert(std::make_unique<StaticText>(Rect{2, 2, 18, 3}, "\x03Hallo"));
  Dialog* w = app.Open(std::move(d));
  // Centred in the desktop (rows 1 to 23): left 30, top 1 + 9.
  EXPECT_EQ(w->ScreenBounds(), (Rect{30, 10, 50, 15}));
  EXPECT_EQ(backend.CharAt(30, 10), 0xC9);  // active: double frame
  EXPECT_EQ(backend.AttrAt(30, 10), 0x7F);
  EXPECT_NE(backend.Find(10, " Status "), -1);
  EXPECT_EQ(backend.Text(37, 12, 5), "Hallo");
  EXPECT_EQ(backend.AttrAt(37, 12), 0x70);
  // Shadow: two columns right from the second row, one row below from the third column.
  for (int y = 11; y <= 15; ++y) {
    EXPECT_EQ(backend.AttrAt(50, y), 0x08) << y;
    EXPECT_EQ(backend.AttrAt(51, y), 0x08) << y;
    EXPECT_EQ(backend.CharAt(51, y), 0xB0) << y;  // the desktop's character stays
  }
  EXPECT_EQ(backend.AttrAt(50, 10), 0x71);
  EXPECT_EQ(backend.AttrAt(31, 15), 0x71);
  EXPECT_EQ(backend.AttrAt(32, 15), 0x08);
  // A box on top makes it inactive (single frame).
  Dialog* box = app.Open(MakeDialog(10, 4));
  EXPECT_EQ(backend.CharAt(30, 10), 0xDA);
  EXPECT_EQ(backend.AttrAt(30, 10), 0x70);
  app.Close(box);
  EXPECT_EQ(backend.CharAt(30, 10), 0xC9);
  app.Close(w);
  EXPECT_FALSE(app.IsOpen(w));
  for (int y = 0; y < Screen::kRows; ++y) EXPECT_EQ(backend.RowText(y), before.RowText(y)) << y;
  EXPECT_EQ(backend.AttrAt(50, 12), 0x71);
}

// The machine polls keys between timed step bytes: the key read leaves a
// pending repaint alone, and the next Update shows it.
TEST_F(DialogTest, TheKeyReadNeverDrawsAndUpdateShowsWhatWaits) {
  auto d = MakeDialog(30, 5);
  d->Insert(std::make_unique<InputLine>(Rect{2, 2, 12, 3}, 8));
  Dialog* w = app.Open(std::move(d));
  const Rect r = w->ScreenBounds();
  const int presents = backend.Presents();
  w->SetData(DataRecord{std::string("123")});
  EXPECT_EQ(app.ReadKey(), keys::kNone);
  backend.PushClick(1, 1);
  backend.PushKey(keys::kPgUp);
  EXPECT_EQ(app.ReadKey(), keys::kPgUp);  // clicks are dropped
  EXPECT_EQ(backend.Presents(), presents);
  EXPECT_EQ(backend.Text(r.left + 3, r.top + 2, 3), "   ");
  app.Update();
  EXPECT_EQ(backend.Presents(), presents + 1);
  EXPECT_EQ(backend.Text(r.left + 3, r.top + 2, 3), "123");
}

TEST_F(DialogTest, TopAndBottomLinesAreEmptyAndTheDesktopFilled) {
  app.Redraw();
  EXPECT_EQ(backend.RowText(0), std::string(80, ' '));
  EXPECT_EQ(backend.RowText(24), std::string(80, ' '));
  EXPECT_EQ(backend.AttrAt(5, 0), 0x70);
  EXPECT_EQ(backend.AttrAt(5, 24), 0x70);
  EXPECT_EQ(backend.CharAt(5, 12), 0xB0);
  EXPECT_EQ(backend.AttrAt(5, 12), 0x71);
}

// A window placed partly beyond the desktop (a box below a field near the
// bottom edge, say) is moved back until it lies whole on the desktop; one
// larger than the desktop keeps its top left corner on it; one within stays.
TEST_F(DialogTest, EveryWindowOpensWholeOnTheDesktop) {
  struct Case {
    Rect placed;  // desktop coordinates (the desktop is 80 x 23)
    Rect opened;
  };
  const Case cases[] = {
      {{10, 19, 34, 25}, {10, 17, 34, 23}},  // below the bottom edge
      {{70, 3, 95, 9}, {55, 3, 80, 9}},      // beyond the right edge
      {{-4, -2, 20, 4}, {0, 0, 24, 6}},      // before the left and top edges
      {{60, 20, 84, 26}, {56, 17, 80, 23}},  // beyond the corner
      {{5, 5, 95, 30}, {0, 0, 90, 25}},      // larger than the desktop
      {{0, 17, 24, 23}, {0, 17, 24, 23}},    // within: unchanged
  };
  for (const Case& c : cases) {
    auto d = std::make_unique<Dialog>(app, c.placed, "Box");
    d->SetCentred(false);
    Dialog* opened = app.Open(std::move(d));
    EXPECT_EQ(opened->Bounds(), c.opened)
        << c.placed.left << "," << c.placed.top << "," << c.placed.right << "," << c.placed.bottom;
    app.Close(opened);
  }
}

TEST_F(DialogTest, SuspendAndResumeRedrawAndTheMouseFlag) {
  EndingDialog* d = Build();
  (void)d;
  app.Suspend();
  EXPECT_TRUE(backend.Suspended());
  const int presents = backend.Presents();
  app.Redraw();
  EXPECT_EQ(backend.Presents(), presents);  // nothing drawn while suspended
  app.Resume();
  EXPECT_FALSE(backend.Suspended());
  EXPECT_GT(backend.Presents(), presents);
  app.HideMouse();
  EXPECT_FALSE(backend.MouseVisible());
  EXPECT_FALSE(app.MouseVisible());
  app.ShowMouse();
  EXPECT_TRUE(backend.MouseVisible());
}

}  // namespace
}  // namespace kant::tui::testing
