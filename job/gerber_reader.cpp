#include "job/gerber_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "common/numbers.h"

namespace kant {

namespace {

constexpr double kMmPerInch = 25.4;
// How far into a file its format, unit or first aperture must show.
constexpr std::size_t kRecogniseWithin = 65536;
// A command is shown in a fault box with at most this many characters.
constexpr std::size_t kShownCommand = 15;
// Single-quadrant arcs sweep at most a right angle; this much more is taken as
// the rounding of the file's coordinates.
constexpr double kQuadrantSlack = 1e-3;
// The most vertices an outline primitive or polygon aperture may name: far
// beyond any file, and a bound for what a faulty count makes.
constexpr double kMostVertices = 100000.0;
// The most copies of a step-and-repeat block.
constexpr int kMostRepeats = 10000;
// The most objects an image and its block apertures hold: flashed blocks
// are copied where they are flashed, and blocks of blocks multiply.
constexpr std::size_t kMostObjects = 2000000;
// The range of scales (LS, SF, and those of nested blocks together): far
// beyond any board, and a bound for what a faulty value makes.
constexpr double kLeastScale = 1e-6;
constexpr double kMostScale = 1e4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string WithoutSpace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) out.push_back(c);
  }
  return out;
}

int CountLines(std::string_view text) {
  int n = 0;
  for (char c : text) n += c == '\n' ? 1 : 0;
  return n;
}

// A decimal number that is the whole text: optional sign, digits with an
// optional point ("0.5", ".25", "-3.", "12").
bool ParseDecimal(std::string_view text, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double v = 0.0;
  if (!UnsignedDecimal(text.substr(i), v)) return false;
  value = negative ? -v : v;
  return true;
}

// Digits up to the largest int (D codes go up to 2147483647).
bool ParseInt(std::string_view text, int& value) {
  if (text.empty() || text.size() > 10) return false;
  long long v = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  if (v > 2147483647LL) return false;
  value = static_cast<int>(v);
  return true;
}

// Sine and cosine of degrees, exact at the quarter turns.
void TurnOf(double degrees, double& c, double& s) {
  if (degrees == 0.0 || degrees == 90.0 || degrees == 180.0 || degrees == 270.0) {
    const int q = static_cast<int>(degrees) / 90;
    constexpr double kCos[] = {1.0, 0.0, -1.0, 0.0};
    c = kCos[q];
    s = kCos[(q + 3) % 4];
    return;
  }
  const double a = degrees * std::numbers::pi / 180.0;
  c = std::cos(a);
  s = std::sin(a);
}

// Degrees into [0, 360).
double Turn(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;
}

// The arithmetic of aperture macros: + - x / with the usual precedence,
// parentheses, unary signs, decimal numbers and variables $n (0 until set).
class MacroExpression {
 public:
  MacroExpression(std::string_view text, const std::map<int, double>& variables)
      : text_(text), variables_(variables) {}

  bool Evaluate(double& value) {
    double v = 0.0;
    if (!Sum(v, 0) || pos_ != text_.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
  }

 private:
  // Nesting deeper than this is not a macro but an attack on the stack.
  static constexpr int kDeepest = 64;

  bool Sum(double& v, int depth) {
    if (!Product(v, depth)) return false;
    while (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      const char op = text_[pos_++];
      double w = 0.0;
      if (!Product(w, depth)) return false;
      v = op == '+' ? v + w : v - w;
    }
    return true;
  }
  bool Product(double& v, int depth) {
    if (!Factor(v, depth)) return false;
    while (pos_ < text_.size() &&
           (text_[pos_] == 'x' || text_[pos_] == 'X' || text_[pos_] == '/')) {
      const char op = text_[pos_++];
      double w = 0.0;
      if (!Factor(w, depth)) return false;
      v = op == '/' ? v / w : v * w;
    }
    return true;
  }
  bool Factor(double& v, int depth) {
    if (depth > kDeepest || pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '+' || c == '-') {
      ++pos_;
      if (!Factor(v, depth + 1)) return false;
      if (c == '-') v = -v;
      return true;
    }
    if (c == '(') {
      ++pos_;
      if (!Sum(v, depth + 1) || pos_ >= text_.size() || text_[pos_] != ')') return false;
      ++pos_;
      return true;
    }
    if (c == '$') {
      const std::size_t from = ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
      int n = 0;
      if (!ParseInt(text_.substr(from, pos_ - from), n)) return false;
      const auto it = variables_.find(n);
      v = it == variables_.end() ? 0.0 : it->second;
      return true;
    }
    const std::size_t from = pos_;
    while (pos_ < text_.size() && (IsDigit(text_[pos_]) || text_[pos_] == '.')) ++pos_;
    return ParseDecimal(text_.substr(from, pos_ - from), v);
  }

  std::string_view text_;
  const std::map<int, double>& variables_;
  std::size_t pos_ = 0;
};

// The modifiers of a macro primitive after its exposure: how many at least
// (the rotation at the end may be missing, as older files write it), and
// which of them are lengths in the file's unit.
struct PrimitiveForm {
  int code;
  bool exposure;  // the first modifier is the exposure
  std::size_t count;
  std::vector<std::size_t> lengths;
};

const PrimitiveForm* FormOf(int code) {
  static const PrimitiveForm kForms[] = {
      {1, true, 4, {0, 1, 2}},               // diameter, centre x, y, rotation
      {2, true, 6, {0, 1, 2, 3, 4}},         // the old number of the vector line
      {20, true, 6, {0, 1, 2, 3, 4}},        // width, start x, y, end x, y, rotation
      {21, true, 5, {0, 1, 2, 3}},           // width, height, centre x, y, rotation
      {22, true, 5, {0, 1, 2, 3}},           // width, height, lower left x, y, rotation
      {5, true, 5, {1, 2, 3}},               // vertices, centre x, y, diameter, rotation
      {6, false, 9, {0, 1, 2, 3, 4, 6, 7}},  // centre, outer diameter, ring, gap, rings,
                                             // cross-hair thickness and length, rotation
      {7, false, 6, {0, 1, 2, 3, 4}},        // centre x, y, outer and inner diameter, gap, rotation
  };
  for (const PrimitiveForm& form : kForms) {
    if (form.code == code) return &form;
  }
  return nullptr;
}

enum class Interpolation { Linear, Clockwise, CounterClockwise };

class GerberParser {
 public:
  GerberParser(std::string_view text, GerberImage& image, const GerberFaultHandler& onFault)
      : text_(text), image_(image), onFault_(onFault) {}

  bool Read();

 private:
  // A block aperture being defined: its objects so far.
  struct OpenBlock {
    int dcode = 0;
    int line = 0;  // where it opens
    std::vector<GerberObject> objects;
  };

  // Reports a fault on the command in hand; false once the handler gives up.
  void Fault(std::string_view message);
  // Reports a command that cannot be read right and gives up.
  void Refuse(std::string_view message);
  // Where new objects go: the block being defined, else the image.
  std::vector<GerberObject>& Sink();
  // Room for n more objects (counted as made); a fault when there is none.
  bool Room(std::size_t n);
  void ImageParameter(const std::string& code, const std::string& rest);
  // The values after the axis letters A and B of an image parameter; false
  // (with a fault) when one does not convert.
  bool AxisValues(const std::string& rest, double& a, double& b);
  void LoadTransform(const std::string& code, const std::string& rest);
  void BlockAperture(const std::string& rest);
  // The aperture at index drawn with transform: itself when the transform
  // is neutral, else a copy with the transform added (one per pair).
  int TransformedAperture(int index, const GerberTransform& transform);
  // The transform of LM, LS and LR in force.
  GerberTransform ObjectTransform() const;
  void FlashBlock(const std::vector<GerberObject>& block, GerberPoint at);
  void Extended(std::string_view block, int line);
  void Parameter(const std::string& command);
  void DefineMacro(const std::string& name, std::vector<std::string> body);
  void DefineAperture(const std::string& command);
  bool EvaluateMacro(const std::vector<std::string>& body, const std::vector<double>& parameters,
                     GerberAperture& aperture);
  void Format(const std::string& command);
  void StepAndRepeat(const std::string& command);
  void CloseRepeat();
  void Data(const std::string& block);
  bool Coordinate(std::string_view digits, bool isX, double& mm);
  bool Offset(std::string_view digits, bool isX, double& mm);
  void Operate(int op, GerberPoint to, double i, double j);
  GerberSegment Segment(GerberPoint from, GerberPoint to, double i, double j) const;
  void CloseContour();
  // A stroke or flash of the current aperture; a fault when none is selected.
  void AddApertureObject(GerberKind kind, GerberPoint at, const GerberSegment& segment);

  std::string_view text_;
  GerberImage& image_;
  const GerberFaultHandler& onFault_;

  bool gaveUp_ = false;
  bool ended_ = false;
  int line_ = 1;         // the line of the command in hand
  std::string command_;  // the command in hand, for the fault box

  bool formatSet_ = false;
  bool formatMissingTold_ = false;
  bool trailingZeros_ = false;  // trailing zeros omitted (else leading ones)
  int xInt_ = 3, xDec_ = 6, yInt_ = 3, yDec_ = 6;
  double unit_ = kMmPerInch;  // mm per file unit: inch until the file says
  Interpolation mode_ = Interpolation::Linear;
  bool multiQuadrant_ = false;
  bool dark_ = true;
  int aperture_ = -1;
  int lastOp_ = 2;
  GerberPoint at_;
  bool inRegion_ = false;
  GerberContour contour_;
  int contourLine_ = 0;
  bool repeatOpen_ = false;
  GerberRepeat repeat_;
  std::map<std::string, std::vector<std::string>> macros_;
  std::map<int, int> dcodes_;  // D code -> index into the apertures
  bool incremental_ = false;   // coordinates add to the current point
  bool anyGerber_ = false;     // a format, unit, aperture or operation was read
  std::size_t made_ = 0;       // objects made, in the image and in blocks
  // LM, LS, LR: the objects that follow are mirrored, scaled and turned.
  bool mirrorX_ = false, mirrorY_ = false;
  double scale_ = 1.0;
  double rotation_ = 0.0;
  int selected_ = -1;  // the D code selected last (10 and up), -1 for none
  std::map<int, std::vector<GerberObject>> blocks_;  // block apertures by D code
  std::vector<OpenBlock> open_;                      // blocks being defined, innermost last
  // (aperture index, mirror, scale, rotation) -> index of its transformed copy
  std::map<std::tuple<int, bool, double, double>, int> transformed_;
};

void GerberParser::Fault(std::string_view message) {
  if (gaveUp_) return;
  GerberFault fault;
  fault.line = line_;
  fault.command = command_.substr(0, kShownCommand);
  fault.message = std::string(message);
  if (!onFault_ || !onFault_(fault)) gaveUp_ = true;
}

void GerberParser::Refuse(std::string_view message) {
  if (gaveUp_) return;
  GerberFault fault;
  fault.line = line_;
  fault.command = command_.substr(0, kShownCommand);
  fault.message = std::string(message);
  fault.refused = true;
  if (onFault_) onFault_(fault);
  gaveUp_ = true;
}

std::vector<GerberObject>& GerberParser::Sink() {
  return open_.empty() ? image_.objects : open_.back().objects;
}

bool GerberParser::Room(std::size_t n) {
  if (made_ + n <= kMostObjects) {
    made_ += n;
    return true;
  }
  Fault("Zu viele Objekte");
  return false;
}

bool GerberParser::Read() {
  image_ = GerberImage{};
  // Every Gerber command ends with '*': a text without one (an empty file, a
  // plot or drill file) holds no Gerber.
  if (text_.find('*') == std::string_view::npos) {
    Refuse("Keine Gerber-Daten");
    return false;
  }
  std::size_t pos = 0;
  while (pos < text_.size() && !gaveUp_ && !ended_) {
    const char c = text_[pos];
    if (IsSpace(c) || c == '\x1a' || c == '\0') {
      if (c == '\x1a') break;  // Ctrl-Z ends a DOS text file
      if (c == '\n') ++line_;
      ++pos;
      continue;
    }
    const int line = line_;
    if (c == '%') {
      std::size_t end = text_.find('%', pos + 1);
      const bool closed = end != std::string_view::npos;
      if (!closed) end = text_.size();
      const std::string_view block = text_.substr(pos + 1, end - pos - 1);
      line_ = line;
      Extended(block, line);
      if (!closed && !gaveUp_) {
        line_ = line;
        command_ = WithoutSpace(block);
        Fault("Syntax-Fehler");
      }
      line_ = line + CountLines(block);
      pos = end + 1;
      continue;
    }
    // A data block up to its '*'; a comment may hold any character.
    std::size_t end = pos;
    const bool comment = text_.substr(pos, 3) == "G04";
    while (end < text_.size() && text_[end] != '*' && (comment || text_[end] != '%')) ++end;
    const std::string_view block = text_.substr(pos, end - pos);
    line_ = line;
    command_ = WithoutSpace(block);
    if (end >= text_.size() || text_[end] != '*') {
      Fault("Syntax-Fehler");
    } else if (!comment) {
      Data(command_);
    }
    line_ = line + CountLines(block);
    pos = end < text_.size() && text_[end] == '*' ? end + 1 : end;
  }
  if (inRegion_) CloseContour();
  CloseRepeat();
  if (!open_.empty() && !gaveUp_) {
    line_ = open_.back().line;
    command_ = "ABD" + std::to_string(open_.back().dcode);
    Fault("Blende nicht geschlossen");
  }
  if (!anyGerber_ && !gaveUp_) {
    line_ = 1;
    command_.clear();
    Refuse("Keine Gerber-Daten");
  }
  return !gaveUp_;
}

void GerberParser::Extended(std::string_view block, int line) {
  // Commands end with '*'; a block may hold several (as some programs write
  // format, unit and image parameters in one), a macro takes the whole block.
  std::vector<std::pair<std::string, int>> commands;
  std::size_t from = 0;
  int at = line;
  while (from < block.size()) {
    std::size_t star = block.find('*', from);
    const bool last = star == std::string_view::npos;
    if (last) star = block.size();
    const std::string_view piece = block.substr(from, star - from);
    std::size_t lead = 0;
    while (lead < piece.size() && IsSpace(piece[lead])) ++lead;
    const std::string command = WithoutSpace(piece);
    if (!command.empty()) {
      commands.emplace_back(command, at + CountLines(piece.substr(0, lead)));
    } else if (last) {
      break;
    }
    at += CountLines(piece);
    if (last) break;
    from = star + 1;
  }
  if (commands.empty()) return;
  if (commands.front().first.rfind("AM", 0) == 0) {
    line_ = commands.front().second;
    command_ = commands.front().first;
    std::vector<std::string> body;
    for (std::size_t k = 1; k < commands.size(); ++k) body.push_back(commands[k].first);
    DefineMacro(commands.front().first.substr(2), std::move(body));
    return;
  }
  for (const auto& [command, commandLine] : commands) {
    if (gaveUp_) return;
    line_ = commandLine;
    command_ = command;
    Parameter(command);
  }
}

void GerberParser::DefineMacro(const std::string& name, std::vector<std::string> body) {
  if (name.empty()) {
    Fault("Syntax-Fehler");
    return;
  }
  macros_[name] = std::move(body);
}

void GerberParser::Parameter(const std::string& command) {
  const std::string code = command.substr(0, 2);
  const std::string rest = command.substr(code.size());
  if (code == "FS" || code == "MO" || code == "AD") anyGerber_ = true;
  if (code == "FS") {
    Format(command);
  } else if (code == "MO") {
    if (rest == "MM") {
      unit_ = 1.0;
    } else if (rest == "IN") {
      unit_ = kMmPerInch;
    } else {
      Fault("Syntax-Fehler");
    }
  } else if (code == "AD") {
    DefineAperture(command);
  } else if (code == "LP") {
    if (rest == "D") {
      dark_ = true;
    } else if (rest == "C") {
      dark_ = false;
    } else {
      Fault("Syntax-Fehler");
    }
  } else if (code == "SR") {
    StepAndRepeat(command);
  } else if (code == "TF" || code == "TA" || code == "TO" || code == "TD" || code == "LN" ||
             code == "IN") {
    // Attributes and names: read and ignored.
  } else if (code == "IP" || code == "MI" || code == "OF" || code == "SF" || code == "IR" ||
             code == "AS") {
    ImageParameter(code, rest);
  } else if (code == "LM" || code == "LR" || code == "LS") {
    LoadTransform(code, rest);
  } else if (code == "AB") {
    BlockAperture(rest);
  } else if (code == "KO" || code == "IJ" || code == "IO" || code == "PF" || code == "SM") {
    Refuse("Nicht unterstützt"_cp);
  } else {
    Fault("Syntax-Fehler");
  }
}

bool GerberParser::AxisValues(const std::string& rest, double& a, double& b) {
  std::size_t p = 0;
  while (p < rest.size()) {
    const char axis = rest[p++];
    const std::size_t from = p;
    while (p < rest.size() && rest[p] != 'A' && rest[p] != 'B') ++p;
    double v = 0.0;
    if ((axis != 'A' && axis != 'B') ||
        !ParseDecimal(std::string_view(rest).substr(from, p - from), v)) {
      Fault("Syntax-Fehler");
      return false;
    }
    (axis == 'A' ? a : b) = v;
  }
  return true;
}

void GerberParser::ImageParameter(const std::string& code, const std::string& rest) {
  GerberImageFrame& f = image_.frame;
  if (code == "IP") {
    if (rest == "POS" || rest == "NEG") {
      image_.negative = rest == "NEG";
    } else {
      Fault("Syntax-Fehler");
    }
  } else if (code == "MI") {
    double a = 0.0, b = 0.0;
    if (!AxisValues(rest, a, b)) return;
    if ((a != 0.0 && a != 1.0) || (b != 0.0 && b != 1.0)) {
      Fault("Syntax-Fehler");
      return;
    }
    f.mirrorX = a == 1.0;
    f.mirrorY = b == 1.0;
  } else if (code == "SF") {
    double a = 1.0, b = 1.0;
    if (!AxisValues(rest, a, b)) return;
    if (!(a >= kLeastScale && a <= kMostScale && b >= kLeastScale && b <= kMostScale)) {
      Fault("Syntax-Fehler");
      return;
    }
    f.scaleX = a;
    f.scaleY = b;
  } else if (code == "OF") {
    double a = 0.0, b = 0.0;
    if (!AxisValues(rest, a, b)) return;
    if (std::fabs(a * unit_) > kGerberLimitMm || std::fabs(b * unit_) > kGerberLimitMm) {
      Fault("Wert zu groß"_cp);
      return;
    }
    f.offsetX = a * unit_;
    f.offsetY = b * unit_;
  } else if (code == "IR") {
    int degrees = 0;
    if (!ParseInt(rest, degrees) || degrees % 90 != 0 || degrees > 270) {
      Fault("Syntax-Fehler");
      return;
    }
    f.quarterTurns = degrees / 90;
  } else if (rest == "AXBY" || rest == "AYBX") {
    f.swapAxes = rest == "AYBX";
  } else {
    Fault("Syntax-Fehler");
  }
}

void GerberParser::LoadTransform(const std::string& code, const std::string& rest) {
  if (code == "LM") {
    if (rest != "N" && rest != "X" && rest != "Y" && rest != "XY") {
      Fault("Syntax-Fehler");
      return;
    }
    mirrorX_ = rest.find('X') != std::string::npos;
    mirrorY_ = rest.find('Y') != std::string::npos;
    return;
  }
  double v = 0.0;
  if (!ParseDecimal(rest, v) || (code == "LS" && !(v >= kLeastScale && v <= kMostScale))) {
    Fault("Syntax-Fehler");
    return;
  }
  (code == "LS" ? scale_ : rotation_) = code == "LS" ? v : Turn(v);
}

GerberTransform GerberParser::ObjectTransform() const {
  // A mirror in Y is the one in X and half a turn; both together are half a
  // turn. The format mirrors first, then scales, then turns.
  GerberTransform t;
  t.mirror = mirrorX_ != mirrorY_;
  t.scale = scale_;
  t.rotation = Turn(rotation_ + (mirrorY_ ? 180.0 : 0.0));
  return t;
}

void GerberParser::BlockAperture(const std::string& rest) {
  if (inRegion_) {
    Fault("Syntax-Fehler");
    return;
  }
  if (rest.empty()) {
    if (open_.empty()) {
      Fault("Syntax-Fehler");
      return;
    }
    OpenBlock block = std::move(open_.back());
    open_.pop_back();
    dcodes_.erase(block.dcode);
    blocks_[block.dcode] = std::move(block.objects);
    return;
  }
  int dcode = 0;
  if (rest[0] != 'D' || !ParseInt(std::string_view(rest).substr(1), dcode) || dcode < 10) {
    Fault("Syntax-Fehler");
    return;
  }
  anyGerber_ = true;
  open_.push_back(OpenBlock{dcode, line_, {}});
}

void GerberParser::Format(const std::string& command) {
  std::size_t p = 2;
  bool trailing = false;
  if (p < command.size() && (command[p] == 'L' || command[p] == 'T' || command[p] == 'D')) {
    trailing = command[p] == 'T';
    ++p;
  }
  bool incremental = false;
  if (p < command.size() && (command[p] == 'A' || command[p] == 'I')) {
    incremental = command[p] == 'I';
    ++p;
  }
  int xi = -1, xd = -1, yi = -1, yd = -1;
  while (p < command.size()) {
    const char letter = command[p++];
    std::size_t from = p;
    while (p < command.size() && IsDigit(command[p])) ++p;
    const std::string_view digits = std::string_view(command).substr(from, p - from);
    if ((letter == 'X' || letter == 'Y') && digits.size() == 2) {
      (letter == 'X' ? xi : yi) = digits[0] - '0';
      (letter == 'X' ? xd : yd) = digits[1] - '0';
    } else if (!(letter == 'N' || letter == 'G' || letter == 'D' || letter == 'M') ||
               digits.empty()) {
      Fault("Syntax-Fehler");
      return;
    }
  }
  if (xi < 0 || yi < 0) {
    Fault("Syntax-Fehler");
    return;
  }
  trailingZeros_ = trailing;
  incremental_ = incremental;
  xInt_ = xi;
  xDec_ = xd;
  yInt_ = yi;
  yDec_ = yd;
  formatSet_ = true;
}

void GerberParser::DefineAperture(const std::string& command) {
  std::size_t p = 3;  // after "ADD"
  if (command.size() < 4 || command[2] != 'D') {
    Fault("Syntax-Fehler");
    return;
  }
  std::size_t from = p;
  while (p < command.size() && IsDigit(command[p])) ++p;
  int dcode = 0;
  if (!ParseInt(std::string_view(command).substr(from, p - from), dcode) || dcode < 10) {
    Fault("Syntax-Fehler");
    return;
  }
  const std::size_t comma = command.find(',', p);
  const std::string name =
      command.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
  std::vector<double> values;
  if (comma != std::string::npos) {
    std::size_t q = comma + 1;
    for (;;) {
      const std::size_t x = command.find('X', q);
      double v = 0.0;
      if (!ParseDecimal(std::string_view(command).substr(
                            q, x == std::string::npos ? std::string::npos : x - q),
                        v)) {
        Fault("Syntax-Fehler");
        return;
      }
      values.push_back(v);
      if (x == std::string::npos) break;
      q = x + 1;
    }
  }
  GerberAperture a;
  a.dcode = dcode;
  const auto length = [&](std::size_t k) { return values[k] * unit_; };
  bool ok = true;
  if (name == "C") {
    ok = (values.size() == 1 || values.size() == 2) && values[0] >= 0.0;
    if (ok) {
      a.shape = GerberShape::Circle;
      a.width = length(0);
      if (values.size() == 2) a.hole = length(1);
    }
  } else if (name == "R" || name == "O") {
    ok = (values.size() == 2 || values.size() == 3) && values[0] > 0.0 && values[1] > 0.0;
    if (ok) {
      a.shape = name == "R" ? GerberShape::Rectangle : GerberShape::Obround;
      a.width = length(0);
      a.height = length(1);
      if (values.size() == 3) a.hole = length(2);
    }
  } else if (name == "P") {
    ok = values.size() >= 2 && values.size() <= 4 && values[0] > 0.0 && values[1] >= 3.0 &&
         values[1] <= 12.0 && values[1] == std::floor(values[1]);
    if (ok) {
      a.shape = GerberShape::Regular;
      a.width = length(0);
      a.vertices = static_cast<int>(values[1]);
      if (values.size() >= 3) a.rotation = values[2];
      if (values.size() == 4) a.hole = length(3);
    }
  } else {
    const auto macro = macros_.find(name);
    if (macro == macros_.end()) {
      Fault("Makro nicht definiert");
      return;
    }
    a.shape = GerberShape::Macro;
    if (!EvaluateMacro(macro->second, values, a)) return;
  }
  if (!ok || a.hole < 0.0) {
    Fault("Syntax-Fehler");
    return;
  }
  if (a.width > kGerberLimitMm || a.height > kGerberLimitMm || a.hole > kGerberLimitMm) {
    Fault("Wert zu groß"_cp);
    return;
  }
  blocks_.erase(dcode);
  const auto known = dcodes_.find(dcode);
  if (known != dcodes_.end()) {
    image_.apertures[static_cast<std::size_t>(known->second)] = std::move(a);
  } else {
    dcodes_[dcode] = static_cast<int>(image_.apertures.size());
    image_.apertures.push_back(std::move(a));
  }
}

bool GerberParser::EvaluateMacro(const std::vector<std::string>& body,
                                 const std::vector<double>& parameters, GerberAperture& aperture) {
  std::map<int, double> variables;
  for (std::size_t k = 0; k < parameters.size(); ++k)
    variables[static_cast<int>(k) + 1] = parameters[k];
  for (const std::string& statement : body) {
    if (statement.empty() || statement[0] == '0') continue;  // a comment
    if (statement[0] == '$') {
      const std::size_t eq = statement.find('=');
      int n = 0;
      double v = 0.0;
      if (eq == std::string::npos || !ParseInt(std::string_view(statement).substr(1, eq - 1), n) ||
          !MacroExpression(std::string_view(statement).substr(eq + 1), variables).Evaluate(v)) {
        Fault("Syntax-Fehler");
        return false;
      }
      variables[n] = v;
      continue;
    }
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
      const std::size_t comma = statement.find(',', from);
      fields.push_back(std::string_view(statement).substr(
          from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    int code = 0;
    const PrimitiveForm* form = nullptr;
    if (!ParseInt(fields[0], code) || (code != 4 && (form = FormOf(code)) == nullptr)) {
      Fault("Syntax-Fehler");
      return false;
    }
    std::vector<double> values;
    for (std::size_t k = 1; k < fields.size(); ++k) {
      double v = 0.0;
      if (!MacroExpression(fields[k], variables).Evaluate(v)) {
        Fault("Syntax-Fehler");
        return false;
      }
      values.push_back(v);
    }
    GerberPrimitive primitive;
    primitive.code = code == 2 ? 20 : code;
    std::size_t first = 0;
    if (code == 4 || form->exposure) {
      if (values.empty()) {
        Fault("Syntax-Fehler");
        return false;
      }
      if (values[0] != 0.0 && values[0] != 1.0) {
        Refuse("Nicht unterstützt"_cp);  // the exposure that turns the shape round
        return false;
      }
      primitive.on = values[0] == 1.0;
      first = 1;
    }
    primitive.values.assign(values.begin() + static_cast<std::ptrdiff_t>(first), values.end());
    std::vector<double>& m = primitive.values;
    if (code == 4) {
      // Vertex count, the count + 1 points (the last one closing), rotation.
      if (m.empty() || m[0] < 1.0 || m[0] > kMostVertices || m[0] != std::floor(m[0])) {
        Fault("Syntax-Fehler");
        return false;
      }
      const std::size_t points = static_cast<std::size_t>(m[0]) + 1;
      if (m.size() == 1 + 2 * points) m.push_back(0.0);
      if (m.size() != 2 + 2 * points) {
        Fault("Syntax-Fehler");
        return false;
      }
      for (std::size_t k = 1; k <= 2 * points; ++k) {
        m[k] *= unit_;
        if (std::fabs(m[k]) > kGerberLimitMm) {
          Fault("Wert zu groß"_cp);
          return false;
        }
      }
    } else {
      if (m.size() + 1 == form->count) m.push_back(0.0);  // the rotation left out
      if (m.size() != form->count) {
        Fault("Syntax-Fehler");
        return false;
      }
      for (std::size_t k : form->lengths) m[k] *= unit_;
      for (std::size_t k : form->lengths) {
        if (std::fabs(m[k]) > kGerberLimitMm) {
          Fault("Wert zu groß"_cp);
          return false;
        }
      }
      if (code == 5 && (m[0] < 3.0 || m[0] > kMostVertices || m[0] != std::floor(m[0]))) {
        Fault("Syntax-Fehler");
        return false;
      }
      if (code == 6 && (m[5] < 0.0 || m[5] > kMostVertices)) {
        Fault("Syntax-Fehler");
        return false;
      }
    }
    aperture.primitives.push_back(std::move(primitive));
  }
  return true;
}

void GerberParser::StepAndRepeat(const std::string& command) {
  if (!open_.empty()) {
    // Inside a block aperture: the repeat would run over the image's objects
    // while the block's go elsewhere.
    Refuse("Nicht unterstützt"_cp);
    return;
  }
  CloseRepeat();
  GerberRepeat r;
  std::size_t p = 2;
  while (p < command.size()) {
    const char letter = command[p++];
    const std::size_t from = p;
    while (p < command.size() && !IsLetter(command[p])) ++p;
    const std::string_view number = std::string_view(command).substr(from, p - from);
    double v = 0.0;
    if (!ParseDecimal(number, v)) {
      Fault("Syntax-Fehler");
      return;
    }
    if (letter == 'X' || letter == 'Y') {
      if (v < 1.0 || v > kMostRepeats || v != std::floor(v)) {
        Fault("Syntax-Fehler");
        return;
      }
      (letter == 'X' ? r.nx : r.ny) = static_cast<int>(v);
    } else if (letter == 'I' || letter == 'J') {
      if (std::fabs(v * unit_) > kGerberLimitMm) {
        Fault("Wert zu groß"_cp);
        return;
      }
      (letter == 'I' ? r.dx : r.dy) = v * unit_;
    } else {
      Fault("Syntax-Fehler");
      return;
    }
  }
  if (r.nx * r.ny > kMostRepeats) {
    Fault("Wert zu groß"_cp);
    return;
  }
  if (r.nx == 1 && r.ny == 1) return;  // the end of a block, or a block of one
  r.first = image_.objects.size();
  repeat_ = r;
  repeatOpen_ = true;
}

void GerberParser::CloseRepeat() {
  if (!repeatOpen_) return;
  repeatOpen_ = false;
  repeat_.end = image_.objects.size();
  if (repeat_.end > repeat_.first) image_.repeats.push_back(repeat_);
}

bool GerberParser::Coordinate(std::string_view digits, bool isX, double& mm) {
  if (!formatSet_ && !formatMissingTold_) {
    formatMissingTold_ = true;
    Fault("Format fehlt");
  }
  if (digits.find('.') != std::string_view::npos) {
    // Some programs write the decimal point; the value is then as written.
    double v = 0.0;
    if (!ParseDecimal(digits, v)) return false;
    mm = v * unit_;
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
  std::string d(digits.substr(i));
  if (d.empty() || d.size() > 18 || d.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int whole = isX ? xInt_ : yInt_;
  const int decimals = isX ? xDec_ : yDec_;
  if (trailingZeros_ && d.size() < static_cast<std::size_t>(whole + decimals))
    d.append(static_cast<std::size_t>(whole + decimals) - d.size(), '0');
  double v = 0.0;
  for (char c : d) v = v * 10.0 + (c - '0');
  v /= std::pow(10.0, decimals);
  mm = (negative ? -v : v) * unit_;
  return true;
}

bool GerberParser::Offset(std::string_view digits, bool isX, double& mm) {
  return Coordinate(digits, isX, mm);
}

void GerberParser::Data(const std::string& block) {
  bool hasX = false, hasY = false;
  double x = at_.x, y = at_.y, i = 0.0, j = 0.0;
  int op = 0;
  std::size_t p = 0;
  while (p < block.size()) {
    const char letter = block[p++];
    const std::size_t from = p;
    if (p < block.size() && (block[p] == '+' || block[p] == '-')) ++p;
    while (p < block.size() && (IsDigit(block[p]) || block[p] == '.')) ++p;
    const std::string_view number = std::string_view(block).substr(from, p - from);
    if (letter == 'G' || letter == 'D' || letter == 'M' || letter == 'N') {
      int code = 0;
      if (!ParseInt(number, code)) {
        Fault("Syntax-Fehler");
        return;
      }
      if (letter == 'N') continue;
      if (letter == 'M') {
        if (code <= 2) {
          ended_ = true;
          return;
        }
        Fault("Syntax-Fehler");
        return;
      }
      if (letter == 'D') {
        if (code >= 1 && code <= 3) {
          op = code;
        } else if (code >= 10) {
          const auto known = dcodes_.find(code);
          selected_ = code;
          aperture_ = known == dcodes_.end() ? -1 : known->second;
          if (known == dcodes_.end() && blocks_.count(code) == 0) {
            Fault("Blende nicht definiert");
            selected_ = -1;
          }
        } else {
          Fault("Syntax-Fehler");
          return;
        }
        continue;
      }
      switch (code) {
        case 4:
          return;  // a comment: the rest of the block is its text
        case 1:
          mode_ = Interpolation::Linear;
          break;
        case 2:
          mode_ = Interpolation::Clockwise;
          break;
        case 3:
          mode_ = Interpolation::CounterClockwise;
          break;
        case 36:
          if (!inRegion_) {
            inRegion_ = true;
            contour_ = GerberContour{at_, {}};
          }
          break;
        case 37:
          if (inRegion_) CloseContour();
          inRegion_ = false;
          break;
        case 74:
          multiQuadrant_ = false;
          break;
        case 75:
          multiQuadrant_ = true;
          break;
        case 54:
        case 55:
          break;  // aperture select and flash prefixes
        case 90:
        case 91:
          incremental_ = code == 91;
          break;
        case 70:
          unit_ = kMmPerInch;
          break;
        case 71:
          unit_ = 1.0;
          break;
        default:
          Refuse("Nicht unterstützt"_cp);
          return;
      }
      continue;
    }
    bool ok = false;
    if (letter == 'X') {
      ok = Coordinate(number, true, x);
      if (incremental_) x += at_.x;  // added to the current point
      hasX = true;
    } else if (letter == 'Y') {
      ok = Coordinate(number, false, y);
      if (incremental_) y += at_.y;
      hasY = true;
    } else if (letter == 'I') {
      ok = Offset(number, true, i);
    } else if (letter == 'J') {
      ok = Offset(number, false, j);
    }
    if (!ok) {
      Fault("Syntax-Fehler");
      return;
    }
    if (gaveUp_) return;
    if (std::fabs(x) > kGerberLimitMm || std::fabs(y) > kGerberLimitMm ||
        std::fabs(i) > kGerberLimitMm || std::fabs(j) > kGerberLimitMm) {
      Fault("Wert zu groß"_cp);
      return;
    }
  }
  if (op == 0 && (hasX || hasY)) op = lastOp_;  // the operation of before, as older files write
  if (op != 0) {
    anyGerber_ = true;
    Operate(op, GerberPoint{x, y}, i, j);
  }
}

GerberSegment GerberParser::Segment(GerberPoint from, GerberPoint to, double i, double j) const {
  GerberSegment s;
  s.to = to;
  if (mode_ == Interpolation::Linear) return s;
  s.arc = true;
  const bool clockwise = mode_ == Interpolation::Clockwise;
  // The sweep from a to b about c in the direction of the arc, in [0, 2 pi).
  const auto sweepAbout = [&](GerberPoint c) {
    const double a0 = std::atan2(from.y - c.y, from.x - c.x);
    const double a1 = std::atan2(to.y - c.y, to.x - c.x);
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    while (sweep < 0.0) sweep += 2.0 * std::numbers::pi;
    while (sweep >= 2.0 * std::numbers::pi) sweep -= 2.0 * std::numbers::pi;
    return sweep;
  };
  if (multiQuadrant_) {
    s.centre = GerberPoint{from.x + i, from.y + j};
    double sweep = from.x == to.x && from.y == to.y ? 2.0 * std::numbers::pi : sweepAbout(s.centre);
    if (sweep == 0.0) sweep = 2.0 * std::numbers::pi;
    s.sweep = clockwise ? -sweep : sweep;
    return s;
  }
  // Single quadrant: the offsets come without signs; the centre is the one of
  // the four that makes an arc of at most a right angle whose ends lie best on
  // one circle.
  double best = -1.0;
  for (int k = 0; k < 4; ++k) {
    const GerberPoint c{from.x + ((k & 1) ? -std::fabs(i) : std::fabs(i)),
                        from.y + ((k & 2) ? -std::fabs(j) : std::fabs(j))};
    const double sweep = sweepAbout(c);
    if (sweep > std::numbers::pi / 2.0 + kQuadrantSlack) continue;
    const double mismatch =
        std::fabs(std::hypot(from.x - c.x, from.y - c.y) - std::hypot(to.x - c.x, to.y - c.y));
    if (best < 0.0 || mismatch < best) {
      best = mismatch;
      s.centre = c;
      s.sweep = clockwise ? -sweep : sweep;
    }
  }
  if (best < 0.0) {
    // No centre gives a quarter arc: the nearest reading is a straight line.
    s.arc = false;
  }
  return s;
}

void GerberParser::Operate(int op, GerberPoint to, double i, double j) {
  lastOp_ = op;
  if (op == 1) {
    const GerberSegment segment = Segment(at_, to, i, j);
    if (inRegion_) {
      if (contour_.segments.empty()) contourLine_ = line_;
      contour_.segments.push_back(segment);
    } else {
      AddApertureObject(GerberKind::Stroke, at_, segment);
    }
  } else if (op == 2) {
    if (inRegion_) {
      CloseContour();
      contour_.start = to;
    }
  } else {
    if (inRegion_) {
      Fault("Syntax-Fehler");
    } else if (const auto block = blocks_.find(selected_); block != blocks_.end()) {
      FlashBlock(block->second, to);
    } else {
      AddApertureObject(GerberKind::Flash, to, GerberSegment{});
    }
  }
  at_ = to;
}

void GerberParser::AddApertureObject(GerberKind kind, GerberPoint at,
                                     const GerberSegment& segment) {
  if (blocks_.count(selected_) != 0) {
    Fault("Syntax-Fehler");  // a block aperture only flashes
    return;
  }
  if (aperture_ < 0) {
    Fault("Blende nicht definiert");
    return;
  }
  const int aperture = TransformedAperture(aperture_, ObjectTransform());
  if (aperture < 0 || !Room(1)) return;
  GerberObject o;
  o.kind = kind;
  o.dark = dark_;
  o.aperture = aperture;
  o.at = at;
  o.segment = segment;
  o.line = line_;
  Sink().push_back(std::move(o));
}

int GerberParser::TransformedAperture(int index, const GerberTransform& transform) {
  if (transform.Neutral()) return index;
  const GerberAperture& a = image_.apertures[static_cast<std::size_t>(index)];
  const GerberTransform t = Composed(transform, a.transform);
  if (t.scale > kMostScale || t.scale < kLeastScale ||
      std::max({a.width, a.height, a.hole}) * t.scale > kGerberLimitMm) {
    Fault("Wert zu groß"_cp);
    return -1;
  }
  const auto key = std::make_tuple(index, transform.mirror, transform.scale, transform.rotation);
  if (const auto known = transformed_.find(key); known != transformed_.end()) return known->second;
  GerberAperture copy = a;
  copy.transform = t;
  image_.apertures.push_back(std::move(copy));
  const int made = static_cast<int>(image_.apertures.size()) - 1;
  transformed_[key] = made;
  return made;
}

void GerberParser::FlashBlock(const std::vector<GerberObject>& block, GerberPoint at) {
  if (!Room(block.size())) return;
  // The block is drawn about its origin, placed at the flash with the
  // transform of LM, LS and LR in force; under clear polarity its objects'
  // polarities turn round.
  const GerberTransform t = ObjectTransform();
  const auto place = [&](GerberPoint p) {
    const GerberPoint q = Transformed(t, p);
    return GerberPoint{q.x + at.x, q.y + at.y};
  };
  const auto placeSegment = [&](GerberSegment& s) {
    s.to = place(s.to);
    s.centre = place(s.centre);
    if (t.mirror) s.sweep = -s.sweep;
  };
  const auto fits = [](GerberPoint p) {
    return std::fabs(p.x) <= kGerberLimitMm && std::fabs(p.y) <= kGerberLimitMm;
  };
  std::vector<GerberObject>& sink = Sink();
  for (const GerberObject& o : block) {
    GerberObject c = o;
    c.dark = dark_ ? o.dark : !o.dark;
    c.line = line_;
    c.at = place(o.at);
    placeSegment(c.segment);
    c.contour.start = place(o.contour.start);
    for (GerberSegment& s : c.contour.segments) placeSegment(s);
    bool inside =
        fits(c.at) && fits(c.segment.to) && fits(c.segment.centre) && fits(c.contour.start);
    for (const GerberSegment& s : c.contour.segments)
      inside = inside && fits(s.to) && fits(s.centre);
    if (!inside) {
      Fault("Wert zu groß"_cp);
      return;
    }
    if (c.kind != GerberKind::Region) {
      c.aperture = TransformedAperture(o.aperture, t);
      if (c.aperture < 0) return;
    }
    sink.push_back(std::move(c));
  }
}

void GerberParser::CloseContour() {
  if (!contour_.segments.empty() && Room(1)) {
    GerberObject o;
    o.kind = GerberKind::Region;
    o.dark = dark_;
    o.contour = std::move(contour_);
    o.line = contourLine_;
    Sink().push_back(std::move(o));
  }
  contour_ = GerberContour{at_, {}};
}

}  // namespace

GerberPoint Transformed(const GerberTransform& t, GerberPoint p) {
  const double x = (t.mirror ? -p.x : p.x) * t.scale;
  const double y = p.y * t.scale;
  double c = 1.0, s = 0.0;
  TurnOf(t.rotation, c, s);
  return GerberPoint{x * c - y * s, x * s + y * c};
}

GerberTransform Composed(const GerberTransform& outer, const GerberTransform& inner) {
  // R(a) S(s) M^m R(b) S(t) M^n = R(a +- b) S(s t) M^(m xor n): a mirror
  // turns the inner rotation the other way.
  GerberTransform t;
  t.mirror = outer.mirror != inner.mirror;
  t.scale = outer.scale * inner.scale;
  t.rotation = Turn(outer.rotation + (outer.mirror ? -inner.rotation : inner.rotation));
  return t;
}

GerberPoint Framed(const GerberImageFrame& f, GerberPoint p) {
  double x = (f.mirrorX ? -p.x : p.x) * f.scaleX + f.offsetX;
  double y = (f.mirrorY ? -p.y : p.y) * f.scaleY + f.offsetY;
  for (int k = 0; k < f.quarterTurns; ++k) {
    const double turned = -y;
    y = x;
    x = turned;
  }
  return f.swapAxes ? GerberPoint{y, x} : GerberPoint{x, y};
}

bool FileLooksLikeGerber(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::string bytes(kRecogniseWithin, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return LooksLikeGerber(bytes);
}

bool LooksLikeGerber(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, kRecogniseWithin);
  for (const char* mark : {"%FS", "%MO", "%AD"}) {
    std::size_t at = head.find(mark);
    while (at != std::string_view::npos) {
      // The command ends with "*%" soon after, as an extended command does.
      const std::string_view rest = head.substr(at + 1, 120);
      const std::size_t end = rest.find("*%");
      if (end != std::string_view::npos && rest.substr(0, end).find('%') == std::string_view::npos)
        return true;
      at = head.find(mark, at + 1);
    }
  }
  return false;
}

bool ReadGerber(std::string_view text, GerberImage& image, const GerberFaultHandler& onFault) {
  GerberParser parser(text, image, onFault);
  return parser.Read();
}

bool LoadGerberText(std::string_view text, GerberImage& image, Operator& op) {
  op.ShowNotice("Lese Gerber-Datei..."_cp, "Einen Moment bitte");
  const bool ok = ReadGerber(text, image, [&op](const GerberFault& fault) {
    const std::string box = "Fehler in Gerber-|Datei, Zeile "_cp + IntToText(fault.line) + ":|*" +
                            fault.command + "|" + fault.message;
    // A refused file cannot be read on: the box only gives up.
    if (fault.refused) return op.MessageBox(BoxKind::Stop, box, "~A~bbruch") && false;
    return op.MessageBox(BoxKind::Stop, box, "~W~eiter", "~A~bbruch");
  });
  op.CloseNotice();
  return ok;
}

bool LoadGerberFile(const FileSpec& file, GerberImage& image, Operator& op) {
  std::string text;
  std::FILE* f = std::fopen(file.Path().c_str(), "rb");
  bool read = f != nullptr;
  if (f != nullptr) {
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    read = std::ferror(f) == 0;
    std::fclose(f);
  }
  if (!read) {
    image = GerberImage{};
    op.ShowNotice("Lese Gerber-Datei..."_cp, "Einen Moment bitte");
    op.MessageBox(BoxKind::Stop, "|Fehler beim Öffnen der Datei"_cp, "~A~bbruch");
    op.CloseNotice();
    return false;
  }
  return LoadGerberText(text, image, op);
}

}  // namespace kant
