/*
 * Reads the text that Report writes back into a SimRecord, one line at a time. ParseSimReport
 * splits the text at newlines, drops a trailing carriage return and skips blank lines. Each
 * remaining line goes to ParseLine, which dispatches on the first word and reads the rest through
 * Words: a string stream that remembers any mismatch and checks that nothing is left over. Error
 * lines are cut at their last " at ", because the error's text may hold blanks. ErrorKindFromText
 * turns that text back into a kind by walking the kinds through ToText.
 */
#include "sim/sim_report.h"

#include <sstream>

namespace kant {
namespace {

// Reads the words of one line in order; any mismatch fails the line.
class Words {
 public:
  explicit Words(std::string_view line) : in_(std::string(line)) {}
  Words& Expect(std::string_view word) {
    std::string w;
    // A missing word or a different one fails the line. Later calls still read, but the line can
    // no longer pass.
    if (!(in_ >> w) || w != word) ok_ = false;
    return *this;
  }
  template <typename T>
  Words& Take(T& value) {
    // Once a number fails to parse, the stream is in a failed state, so every later Take and
    // Expect on it fails too.
    if (!(in_ >> value)) ok_ = false;
    return *this;
  }
  // True when every word matched and nothing is left over.
  bool Done() {
    std::string rest;
    // A word left over fails the line: "bytes 12 x" is rejected even though 12 was read.
    return ok_ && !(in_ >> rest);
  }

 private:
  std::istringstream in_;
  bool ok_ = true;
};

bool ParseLine(std::string_view line, SimRecord& r) {
  const std::size_t blank = line.find(' ');
  const std::string_view key = line.substr(0, blank);
  // "hand" has to stand alone; "hand 3" drops through to the end, since no later key matches, and
  // fails.
  if (key == "hand" && line == "hand") {
    ++r.hands;
    return true;
  }
  if (key == "error") {
    // "error TEXT at X Y Z tool T time TICK": the text may hold blanks.
    const std::size_t at = line.rfind(" at ");
    if (blank == std::string_view::npos || at == std::string_view::npos || at < blank) {
      return false;
    }
    SimError e{};
    if (!ErrorKindFromText(line.substr(blank + 1, at - blank - 1), e.kind)) return false;
    // The stream starts at the coordinates part, so "at" is the first word it expects.
    Words w(line.substr(at));
    w.Expect("at").Take(e.at.x).Take(e.at.y).Take(e.at.z).Expect("tool").Take(e.tool);
    w.Expect("time").Take(e.time);
    if (!w.Done()) return false;
    r.errors.push_back(e);
    return true;
  }
  Words w(line);
  w.Expect(key);
  // Each summary key is followed by a fixed count of numbers; Expect(key) above has already
  // consumed the key itself.
  if (key == "bytes") return w.Take(r.bytes).Done();
  if (key == "position") return w.Take(r.position.x).Take(r.position.y).Take(r.position.z).Done();
  if (key == "lost") return w.Take(r.lost.x).Take(r.lost.y).Take(r.lost.z).Done();
  if (key == "collet") return w.Take(r.collet).Done();
  if (key == "spindle") return w.Take(r.spindle).Done();
  if (key == "enable") {
    int on = -1;
    // Only 0 or 1 passes; "enable 2" fails the line.
    if (!w.Take(on).Done() || (on != 0 && on != 1)) return false;
    r.enable = on == 1;
    return true;
  }
  if (key == "hole") {
    SimHole h;
    // The expected form is "hole X Y depth D tool T speed S at TICK".
    w.Take(h.x).Take(h.y).Expect("depth").Take(h.depth).Expect("tool").Take(h.tool);
    w.Expect("speed").Take(h.speed).Expect("at").Take(h.time);
    if (!w.Done()) return false;
    r.holes.push_back(h);
    return true;
  }
  if (key == "stretch") {
    SimStretch s;
    // The expected form is "stretch X0 Y0 to X1 Y1 depth D tool T speed S".
    w.Take(s.x0).Take(s.y0).Expect("to").Take(s.x1).Take(s.y1).Expect("depth").Take(s.depth);
    w.Expect("tool").Take(s.tool).Expect("speed").Take(s.speed);
    if (!w.Done()) return false;
    r.stretches.push_back(s);
    return true;
  }
  // Any other first word fails the line.
  return false;
}

}  // namespace

bool ErrorKindFromText(std::string_view text, SimError::Kind& kind) {
  // Every kind in turn, until ToText knows no more ("?"): a kind added later
  // is read back without a list to keep here.
  for (int k = 0;; ++k) {
    const std::string known = ToText(static_cast<SimError::Kind>(k));
    if (known == "?") return false;
    if (known == text) {
      kind = static_cast<SimError::Kind>(k);
      return true;
    }
  }
}

bool ParseSimReport(std::string_view text, SimRecord& record, unsigned& badLine) {
  unsigned number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still read; a trailing newline leaves empty text and ends
    // the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank lines are counted as well, so badLine matches the line's number in the file.
    ++number;
    // Files with CRLF line endings parse the same as those with LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (!ParseLine(line, record)) {
      badLine = number;
      return false;
    }
  }
  // badLine is 0 after a complete read.
  badLine = 0;
  return true;
}

}  // namespace kant
