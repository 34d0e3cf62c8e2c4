#include "settings/tool_table.h"

#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "common/cp437.h"
#include "common/numbers.h"
#include "common/settings_lines.h"
#include "settings/file_save.h"
#include "settings/tool_link.h"
#include "settings/value_reader.h"
#include "ui/box_text.h"

namespace kant {
namespace {

constexpr std::size_t kToolNameLength = 2;

// A value in its fixed width; one that does not fit (or is negative) is
// written whole instead, so that it reads back as it was.
std::string FixedField(double x, int w, int d) {
  const std::string padded = ZeroPaddedFixed(x, w, d);
  const std::string plain = FixedText(x, 0, d);
  return (x >= 0 && plain.size() <= padded.size()) ? padded : plain;
}

// One column of a row after the two-character tool name: the member it holds,
// the blanks in front of it and its width and decimals as written. Reading
// takes the columns in the same order as numbers between blanks.
//
// An optional column is one that older tables do not have. It stands at the
// end of its row, is read only from that row's own line (a row without it, or
// with a note there instead of a number, reads as before, 0) and is written
// only where it holds a value, so that a table written back keeps its form.
struct ToolColumn {
  std::variant<double ToolValues::*, std::uint8_t ToolValues::*, std::uint16_t ToolValues::*,
               std::int32_t ToolValues::*, double ToolTableRow::*>
      member;
  std::string_view gap;
  int width;
  int decimals;
  bool optional = false;
};

constexpr ToolColumn kDrillingColumns[] = {
    {&ToolValues::extraStroke, " ", 1, 1},       // mm
    {&ToolValues::feed, " ", 4, 0},              // mm/min
    {&ToolValues::spindle, " ", 5, 0},           // 1/min
    {&ToolTableRow::diameter, " ", 1, 2, true},  // mm, the drill in the place
};

constexpr ToolColumn kRoutingColumns[] = {
    {&ToolValues::depth, " ", 2, 1},       // mm
    {&ToolValues::iterations, " ", 2, 0},  // passes
    {&ToolValues::feedXY, " ", 4, 0},      // mm/min
    {&ToolValues::feedZ, "  ", 4, 0},      // mm/min
    {&ToolValues::spindle, " ", 5, 0},     // 1/min
};

std::span<const ToolColumn> Columns(const Product& product) {
  if (product.routing()) return kRoutingColumns;
  return kDrillingColumns;
}

// The value a column's member names in a row.
template <class T>
T& ValueIn(ToolTableRow& row, T ToolValues::*member) {
  return row.values.*member;
}
template <class T>
T& ValueIn(ToolTableRow& row, T ToolTableRow::*member) {
  return row.*member;
}
template <class T>
const T& ValueIn(const ToolTableRow& row, T ToolValues::*member) {
  return row.values.*member;
}
template <class T>
const T& ValueIn(const ToolTableRow& row, T ToolTableRow::*member) {
  return row.*member;
}

// The next word of a row's rest as a decimal number, or false (no word, or
// a note that is no number).
bool NextOptionalNumber(std::string_view& rest, double& value) {
  const std::size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  rest.remove_prefix(start);
  const std::size_t end = rest.find_first_of(" \t");
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(word.size());
  double number = -1.0;
  TextToReal(word, number);
  if (!(number >= 0.0)) return false;
  value = number;
  return true;
}

void ReadRow(ValueReader& in, const Product& product, ToolTableRow& row) {
  row.name = in.ReadChars(kToolNameLength);
  for (const ToolColumn& column : Columns(product)) {
    if (column.optional) continue;
    std::visit(
        [&](auto member) {
          auto& value = ValueIn(row, member);
          using T = std::remove_reference_t<decltype(value)>;
          if constexpr (std::is_floating_point_v<T>) {
            value = in.ReadReal();
          } else {
            value = static_cast<T>(in.ReadInt());  // narrower members keep the low bits
          }
        },
        column.member);
  }
  // The optional columns come from the rest of this line only.
  const std::string restOfLine = in.ReadLine();
  std::string_view rest = restOfLine;
  bool more = true;
  for (const ToolColumn& column : Columns(product)) {
    if (!column.optional) continue;
    std::visit(
        [&](auto member) {
          auto& value = ValueIn(row, member);
          using T = std::remove_reference_t<decltype(value)>;
          double number = 0.0;
          more = more && NextOptionalNumber(rest, number);
          value = more ? static_cast<T>(number) : T{};
        },
        column.member);
  }
  row.path = 0.0;
}

void ClearSlot(JobTool& slot) {
  slot.name = kFreeToolName;
  slot.firstIndex = 0;
  slot.path = 0.0;
  slot.tableRow = 0;
  slot.slotNumber = 0;
  slot.values = ToolValues{};  // depth 0, one pass, minimum feeds, spindle 0
  slot.values.spindle = 0;
  slot.values.feedXY = static_cast<std::uint16_t>(kMinFeed);
  slot.values.feedZ = static_cast<std::uint16_t>(kMinFeed);
}

}  // namespace

std::string ToolRowLine(const Product& product, const ToolTableRow& row) {
  std::string line = row.name;
  for (const ToolColumn& column : Columns(product)) {
    const double value =
        std::visit([&](auto member) -> double { return ValueIn(row, member); }, column.member);
    if (column.optional && value <= 0.0) break;  // the row keeps its form
    line += column.gap;
    line += FixedField(value, column.width, column.decimals);
  }
  return line;
}

bool ReadToolTable(const FileSpec& file, bool initial, const Product& product, ToolTable& rows,
                   JobToolList& slots) {
  if (file.directory.empty() && file.name.empty()) return false;
  std::string bytes;
  if (!ValueReader::Load(file.Path(), bytes)) return false;
  ValueReader in(std::move(bytes));
  for (int line = 1; line <= kToolHeadingLines; ++line) in.SkipLine();
  for (int k = 1; k < kToolSlots; ++k) {
    ToolTableRow& row = rows[static_cast<std::size_t>(k)];
    ReadRow(in, product, row);
    if (initial) {
      ClearSlot(slots[static_cast<std::size_t>(k)]);
    } else if (const std::uint8_t t = FindMatchingSlot(slots, row.name); t != 0) {
      slots[t].values = row.values;
    }
  }
  if (initial) {
    ToolTableRow& none = rows[0];
    none.name = kFreeToolName;
    none.values = ToolValues{};
    none.values.spindle = kMinSpindle;
    none.values.feedXY = static_cast<std::uint16_t>(kMinFeed);
    none.values.feedZ = static_cast<std::uint16_t>(kMinFeed);
    none.values.feed = static_cast<std::uint16_t>(kMinFeed);
    slots[0] = slots[1];
  }
  return in.complete();
}

namespace {

// The 19 heading lines of the template, then rows 1 to 14, each first taking
// the values of the job slot of the same tool number.
SettingsContent ToolTableContent(const Product& product, ToolTable& rows,
                                 const JobToolList& slots) {
  return [&product, &rows, &slots](LineReader& t, LineWriter& out) {
    for (int line = 1; line <= kToolHeadingLines; ++line) CopyLine(t, out);
    for (int j = 1; j < kToolSlots; ++j) {
      ToolTableRow& row = rows[static_cast<std::size_t>(j)];
      if (const std::uint8_t s = FindMatchingSlot(slots, row.name); s != 0)
        row.values = slots[s].values;
      out.WriteLine(ToolRowLine(product, row));
    }
    return true;
  };
}

}  // namespace

bool WriteToolTable(const FileSpec& templ, const FileSpec& target, const Product& product,
                    ToolTable& rows, const JobToolList& slots) {
  return WriteSettingsFile(templ, target, ToolTableContent(product, rows, slots));
}

StartLoad LoadToolTableAtStart(Operator& op, const Product& product, FileSpec& toolFile,
                               ToolTable& rows, JobToolList& slots) {
  while (!ReadToolTable(toolFile, true, product, rows, slots)) {
    if (!op.MessageBox(BoxKind::Stop,
                       WithPathLine("Werkzeugdatei nicht gefunden oder defekt"_cp, toolFile.Path()),
                       "~L~aden"_cp, "~A~bbruch"_cp)) {
      return StartLoad::GaveUp;
    }
    op.SelectFile(toolFile);
  }
  return StartLoad::Loaded;
}

bool LoadToolTable(Operator& op, const Product& product, FileSpec& toolFile, ToolTable& rows,
                   JobToolList& slots) {
  bool ok = true;
  for (;;) {
    if (op.SelectFile(toolFile)) ok = ReadToolTable(toolFile, false, product, rows, slots);
    if (ok) return true;
    if (!op.MessageBox(BoxKind::Stop,
                       WithPathLine("Werkzeugdatei nicht gefunden oder defekt"_cp, toolFile.Path()),
                       "~L~aden"_cp, "~A~bbruch"_cp)) {
      return true;
    }
  }
}

bool SaveToolTable(Operator& op, const Product& product, FileSpec& toolFile, ToolTable& rows,
                   const JobToolList& slots) {
  if (!op.MessageBox(BoxKind::Caution, "Werkzeugtabelle speichern?"_cp, "Sichern"_cp,
                     "~A~bbruch"_cp)) {
    return false;
  }
  const FileSpec templ = toolFile;
  if (!op.SelectFile(toolFile)) return false;
  int error = 0;
  const bool saved = SaveWithBackup(templ, toolFile, ToolTableContent(product, rows, slots), error);
  if (!saved) {
    op.MessageBox(
        BoxKind::Stop,
        WithReasonAndPath("Fehler beim Schreiben der Werkzeugdaten"_cp, error, toolFile.Path()),
        "~A~bbruch"_cp);
  }
  return saved;
}

void ApplyToolData(const Product& product, JobTool& slot, double platte, RuntimeValues& runtime) {
  ToolValues& v = slot.values;
  const double surfaceMil = MmToMil(runtime.zSurfaceMm);
  if (product.routing()) {
    ClampReal(v.depth, 0.0, kMaxStroke);
    std::int32_t iterations = v.iterations;
    ClampInt(iterations, 1, 99);
    v.iterations = static_cast<std::uint8_t>(iterations);
    std::int32_t feedXY = v.feedXY, feedZ = v.feedZ;
    ClampInt(feedXY, kMinFeed, runtime.xyMaxFeed);
    ClampInt(feedZ, kMinFeed, runtime.zMaxFeed);
    v.feedXY = static_cast<std::uint16_t>(feedXY);
    v.feedZ = static_cast<std::uint16_t>(feedZ);
    runtime.xyFeed = feedXY;
    runtime.zFeed = feedZ;
    runtime.passes = iterations;
    runtime.pass = 1;
    runtime.fullDepthMil = MmToMil(v.depth);
  } else {
    runtime.fullDepthMil = MmToMil(platte + v.extraStroke);
    std::int32_t feed = v.feed;
    ClampInt(feed, kMinFeed, runtime.zMaxFeed);
    runtime.zFeed = feed;
  }
  ClampReal(runtime.fullDepthMil, 0.0, surfaceMil);
}

}  // namespace kant
