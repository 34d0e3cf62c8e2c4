#include "job/plot_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "common/numbers.h"
#include "job/job_file_bytes.h"
#include "job/tool_merge.h"
#include "settings/tool_link.h"

namespace kant {

namespace {

constexpr std::size_t kLongToken = 127;  // a longer token is cut
constexpr double kMinXStart = 200000.0;
constexpr double kMinYStart = 100000.0;
// Chords that reach the full sweep within this angle (radians) end the arc:
// no chord of no length is added for the rounding of the angle sums.
constexpr double kSweepTolerance = 1e-9;

// The label terminator until DT sets another one (ETX).
constexpr char kEtx = '\x03';
// Put into a token behind a mnemonic whose text the tokeniser has already
// taken (LB, PE) or whose effect it has already applied (DT, IN), so that the
// same text read again from the held-back text takes nothing twice. Never part
// of a file's text: control characters are dropped when a token is built.
constexpr char kTaken = '\x01';

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Can start a number: a digit, a sign or a decimal point.
bool StartsNumber(char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.'; }

// Drawing commands that put ink on paper in a way that has no milling path
// here: filled rectangles and wedges, three-point arcs, Bezier curves, filled
// polygons, labels and tick marks. They are counted and
// named in one notice after loading.
bool CannotMill(char a, char b) {
  static constexpr const char* kMnemonics[] = {"RA", "RR", "EW", "WG", "BZ", "BR", "AT",
                                               "RT", "FP", "LB", "PB", "XT", "YT", "UC"};
  for (const char* m : kMnemonics) {
    if (m[0] == a && m[1] == b) return true;
  }
  return false;
}

// The longest start of text[pos..] that can be a number: an optional sign,
// digits, a decimal point and more digits. Returns its end; ok when it holds
// a digit, value is then its value.
std::size_t ScanNumber(std::string_view text, std::size_t pos, double& value, bool& ok) {
  std::size_t i = pos;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digitsFrom = i;
  bool digit = false;
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
    digit = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      ++i;
      digit = true;
    }
  }
  ok = false;
  if (!digit) return i;
  double v = 0.0;
  if (!UnsignedDecimal(text.substr(digitsFrom, i - digitsFrom), v)) return i;
  value = negative ? -v : v;
  ok = true;
  return i;
}

// The whole text is one number.
bool ParseNumber(std::string_view text, double& value) {
  bool ok = false;
  double v = 0.0;
  if (ScanNumber(text, 0, v, ok) != text.size() || !ok) return false;
  value = v;
  return true;
}

// The parameters of a command, separated by commas.
std::vector<std::string_view> SplitParameters(std::string_view text) {
  std::vector<std::string_view> fields;
  if (text.empty()) return fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    fields.push_back(
        text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return fields;
}

// A value that rounds (halves away from zero) into 32 bits.
bool RoundTo32(double v, std::int64_t& out) {
  if (!(v > -2147483648.5 && v < 2147483647.5)) return false;
  out = static_cast<std::int64_t>(std::round(v));
  return true;
}

// The HP-GL part of a plot file's bytes. Printer drivers wrap HP-GL/2 in
// PCL, the printers' own language: ESC%#B enters HP-GL/2, ESC%#A goes back to
// PCL, and a printer reset (ESC E) or the universal exit (ESC%-12345X, with
// job language lines after it) starts PCL. What is PCL (its escape
// sequences, text and raster data) is skipped; a file without any of these
// is HP-GL throughout.
class HpglBytes {
 public:
  explicit HpglBytes(JobFileBytes& in) : in_(in) {}

  // No HP-GL byte left.
  bool AtEnd() {
    Fill();
    return next_ < 0;
  }
  // The next HP-GL byte, JobFileBytes::kEnd or kReadError.
  int Get() {
    Fill();
    const int b = next_;
    if (b >= 0) next_ = kNone;
    return b;
  }
  bool failed() const { return in_.failed(); }

 private:
  static constexpr int kNone = -100;
  static constexpr int kEsc = 0x1B;

  void Fill() {
    while (next_ == kNone) {
      const int b = in_.Get();
      if (b < 0) {
        next_ = b;
      } else if (b == kEsc && (pcl_ || in_.Peek() == '%' || in_.Peek() == 'E')) {
        Escape();
      } else if (!pcl_) {
        next_ = b;  // an ESC of HP-GL's own device control is dropped as before
      }
    }
  }

  // A number of an escape sequence (sign, digits, decimal point) from b on;
  // its whole part, 0 without digits. b is then the character after it.
  std::int64_t Value(int& b) {
    std::int64_t value = 0;
    bool negative = false;
    bool fraction = false;
    if (b == '+' || b == '-') {
      negative = b == '-';
      b = in_.Get();
    }
    while ((b >= '0' && b <= '9') || b == '.') {
      if (b == '.') fraction = true;
      if (!fraction && value < 1000000000) value = value * 10 + (b - '0');
      b = in_.Get();
    }
    return negative ? -value : value;
  }

  // Skips count bytes of data carried by an escape sequence.
  void SkipData(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
      if (in_.GetData() < 0) return;
    }
  }

  // The sequence after an ESC.
  void Escape() {
    int b = in_.Get();
    if (b == 'E') {  // printer reset
      pcl_ = true;
      return;
    }
    if (b == '%') {
      b = in_.Get();
      Value(b);
      if (b == 'B') pcl_ = false;
      if (b == 'A' || b == 'X') pcl_ = true;
      return;
    }
    // Parameterised sequences: a character 21h..2Fh, a group character,
    // then values each with a parameter (lower case: more follow) or the
    // final character (upper case). W (and &p X) carry as many bytes of data
    // as their value says.
    if (b < 0x21 || b > 0x2F) return;  // a two-character sequence
    const int parameterised = b;
    b = in_.Get();
    int group = 0;
    if (b >= 0x60 && b <= 0x7E) {
      group = b;
      b = in_.Get();
    }
    for (;;) {
      const std::int64_t value = Value(b);
      const bool last = b >= 0x40 && b <= 0x5E;
      if (!last && !(b >= 0x60 && b <= 0x7E)) return;  // not a sequence: dropped
      const int final = last ? b : b - 0x20;
      if (final == 'W' || (parameterised == '&' && group == 'p' && final == 'X')) SkipData(value);
      if (last) return;
      b = in_.Get();
    }
  }

  JobFileBytes& in_;
  int next_ = kNone;
  bool pcl_ = false;
};

class PlotReader {
 public:
  PlotReader(Job& job, const ToolTable& rows, RuntimeValues& runtime, Operator& op, HpglBytes& in)
      : job_(job), rows_(rows), runtime_(runtime), op_(op), in_(in) {
    // A plotter's default P1 and P2 are its paper's corners; the paper here is
    // the machine's clip window in plotter units. Without a clip window the
    // unit square stands in, so that the mapping keeps a size.
    const double unit = runtime.milPerFileUnit;
    if (runtime.clipXMil > 0.0 && runtime.clipYMil > 0.0 && unit > 0.0) {
      cornerX_ = runtime.clipXMil / unit;
      cornerY_ = runtime.clipYMil / unit;
    }
    DefaultScaling();
  }

  bool Read();
  // The drawing commands that were not milled, with their counts, in the order
  // of their first appearance.
  const std::vector<std::pair<std::string, unsigned>>& NotMilled() const { return notMilled_; }
  // The cutting moves drawn while no pen was selected: stored as travels.
  std::uint32_t WithoutPen() const { return withoutPen_; }

 private:
  enum class Stored { Yes, Full, OutOfRange };

  // A point in file order: its pen (an index into pens_ plus 1, 0 before the
  // first pen) and whether the move to it cuts.
  struct Point {
    std::int32_t x = 0, y = 0;
    int pen = 0;
    bool cuts = false;
  };

  // What the mnemonic ending the token calls for from the tokeniser.
  enum class Pending { None, Label, Encoded, Comment, Terminator, Init };

  void ResetJob();
  // P1 and P2 at the paper's corners, user units equal to plotter units.
  void DefaultScaling();
  // The next character of the held-back text (from heldPos on) or the file;
  // false at the end of the file. A read error gives '?' and ends the reading.
  bool TakeChar(std::size_t& heldPos, char& c);
  // Skips the text of a label or an encoded polyline up to and including its
  // terminator; first is its first character.
  void SkipTo(char terminator, char first, std::size_t& heldPos);
  // Tells more text to read than separators (';', blanks, control characters).
  bool MoreToRead();
  std::string NextToken();
  void HandleCommand();
  // Reads the coordinate pairs from pos on; false when the command ends.
  bool Pairs(const std::string& text, std::size_t& pos);
  void InputWindow(std::string_view rest);
  void Scale(std::string_view rest);
  void SelectPen(std::string_view rest);
  void Arc(char kind, std::string_view rest);
  // EA and ER: the rectangle's outline, four cutting moves back to the start.
  void EdgeRectangle(bool relative, std::string_view rest);
  void CountNotMilled(char a, char b);
  // Pen n selected (0: no pen).
  void SelectPenNumber(int pen);
  // PE: the encoded polyline in encoded_.
  void EncodedPolyline();
  // User units to plotter units; false for a window of no width or height.
  bool Map(double x, double y, double& mx, double& my) const;
  // A displacement in user units to plotter units: scaled, not shifted.
  bool MapDisplacement(double dx, double dy, double& mx, double& my) const;
  Stored StorePoint(double x, double y, bool relative);
  // Writes the points into the store, gathered per slot (one slot per pen
  // number, in the order of their first selection) and fills the job tool
  // list. More than 14 pens share slots if the operator agrees; false when
  // he does not.
  bool Layout();
  // The file error box; "~A~bbruch" ends the reading after this command.
  void CommandError(std::string_view message);

  Job& job_;
  const ToolTable& rows_;
  RuntimeValues& runtime_;
  Operator& op_;
  HpglBytes& in_;

  std::uint32_t counter_ = 1;
  bool aborted_ = false;
  // Records the points will take: the points, and a travel for each run of
  // points of one pen that begins with a cut and may come to follow another
  // point once gathered.
  RecordNumber n_ = 0;
  std::vector<Point> points_;
  std::vector<int> pens_;  // pen numbers in the order of their first selection
  int pen_ = 0;            // the last pen selected (index into pens_ plus 1), 0 none yet
  bool penDown_ = false;
  bool absolute_ = true;
  bool noPen_ = true;
  std::string held_;     // read, but belongs to the next command
  std::string command_;  // the command in hand, as read
  double curX_ = 0.0, curY_ = 0.0;
  double arcX_ = 0.0, arcY_ = 0.0;
  double cornerX_ = 1.0, cornerY_ = 1.0;  // the default P2
  double p1x_ = 0.0, p1y_ = 0.0, p2x_ = 1.0, p2y_ = 1.0;
  double winX0_ = 0.0, winX1_ = 1.0, winY0_ = 0.0, winY1_ = 1.0;
  bool scaling_ = false;    // SC set a window of user units
  char terminator_ = kEtx;  // ends label text
  std::string encoded_;     // the text of the last encoded polyline (PE) read
  std::vector<std::pair<std::string, unsigned>> notMilled_;
  std::uint32_t withoutPen_ = 0;
  bool refused_ = false;
  bool dropped_ = false;  // a point found the store full
};

void PlotReader::DefaultScaling() {
  scaling_ = false;
  p1x_ = p1y_ = 0.0;
  p2x_ = cornerX_;
  p2y_ = cornerY_;
  winX0_ = p1x_;
  winX1_ = p2x_;
  winY0_ = p1y_;
  winY1_ = p2y_;
}

void PlotReader::CountNotMilled(char a, char b) {
  const std::string mnemonic{a, b};
  for (auto& [name, count] : notMilled_) {
    if (name == mnemonic) {
      ++count;
      return;
    }
  }
  notMilled_.emplace_back(mnemonic, 1u);
}

void PlotReader::ResetJob() {
  job_.store.ClearVectorStore();
  for (JobTool& slot : job_.tools) {
    const std::int32_t spindle = slot.values.spindle;
    slot = JobTool{};
    slot.values = ToolValues{0.0, 1, kMinFeed, kMinFeed, 0.0, 0, spindle};
  }
  job_.count = 0;
  job_.doneCount = 0;
}

void PlotReader::CommandError(std::string_view message) {
  std::string shown;
  for (char c : command_) {
    if (c != kTaken) shown.push_back(c);
  }
  std::string text = "Fehler in Fräs-|Datei, Zeile "_cp + IntToText(counter_) + ":|*" +
                     shown.substr(0, 15) + "|" + std::string(message);
  if (!op_.MessageBox(BoxKind::Stop, text, "~W~eiter", "~A~bbruch")) aborted_ = true;
}

bool PlotReader::TakeChar(std::size_t& heldPos, char& c) {
  if (heldPos < held_.size()) {
    c = held_[heldPos++];
    return true;
  }
  const int b = in_.Get();
  if (b == JobFileBytes::kEnd) return false;
  if (b == JobFileBytes::kReadError) {
    c = '?';
    aborted_ = true;
  } else {
    c = static_cast<char>(b);
  }
  return true;
}

void PlotReader::SkipTo(char terminator, char first, std::size_t& heldPos) {
  char c = first;
  while (c != terminator && !aborted_) {
    if (!TakeChar(heldPos, c)) return;
  }
}

bool PlotReader::MoreToRead() {
  for (char c : held_) {
    const auto code = static_cast<unsigned char>(c);
    if (code > 0x20 && c != ';') return true;
  }
  while (!in_.AtEnd()) {
    const int b = in_.Get();
    if (b == JobFileBytes::kReadError) return true;
    if (b > 0x20 && b != ';') return true;
  }
  return in_.failed();
}

std::string PlotReader::NextToken() {
  std::string token;
  std::size_t heldPos = 0;
  int letters = 0;
  std::size_t thirdLetter = 0;
  int commas = 0;
  std::size_t lastComma = 0, commaBefore = 0;
  int run = 0;  // letters in a row at the token's end: mnemonics pair them from the first
  Pending pending = Pending::None;
  char c = 0;
  while (TakeChar(heldPos, c)) {
    if (pending != Pending::None) {
      const Pending what = pending;
      pending = Pending::None;
      if (c == kTaken) {
        // Taken when this text was read the first time; the mark stays for
        // the next time.
        token.push_back(kTaken);
        run = 0;
        if (what == Pending::Label || what == Pending::Encoded || what == Pending::Comment) break;
        continue;
      }
      if (what == Pending::Label) {
        // The text is never interpreted: it is skipped to its terminator.
        SkipTo(terminator_, c, heldPos);
        token.push_back(kTaken);
        break;
      }
      if (what == Pending::Encoded) {
        // The encoded text, bytes of any value, is kept as it is up to its
        // ';' for the command to decode.
        encoded_.clear();
        while (c != ';' && !aborted_) {
          encoded_.push_back(c);
          if (!TakeChar(heldPos, c)) break;
        }
        token.push_back(kTaken);
        break;
      }
      if (what == Pending::Comment && c == ' ') {  // blanks may stand before the quote
        pending = what;
        continue;
      }
      if (what == Pending::Comment && c == '"') {
        // The quoted text of a comment is never interpreted.
        if (TakeChar(heldPos, c)) SkipTo('"', c, heldPos);
        token.push_back(kTaken);
        break;
      }
      if (what == Pending::Comment) {
        // CO without a quote: an ordinary command.
      } else {
        token.push_back(kTaken);
        run = 0;
        if (what == Pending::Init) {
          terminator_ = kEtx;
        } else if (c == ';') {
          terminator_ = kEtx;  // DT without a character: ETX again
        } else {
          terminator_ = c;  // the character after DT, whatever it is
          continue;
        }
      }
    }
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code <= 0x7F) {
      token.push_back(c);
      if (IsUpper(c) && ++letters == 3) thirdLetter = token.size() - 1;
      if (c == ',') {
        ++commas;
        commaBefore = lastComma;
        lastComma = token.size() - 1;
      }
      run = IsLetter(c) ? run + 1 : 0;
      // A mnemonic whose text or effect the tokeniser handles itself.
      if (run >= 2 && run % 2 == 0 && letters < 3) {
        const char a = Upper(token[token.size() - 2]);
        const char b = Upper(c);
        if (a == 'L' && b == 'B') pending = Pending::Label;
        if (a == 'P' && b == 'E') pending = Pending::Encoded;
        if (a == 'C' && b == 'O') pending = Pending::Comment;
        if (a == 'D' && b == 'T') pending = Pending::Terminator;
        if (a == 'I' && b == 'N') pending = Pending::Init;
      }
    }
    const bool more = heldPos < held_.size() || !in_.AtEnd();
    if (!more || aborted_) break;
    if (pending == Pending::None && (token.size() > kLongToken || letters == 3)) break;
  }
  if (pending == Pending::Init || pending == Pending::Terminator) terminator_ = kEtx;
  std::string rest = held_.substr(heldPos);

  if (letters == 3) {
    // A command runs from its mnemonic up to the next one.
    rest.insert(0, token, thirdLetter);
    token.resize(thirdLetter);
  } else if (token.size() > kLongToken && commas >= 2) {
    // A long list: cut between two pairs and go on with it as a PX command.
    const std::size_t cut = (commas % 2 == 1) ? commaBefore : lastComma;
    std::string tail = token.substr(cut);
    token.resize(cut);
    tail[0] = 'X';
    rest.insert(0, "P" + tail);
  }
  // A long token without two commas to cut at (a run of blanks or digits)
  // is handled as it stands; what follows starts the next token.

  const std::size_t semicolon = token.find(';');
  if (semicolon != std::string::npos) {
    rest.insert(0, token, semicolon + 1);
    token.resize(semicolon);
  }
  held_ = std::move(rest);
  return token;
}

bool PlotReader::Map(double x, double y, double& mx, double& my) const {
  const double width = winX1_ - winX0_;
  const double height = winY1_ - winY0_;
  if (width == 0.0 || height == 0.0) return false;
  mx = p1x_ + (x - winX0_) * (p2x_ - p1x_) / width;
  my = p1y_ + (y - winY0_) * (p2y_ - p1y_) / height;
  return true;
}

bool PlotReader::MapDisplacement(double dx, double dy, double& mx, double& my) const {
  const double width = winX1_ - winX0_;
  const double height = winY1_ - winY0_;
  if (width == 0.0 || height == 0.0) return false;
  mx = dx * (p2x_ - p1x_) / width;
  my = dy * (p2y_ - p1y_) / height;
  return true;
}

PlotReader::Stored PlotReader::StorePoint(double x, double y, bool relative) {
  const RecordNumber capacity = job_.store.capacity();
  if (n_ >= capacity) return Stored::Full;
  std::int64_t ix = 0, iy = 0;
  if (!RoundTo32(x, ix) || !RoundTo32(y, iy)) return Stored::OutOfRange;
  if (relative && !points_.empty()) {
    ix += points_.back().x;
    iy += points_.back().y;
    if (ix < INT32_MIN || ix > INT32_MAX || iy < INT32_MIN || iy > INT32_MAX)
      return Stored::OutOfRange;
  }
  const Point p{static_cast<std::int32_t>(ix), static_cast<std::int32_t>(iy), pen_,
                penDown_ && !noPen_};
  // The first cut of a pen after another pen's points: once the points are
  // gathered per pen it may follow some other point, and then a travel to
  // where it starts goes before it.
  const bool startsRun = points_.empty() || points_.back().pen != p.pen;
  if (p.cuts && startsRun) {
    if (n_ + 2 > capacity) {
      // No room for both: the store counts as full with this point lost.
      n_ = capacity;
      dropped_ = true;
      return Stored::Full;
    }
    ++n_;
  }
  ++n_;
  points_.push_back(p);
  // A cut without a pen (before the first pen, after SP0 or a bad pen
  // number) has no tool to mill it: it stays a travel.
  if (penDown_ && noPen_) ++withoutPen_;
  if (relative) {
    curX_ += x;
    curY_ += y;
  } else {
    curX_ = x;
    curY_ = y;
  }
  const Vector v{p.x, p.y, 0};

  // A pen-up move to 0 never lowers a minimum.
  JobExtents& e = job_.extents;
  const double sx = v.x, sy = v.y;
  if (sx >= e.maxX) e.maxX = sx;
  if (sy >= e.maxY) e.maxY = sy;
  if (sx <= e.minX && (v.x != 0 || penDown_)) e.minX = sx;
  if (sy <= e.minY && (v.y != 0 || penDown_)) e.minY = sy;
  return Stored::Yes;
}

bool PlotReader::Pairs(const std::string& text, std::size_t& pos) {
  if (pos >= text.size() || IsUpper(text[pos])) return true;  // no pairs: only the state changes
  for (;;) {
    const std::size_t comma = text.find(',', pos);
    if (comma == std::string::npos) {
      CommandError("Syntax-Fehler");
      return false;
    }
    double x = 0.0, y = 0.0;
    if (!ParseNumber(std::string_view(text).substr(pos, comma - pos), x)) {
      CommandError("X-Koordinate falsch");
      return false;
    }
    bool ok = false;
    const std::size_t end = ScanNumber(text, comma + 1, y, ok);
    const char next = end < text.size() ? text[end] : '\0';
    if (!ok || (next != ',' && next != 'P' && end < text.size())) {
      CommandError("Y-Koordinate falsch");
      return false;
    }
    double mx = 0.0, my = 0.0;
    const bool mapped = absolute_ ? Map(x, y, mx, my) : MapDisplacement(x, y, mx, my);
    const Stored stored = mapped ? StorePoint(mx, my, !absolute_) : Stored::OutOfRange;
    if (stored == Stored::Full) return false;
    if (stored != Stored::Yes) {
      CommandError("Syntax-Fehler");
      return false;
    }
    if (n_ >= job_.store.capacity()) return false;  // the rest of the command is dropped
    if (end < text.size() && next == ',') {
      pos = end + 1;
      continue;
    }
    pos = end;
    return true;
  }
}

void PlotReader::InputWindow(std::string_view rest) {
  const auto fields = SplitParameters(rest);
  if (fields.empty()) {
    p1x_ = p1y_ = 0.0;
    p2x_ = cornerX_;
    p2y_ = cornerY_;
  } else {
    const double oldX = p1x_, oldY = p1y_;
    ParseNumber(fields[0], p1x_);
    if (fields.size() > 1) ParseNumber(fields[1], p1y_);
    if (fields.size() <= 2) {
      // P2 keeps its distance from P1.
      p2x_ += p1x_ - oldX;
      p2y_ += p1y_ - oldY;
    }
    if (fields.size() > 2) ParseNumber(fields[2], p2x_);
    if (fields.size() > 3) ParseNumber(fields[3], p2y_);
  }
  // With scaling on, the window of user units stays and now spans the new
  // P1 and P2; without, user units are plotter units.
  if (scaling_) return;
  winX0_ = p1x_;
  winX1_ = p2x_;
  winY0_ = p1y_;
  winY1_ = p2y_;
}

void PlotReader::Scale(std::string_view rest) {
  scaling_ = !rest.empty();
  if (rest.empty()) {
    // Scaling ends: user units are plotter units again.
    winX0_ = p1x_;
    winX1_ = p2x_;
    winY0_ = p1y_;
    winY1_ = p2y_;
    return;
  }
  winX0_ = 0.0;
  winX1_ = 1.0;
  winY0_ = 0.0;
  winY1_ = 1.0;
  const auto fields = SplitParameters(rest);
  double* const values[] = {&winX0_, &winX1_, &winY0_, &winY1_};
  for (std::size_t i = 0; i < fields.size() && i < 4; ++i) ParseNumber(fields[i], *values[i]);
}

void PlotReader::SelectPen(std::string_view rest) {
  const std::string_view three = rest.substr(0, 3);
  std::size_t i = 0;
  bool negative = false;
  if (i < three.size() && (three[i] == '+' || three[i] == '-')) negative = three[i++] == '-';
  int value = 0;
  std::size_t digits = 0;
  while (i < three.size() && IsDigit(three[i])) {
    value = value * 10 + (three[i++] - '0');
    ++digits;
  }
  int pen = 0;
  if (digits > 0) {
    if (negative) value = -value;
    if (i == 3 || value < 0 || value > 99) {
      CommandError("Tool falsch");
    } else {
      pen = value;
    }
  }
  SelectPenNumber(pen);
}

void PlotReader::SelectPenNumber(int pen) {
  if (pen == 0) {
    noPen_ = true;
    return;
  }
  // The same pen selected again goes on in its slot.
  const auto known = std::find(pens_.begin(), pens_.end(), pen);
  if (known == pens_.end()) {
    pens_.push_back(pen);
    pen_ = static_cast<int>(pens_.size());
  } else {
    pen_ = static_cast<int>(known - pens_.begin()) + 1;
  }
  noPen_ = false;
}

bool PlotReader::Layout() {
  std::vector<int> slotOf = MergeHighestNumbers(pens_);
  if (SharesSlots(slotOf) && !aborted_) {
    std::vector<std::string> names;
    for (int pen : pens_) names.push_back(IntToText(pen));
    if (!AskToLoadShared(op_, "Mehr als 14 Stifte,", names, slotOf)) {
      refused_ = true;
      points_.clear();
    }
  }
  auto slotOfPen = [&](int pen) {
    return pen == 0 ? 0 : slotOf[static_cast<std::size_t>(pen - 1)];
  };
  const int slots = slotOf.empty() ? 0 : *std::max_element(slotOf.begin(), slotOf.end());

  // Runs of points of one pen, in file order, then gathered per slot.
  struct Run {
    std::size_t from, to;
    int slot;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (i == 0 || points_[i].pen != points_[i - 1].pen) {
      runs.push_back(Run{i, i + 1, slotOfPen(points_[i].pen)});
    } else {
      runs.back().to = i + 1;
    }
  }
  std::stable_sort(runs.begin(), runs.end(),
                   [](const Run& a, const Run& b) { return a.slot < b.slot; });

  std::int32_t count = 0;             // records written
  std::int32_t lastX = 0, lastY = 0;  // record 0
  auto write = [&](std::int32_t x, std::int32_t y, int slot, bool cuts) {
    std::uint8_t tool = static_cast<std::uint8_t>(slot) & vector_bits::kSlotMask;
    if (cuts) tool |= vector_bits::kPenDown;
    job_.store.SetRecord(++count, Vector{x, y, tool});
    lastX = x;
    lastY = y;
  };
  std::size_t r = 0;
  for (int slot = 0; slot <= slots; ++slot) {
    if (slot > 0) {
      // The slot takes the name of its first pen.
      JobTool& tool = job_.tools[static_cast<std::size_t>(slot)];
      const auto first = std::find(slotOf.begin(), slotOf.end(), slot);
      const int pen = pens_[static_cast<std::size_t>(first - slotOf.begin())];
      tool.name = (pen < 10 ? " " : "") + IntToText(pen);
      tool.firstIndex = static_cast<decltype(tool.firstIndex)>(count + 1);
      tool.slotNumber = static_cast<std::uint8_t>(slot);
      LinkJobTool(tool, rows_);
    }
    for (; r < runs.size() && runs[r].slot == slot; ++r) {
      const Run& run = runs[r];
      const Point& start = points_[run.from];
      if (start.cuts) {
        // A cut starts where the point before it in the file lies.
        const Point before = run.from > 0 ? points_[run.from - 1] : Point{};
        if (before.x != lastX || before.y != lastY) write(before.x, before.y, slot, false);
      }
      for (std::size_t i = run.from; i < run.to; ++i) {
        write(points_[i].x, points_[i].y, slot, points_[i].cuts);
      }
    }
  }
  n_ = count;
  return !refused_;
}

void PlotReader::Arc(char kind, std::string_view rest) {
  const auto fields = SplitParameters(rest);
  const bool circle = kind == 'C';
  const std::size_t needed = circle ? 1 : 3;
  double values[3] = {0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < needed; ++i) {
    if (i >= fields.size() || !ParseNumber(fields[i], values[i])) {
      CommandError("Syntax-Fehler");
      return;
    }
  }
  double chord = runtime_.chordAngle;
  if (fields.size() > needed) ParseNumber(fields[needed], chord);

  double cx = curX_, cy = curY_, dx = 0.0, dy = 0.0, sweep = 360.0;
  if (circle) {
    const double width = winX1_ - winX0_;
    if (width == 0.0) {
      CommandError("Syntax-Fehler");
      return;
    }
    dx = values[0] * (p2x_ - p1x_) / width;
  } else {
    double mx = 0.0, my = 0.0;
    const bool mapped = kind == 'R' ? MapDisplacement(values[0], values[1], mx, my)
                                    : Map(values[0], values[1], mx, my);
    if (!mapped) {
      CommandError("Syntax-Fehler");
      return;
    }
    if (kind == 'R') {
      cx = curX_ + mx;
      cy = curY_ + my;
    } else {
      cx = mx;
      cy = my;
    }
    dx = curX_ - cx;
    dy = curY_ - cy;
    sweep = values[2];
  }
  // The radius is the length of the start offset; a circle of negative
  // radius starts on the far side of its centre and goes round from there.
  const double r = std::hypot(dx, dy);
  if (r == 0.0 || sweep == 0.0 || chord == 0.0) {
    CommandError("Radius Null");
    return;
  }

  const std::int64_t capacity = job_.store.capacity();
  double chords = std::fabs(std::trunc(sweep / chord));
  if (!(chords <= static_cast<double>(capacity))) chords = static_cast<double>(capacity);
  std::int64_t m = static_cast<std::int64_t>(chords);
  if (capacity - m - 1 < n_) m = capacity - n_ - 1;
  if (m < 0) m = 0;

  double a = sweep / 360.0 * 2.0 * std::numbers::pi;
  double c = chord / 360.0 * 2.0 * std::numbers::pi;
  if (a < 0.0) c = -c;
  a = std::fabs(a);

  double start = 0.0;
  if (dx == 0.0) {
    start = dy < 0.0 ? 3.0 * std::numbers::pi / 2.0 : std::numbers::pi / 2.0;
  } else {
    start = std::atan(dy / dx);
    if (dx < 0.0) {
      start += std::numbers::pi;
    } else if (dy < 0.0) {
      start += 2.0 * std::numbers::pi;
    }
  }

  absolute_ = true;
  arcX_ = cx;
  arcY_ = cy;
  // A circle's pen-up moves leave the pen state as it was before.
  struct PenState {
    bool& pen;
    bool was;
    ~PenState() { pen = was; }
  } const keep{penDown_, penDown_};
  const RecordNumber cap = job_.store.capacity();
  auto store = [&](double x, double y) {
    if (StorePoint(x, y, false) != Stored::OutOfRange) return true;
    CommandError("Syntax-Fehler");
    return false;
  };

  if (circle && n_ < cap) {
    penDown_ = false;
    if (!store(cx + dx, cy + dy)) return;
    penDown_ = true;
  }
  for (std::int64_t i = 1; i <= m && n_ < cap; ++i) {
    const double angle = start + static_cast<double>(i) * c;
    if (!store(cx + r * std::cos(angle), cy + r * std::sin(angle))) return;
  }
  if (std::fabs(static_cast<double>(m) * c) < a - kSweepTolerance && n_ < cap) {
    if (c < 0.0) a = -a;
    if (!store(cx + r * std::cos(start + a), cy + r * std::sin(start + a))) return;
  }
  if (circle) {
    penDown_ = false;
    if (n_ < cap) store(cx, cy);
  }
}

void PlotReader::EdgeRectangle(bool relative, std::string_view rest) {
  const auto fields = SplitParameters(rest);
  double x = 0.0, y = 0.0;
  if (fields.size() < 2 || !ParseNumber(fields[0], x) || !ParseNumber(fields[1], y)) {
    CommandError("Syntax-Fehler");
    return;
  }
  double cx = 0.0, cy = 0.0;
  if (!(relative ? MapDisplacement(x, y, cx, cy) : Map(x, y, cx, cy))) {
    CommandError("Syntax-Fehler");
    return;
  }
  const double x0 = curX_, y0 = curY_;
  if (relative) {
    cx += x0;
    cy += y0;
  }
  const bool wasDown = penDown_;
  penDown_ = true;
  const double corners[4][2] = {{cx, y0}, {cx, cy}, {x0, cy}, {x0, y0}};
  for (const auto& corner : corners) {
    const Stored stored = StorePoint(corner[0], corner[1], false);
    if (stored == Stored::OutOfRange) CommandError("Syntax-Fehler");
    if (stored != Stored::Yes) break;
  }
  penDown_ = wasDown;
}

namespace pe {

// What a byte of an encoded polyline is. Numbers are written in base 64 (or
// 32 after the 7-bit flag), the lowest digit first: every digit but the last
// from 63 on, the last in a range of its own (191..254, or 95..126 in base
// 32). Flags are not encoded and their eighth bit does not count. Blanks,
// control characters, DEL, 80h..A0h and FFh carry nothing; in 7-bit mode
// every eighth bit is dropped first.
enum class Kind { Skip, Flag, Digit, LastDigit, Bad };

constexpr char kSelectPen = ':';
constexpr char kPenUp = '<';
constexpr char kFraction = '>';
constexpr char kAbsolute = '=';
constexpr char kSevenBit = '7';

Kind Classify(unsigned char c, bool sevenBit, int& digit, char& flag) {
  if (sevenBit) c &= 0x7F;
  if (c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xFF) return Kind::Skip;
  const int base = sevenBit ? 32 : 64;
  const int lastFrom = sevenBit ? 95 : 191;
  if (c >= lastFrom && c < lastFrom + base) {
    digit = c - lastFrom;
    return Kind::LastDigit;
  }
  if (c >= 63 && c < 63 + base) {
    digit = c - 63;
    return Kind::Digit;
  }
  flag = static_cast<char>(c & 0x7F);
  const bool isFlag = flag == kSelectPen || flag == kPenUp || flag == kFraction ||
                      flag == kAbsolute || flag == kSevenBit;
  return isFlag ? Kind::Flag : Kind::Bad;
}

}  // namespace pe

void PlotReader::EncodedPolyline() {
  const std::string& text = encoded_;
  std::size_t i = 0;
  bool sevenBit = false;
  // The next number: the value read is twice the number, plus one when it
  // is negative.
  auto number = [&](std::int64_t& out) {
    std::int64_t value = 0, weight = 1;
    while (i < text.size()) {
      int digit = 0;
      char flag = 0;
      const pe::Kind kind =
          pe::Classify(static_cast<unsigned char>(text[i]), sevenBit, digit, flag);
      if (kind == pe::Kind::Skip) {
        ++i;
        continue;
      }
      if (kind != pe::Kind::Digit && kind != pe::Kind::LastDigit) return false;
      ++i;
      value += digit * weight;
      if (kind == pe::Kind::LastDigit) {
        out = (value & 1) != 0 ? -(value >> 1) : value >> 1;
        return true;
      }
      weight *= sevenBit ? 32 : 64;
      if (weight > (std::int64_t{1} << 36)) return false;  // beyond any coordinate
    }
    return false;
  };

  int fractionBits = 0;
  bool penUp = false, absolute = false;
  bool bad = false;
  while (i < text.size() && !aborted_ && !bad) {
    int digit = 0;
    char flag = 0;
    const pe::Kind kind = pe::Classify(static_cast<unsigned char>(text[i]), sevenBit, digit, flag);
    if (kind == pe::Kind::Skip) {
      ++i;
      continue;
    }
    if (kind == pe::Kind::Bad) {
      bad = true;
      break;
    }
    if (kind == pe::Kind::Flag) {
      ++i;
      std::int64_t value = 0;
      if (flag == pe::kSevenBit) sevenBit = true;
      if (flag == pe::kPenUp) penUp = true;
      if (flag == pe::kAbsolute) absolute = true;
      if (flag == pe::kFraction) {
        bad = !number(value) || value < -26 || value > 26;
        if (!bad) fractionBits = static_cast<int>(value);
      }
      if (flag == pe::kSelectPen) {
        bad = !number(value);
        if (!bad && (value < 0 || value > 99)) {
          CommandError("Tool falsch");
          value = 0;
        }
        if (!bad) SelectPenNumber(static_cast<int>(value));
      }
      continue;
    }
    std::int64_t x = 0, y = 0;
    if (!number(x) || !number(y)) {
      bad = true;
      break;
    }
    // Coordinates in user units, with fractionBits binary places.
    const double ux = std::ldexp(static_cast<double>(x), -fractionBits);
    const double uy = std::ldexp(static_cast<double>(y), -fractionBits);
    double mx = 0.0, my = 0.0;
    const bool mapped = absolute ? Map(ux, uy, mx, my) : MapDisplacement(ux, uy, mx, my);
    // A pair without the pen-up flag cuts; the pen stays as the last move
    // left it. The mode (PA or PR) is the same after PE as before.
    penDown_ = !penUp;
    const Stored stored = mapped ? StorePoint(mx, my, !absolute) : Stored::OutOfRange;
    if (stored == Stored::Full) return;
    if (stored != Stored::Yes) {
      bad = true;
      break;
    }
    penUp = absolute = false;
  }
  if (bad && !aborted_) CommandError("Syntax-Fehler");
}

void PlotReader::HandleCommand() {
  std::string text;
  text.reserve(command_.size());
  for (std::size_t i = 0; i < command_.size(); ++i) {
    const char ch = command_[i];
    if (ch == ' ') {
      // A blank between two numbers separates them as a comma does.
      std::size_t next = i + 1;
      while (next < command_.size() && command_[next] == ' ') ++next;
      if (!text.empty() && (IsDigit(text.back()) || text.back() == '.') && next < command_.size() &&
          StartsNumber(command_[next])) {
        text.push_back(',');
      }
      i = next - 1;
      continue;
    }
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32) continue;
    text.push_back(Upper(ch));
  }

  std::size_t pos = 0;
  while (text.size() - pos >= 2) {
    const char a = text[pos];
    const char b = text[pos + 1];
    pos += 2;
    const std::string_view rest = std::string_view(text).substr(pos);
    if (a == 'P' && (b == 'U' || b == 'D' || b == 'A' || b == 'R' || b == 'X')) {
      if (b == 'U') penDown_ = false;
      if (b == 'D') penDown_ = true;
      if (b == 'A') absolute_ = true;
      if (b == 'R') absolute_ = false;
      if (!Pairs(text, pos)) return;
      continue;
    }
    if (a == 'I' && b == 'P') {
      InputWindow(rest);
    } else if (a == 'S' && b == 'C') {
      Scale(rest);
    } else if (a == 'S' && b == 'P') {
      SelectPen(rest);
    } else if (a == 'A' && (b == 'A' || b == 'R')) {
      Arc(b, rest);
    } else if (a == 'C' && b == 'I') {
      Arc('C', rest);
    } else if (a == 'I' && b == 'N') {
      DefaultScaling();
    } else if (a == 'E' && (b == 'A' || b == 'R')) {
      EdgeRectangle(b == 'R', rest);
    } else if (a == 'P' && b == 'E') {
      EncodedPolyline();
    } else if (CannotMill(a, b)) {
      CountNotMilled(a, b);
    }
    // Anything else, and whatever follows these commands, is ignored.
    return;
  }
}

bool PlotReader::Read() {
  ResetJob();
  const RecordNumber capacity = job_.store.capacity();
  // Text still held back when the file ends is handled too: it holds the
  // file's last commands.
  while ((!in_.AtEnd() || !held_.empty()) && !aborted_ && n_ < capacity) {
    command_ = NextToken();
    ++counter_;
    HandleCommand();
  }
  // Only separators left (";;" or "; " at the end) is nothing dropped.
  if (n_ == capacity && (dropped_ || MoreToRead())) CommandError("Zu viele Vektoren");

  if (in_.failed()) aborted_ = true;  // the file could not be read on
  if (!Layout()) aborted_ = true;
  job_.count = n_;
  job_.doneCount = 0;
  runtime_.firstVector = n_ > 0 ? 1 : 0;
  runtime_.lastVector = n_;
  if (aborted_) job_.extents = JobExtents{0.0, 0.0, 0.0, 0.0};
  return !aborted_;
}

bool Load(Job& job, JobFileBytes& in, bool opened, const ToolTable& rows, RuntimeValues& runtime,
          Operator& op) {
  job.extents = JobExtents{kMinXStart, kMinYStart, 0.0, 0.0};
  op.ShowNotice("Lese Fräsfile..."_cp, "Einen Moment bitte");
  bool ok = false;
  std::vector<std::pair<std::string, unsigned>> notMilled;
  std::uint32_t withoutPen = 0;
  if (!opened) {
    op.MessageBox(BoxKind::Stop, "|Fehler beim Öffnen der Datei"_cp, "~A~bbruch");
  } else {
    HpglBytes hpgl(in);
    PlotReader reader(job, rows, runtime, op, hpgl);
    ok = reader.Read();
    notMilled = reader.NotMilled();
    withoutPen = reader.WithoutPen();
  }
  op.CloseNotice();
  if (ok && withoutPen > 0) {
    op.MessageBox(BoxKind::Hint,
                  IntToText(withoutPen) +
                      (withoutPen == 1 ? " Vektor ohne Werkzeug, wird nicht gefräst"_cp
                                       : " Vektoren ohne Werkzeug, werden nicht gefräst"_cp),
                  "~O~k");
  }
  if (ok && !notMilled.empty()) {
    // Nothing is dropped in silence: one notice names what was not milled.
    std::string list;
    for (const auto& [name, count] : notMilled) {
      if (!list.empty()) list += ", ";
      list += name + " " + IntToText(static_cast<std::int32_t>(count));
    }
    op.MessageBox(BoxKind::Hint, "Nicht fräsbare|Befehle übergangen:|"_cp + list, "~O~k");
  }
  return ok;
}

}  // namespace

bool LoadPlotFile(Job& job, const FileSpec& file, const ToolTable& rows, RuntimeValues& runtime,
                  Operator& op) {
  JobFileBytes in;
  const bool opened = in.Open(file.Path());
  return Load(job, in, opened, rows, runtime, op);
}

bool LoadPlotText(Job& job, std::string_view text, const ToolTable& rows, RuntimeValues& runtime,
                  Operator& op) {
  JobFileBytes in(text);
  return Load(job, in, true, rows, runtime, op);
}

}  // namespace kant
