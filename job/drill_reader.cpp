#include "job/drill_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/numbers.h"
#include "job/drill_sizes.h"
#include "job/job_file_bytes.h"
#include "job/tool_merge.h"
#include "settings/tool_link.h"

namespace kant {

namespace {

constexpr std::size_t kLineLength = 255;
constexpr unsigned kLastSlot = kToolSlots - 1;  // 14
constexpr double kMinStart = 2000000.0;
constexpr double kMmPerInch = 25.4;
constexpr double kMmPerMil = 0.0254;

// One line of the file: up to 255 characters, the rest of a longer line is
// skipped. A line ends at CR, LF or CR LF, or at the end of the file.
std::string ReadLine(JobFileBytes& in) {
  std::string line;
  for (;;) {
    const int c = in.Get();
    if (c < 0 || c == '\n') break;
    if (c == '\r') {
      if (in.Peek() == '\n') in.Get();
      break;
    }
    if (line.size() < kLineLength) line.push_back(static_cast<char>(c));
  }
  return line;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Upper-cased, every character 0..32 removed.
std::string Compact(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 32) continue;
    out.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : ch);
  }
  return out;
}

// The compact line with "*" appended and every letter other than T, X and Y
// replaced by "*": the line as the reader sees it.
std::string NormaliseLine(std::string_view line) {
  std::string out = Compact(line);
  for (char& u : out) {
    if (u >= 'A' && u <= 'Z' && u != 'T' && u != 'X' && u != 'Y') u = '*';
  }
  out.push_back('*');
  return out;
}

// True when text begins with the code (a letter and two digits) and no
// further digit follows it: "M30" matches "M30" and "M30*", not "M301".
bool StartsWithCode(std::string_view text, std::string_view code) {
  return text.substr(0, code.size()) == code &&
         (text.size() == code.size() || !IsDigit(text[code.size()]));
}

// A signed decimal integer: optional sign, then at least one digit, nothing
// else, within 32 bits.
bool ParseWhole(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    v = v * 10 + (text[i] - '0');
    if (v > std::int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// A decimal number with one point: optional sign, digits before and after the
// point, at least one digit in all ("55." and ".5" are numbers), at most 18
// digits so that the value stays exact enough.
bool ParseDecimal(std::string_view text, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.') {
      if (point) return false;
      point = true;
    } else if (IsDigit(text[i])) {
      if (++digits > 18) return false;
      mantissa = mantissa * 10 + (text[i] - '0');
      if (point) ++decimals;
    } else {
      return false;
    }
  }
  if (!point || digits == 0) return false;
  value = static_cast<double>(mantissa) / std::pow(10.0, decimals);
  if (negative) value = -value;
  return true;
}

// The text of a field: the characters after its letter up to end (exclusive).
std::string_view FieldText(const std::string& line, std::size_t letter, std::size_t end) {
  if (end <= letter + 1) return {};
  return std::string_view(line).substr(letter + 1, end - letter - 1);
}

// The X, Y and T fields of a normalised line, cut from right to left, so
// they stand in the order X, Y, T and the last ends at the first "*".
struct Fields {
  bool hasX = false, hasY = false, hasT = false;
  std::string_view x, y, t;
};

Fields CutFields(const std::string& line) {
  constexpr std::size_t npos = std::string::npos;
  const std::size_t px = line.find('X');
  const std::size_t py = line.find('Y');
  const std::size_t pt = line.find('T');
  std::size_t end = line.find('*');  // always there: the line ends with it
  Fields f;
  if (pt != npos) {
    f.hasT = true;
    f.t = FieldText(line, pt, end);
    end = pt;
  }
  if (py != npos) {
    f.hasY = true;
    f.y = FieldText(line, py, end);
    end = py;
  }
  if (px != npos) {
    f.hasX = true;
    f.x = FieldText(line, px, end);
  }
  return f;
}

bool IsInteger(std::string_view field) { return field.find('.') == std::string_view::npos; }

enum class FileUnit { Undeclared, Inch, Metric };

// What the file says about its numbers: the unit (METRIC/INCH lines, M71,
// M72), whether integers keep their leading zeros (LZ: trailing zeros are
// suppressed) and the digits before and after the point when the file states
// them unambiguously.
struct NumberFormat {
  FileUnit unit = FileUnit::Undeclared;
  bool leadingZeros = false;
  bool zerosStated = false;                  // LZ or TZ written
  int integerDigits = 0, decimalDigits = 0;  // 0: not stated
  bool formatConflict = false;               // two different formats stated
  int longestNumber = 0;  // digits of the longest integer, when the zeros were told by lengths

  void StateFormat(int integer, int decimal) {
    if (integerDigits != 0 && (integerDigits != integer || decimalDigits != decimal)) {
      formatConflict = true;
    }
    integerDigits = integer;
    decimalDigits = decimal;
  }
  // True when the digits before and after the point are stated, once.
  bool DigitsStated() const { return integerDigits != 0 && !formatConflict; }
  // A metric file that states no digits has the Excellon default for
  // millimetres, three integer and three decimal digits (000.000).
  bool MetricDefault() const { return unit == FileUnit::Metric && integerDigits == 0; }
  bool DigitsKnown() const { return DigitsStated() || MetricDefault(); }
  int Decimals() const { return DigitsStated() ? decimalDigits : 3; }
  // All digits of an integer coordinate with LZ: the stated format, else
  // 2:4 for inch and 3:3 for metric (or the longest number, if longer).
  std::size_t TotalDigits() const {
    if (DigitsStated()) return static_cast<std::size_t>(integerDigits + decimalDigits);
    return static_cast<std::size_t>(std::max(6, longestNumber));  // 2 + 4 and 3 + 3
  }
};

// "d:d" or "d.d" at the start of text with single digits 1..6 and no further
// digit: a format of integer and decimal digits.
bool ParseDigitPair(std::string_view text, int& integer, int& decimal) {
  if (text.size() < 3 || !IsDigit(text[0]) || (text[1] != ':' && text[1] != '.') ||
      !IsDigit(text[2]))
    return false;
  if (text.size() > 3 && IsDigit(text[3])) return false;
  integer = text[0] - '0';
  decimal = text[2] - '0';
  return integer >= 1 && integer <= 6 && decimal >= 1 && decimal <= 6;
}

// "000.000": the format written as zeros after METRIC or INCH.
bool ParseZeroPattern(std::string_view text, int& integer, int& decimal) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != point && text[i] != '0') return false;
  }
  integer = static_cast<int>(point);
  decimal = static_cast<int>(text.size() - point - 1);
  return integer >= 1 && integer <= 6 && decimal >= 1 && decimal <= 6;
}

// Reads what a header line (compact) says about the number format.
void ReadHeaderLine(std::string_view c, NumberFormat& format) {
  int integer = 0, decimal = 0;
  for (std::string_view word : {std::string_view("METRIC"), std::string_view("INCH")}) {
    if (c.substr(0, word.size()) != word) continue;
    std::string_view rest = c.substr(word.size());
    if (!rest.empty() && rest[0] != ',') continue;
    format.unit = word == "METRIC" ? FileUnit::Metric : FileUnit::Inch;
    while (!rest.empty()) {
      rest.remove_prefix(1);  // the comma
      const std::size_t comma = rest.find(',');
      const std::string_view item = rest.substr(0, comma);
      if (item == "LZ" || item == "TZ") {
        format.leadingZeros = item == "LZ";
        format.zerosStated = true;
      }
      if (ParseZeroPattern(item, integer, decimal)) format.StateFormat(integer, decimal);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma);
    }
    return;
  }
  if (StartsWithCode(c, "M71")) format.unit = FileUnit::Metric;
  if (StartsWithCode(c, "M72")) format.unit = FileUnit::Inch;
  // The format comments: ";FORMAT={3:4/ ...}", ";FILE_FORMAT=2:4" and
  // "; Format : 3.3 / Absolute / MM / Leading" (OrCAD and others).
  for (std::string_view key : {std::string_view(";FORMAT={"), std::string_view("FILE_FORMAT="),
                               std::string_view(";FORMAT:")}) {
    const std::size_t at = c.find(key);
    if (at == std::string_view::npos) continue;
    if (ParseDigitPair(c.substr(at + key.size()), integer, decimal)) {
      format.StateFormat(integer, decimal);
    }
  }
  // The comment some CAM programs write names the zeros in words.
  if (c.substr(0, 9) == ";FORMAT={") {
    if (c.find("SUPPRESSTRAILINGZEROS") != std::string_view::npos) {
      format.leadingZeros = true;
      format.zerosStated = true;
    }
    if (c.find("SUPPRESSLEADINGZEROS") != std::string_view::npos ||
        c.find("KEEPZEROS") != std::string_view::npos) {
      format.leadingZeros = false;
      format.zerosStated = true;
    }
  }
}

// The digits of every integer X and Y field of a normalised line, signs left
// out, each as written.
void IntegerFieldDigits(const std::string& line, std::vector<std::string>& out) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != 'X' && line[i] != 'Y') continue;
    std::size_t j = i + 1;
    if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
    const std::size_t first = j;
    while (j < line.size() && IsDigit(line[j])) ++j;
    if (j == first || (j < line.size() && line[j] == '.')) continue;
    out.emplace_back(line, first, j - first);
  }
}

// How the lengths of a file's integers tell which zeros were left out.
enum class ZeroForm {
  Untold,        // no integers at all
  Plain,         // leading zeros left out, or none: read as written
  TrailingLeft,  // leading zeros kept, trailing ones left out
  Guessed,       // the lengths cannot tell: read as written
};

// Numbers that keep leading zeros and differ in length have lost their
// trailing zeros (Y0127 beside Y01056); numbers that end in zeros have kept
// them, so their leading ones were left out; numbers of one length with
// leading and trailing zeros keep all zeros. Anything else cannot be told.
ZeroForm TellZeroForm(const std::vector<std::string>& numbers, int& longest) {
  bool leading = false, trailing = false, lengthsDiffer = false;
  std::size_t length = 0;
  longest = 0;
  for (const std::string& n : numbers) {
    if (n.find_first_not_of('0') == std::string::npos) continue;  // zero looks alike in all forms
    if (length != 0 && n.size() != length) lengthsDiffer = true;
    length = n.size();
    longest = std::max(longest, static_cast<int>(n.size()));
    if (n.size() < 2) continue;
    if (n.front() == '0') leading = true;
    if (n.back() == '0') trailing = true;
  }
  if (length == 0) return ZeroForm::Untold;
  if (leading && !trailing && lengthsDiffer) return ZeroForm::TrailingLeft;
  if (leading && trailing && !lengthsDiffer) return ZeroForm::Plain;  // all zeros kept
  if (!leading && trailing) return ZeroForm::Plain;
  return ZeroForm::Guessed;
}

// True when a header line (compact) defines tool 0 with a diameter, as in
// "T0C0.8" or "T00F200C0.8".
bool DefinesToolZero(std::string_view c) {
  if (c.size() < 3 || c[0] != 'T' || !IsDigit(c[1])) return false;
  std::size_t i = 1;
  while (i < c.size() && IsDigit(c[i])) {
    if (c[i] != '0') return false;
    ++i;
  }
  return c.find('C', i) != std::string_view::npos;
}

// The diameter of each tool the file defines ("T3C0.8", in the header or the
// body), as written; the first definition of a tool counts.
std::map<std::int32_t, std::string> ToolSizes(const std::vector<std::string>& lines) {
  std::map<std::int32_t, std::string> sizes;
  for (const std::string& raw : lines) {
    const std::string c = Compact(raw);
    if (c.size() < 2 || c[0] != 'T' || !IsDigit(c[1])) continue;
    std::size_t i = 1;
    std::int32_t number = 0;
    while (i < c.size() && IsDigit(c[i]) && number < 100000) number = number * 10 + (c[i++] - '0');
    const std::size_t size = c.find('C', i);
    if (size == std::string::npos) continue;
    std::size_t end = size + 1;
    while (end < c.size() && (IsDigit(c[end]) || c[end] == '.')) ++end;
    if (end > size + 1) sizes.emplace(number, c.substr(size + 1, end - size - 1));
  }
  return sizes;
}

class DrillReader {
 public:
  DrillReader(Job& job, const ToolTable& rows, RuntimeValues& runtime, Operator& op,
              JobFileBytes& in)
      : job_(job), rows_(rows), runtime_(runtime), op_(op), in_(in) {}

  bool Read();
  // The notice that a teach-in file was read in mil against the coordinate
  // setting, if so.
  void ReportTeachUnit();
  // The notice how integers were read when nothing stated their zeros, if
  // the lengths showed trailing zeros left out or could not tell.
  void ReportZeroForm();
  // The notice that integers of a metric file without stated digits were
  // read in the default 000.000, if any.
  void ReportMetricDefault();
  // The notice that the file ended without its end mark, if so.
  void ReportMissingEnd();
  // The notice about rout and slot lines that were not drilled, if any.
  void ReportSkipped();
  // The notice about holes that no tool selection covers, if any.
  void ReportWithoutTool();

 private:
  struct Hole {
    std::int32_t x, y;
    std::uint8_t slot;
    int group;
  };

  void ResetJob();
  // The next line of the file, counted.
  const std::string& NextLine();
  bool AtEnd() const { return next_ >= lines_.size(); }
  // Reads header lines up to the start mark, a line that begins with "%"
  // (after a "%" line in front of M48 also M95). False when the file ends
  // before the mark or with it: the box "Startmarke fehlt" has been shown.
  bool ReadHeader(bool afterMark);
  // True once a line of the body has selected a tool, stored a hole or been
  // skipped.
  bool BodyStarted() const;
  void HandleLine(const std::string& raw);
  void HandleFields(const std::string& line);
  void HandleRepeat(const std::string& line, std::string_view count);
  void HandleZeroOffset(const std::string& line);
  void SelectTool(std::string_view digits, std::int32_t number);
  // Names the tools numbered 100 and more, each after the last two digits of
  // its number or, when another tool of the file has that name, the next free
  // one, and links them to their tool-table rows.
  void NameLargeTools();
  // Once per load, at the first integer coordinate: when neither LZ nor TZ
  // is stated, tells the zeros from the lengths of the file's integers from
  // this line on.
  void DecideZeroForm(const Fields& f);
  // A coordinate field in file units: decimals converted from the file's
  // unit, integers as written (padded on the right with LZ).
  bool Coordinate(std::string_view text, std::int32_t& value);
  // A length in mil in the coordinate unit.
  bool MilInUnits(double mil, std::int32_t& value) const;
  // The coordinate setting is another unit than 1 mil.
  bool UnitIsNotMil() const;
  // Once per load, when a coordinate is an integer and the unit the file
  // declares is not the one of the coordinate setting: false when the
  // operator stops.
  bool UnitAgreed(const Fields& f);
  void StoreHole();
  void SkipLine(bool slot);
  void LineError(std::string_view message);
  // Past fourteen tools: the nearest sizes share slots if the operator
  // agrees; false when he does not.
  bool MergeTools();
  // True when the tool table gives its places' diameters and the file its
  // tools' sizes: the tools then go to the places by size.
  bool GoesBySize() const;
  // Every tool to the place of its size (drill_sizes.h): slot k is place k,
  // tools of one place share it, and the holes are written in the order of
  // the places. Sizes the magazine lacks are left out unless the operator
  // puts them on the place of their number; a box lists the mapping when it
  // is not plain. False when the operator gives up.
  bool PlaceToolsBySize();
  void WriteHoles();
  void FreeUnusedSlots();

  Job& job_;
  const ToolTable& rows_;
  RuntimeValues& runtime_;
  Operator& op_;
  JobFileBytes& in_;

  std::uint32_t lineCount_ = 0;
  bool aborted_ = false;
  bool ended_ = false;              // M30 or M00 read
  bool overflow_ = false;           // a hole (or a repeat's) past the full store
  bool routMode_ = false;           // between G00..G03 or M15 and G05
  bool unitAsked_ = false;          // the unit box has been answered
  bool formDecided_ = false;        // DecideZeroForm has looked
  bool metricDefaultUsed_ = false;  // an integer other than 0 was read as 000.000 mm
  ZeroForm zeroForm_ = ZeroForm::Untold;
  bool toolZeroDefined_ = false;  // the header gives T0 a diameter: T0 is a tool
  // The second line is the teach-in file's unit line: its integers are mil,
  // whatever the coordinate setting.
  bool teachFile_ = false;
  NumberFormat format_;
  // The file's lines, read at once so that the zeros can be told from all of
  // its numbers before the first is converted.
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  unsigned nextSlot_ = 1;
  unsigned currentSlot_ = 0;
  // Holes are gathered per slot: each slot has one group, holes without a
  // tool form a group per stretch; records follow the groups in the order
  // they were opened, the holes of a group in file order.
  static constexpr int kNoGroup = -1;
  int currentGroup_ = kNoGroup;
  int groupCount_ = 0;
  std::int32_t toolNumber_[kToolSlots] = {};
  int slotGroup_[kToolSlots] = {};
  // Tools selected after the fourteenth: their holes wait in groups of their
  // own, slot 0, until MergeTools gives them a slot.
  struct ExtraTool {
    std::int32_t number;
    std::string digits;
    int group;
  };
  std::vector<ExtraTool> extraTools_;
  std::vector<Hole> holes_;
  RecordNumber n_ = 0;
  std::int32_t modalX_ = 0;
  std::int32_t modalY_ = 0;
  std::int32_t offsetX_ = 0;  // zero offset of G93
  std::int32_t offsetY_ = 0;
  bool anyHole_ = false;
  std::uint32_t routLines_ = 0;
  std::uint32_t slotLines_ = 0;
  std::string line_;  // the normalised line in hand, as the error box shows it
};

void DrillReader::ResetJob() {
  job_.store.ClearVectorStore();
  for (JobTool& slot : job_.tools) {
    slot = JobTool{};
    slot.values = ToolValues{0.0, 0, 0, 0, 0.0, 0, 0};
  }
  job_.count = 0;
  job_.doneCount = 0;
  job_.extents = JobExtents{kMinStart, kMinStart, 0.0, 0.0};
}

void DrillReader::LineError(std::string_view message) {
  std::string text = "Fehler in Bohr-|Datei, Zeile " + IntToText(lineCount_) + ":|*" +
                     line_.substr(0, 15) + "|" + std::string(message);
  if (!op_.MessageBox(BoxKind::Stop, text, "~W~eiter", "~A~bbruch")) aborted_ = true;
}

void DrillReader::SelectTool(std::string_view digits, std::int32_t number) {
  if (number == 0 && !toolZeroDefined_) {  // T0 unloads the tool: no slot
    currentSlot_ = 0;
    currentGroup_ = kNoGroup;
    return;
  }
  for (unsigned k = 1; k < nextSlot_; ++k) {
    if (toolNumber_[k] == number) {  // selected again: its first slot goes on
      currentSlot_ = k;
      currentGroup_ = slotGroup_[k];
      return;
    }
  }
  for (const ExtraTool& t : extraTools_) {
    if (t.number == number) {
      currentSlot_ = 0;
      currentGroup_ = t.group;
      return;
    }
  }
  if (nextSlot_ > kLastSlot) {
    extraTools_.push_back(ExtraTool{number, std::string(digits), groupCount_++});
    currentSlot_ = 0;
    currentGroup_ = extraTools_.back().group;
    return;
  }
  JobTool& slot = job_.tools[nextSlot_];
  slot.slotNumber = static_cast<std::uint8_t>(nextSlot_);
  if (number < 100) {
    const std::string padded = "00" + std::string(digits);
    slot.name = padded.substr(padded.size() - 2);
    LinkJobTool(slot, rows_);
  } else {
    slot.name.clear();  // named after loading, when all names are known
  }
  toolNumber_[nextSlot_] = number;
  slotGroup_[nextSlot_] = groupCount_++;
  currentSlot_ = nextSlot_;
  currentGroup_ = slotGroup_[nextSlot_];
  ++nextSlot_;
}

void DrillReader::NameLargeTools() {
  const auto taken = [this](const std::string& name) {
    return std::any_of(job_.tools.begin() + 1, job_.tools.end(),
                       [&name](const JobTool& t) { return t.name == name; });
  };
  for (unsigned k = 1; k < nextSlot_; ++k) {
    JobTool& slot = job_.tools[k];
    if (!slot.name.empty()) continue;
    for (int i = 0; i < 100; ++i) {
      const int n = (toolNumber_[k] % 100 + i) % 100;
      const std::string name{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
      if (taken(name)) continue;
      slot.name = name;
      break;
    }
    LinkJobTool(slot, rows_);
  }
}

void DrillReader::DecideZeroForm(const Fields& f) {
  if (formDecided_) return;
  if (!(f.hasX && IsInteger(f.x)) && !(f.hasY && IsInteger(f.y))) return;
  formDecided_ = true;
  if (teachFile_ || format_.zerosStated) return;
  std::vector<std::string> numbers;
  for (std::size_t i = next_ - 1; i < lines_.size(); ++i) {
    const std::string c = Compact(lines_[i]);
    if (StartsWithCode(c, "M30") || StartsWithCode(c, "M00")) break;
    IntegerFieldDigits(NormaliseLine(lines_[i]), numbers);
  }
  int longest = 0;
  zeroForm_ = TellZeroForm(numbers, longest);
  if (zeroForm_ == ZeroForm::TrailingLeft) {
    format_.leadingZeros = true;
    format_.longestNumber = longest;
  }
}

bool DrillReader::Coordinate(std::string_view text, std::int32_t& value) {
  if (IsInteger(text)) {
    if (teachFile_) {
      std::int32_t mil = 0;
      return ParseWhole(text, mil) && MilInUnits(mil, value);
    }
    std::int32_t whole = 0;
    if (!format_.leadingZeros) {
      if (!ParseWhole(text, whole)) return false;
    } else {
      // LZ: the trailing zeros are left out; put them back.
      std::string padded(text);
      const std::size_t sign = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
      const std::size_t digits = text.size() - sign;
      const std::size_t total = format_.TotalDigits();
      if (digits == 0 || digits > total) return false;
      padded.append(total - digits, '0');
      if (!ParseWhole(padded, whole)) return false;
    }
    if (!format_.DigitsKnown()) {
      value = whole;  // in the coordinate unit
      return true;
    }
    if (!format_.DigitsStated() && whole != 0) metricDefaultUsed_ = true;
    // The stated digits (or the metric default) and unit (inch when none is
    // stated), converted as the decimal forms are.
    const double number = whole / std::pow(10.0, format_.Decimals());
    const bool metricFile = format_.unit == FileUnit::Metric;
    return MilInUnits(metricFile ? number / kMmPerMil : number * 1000.0, value);
  }
  double number = 0.0;
  if (!ParseDecimal(text, number)) return false;
  const bool metricFile = format_.unit == FileUnit::Metric;
  return MilInUnits(metricFile ? number / kMmPerMil : number * 1000.0, value);
}

bool DrillReader::MilInUnits(double mil, std::int32_t& value) const {
  const double units = runtime_.coordinateUnit >= 2 ? mil * kMmPerMil / runtime_.mmPerFileUnit
                                                    : mil / runtime_.milPerFileUnit;
  if (!std::isfinite(units) || std::fabs(units) > 2147483647.0) return false;
  // Snapped to a millionth of a unit first, so that a value that lies exactly
  // half-way (0.0375 mm in 0.025 mm units) is not taken for 1.4999999999999998
  // and rounds away from zero as it should.
  value = Nearest(std::round(units * 1e6) / 1e6);
  return true;
}

bool DrillReader::UnitIsNotMil() const {
  return runtime_.coordinateUnit >= 2 || runtime_.milPerFileUnit != 1.0;
}

bool DrillReader::UnitAgreed(const Fields& f) {
  // Integers of known digits are converted from their unit.
  if (unitAsked_ || format_.unit == FileUnit::Undeclared || format_.DigitsKnown()) return true;
  if (!(f.hasX && IsInteger(f.x)) && !(f.hasY && IsInteger(f.y))) return true;
  const bool settingMm = runtime_.coordinateUnit >= 2;
  const bool fileMm = format_.unit == FileUnit::Metric;
  if (settingMm == fileMm) return true;
  unitAsked_ = true;
  const char* text = fileMm ? "Datei in mm,|Koordinaten in mil:|trotzdem laden?"
                            : "Datei in Zoll,|Koordinaten in mm:|trotzdem laden?";
  if (op_.MessageBox(BoxKind::Caution, text, "~W~eiter", "~A~bbruch")) return true;
  aborted_ = true;
  return false;
}

void DrillReader::StoreHole() {
  // The zero offset moves the hole; a sum beyond 32 bits is held at the end
  // of the range.
  const std::int64_t sx = std::int64_t{modalX_} + offsetX_;
  const std::int64_t sy = std::int64_t{modalY_} + offsetY_;
  const auto x = static_cast<std::int32_t>(std::clamp<std::int64_t>(sx, INT32_MIN, INT32_MAX));
  const auto y = static_cast<std::int32_t>(std::clamp<std::int64_t>(sy, INT32_MIN, INT32_MAX));
  if (currentGroup_ == kNoGroup) currentGroup_ = groupCount_++;
  holes_.push_back(Hole{x, y, static_cast<std::uint8_t>(currentSlot_), currentGroup_});
  ++n_;
  JobExtents& e = job_.extents;
  if (!anyHole_) {
    e = JobExtents{double(x), double(y), double(x), double(y)};
    anyHole_ = true;
  }
  if (x > e.maxX) e.maxX = x;
  if (y > e.maxY) e.maxY = y;
  if (x < e.minX) e.minX = x;
  if (y < e.minY) e.minY = y;
}

void DrillReader::SkipLine(bool slot) {
  if (slot) {
    ++slotLines_;
  } else {
    ++routLines_;
  }
}

void DrillReader::HandleFields(const std::string& line) {
  const Fields f = CutFields(line);
  DecideZeroForm(f);
  bool failed = false;
  std::int32_t value = 0;
  if (f.hasY) {
    // Y takes its value at once, 0 when it does not convert.
    if (Coordinate(f.y, value)) {
      modalY_ = value;
    } else {
      modalY_ = 0;
      failed = true;
    }
  }
  if (f.hasX) {
    if (Coordinate(f.x, value)) {
      modalX_ = value;
    } else {
      failed = true;
    }
  }
  std::int32_t number = 0;
  if (f.hasT && !ParseWhole(f.t, number)) failed = true;

  if (failed) {
    currentSlot_ = 0;
    currentGroup_ = kNoGroup;
    LineError("Syntax-Fehler");
    return;
  }
  if (!UnitAgreed(f)) return;
  if (f.hasT) SelectTool(f.t, number);
  if (!f.hasX && !f.hasY) return;
  if (n_ < job_.store.capacity()) {
    StoreHole();
  } else {
    overflow_ = true;  // a hole more than the store holds
  }
}

void DrillReader::HandleRepeat(const std::string& line, std::string_view count) {
  const Fields f = CutFields(line);
  DecideZeroForm(f);
  std::int32_t repeats = 0;
  std::int32_t dx = 0, dy = 0;
  const bool good = ParseWhole(count, repeats) && repeats >= 0 && !f.hasT &&
                    (!f.hasX || Coordinate(f.x, dx)) && (!f.hasY || Coordinate(f.y, dy));
  if (!good) {
    currentSlot_ = 0;
    currentGroup_ = kNoGroup;
    LineError("Syntax-Fehler");
    return;
  }
  if (!UnitAgreed(f)) return;
  for (std::int32_t i = 0; i < repeats; ++i) {
    if (n_ >= job_.store.capacity()) {
      overflow_ = true;
      return;
    }
    modalX_ = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{modalX_} + dx, INT32_MIN, INT32_MAX));
    modalY_ = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{modalY_} + dy, INT32_MIN, INT32_MAX));
    StoreHole();
  }
}

void DrillReader::HandleZeroOffset(const std::string& line) {
  const Fields f = CutFields(line);
  DecideZeroForm(f);
  std::int32_t x = 0, y = 0;
  if (f.hasT || (f.hasX && !Coordinate(f.x, x)) || (f.hasY && !Coordinate(f.y, y))) {
    LineError("Syntax-Fehler");
    return;
  }
  if (!UnitAgreed(f)) return;
  offsetX_ = x;
  offsetY_ = y;
}

void DrillReader::HandleLine(const std::string& raw) {
  line_ = NormaliseLine(raw);
  std::string c = Compact(raw);
  if (StartsWithCode(c, "M30") || StartsWithCode(c, "M00")) {
    ended_ = true;
    return;
  }
  // A "%" line in front of M48 (as CAM programs write it) starts nothing: the
  // header that M48 opens is read as a header, up to its own start mark.
  if (StartsWithCode(c, "M48") && !BodyStarted()) {
    if (!ReadHeader(true)) aborted_ = true;
    return;
  }
  const bool position = c.find_first_of("XY") != std::string::npos;
  if (c.find("G85") != std::string::npos) {  // a slot from one point to another
    SkipLine(true);
    return;
  }
  // Codes in front of the coordinates, one after another.
  std::string_view rest = c;
  for (;;) {
    if (StartsWithCode(rest, "G90") || StartsWithCode(rest, "G81")) {
    } else if (StartsWithCode(rest, "G05")) {
      routMode_ = false;
    } else if (StartsWithCode(rest, "M71")) {
      format_.unit = FileUnit::Metric;
    } else if (StartsWithCode(rest, "M72")) {
      format_.unit = FileUnit::Inch;
    } else if (StartsWithCode(rest, "M15") || StartsWithCode(rest, "M16") ||
               StartsWithCode(rest, "M17")) {
      if (StartsWithCode(rest, "M15")) routMode_ = true;
    } else if (StartsWithCode(rest, "G00") || StartsWithCode(rest, "G01") ||
               StartsWithCode(rest, "G02") || StartsWithCode(rest, "G03")) {
      routMode_ = true;
      if (position) SkipLine(false);
      return;
    } else if (StartsWithCode(rest, "G93")) {
      HandleZeroOffset(NormaliseLine(rest.substr(3)));
      return;
    } else {
      break;
    }
    rest.remove_prefix(3);
  }
  if (routMode_ && rest.find_first_of("XY") != std::string_view::npos) {
    SkipLine(false);
    return;
  }
  if (rest.size() >= 2 && rest[0] == 'R' && IsDigit(rest[1])) {
    std::size_t end = 1;
    while (end < rest.size() && IsDigit(rest[end])) ++end;
    HandleRepeat(NormaliseLine(rest.substr(end)), rest.substr(1, end - 1));
    return;
  }
  HandleFields(rest.size() == c.size() ? line_ : NormaliseLine(rest));
}

bool DrillReader::MergeTools() {
  if (extraTools_.empty()) return true;
  // Every tool in the order of its first selection: the fourteen with a
  // slot, then the others.
  struct Tool {
    std::int32_t number;
    std::string digits;
    int group;
    bool hasSlot;
    JobTool slot;
  };
  std::vector<Tool> tools;
  for (unsigned k = 1; k < nextSlot_; ++k) {
    tools.push_back(Tool{toolNumber_[k], "", slotGroup_[k], true, job_.tools[k]});
  }
  for (const ExtraTool& t : extraTools_)
    tools.push_back(Tool{t.number, t.digits, t.group, false, {}});
  // A tool without a stated size counts as size 0.
  const std::map<std::int32_t, std::string> sizes = ToolSizes(lines_);
  std::vector<double> diameters;
  std::vector<std::string> names;
  for (const Tool& t : tools) {
    const auto size = sizes.find(t.number);
    double d = 0.0;
    if (size != sizes.end()) d = std::strtod(size->second.c_str(), nullptr);
    diameters.push_back(d);
    names.push_back(size != sizes.end() ? size->second : "T" + IntToText(t.number));
  }
  const std::vector<int> slotOf = MergeNearestSizes(diameters);
  if (!aborted_ && !AskToLoadShared(op_, "Mehr als 14 Tools,", names, slotOf)) aborted_ = true;

  // A slot takes its first tool; the holes of its tools become one group,
  // the group of that tool, in file order.
  std::vector<std::size_t> first(kToolSlots, tools.size());
  for (std::size_t i = 0; i < tools.size(); ++i) {
    const auto s = static_cast<std::size_t>(slotOf[i]);
    if (first[s] == tools.size()) first[s] = i;
  }
  std::map<int, std::size_t> toolOfGroup;
  for (std::size_t i = 0; i < tools.size(); ++i) toolOfGroup[tools[i].group] = i;
  for (Hole& h : holes_) {
    const auto tool = toolOfGroup.find(h.group);
    if (tool == toolOfGroup.end()) continue;  // holes without a tool
    const int s = slotOf[tool->second];
    h.slot = static_cast<std::uint8_t>(s);
    h.group = static_cast<std::uint16_t>(tools[first[static_cast<std::size_t>(s)]].group);
  }
  for (unsigned k = 1; k <= kLastSlot; ++k) {
    const Tool& t = tools[first[k]];
    JobTool slot = t.slot;
    if (!t.hasSlot && t.number < 100) {
      const std::string padded = "00" + t.digits;
      slot.name = padded.substr(padded.size() - 2);
      LinkJobTool(slot, rows_);
    } else if (!t.hasSlot) {
      slot.name.clear();  // named with the other large numbers
    }
    slot.slotNumber = static_cast<std::uint8_t>(k);
    job_.tools[k] = slot;
    toolNumber_[k] = t.number;
    slotGroup_[k] = t.group;
  }
  extraTools_.clear();
  return !aborted_;
}

bool DrillReader::GoesBySize() const {
  return !teachFile_ && TableGivesDiameters(rows_) && !ToolSizes(lines_).empty();
}

namespace {

// A size as the boxes show it: mm with two decimals and a comma.
std::string SizeText(double mm) {
  std::string text = FixedText(mm, 0, 2);
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// A place's number as a tool name: "01" to "14".
std::string PlaceName(int place) {
  return {static_cast<char>('0' + place / 10), static_cast<char>('0' + place % 10)};
}

}  // namespace

bool DrillReader::PlaceToolsBySize() {
  // Every tool in the order of its first selection: the fourteen with a
  // slot, then the others.
  struct Tool {
    std::int32_t number;
    int group;
    double mm;
    PlaceOfSize place;
  };
  std::vector<Tool> tools;
  for (unsigned k = 1; k < nextSlot_; ++k)
    tools.push_back(Tool{toolNumber_[k], slotGroup_[k], 0, {}});
  for (const ExtraTool& t : extraTools_) tools.push_back(Tool{t.number, t.group, 0, {}});
  const std::map<std::int32_t, std::string> sizes = ToolSizes(lines_);
  const bool inch = format_.unit != FileUnit::Metric;
  std::vector<double> diameters;
  for (Tool& t : tools) {
    const auto size = sizes.find(t.number);
    if (size != sizes.end()) t.mm = DiameterInMm(std::strtod(size->second.c_str(), nullptr), inch);
    diameters.push_back(t.mm);
  }
  const std::vector<PlaceOfSize> places = PlacesBySize(diameters, rows_, runtime_.drillToleranceMm);
  bool missing = false, plain = true;
  std::vector<int> used(kToolSlots, 0);
  for (std::size_t i = 0; i < tools.size(); ++i) {
    tools[i].place = places[i];
    missing = missing || places[i].place == 0;
    plain = plain && places[i].fit == SizeFit::Exact && ++used[places[i].place] == 1;
  }
  // A hole drilled with another size spoils the board, one left out can be
  // drilled later: holes of a size the magazine lacks are left out unless
  // the operator puts them on the place of their tool number.
  if (missing) {
    const bool byNumber = op_.MessageBox(
        BoxKind::Caution, "Bohrer fehlen|im Magazin: mit|anderem Bohrer|nach Nummer|bohren?"_cp,
        "~N~ummer", "~A~uslassen");
    for (Tool& t : tools) {
      if (t.place.place != 0 || !byNumber || t.number < 1 || t.number >= kToolSlots) continue;
      t.place = PlaceOfSize{t.number, SizeFit::ByNumber};
    }
  }
  if (!plain) {
    // The list in the order of the file's tool numbers.
    std::vector<Tool> listed = tools;
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Tool& a, const Tool& b) { return a.number < b.number; });
    std::vector<std::string> rows;
    for (const Tool& t : listed) {
      std::string row = "T" + IntToText(t.number) + " " + (t.mm > 0 ? SizeText(t.mm) : "?");
      if (t.place.place == 0) {
        row += " fehlt";
      } else {
        const ToolTableRow& r = rows_[static_cast<std::size_t>(t.place.place)];
        row += ">" + PlaceName(t.place.place) +
               (t.place.fit == SizeFit::ByNumber ? " Nr." : " " + SizeText(r.diameter));
      }
      rows.push_back(row);
    }
    constexpr std::size_t kListRows = 3;
    for (std::size_t from = 0; from < rows.size() && !aborted_; from += kListRows) {
      std::string text = "Bohrer nach Größe:"_cp;
      for (std::size_t r = from; r < from + kListRows && r < rows.size(); ++r)
        text += "|" + rows[r];
      const bool last = from + kListRows >= rows.size();
      if (!op_.MessageBox(BoxKind::Caution, text + (last ? "|So laden?" : "|..."),
                          last ? "~L~aden" : "~W~eiter", "~A~bbruch")) {
        aborted_ = true;
      }
    }
  }

  // Slot p is place p. The holes of one place form one group; the groups are
  // renumbered so that the records follow the places: holes without a tool
  // first, in the order their groups were opened, then place by place.
  std::map<int, int> placeOfGroup;
  for (const Tool& t : tools) placeOfGroup[t.group] = t.place.place;
  std::vector<std::pair<int, int>> keys;  // (place, first group) per new group
  std::map<int, int> newGroup;
  for (int g = 0; g < groupCount_; ++g) {
    const auto tool = placeOfGroup.find(g);
    const int place = tool == placeOfGroup.end() ? 0 : tool->second;
    keys.emplace_back(place, place == 0 ? g : 0);
  }
  std::vector<std::pair<int, int>> order = keys;
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  for (int g = 0; g < groupCount_; ++g) {
    newGroup[g] = static_cast<int>(
        std::lower_bound(order.begin(), order.end(), keys[static_cast<std::size_t>(g)]) -
        order.begin());
  }
  for (Hole& h : holes_) {
    h.slot = static_cast<std::uint8_t>(keys[static_cast<std::size_t>(h.group)].first);
    h.group = newGroup[h.group];
  }
  groupCount_ = static_cast<int>(order.size());
  for (unsigned k = 1; k <= kLastSlot; ++k) {
    JobTool& slot = job_.tools[k];
    slot = JobTool{};
    slot.values = ToolValues{0.0, 0, 0, 0, 0.0, 0, 0};
    toolNumber_[k] = 0;
    slotGroup_[k] = kNoGroup;
  }
  for (const Tool& t : tools) {
    const int p = t.place.place;
    if (p == 0) continue;
    JobTool& slot = job_.tools[static_cast<std::size_t>(p)];
    if (slot.slotNumber != 0) continue;  // the place's first tool names it
    const ToolTableRow& row = rows_[static_cast<std::size_t>(p)];
    slot.name = PlaceName(p);
    slot.slotNumber = static_cast<std::uint8_t>(p);
    slot.tableRow = static_cast<std::uint8_t>(p);
    slot.values = row.values;
    slot.path = row.path;
    toolNumber_[p] = t.number;
    slotGroup_[p] = newGroup[t.group];
  }
  nextSlot_ = kToolSlots;
  extraTools_.clear();
  return !aborted_;
}

void DrillReader::WriteHoles() {
  // Where each group begins in the job, in the order the groups were opened.
  std::vector<RecordNumber> start(static_cast<std::size_t>(groupCount_) + 1, 0);
  for (const Hole& h : holes_) ++start[h.group + 1u];
  start[0] = 1;
  for (std::size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
  for (unsigned k = 1; k < nextSlot_; ++k) {
    if (slotGroup_[k] == kNoGroup) continue;  // a place that takes no tool
    job_.tools[k].firstIndex = start[static_cast<std::size_t>(slotGroup_[k])];
  }
  std::vector<RecordNumber> next(start.begin(), start.end() - 1);
  for (const Hole& h : holes_) {
    job_.store.SetRecord(next[h.group]++, Vector{h.x, h.y, h.slot});
  }
}

void DrillReader::FreeUnusedSlots() {
  for (unsigned k = kLastSlot; k >= 1; --k) {
    JobTool& slot = job_.tools[k];
    if (slot.firstIndex <= job_.count) continue;
    const std::uint8_t number = slot.slotNumber;
    slot = JobTool{};
    slot.values = ToolValues{0.0, 0, 0, 0, 0.0, 0, 0};
    slot.slotNumber = number;
  }
}

const std::string& DrillReader::NextLine() {
  ++lineCount_;
  return lines_[next_++];
}

bool DrillReader::ReadHeader(bool afterMark) {
  bool marked = false;
  while (!AtEnd()) {
    const std::string& raw = NextLine();
    const std::string c = Compact(raw);
    if ((!raw.empty() && raw[0] == '%') || (afterMark && StartsWithCode(c, "M95"))) {
      marked = true;
      break;
    }
    // A teach-in file names its unit on its second line.
    if (lineCount_ == 2 && c == "1/1MIL") teachFile_ = true;
    ReadHeaderLine(c, format_);
    if (DefinesToolZero(c)) toolZeroDefined_ = true;
  }
  if (marked && !AtEnd()) return true;
  op_.MessageBox(BoxKind::Stop, "|Fehler in Bohrdatei:|Startmarke fehlt", "~A~bbruch");
  return false;
}

bool DrillReader::BodyStarted() const {
  return nextSlot_ > 1 || !holes_.empty() || routLines_ > 0 || slotLines_ > 0;
}

bool DrillReader::Read() {
  ResetJob();
  while (!in_.AtEnd()) lines_.push_back(ReadLine(in_));
  if (in_.failed()) {
    // The file broke off while it was read: nothing of it counts.
    op_.MessageBox(BoxKind::Stop, "|Fehler beim Öffnen der Datei"_cp, "~A~bbruch");
    aborted_ = true;
    return false;
  }

  // Everything up to the first line that begins with "%" is header; it may
  // say the unit and the format of the numbers.
  if (!ReadHeader(false)) {
    job_.extents = JobExtents{};
    aborted_ = true;
    return false;
  }

  holes_.reserve(job_.store.capacity());
  // A full store stops the reading only at a hole that does not fit: lines
  // after the last hole (the end mark among them) are still read.
  while (!AtEnd() && !aborted_ && !ended_ && !overflow_) HandleLine(NextLine());
  if (overflow_) LineError("Zu viele Bohrungen");
  if (!aborted_ && GoesBySize()) {
    PlaceToolsBySize();
  } else {
    MergeTools();
  }
  WriteHoles();
  // Without a hole, or with none that counts, the extents are zero: the start
  // values would show an inverted clip.
  if (!anyHole_ || aborted_) job_.extents = JobExtents{};
  if (!aborted_) {
    // A file without a single hole gives the range 0 to 0: a first vector of
    // 1 beyond a count of 0 would make every main-screen command but "~E~nde"
    // fail its range check, and the operator could not even load another file.
    runtime_.firstVector = n_ > 0 ? 1 : 0;
    runtime_.lastVector = n_;
    job_.count = n_;
    job_.doneCount = 0;
  }
  FreeUnusedSlots();
  NameLargeTools();
  return !aborted_;
}

void DrillReader::ReportZeroForm() {
  if (aborted_) return;
  if (zeroForm_ == ZeroForm::TrailingLeft) {
    op_.MessageBox(BoxKind::Hint,
                   "Keine Formatangabe:|führende Nullen,|Nullen am Ende|weggelassen:|so gelesen"_cp,
                   "~O~k");
  } else if (zeroForm_ == ZeroForm::Guessed) {
    op_.MessageBox(BoxKind::Hint,
                   "Keine Formatangabe:|Format geraten:|ohne führende|Nullen gelesen"_cp, "~O~k");
  }
}

void DrillReader::ReportMetricDefault() {
  if (aborted_ || !metricDefaultUsed_) return;
  op_.MessageBox(BoxKind::Hint,
                 "Keine Formatangabe:|mm mit 3 Vor- und|3 Nachkommastellen|gelesen (000.000)",
                 "~O~k");
}

void DrillReader::ReportMissingEnd() {
  // A file cut off in a copy or a download may end inside a number. The
  // teach-in file has no end mark.
  if (aborted_ || ended_ || overflow_ || teachFile_) return;
  op_.MessageBox(BoxKind::Hint,
                 "Bohrdatei endet|ohne Endmarke M30,|vielleicht|abgeschnitten:|bitte prüfen"_cp,
                 "~O~k");
}

void DrillReader::ReportTeachUnit() {
  if (aborted_ || !teachFile_ || !UnitIsNotMil()) return;
  static constexpr const char* kUnitNames[] = {"1/10 mil", "1/1 mil", "0,025 mm", "0,010 mm"};
  const char* setting =
      runtime_.coordinateUnit < std::size(kUnitNames) ? kUnitNames[runtime_.coordinateUnit] : "";
  op_.MessageBox(BoxKind::Hint, std::string("Teach-In Datei:|in mil gelesen,|nicht in ") + setting,
                 "~O~k");
}

void DrillReader::ReportWithoutTool() {
  if (aborted_) return;
  // Holes before the first tool selection, after T0 and after a line the
  // reader refused are stored with slot 0; the runs leave them out, and the operator learns of them
  // here.
  const auto count =
      std::count_if(holes_.begin(), holes_.end(), [](const Hole& h) { return h.slot == 0; });
  if (count == 0) return;
  const std::string holes = count == 1 ? " Bohrung ohne Werkzeug, wird nicht gebohrt"
                                       : " Bohrungen ohne Werkzeug, werden nicht gebohrt";
  op_.MessageBox(BoxKind::Hint, IntToText(static_cast<std::int64_t>(count)) + holes, "~O~k");
}

void DrillReader::ReportSkipped() {
  if (aborted_ || (routLines_ == 0 && slotLines_ == 0)) return;
  const auto lines = [](std::uint32_t count) {
    return IntToText(count) + (count == 1 ? " Zeile " : " Zeilen ");
  };
  std::string text = "Übersprungen, nicht gebohrt:"_cp;
  if (routLines_ > 0) text += "|" + lines(routLines_) + "Fräsweg"_cp;
  if (slotLines_ > 0) text += "|" + lines(slotLines_) + "Langloch (G85)";
  op_.MessageBox(BoxKind::Hint, text, "~O~k");
}

bool Load(Job& job, JobFileBytes& in, bool opened, const ToolTable& rows, RuntimeValues& runtime,
          Operator& op) {
  op.ShowNotice("Lese Bohrfile...", "Einen Moment bitte");
  if (!opened) {
    op.MessageBox(BoxKind::Stop, "|Fehler beim Öffnen der Datei"_cp, "~A~bbruch");
    op.CloseNotice();
    return false;
  }
  DrillReader reader(job, rows, runtime, op, in);
  const bool ok = reader.Read();
  op.CloseNotice();
  reader.ReportTeachUnit();
  reader.ReportMetricDefault();
  reader.ReportZeroForm();
  reader.ReportMissingEnd();
  reader.ReportSkipped();
  reader.ReportWithoutTool();
  return ok;
}

}  // namespace

bool LoadDrillFile(Job& job, const FileSpec& file, const ToolTable& rows, RuntimeValues& runtime,
                   Operator& op) {
  JobFileBytes in;
  const bool opened = in.Open(file.Path());
  return Load(job, in, opened, rows, runtime, op);
}

bool LoadDrillText(Job& job, std::string_view text, const ToolTable& rows, RuntimeValues& runtime,
                   Operator& op) {
  JobFileBytes in(text);
  return Load(job, in, true, rows, runtime, op);
}

}  // namespace kant
