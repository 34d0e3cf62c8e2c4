#include "settings/config_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/cp437.h"
#include "common/numbers.h"
#include "common/settings_lines.h"
#include "settings/file_save.h"
#include "settings/value_reader.h"
#include "ui/box_text.h"

namespace kant {
namespace {

constexpr double kMagazineReachX = 60.0;  // mm beyond the X clip limit

// ---- The file layout ----
//
// One entry per value line: where it stands, which member of ConfigValues it
// holds, how it is read and written, and whether saving writes the value or
// copies the template line unchanged. Lines without an entry carry headings
// and notes: reading skips them, writing copies them. Reading and writing
// both walk this table, so a value line is described once.

// How the value stands at the front of its line.
enum class Form {
  Real,          // a decimal; written with `decimals` decimals, blank-padded to `width`
  Int,           // a whole number; written zero-padded to `width` digits
  Chars,         // the first `width` characters of the line
  Word,          // the line up to its first blank, at most `width` characters
  OptionalReal,  // a decimal of a line that older files use for a note: read
                 // when the line begins with a number of at least 0, else (a
                 // note, or no such line) the default; kept when saving
  WordAlone,     // the line up to a blank followed only by blanks or a '*' comment,
                 // at most `width` characters; written as the whole line, without a
                 // comment, so that a directory with inner blanks reads back whole
  IntPair,       // two whole numbers, each ended by a blank
  Rows,          // the machine positions, one row a line: two characters, then x, y, z
};

struct Format {
  Form form;
  int width = 0;
  int decimals = 0;
};

constexpr Format Real(int width, int decimals) { return {Form::Real, width, decimals}; }
constexpr Format Int(int width) { return {Form::Int, width}; }
constexpr Format Chars(int width) { return {Form::Chars, width}; }
constexpr Format Word(int width) { return {Form::Word, width}; }
constexpr Format kOptionalReal{Form::OptionalReal};
constexpr Format WordAlone(int width) { return {Form::WordAlone, width}; }
constexpr Format kIntPair{Form::IntPair};
constexpr Format kRows{Form::Rows};

// Saving writes the value over its template line, or keeps the template line
// as it is (values that only a hand edit of the file changes).
enum class Save { Write, Keep };

// Lines whose meaning depends on the program.
enum class Only { Both, Drilling, Routing };

using IntPairMembers = std::pair<std::int32_t ConfigValues::*, std::int32_t ConfigValues::*>;
using PositionRows = std::array<MachinePosition, kMachinePositionRows>;

// The member a line holds, inside ConfigValues or one of its two records.
using Member =
    std::variant<std::string ConfigValues::*, std::string ParameterValues::*, double MainValues::*,
                 double ParameterValues::*, std::int32_t ParameterValues::*,
                 std::uint16_t ParameterValues::*, std::uint8_t ConfigValues::*, IntPairMembers,
                 PositionRows ConfigValues::*>;

struct ConfigLine {
  int line;  // 1-based
  Member member;
  Format format;
  Save save = Save::Write;
  Only only = Only::Both;
};

constexpr ConfigLine kConfigLayout[] = {
    {12, &ConfigValues::line12, Chars(13)},
    {14, &ParameterValues::verzeichnis, WordAlone(static_cast<int>(kDirectoryLength))},
    {15, &ParameterValues::muster, Word(static_cast<int>(kMaskLength))},
    {17, &MainValues::scaleX, Real(1, 4)},
    {18, &MainValues::scaleY, Real(1, 4)},
    {19, &MainValues::offsetX, Real(3, 2)},
    {20, &MainValues::offsetY, Real(3, 2)},
    {21, &MainValues::clipX, Real(3, 2)},
    {22, &MainValues::clipY, Real(3, 2)},
    {23, &MainValues::platte, Real(2, 2)},
    {24, &MainValues::unterlage, Real(2, 2)},
    {26, &ParameterValues::xyMax, Int(4)},
    {27, &ParameterValues::xyRef, Int(4)},
    {28, &ParameterValues::xyRampe, Int(4)},
    {29, &ParameterValues::zMax, Int(4)},
    {30, &ParameterValues::zRef, Int(4)},
    {31, &ParameterValues::zRampe, Int(4)},
    {32, &ParameterValues::rampeXY, Int(2)},
    {33, &ParameterValues::rampeZ, Int(2)},
    {34, &ParameterValues::korrekturX, Real(1, 4)},
    {35, &ParameterValues::korrekturY, Real(1, 4)},
    {36, &ParameterValues::korrekturZ, Real(1, 4)},
    {37, &ParameterValues::hubLimit, Real(2, 2)},
    {38, &ParameterValues::hubFrei, Real(2, 2)},
    {39, &ParameterValues::spindelVerz, Real(2, 2)},
    {41, &ParameterValues::koordinaten, Int(1)},
    {43, &ParameterValues::sortierung, Int(1), Save::Write, Only::Drilling},
    {43, &ParameterValues::kreiswinkel, Int(2), Save::Write, Only::Routing},
    {44, IntPairMembers{&ConfigValues::backlashX, &ConfigValues::backlashY}, kIntPair, Save::Keep},
    {45, &ConfigValues::portSetting, Int(1), Save::Keep},
    {46, &ConfigValues::lineSpeedSetting, Int(1), Save::Keep},
    {48, &ParameterValues::autoWw, Int(1)},
    {50, &ConfigValues::machinePositions, kRows, Save::Keep},  // to line 65
    // The closing note of older files; the drilling program's newer files
    // hold the drill size tolerance there.
    {66, &ParameterValues::bohrerToleranz, kOptionalReal, Save::Keep, Only::Drilling},
};

// The lines an entry covers.
constexpr int Span(const ConfigLine& entry) {
  return entry.format.form == Form::Rows ? kMachinePositionRows : 1;
}

constexpr bool For(const ConfigLine& entry, bool routing) {
  return entry.only == Only::Both || (entry.only == Only::Routing) == routing;
}

// The value a simple member names, const when config is.
template <class Config, class Record, class T>
auto& ValueOf(Config& config, T Record::*member) {
  if constexpr (std::is_same_v<Record, MainValues>) {
    return config.main.*member;
  } else if constexpr (std::is_same_v<Record, ParameterValues>) {
    return config.params.*member;
  } else {
    return config.*member;
  }
}

// The member types that saving can write; the others are always kept.
template <class T>
constexpr bool kWritable =
    std::is_same_v<T, std::string> || std::is_same_v<T, double> || std::is_integral_v<T>;

// Whether a form can hold a value of type T.
template <class T>
constexpr bool FormFits(Form form) {
  if constexpr (std::is_same_v<T, std::string>) {
    return form == Form::Chars || form == Form::Word || form == Form::WordAlone;
  } else if constexpr (std::is_same_v<T, double>) {
    return form == Form::Real || form == Form::OptionalReal;
  } else if constexpr (std::is_integral_v<T>) {
    return form == Form::Int;
  } else {
    return form == Form::Rows && std::is_same_v<T, PositionRows>;
  }
}

template <class Record, class T>
constexpr bool Fits(const ConfigLine& entry, T Record::*) {
  return FormFits<T>(entry.format.form) && (entry.save == Save::Keep || kWritable<T>);
}
constexpr bool Fits(const ConfigLine& entry, IntPairMembers) {
  return entry.format.form == Form::IntPair && entry.save == Save::Keep;
}

// Each program's lines in rising order inside the file, each form fitting its
// member, and only lines that can be written marked Write.
constexpr bool LayoutIsSound() {
  for (const bool routing : {false, true}) {
    int next = 1;
    for (const ConfigLine& entry : kConfigLayout) {
      if (!For(entry, routing)) continue;
      if (entry.line < next || entry.line + Span(entry) - 1 > kConfigLines) return false;
      if (!std::visit([&](auto member) { return Fits(entry, member); }, entry.member)) {
        return false;
      }
      next = entry.line + Span(entry);
    }
  }
  return true;
}
static_assert(LayoutIsSound());

// ---- Reading ----

// The text of a value line: cut before its first blank.
std::string FirstWord(const std::string& line, std::size_t maxLength) {
  std::string word = line.substr(0, line.find(' '));
  if (word.size() > maxLength) word.resize(maxLength);
  return word;
}

// The text of a line written alone: cut at the first blank after which only
// blanks or a '*' comment follow (older files carry a comment there).
std::string TextBeforeComment(const std::string& line, std::size_t maxLength) {
  std::size_t end = line.size();
  for (std::size_t blank = line.find(' '); blank != std::string::npos;
       blank = line.find(' ', blank + 1)) {
    const std::size_t next = line.find_first_not_of(' ', blank);
    if (next == std::string::npos || line[next] == '*') {
      end = blank;
      break;
    }
  }
  return line.substr(0, std::min(end, maxLength));
}

void ReadValue(ValueReader& in, const Format& format, std::string& text) {
  const auto width = static_cast<std::size_t>(format.width);
  if (format.form == Form::Chars) {
    text = in.ReadChars(width);
    in.SkipLine();
  } else if (format.form == Form::WordAlone) {
    text = TextBeforeComment(in.ReadLine(), width);
  } else {
    text = FirstWord(in.ReadLine(), width);
  }
}

void ReadValue(ValueReader& in, const Format& format, double& x) {
  if (format.form == Form::OptionalReal) {
    x = kDefaultDrillToleranceMm;
    if (in.failed() || in.atEnd()) return;  // no such line: nothing is missing
    const std::string line = in.ReadLine();
    double value = -1.0;
    TextToReal(FirstWord(line, line.size()), value);
    if (value >= 0.0) x = value;
    return;
  }
  x = in.ReadReal();
  in.SkipLine();
}

// Narrower members keep the low bits of the number.
template <class T>
requires std::is_integral_v<T>
void ReadValue(ValueReader& in, const Format&, T& n) {
  n = static_cast<T>(in.ReadInt());
  in.SkipLine();
}

void ReadValue(ValueReader& in, const Format&, PositionRows& rows) {
  for (MachinePosition& row : rows) {
    in.ReadChars(2);
    row.x = in.ReadReal();
    row.y = in.ReadReal();
    row.z = in.ReadReal();
    in.SkipLine();
  }
}

template <class Record, class T>
void Read(ValueReader& in, const Format& format, ConfigValues& config, T Record::*member) {
  ReadValue(in, format, ValueOf(config, member));
}

// Two numbers, each ended by a blank: a second number without a blank after
// it reads as 0, and so does an empty one between two blanks.
void Read(ValueReader& in, const Format&, ConfigValues& config, IntPairMembers members) {
  std::string rest = in.ReadLine();
  std::size_t blank = rest.find(' ');
  config.*members.first =
      TextToInt(blank == std::string::npos ? std::string() : rest.substr(0, blank));
  if (blank != std::string::npos) rest.erase(0, blank + 1);
  blank = rest.find(' ');
  config.*members.second =
      TextToInt(blank == std::string::npos ? std::string() : rest.substr(0, blank));
}

// ---- Writing ----

void WriteValue(LineReader& templ, LineWriter& out, const Format& format, const std::string& text) {
  if (format.form == Form::WordAlone) {
    templ.ReadLine();
    out.WriteLine(text);
  } else {
    WriteTextLine(templ, out, text, format.width);
  }
}

void WriteValue(LineReader& templ, LineWriter& out, const Format& format, double x) {
  WriteRealLine(templ, out, x, format.width, format.decimals);
}

template <class T>
requires std::is_integral_v<T>
void WriteValue(LineReader& templ, LineWriter& out, const Format& format, T n) {
  WriteIntLine(templ, out, n, format.width);
}

// Kept members have no writer; the layout check makes sure none is marked
// Write.
template <class Record, class T>
void Write(LineReader& templ, LineWriter& out, const Format& format, const ConfigValues& config,
           T Record::*member) {
  if constexpr (kWritable<T>) WriteValue(templ, out, format, ValueOf(config, member));
}
void Write(LineReader&, LineWriter&, const Format&, const ConfigValues&, IntPairMembers) {}

}  // namespace

bool ReadConfiguration(const FileSpec& file, bool initial, const Product& product,
                       ConfigValues& config) {
  std::string bytes;
  if (!ValueReader::Load(file.Path(), bytes)) return false;
  ValueReader in(std::move(bytes));
  int line = 1;
  for (const ConfigLine& entry : kConfigLayout) {
    if (!For(entry, product.routing())) continue;
    for (; line < entry.line; ++line) in.SkipLine();
    std::visit([&](auto member) { Read(in, entry.format, config, member); }, entry.member);
    line += Span(entry);
  }

  MainValues& m = config.main;
  if (initial) {
    m.vektorenVon = 0;
    m.vektorenBis = 0;
    m.gesamt = 0;
    m.fertig = 0;
  }
  // The clip limits may reach beyond the machine's nominal working area; the
  // area then grows with them (and stays grown). A failed read leaves the
  // clip values it did not reach at 0, which raises nothing.
  if (m.clipX >= kWorkArea.x) config.workAreaX = m.clipX + kMagazineReachX;
  if (m.clipY >= kWorkArea.y) config.workAreaY = m.clipY;
  return in.complete();
}

namespace {

// Lines 1 to 66 of the new file from the lines of the template.
SettingsContent ConfigurationContent(const Product& product, const ConfigValues& config) {
  return [&product, &config](LineReader& t, LineWriter& out) {
    int line = 1;
    for (const ConfigLine& entry : kConfigLayout) {
      if (!For(entry, product.routing())) continue;
      for (; line < entry.line; ++line) CopyLine(t, out);
      if (entry.save == Save::Keep) {
        for (int k = 0; k < Span(entry); ++k) CopyLine(t, out);
      } else {
        std::visit([&](auto member) { Write(t, out, entry.format, config, member); }, entry.member);
      }
      line += Span(entry);
    }
    // The written file ends after the last line of the layout.
    for (; line <= kConfigLines; ++line) CopyLine(t, out);
    return true;
  };
}

}  // namespace

bool WriteConfiguration(const FileSpec& templ, const FileSpec& target, const Product& product,
                        const ConfigValues& config) {
  return WriteSettingsFile(templ, target, ConfigurationContent(product, config));
}

StartLoad LoadConfigurationAtStart(Operator& op, const Product& product, FileSpec& configFile,
                                   ConfigValues& config) {
  while (!ReadConfiguration(configFile, true, product, config)) {
    if (!op.MessageBox(
            BoxKind::Stop,
            WithPathLine("Konfigurationsdatei nicht gefunden oder defekt"_cp, configFile.Path()),
            "~L~aden"_cp, "~A~bbruch"_cp)) {
      return StartLoad::GaveUp;
    }
    op.SelectFile(configFile);  // a cancelled choice keeps the previous name
  }
  return StartLoad::Loaded;
}

bool LoadConfiguration(Operator& op, const Product& product, FileSpec& configFile,
                       ConfigValues& config) {
  const FileSpec backup = configFile;
  for (;;) {
    if (!op.SelectFile(configFile)) return false;
    if (ReadConfiguration(configFile, false, product, config)) return true;
    if (!op.MessageBox(
            BoxKind::Stop,
            WithPathLine("Konfigurationsdatei nicht gefunden oder defekt"_cp, configFile.Path()),
            "~L~aden"_cp, "~A~bbruch"_cp)) {
      // Back to the settings of the file that was in use.
      return ReadConfiguration(backup, false, product, config);
    }
  }
}

bool SaveConfiguration(Operator& op, const Product& product, FileSpec& configFile,
                       const ConfigValues& config) {
  if (!op.MessageBox(BoxKind::Caution, "Einstellungen aus Konfig.- und Hauptmenu speichern?"_cp,
                     "~J~a"_cp, "~N~ein"_cp)) {
    return false;
  }
  const FileSpec templ = configFile;
  if (!op.SelectFile(configFile)) return false;
  int error = 0;
  const bool saved =
      SaveWithBackup(templ, configFile, ConfigurationContent(product, config), error);
  if (!saved) {
    op.MessageBox(BoxKind::Stop,
                  WithReasonAndPath("Fehler beim Schreiben der Konfigurationsdatei"_cp, error,
                                    configFile.Path()),
                  "~A~bbruch"_cp);
  }
  return saved;
}

}  // namespace kant
