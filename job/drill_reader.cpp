#include "job/drill_reader.h"

#include <cstdint>
#include <string>

#include "common/cp437.h"
#include "common/numbers.h"
#include "job/job_file_bytes.h"
#include "settings/tool_link.h"

namespace kant {

namespace {

constexpr std::size_t kLineLength = 255;
constexpr unsigned kLastSlot = kToolSlots - 1;  // 14
constexpr double kMinStart = 2000000.0;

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

// Upper-cased, every character 0..32 removed, "*" appended, and every letter
// other than T, X and Y replaced by "*": the line as the reader sees it.
std::string NormaliseLine(const std::string& line) {
  std::string out;
  out.reserve(line.size() + 1);
  for (char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 32) continue;
    char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : ch;
    if (u >= 'A' && u <= 'Z' && u != 'T' && u != 'X' && u != 'Y') u = '*';
    out.push_back(u);
  }
  out.push_back('*');
  return out;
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
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > std::int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// The text of a field: the characters after its letter up to end (exclusive).
std::string_view FieldText(const std::string& line, std::size_t letter, std::size_t end) {
  if (end <= letter + 1) return {};
  return std::string_view(line).substr(letter + 1, end - letter - 1);
}

class DrillReader {
 public:
  DrillReader(Job& job, const ToolTable& rows, RuntimeValues& runtime, Operator& op,
              JobFileBytes& in)
      : job_(job), rows_(rows), runtime_(runtime), op_(op), in_(in) {}

  bool Read();

 private:
  void ResetJob();
  void HandleLine();
  void SelectTool(std::string_view digits);
  void StoreHole();
  // The file error box; "~A~bbruch" ends the reading after this line.
  void LineError(std::string_view message);
  void FreeUnusedSlots();

  Job& job_;
  const ToolTable& rows_;
  RuntimeValues& runtime_;
  Operator& op_;
  JobFileBytes& in_;

  std::uint32_t lineCount_ = 0;
  bool aborted_ = false;
  unsigned nextSlot_ = 1;
  unsigned currentSlot_ = 0;
  std::uint16_t n_ = 0;
  std::int32_t modalX_ = 0;
  std::int32_t modalY_ = 0;
  std::string line_;  // the normalised line in hand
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

void DrillReader::SelectTool(std::string_view digits) {
  if (nextSlot_ > kLastSlot) {
    currentSlot_ = 0;
    LineError("Zu viele Tools");
    return;
  }
  const std::string padded = "00" + std::string(digits);
  JobTool& slot = job_.tools[nextSlot_];
  slot.name = padded.substr(padded.size() - 2);
  slot.firstIndex = static_cast<std::uint16_t>(n_ + 1);
  slot.slotNumber = static_cast<std::uint8_t>(nextSlot_);
  LinkJobTool(slot, rows_);
  currentSlot_ = nextSlot_;
  ++nextSlot_;
}

void DrillReader::StoreHole() {
  ++n_;
  job_.store.SetRecord(n_, Vector{modalX_, modalY_, static_cast<std::uint8_t>(currentSlot_)});
  JobExtents& e = job_.extents;
  const double x = modalX_;
  const double y = modalY_;
  if (x > e.maxX) e.maxX = x;
  if (y > e.maxY) e.maxY = y;
  if (x < e.minX) e.minX = x;
  if (y < e.minY) e.minY = y;
}

void DrillReader::HandleLine() {
  constexpr std::size_t npos = std::string::npos;
  const std::size_t px = line_.find('X');
  const std::size_t py = line_.find('Y');
  const std::size_t pt = line_.find('T');
  std::size_t end = line_.find('*');  // always there: the line ends with it

  // Fields are cut from right to left, so they stand in the order X, Y, T.
  std::string_view tText, yText, xText;
  if (pt != npos) {
    tText = FieldText(line_, pt, end);
    end = pt;
  }
  if (py != npos) {
    yText = FieldText(line_, py, end);
    end = py;
  }
  if (px != npos) xText = FieldText(line_, px, end);

  bool failed = false;
  std::int32_t value = 0;
  if (py != npos) {
    // Y takes its value at once, 0 when it does not convert.
    if (ParseWhole(yText, value)) {
      modalY_ = value;
    } else {
      modalY_ = 0;
      failed = true;
    }
  }
  if (px != npos) {
    if (ParseWhole(xText, value)) {
      modalX_ = value;
    } else {
      failed = true;
    }
  }
  if (pt != npos && !ParseWhole(tText, value)) failed = true;

  if (failed) {
    currentSlot_ = 0;
    LineError("Syntax-Fehler");
    return;
  }
  if (pt != npos) SelectTool(tText);
  if ((px != npos || py != npos) && n_ < job_.store.capacity()) StoreHole();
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

bool DrillReader::Read() {
  ResetJob();

  // Everything up to the first line that begins with "%" is header.
  bool marked = false;
  while (!in_.AtEnd()) {
    const std::string raw = ReadLine(in_);
    ++lineCount_;
    if (!raw.empty() && raw[0] == '%') {
      marked = true;
      break;
    }
  }
  if (!marked || in_.AtEnd()) {
    if (in_.failed()) {
      op_.MessageBox(BoxKind::Stop, "|Fehler beim Öffnen der Datei"_cp, "~A~bbruch");
    } else {
      op_.MessageBox(BoxKind::Stop, "|Fehler in Bohrdatei:|Startmarke fehlt", "~A~bbruch");
    }
    return false;
  }

  const std::uint16_t capacity = job_.store.capacity();
  while (!in_.AtEnd() && !aborted_ && n_ < capacity) {
    line_ = NormaliseLine(ReadLine(in_));
    ++lineCount_;
    HandleLine();
  }

  if (in_.failed()) {
    // The file broke off while it was read: nothing of it counts.
    op_.MessageBox(BoxKind::Stop, "|Fehler beim Öffnen der Datei"_cp, "~A~bbruch");
    aborted_ = true;
  } else if (!in_.AtEnd() && n_ == capacity) {
    LineError("Zu viele Bohrungen");
  }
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
  return !aborted_;
}

bool Load(Job& job, JobFileBytes& in, bool opened, const ToolTable& rows, RuntimeValues& runtime,
          Operator& op) {
  op.ShowNotice("Lese Bohrfile...", "Einen Moment bitte");
  bool ok = false;
  if (!opened) {
    op.MessageBox(BoxKind::Stop, "|Fehler beim Öffnen der Datei"_cp, "~A~bbruch");
  } else {
    ok = DrillReader(job, rows, runtime, op, in).Read();
  }
  op.CloseNotice();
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
