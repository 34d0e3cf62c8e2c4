/*
 * Builds and runs the tool data dialog and the tool change dialogs over the job's slots. The tool
 * data dialog copies slots 1 to 14 into a ToolDataRows record after bounding them. A RecordBinding
 * ties each view to one field of that record, and the rows go back into the slots unless the
 * dialog is cancelled. The tool change dialogs fill a small record for the slot being changed.
 * Routing only displays its values after ApplyToolData has made them current. Drilling lets the
 * operator edit feed, spindle and stroke, and writes the accepted values into the slot and the
 * runtime values.
 */
#include "settings/tool_dialogs.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "common/cp437.h"
#include "common/numbers.h"
#include "settings/machine_limits.h"
#include "settings/tool_table.h"
#include "ui/application.h"
#include "ui/bound_dialog.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

// Slot 0 has no row; row k shows slot k + 1.
constexpr int kRows = kToolSlots - 1;  // slots 1 to 14
constexpr std::int32_t kMaxPasses = 99;
// The spindle field of the drilling tool change dialog also takes slower
// speeds than the tool table allows, down to a stopped spindle.
constexpr std::int32_t kNoSpindle = 0;

bool IsFree(const JobTool& slot) { return slot.name == kFreeToolName; }

// First job position and path of a slot, a tick when the path is a tool-table
// row's; "....." twice for a free slot.
std::string InfoText(const JobTool& slot, const ToolTable& rows) {
  if (IsFree(slot)) return ".....  .....";
  // The first job position and path each take five columns without decimals; the path is rounded
  // first.
  return FixedText(slot.firstIndex, 5, 0) + "  " + FixedText(Nearest(ToolPath(slot, rows)), 5, 0) +
         (LinkedRow(slot, rows) != nullptr ? "  \xFB" : "   ");
}

// The diameter of the drill in the slot's place (its tool-table row), right
// aligned in six columns; empty when the table gives none.
std::string SizeText(const JobTool& slot, const ToolTable& rows) {
  const ToolTableRow* row = LinkedRow(slot, rows);
  // A free slot, a slot with no table row, or a row with no positive diameter all show an empty
  // size.
  if (IsFree(slot) || row == nullptr || row->diameter <= 0.0) return {};
  return FixedText(row->diameter, 6, 2);
}

// ClampInt and ClampReal bound in place; these overloads return a bounded copy so the slot or
// record value is left as it is.
std::int32_t Bounded(std::int32_t v, std::int32_t lo, std::int32_t hi) {
  ClampInt(v, lo, hi);
  return v;
}
double Bounded(double v, double lo, double hi) {
  ClampReal(v, lo, hi);
  return v;
}

// ---- Tool data dialog ----

// One row of the tool data dialog, in the order of its views. first is the
// routing depth or the drilling extra stroke.
struct ToolDataRow {
  std::string name;
  double first = 0.0;  // mm
  std::int32_t iterations = 1;
  std::int32_t feedXY = kMinFeed, feedZ = kMinFeed;  // routing, mm/min
  std::int32_t feed = kMinFeed;                      // drilling, mm/min
  std::int32_t spindle = kMinSpindle;                // 1/min
  std::string info;
  std::string size;  // drilling: the diameter of the place's drill, mm
};

// The rows are wrapped in a record so the binding can address each view's value by row index.
struct ToolDataRows {
  std::array<ToolDataRow, kRows> rows;
};

JobTool& SlotOfRow(JobToolList& slots, int k) { return slots[static_cast<std::size_t>(k + 1)]; }

// Bounds the slot's values where they are stored.
void BoundSlot(bool routing, JobTool& slot, double zSurface, const RuntimeValues& runtime) {
  ToolValues& v = slot.values;
  if (routing) {
    ClampReal(v.depth, 0.0, kMaxStroke);
    v.iterations = static_cast<std::uint8_t>(Bounded(v.iterations, 1, kMaxPasses));
    v.feedXY = static_cast<std::uint16_t>(Bounded(v.feedXY, kMinFeed, runtime.xyMaxFeed));
    v.feedZ = static_cast<std::uint16_t>(Bounded(v.feedZ, kMinFeed, runtime.zMaxFeed));
  } else {
    ClampReal(v.extraStroke, 0.0, zSurface);
    v.feed = static_cast<std::uint16_t>(Bounded(v.feed, kMinFeed, runtime.zMaxFeed));
  }
  ClampInt(v.spindle, kMinSpindle, kMaxSpindle);
}

// Both programs' feeds are copied whatever the program; only the active program's fields get
// views.
ToolDataRow RowOf(bool routing, const JobTool& slot, const ToolTable& rows) {
  const ToolValues& v = slot.values;
  ToolDataRow row;
  row.name = slot.name;
  row.first = routing ? v.depth : v.extraStroke;
  row.iterations = v.iterations;
  row.feedXY = v.feedXY;
  row.feedZ = v.feedZ;
  row.feed = v.feed;
  row.spindle = v.spindle;
  row.info = InfoText(slot, rows);
  row.size = SizeText(slot, rows);
  return row;
}

// Only the active program's values are written back, so the other program's values in the slot
// stay as they were.
void TakeRow(bool routing, const ToolDataRow& row, JobTool& slot) {
  ToolValues& v = slot.values;
  if (routing) {
    v.depth = row.first;
    v.iterations = static_cast<std::uint8_t>(row.iterations);
    v.feedXY = static_cast<std::uint16_t>(row.feedXY);
    v.feedZ = static_cast<std::uint16_t>(row.feedZ);
  } else {
    v.extraStroke = row.first;
    v.feed = static_cast<std::uint16_t>(row.feed);
  }
  v.spindle = row.spindle;
}

// "01" to "14"; highlighted with the first digit as hot key when the slot
// holds a tool.
std::string SlotLabel(int slot, const std::string& name) {
  const std::string digits = ZeroPaddedFixed(slot, 2, 0);
  // A free slot gets no hot key, so the operator cannot jump to an empty row.
  return name == kFreeToolName ? digits : "~" + digits + "~";
}

// The column layout of one program's tool data dialog (left and right
// columns of each view; all views of slot i stand in row i + 3).
struct ToolDataLayout {
  int width;
  const char* header;
  int headerRight;
  int firstLeft, firstRight, firstLength;
  int feedLeft, feedRight;  // routing XY feed, drilling feed
  int spindleLeft, spindleRight;
  int infoLeft, infoRight;
  int laden, sichern, ok, abbruch;  // button left columns
  int sizeLeft = 0, sizeRight = 0;  // the drill's diameter; 0 none
};

// Routing leaves sizeLeft and sizeRight at 0, so its dialog has no drill diameter column.
constexpr ToolDataLayout kRoutingDataLayout{
    72,
    "Pl. Name  Tiefe   Iter. Vor.XY  Vor. Z   Drehz.  Start   Weg  Tab.\r"
    "           mm      /n   mm/min  mm/min   1/min   Vekt.    mm",
    70,
    12,
    19,
    5,
    27,
    33,
    43,
    50,
    52,
    68,
    11,
    24,
    37,
    50};

constexpr ToolDataLayout kDrillingDataLayout{
    64,
    "Pl. Name  +Hub   Vorsch.  Drehz.  Start    Weg  Tab. Bohrer\r"
    "           mm    mm/min   1/min   Vekt.     mm        mm",
    62,
    12,
    18,
    4,
    20,
    26,
    28,
    35,
    37,
    52,
    3,
    16,
    29,
    42,
    55,
    61};

BoundDialog<ToolDataRows> BuildToolDataDialog(OperatorApplication& ui, bool routing,
                                              const ToolDataRows& values, double firstMax,
                                              const RuntimeValues& runtime) {
  const ToolDataLayout& l = routing ? kRoutingDataLayout : kDrillingDataLayout;
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, l.width, 22}, "Werkzeugdaten");
  RecordBinding<ToolDataRows> b;
  d->Add<tui::StaticText>(Rect{3, 2, l.headerRight, 4}, l.header);
  // Routing bounds its XY feed by the XY maximum; drilling bounds its single feed by the Z
  // maximum.
  const std::int32_t feedMax = routing ? runtime.xyMaxFeed : runtime.zMaxFeed;
  for (int k = 0; k < kRows; ++k) {
    // Two header rows stand above the first slot row.
    const int r = k + 4;  // slot k + 1
    b.Add<TextDisplay>(
        *d, [k](auto& v) -> auto& { return v.rows[k].name; }, Rect{8, r, 10, r + 1});
    auto* first = b.Add<RealField>(
        *d, [k](auto& v) -> auto& { return v.rows[k].first; },
        Rect{l.firstLeft, r, l.firstRight, r + 1}, l.firstLength, 0.0, firstMax, 2);
    // The label gets the slot's depth field as its link, so the slot's hot key moves the focus
    // there.
    d->Add<tui::Label>(Rect{2, r, 6, r + 1}, SlotLabel(k + 1, values.rows[k].name), first);
    if (routing) {
      // Passes, XY feed and Z feed exist only in the routing layout; drilling has one feed field
      // in its place.
      b.Add<IntField>(
          *d, [k](auto& v) -> auto& { return v.rows[k].iterations; }, Rect{21, r, 25, r + 1}, 2, 1,
          kMaxPasses);
      b.Add<IntField>(
          *d, [k](auto& v) -> auto& { return v.rows[k].feedXY; },
          Rect{l.feedLeft, r, l.feedRight, r + 1}, 4, kMinFeed, feedMax);
      b.Add<IntField>(
          *d, [k](auto& v) -> auto& { return v.rows[k].feedZ; }, Rect{35, r, 41, r + 1}, 4,
          kMinFeed, runtime.zMaxFeed);
    } else {
      b.Add<IntField>(
          *d, [k](auto& v) -> auto& { return v.rows[k].feed; },
          Rect{l.feedLeft, r, l.feedRight, r + 1}, 4, kMinFeed, feedMax);
    }
    b.Add<IntField>(
        *d, [k](auto& v) -> auto& { return v.rows[k].spindle; },
        Rect{l.spindleLeft, r, l.spindleRight, r + 1}, 5, kMinSpindle, kMaxSpindle);
    b.Add<TextDisplay>(
        *d, [k](auto& v) -> auto& { return v.rows[k].info; },
        Rect{l.infoLeft, r, l.infoRight, r + 1});
    // The diameter column appears only in a layout whose size columns are set.
    if (l.sizeLeft != 0) {
      b.Add<TextDisplay>(
          *d, [k](auto& v) -> auto& { return v.rows[k].size; },
          Rect{l.sizeLeft, r, l.sizeRight, r + 1});
    }
  }
  d->Add<tui::Button>(Rect{l.laden, 19, l.laden + 11, 21}, "~L~aden", cmToolsLaden, false);
  d->Add<tui::Button>(Rect{l.sichern, 19, l.sichern + 11, 21}, "Sichern", cmToolsSichern, false);
  d->Add<tui::Button>(Rect{l.abbruch, 19, l.abbruch + 11, 21}, "~A~bbruch", cmCancel, false);
  // Inserted last, so the focus starts here.
  d->Add<tui::Button>(Rect{l.ok, 19, l.ok + 11, 21}, "~O~k", cmOk, true);
  return {std::move(d), std::move(b)};
}

// ---- Tool change dialogs ----

struct RoutingChangeValues {
  std::string name;
  std::int32_t path = 0;  // mm
  std::int32_t spindle = 0, feedXY = 0, feedZ = 0;
  std::string depth;  // mm, four characters
  std::int32_t iterations = 1;
};

struct DrillingChangeValues {
  std::string name;
  std::int32_t path = 0;  // mm
  std::int32_t spindle = 0, feed = 0;
  double stroke = 0.0;  // mm below the board's top
};

// Every value in the routing change dialog is display only; the operator can only confirm or
// cancel.
BoundDialog<RoutingChangeValues> BuildRoutingChangeDialog(OperatorApplication& ui) {
  using V = RoutingChangeValues;
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, 38, 19}, "");
  RecordBinding<V> b;
  d->Add<tui::StaticText>(Rect{7, 2, 34, 15},
                          "Werkzeugwechsel\r\rWerkzeug Nr. \rArbeitsweg  (mm)\r\r"
                          "Drehzahl (1/min)\r\rVorschub\rX/Y     (mm/min)\rZ       (mm/min)\r\r"
                          "Hub         (mm)\rIterationen");
  b.Add<TextDisplay>(*d, &V::name, Rect{29, 4, 31, 5});
  b.Add<NumberDisplay>(*d, &V::path, Rect{26, 5, 31, 6}, 5);
  b.Add<NumberDisplay>(*d, &V::spindle, Rect{26, 7, 31, 8}, 5);
  b.Add<NumberDisplay>(*d, &V::feedXY, Rect{27, 10, 31, 11}, 4);
  b.Add<NumberDisplay>(*d, &V::feedZ, Rect{27, 11, 31, 12}, 4);
  b.Add<TextDisplay>(*d, &V::depth, Rect{27, 13, 31, 14});
  b.Add<NumberDisplay>(*d, &V::iterations, Rect{29, 14, 31, 15}, 2);
  d->Add<tui::Button>(Rect{20, 16, 32, 18}, "~A~bbruch", cmCancel, false);
  d->Add<tui::Button>(Rect{6, 16, 18, 18}, "~O~k", cmOk, false);
  return {std::move(d), std::move(b)};
}

BoundDialog<DrillingChangeValues> BuildDrillingChangeDialog(OperatorApplication& ui,
                                                            double zSurface,
                                                            const RuntimeValues& runtime) {
  using V = DrillingChangeValues;
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, 38, 17}, "");
  RecordBinding<V> b;
  d->Add<tui::StaticText>(Rect{7, 2, 34, 12},
                          "Werkzeugwechsel\r\rWerkzeug Nr. \reinspannen!\r\r"
                          "Arbeitsweg  (mm)\rDrehzahl (1/min)\r\rVorsch. (mm/min)\r"
                          "Hub         (mm)");
  b.Add<TextDisplay>(*d, &V::name, Rect{29, 4, 31, 5});
  b.Add<NumberDisplay>(*d, &V::path, Rect{25, 7, 30, 8}, 5);
  // The spindle field goes down to kNoSpindle, so a stopped spindle is accepted here but not in
  // the tool data dialog.
  b.Add<IntField>(*d, &V::spindle, Rect{24, 8, 31, 9}, 5, kNoSpindle, kMaxSpindle);
  b.Add<IntField>(*d, &V::feed, Rect{25, 10, 31, 11}, 4, kMinFeed, runtime.zMaxFeed);
  // The stroke field is bounded by the Z surface given by the caller.
  b.Add<RealField>(*d, &V::stroke, Rect{24, 11, 31, 12}, 5, 0.0, zSurface, 2);
  d->Add<tui::Button>(Rect{6, 14, 18, 16}, "~O~k", cmOk, false);
  d->Add<tui::Button>(Rect{20, 14, 32, 16}, "~A~bbruch", cmCancel, false);
  d->SelectNext(true);
  return {std::move(d), std::move(b)};
}

std::int32_t ShownPath(const JobTool& slot, const ToolTable& rows) {
  // Wraps the rounded path so it fits the five-digit path display.
  return Nearest(ToolPath(slot, rows)) % kFiveDigitWrap;
}

bool RoutingToolChange(OperatorApplication& ui, const Product& product, JobTool& slot,
                       const ToolTable& rows, const MainValues& main, RuntimeValues& runtime) {
  // This check comes before ApplyToolData, so an oversized depth leaves the current values
  // untouched apart from the two cleared ones.
  if (slot.values.depth > runtime.zSurfaceMm) {
    runtime.fullDepthMil = 0.0;
    runtime.toolZeroMil = 0.0;
    ui.MessageBox(BoxKind::Stop, "Werkzeug Nr. "_cp + slot.name + "|Arbeitshub zu groß!"_cp,
                  "~A~bbruch"_cp);
    return false;
  }
  // The same bounds and current values as the automatic tool change.
  ApplyToolData(product, slot, main.platte, runtime);
  const ToolValues& v = slot.values;
  RoutingChangeValues values;
  values.name = slot.name;
  values.path = ShownPath(slot, rows);
  values.spindle = v.spindle;
  values.feedXY = v.feedXY;
  values.feedZ = v.feedZ;
  // The cut to four characters keeps the text inside the four-column depth view.
  values.depth = FixedText(v.depth, 4, 2).substr(0, 4);
  values.iterations = v.iterations;
  // Any closing command but cancel counts as confirmed.
  return RunBoundDialog(ui, BuildRoutingChangeDialog(ui), values) != cmCancel;
}

bool DrillingToolChange(OperatorApplication& ui, JobTool& slot, const ToolTable& rows,
                        const MainValues& main, RuntimeValues& runtime) {
  const double zSurface = runtime.zSurfaceMm;
  ToolValues& v = slot.values;
  DrillingChangeValues values;
  values.name = slot.name;
  values.path = ShownPath(slot, rows);
  values.feed = Bounded(v.feed, kMinFeed, runtime.zMaxFeed);
  // The stroke shown is measured from the board's top. A free slot starts at 0, and any stroke is
  // held within 0 to the Z surface.
  values.stroke = Bounded(IsFree(slot) ? 0.0 : main.platte + v.extraStroke, 0.0, zSurface);
  values.spindle = Bounded(v.spindle, kMinSpindle, kMaxSpindle);
  if (RunBoundDialog(ui, BuildDrillingChangeDialog(ui, zSurface, runtime), values) == cmCancel) {
    return false;
  }
  // A stroke that does not go through the board says nothing about the depth
  // beyond it: the slot keeps its extra stroke, but this tool drills as told.
  if (values.stroke > main.platte) v.extraStroke = values.stroke - main.platte;
  v.feed = static_cast<std::uint16_t>(values.feed);
  v.spindle = values.spindle;
  // The full depth follows the entered stroke even when the extra stroke was kept, bounded to the
  // Z surface in mil.
  runtime.fullDepthMil = Bounded(MmToMil(values.stroke), 0.0, MmToMil(zSurface));
  runtime.zFeed = values.feed;
  return true;
}

}  // namespace

std::int16_t RunToolDataDialog(OperatorApplication& ui, const Product& product, JobToolList& slots,
                               const ToolTable& rows, const MainValues& main,
                               const RuntimeValues& runtime) {
  const bool routing = product.routing();
  const double zSurface = runtime.zSurfaceMm;
  ToolDataRows values;
  for (int k = 0; k < kRows; ++k) {
    JobTool& slot = SlotOfRow(slots, k);
    // Bounding here stores into the slots before the dialog runs, so a cancel does not undo it.
    BoundSlot(routing, slot, zSurface, runtime);
    values.rows[static_cast<std::size_t>(k)] = RowOf(routing, slot, rows);
  }
  const double firstMax = routing ? zSurface : main.unterlage - 0.5;
  const std::int16_t result =
      RunBoundDialog(ui, BuildToolDataDialog(ui, routing, values, firstMax, runtime), values);
  // Laden and Sichern close the dialog like Ok, so the edited rows are taken back for them too.
  if (result != cmCancel) {
    for (int k = 0; k < kRows; ++k) {
      TakeRow(routing, values.rows[static_cast<std::size_t>(k)], SlotOfRow(slots, k));
    }
  }
  return result;
}

bool ToolChangeDialog(OperatorApplication& ui, const Product& product, JobToolList& slots,
                      const ToolTable& rows, const MainValues& main, RuntimeValues& runtime,
                      int t) {
  // Slot 0 is accepted here, unlike in the tool data dialog; an out-of-range t shows nothing and
  // answers false.
  if (t < 0 || t >= kToolSlots) return false;
  JobTool& slot = slots[static_cast<std::size_t>(t)];
  return product.routing() ? RoutingToolChange(ui, product, slot, rows, main, runtime)
                           : DrillingToolChange(ui, slot, rows, main, runtime);
}

}  // namespace kant
