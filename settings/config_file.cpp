#include "settings/config_file.h"

#include <string>

#include "common/cp437.h"
#include "common/numbers.h"
#include "common/settings_lines.h"
#include "settings/file_save.h"
#include "settings/value_reader.h"

namespace kant {
namespace {

constexpr double kMagazineReachX = 60.0;  // mm beyond the X clip limit
constexpr std::size_t kLine12Length = 13;
constexpr std::size_t kMusterLength = 12;

// The text of a value line: cut before its first blank.
std::string FirstWord(const std::string& line, std::size_t maxLength) {
  std::string word = line.substr(0, line.find(' '));
  if (word.size() > maxLength) word.resize(maxLength);
  return word;
}

// Line 44: two numbers, each ended by a blank.
void ReadBacklash(const std::string& line, ConfigValues& config) {
  std::string rest = line;
  std::size_t blank = rest.find(' ');
  config.backlashX = TextToInt(blank == std::string::npos ? std::string() : rest.substr(0, blank));
  if (blank != std::string::npos) rest.erase(0, blank + 1);
  blank = rest.find(' ');
  config.backlashY = TextToInt(blank == std::string::npos ? std::string() : rest.substr(0, blank));
}

double ReadRealLine(ValueReader& in) {
  const double x = in.ReadReal();
  in.SkipLine();
  return x;
}

std::int32_t ReadIntLine(ValueReader& in) {
  const std::int32_t n = in.ReadInt();
  in.SkipLine();
  return n;
}

}  // namespace

bool ReadConfiguration(const FileSpec& file, bool initial, const Product& product,
                       ConfigValues& config) {
  std::string bytes;
  if (!ValueReader::Load(file.Path(), bytes)) return false;
  ValueReader in(std::move(bytes));
  MainValues& m = config.main;
  ParameterValues& p = config.params;

  for (int line = 1; line <= 11; ++line) in.SkipLine();
  config.line12 = in.ReadChars(kLine12Length);
  in.SkipLine();
  in.SkipLine();                                               // 13
  p.verzeichnis = FirstWord(in.ReadLine(), kDirectoryLength);  // 14
  p.muster = FirstWord(in.ReadLine(), kMusterLength);          // 15
  in.SkipLine();                                               // 16
  m.scaleX = ReadRealLine(in);
  m.scaleY = ReadRealLine(in);
  m.offsetX = ReadRealLine(in);
  m.offsetY = ReadRealLine(in);
  m.clipX = ReadRealLine(in);
  m.clipY = ReadRealLine(in);
  m.platte = ReadRealLine(in);
  m.unterlage = ReadRealLine(in);  // 24

  if (initial) {
    m.vektorenVon = 0;
    m.vektorenBis = 0;
    m.gesamt = 0;
    m.fertig = 0;
  }
  // The clip limits may reach beyond the machine's nominal working area; the
  // area then grows with them (and stays grown).
  if (m.clipX >= kWorkArea.x) config.workAreaX = m.clipX + kMagazineReachX;
  if (m.clipY >= kWorkArea.y) config.workAreaY = m.clipY;

  in.SkipLine();  // 25
  p.xyMax = ReadIntLine(in);
  p.xyRef = ReadIntLine(in);
  p.xyRampe = ReadIntLine(in);
  p.zMax = ReadIntLine(in);
  p.zRef = ReadIntLine(in);
  p.zRampe = ReadIntLine(in);
  p.rampeXY = ReadIntLine(in);
  p.rampeZ = ReadIntLine(in);
  p.korrekturX = ReadRealLine(in);
  p.korrekturY = ReadRealLine(in);
  p.korrekturZ = ReadRealLine(in);
  p.hubLimit = ReadRealLine(in);
  p.hubFrei = ReadRealLine(in);
  p.spindelVerz = ReadRealLine(in);  // 39
  in.SkipLine();                     // 40
  p.koordinaten = static_cast<std::uint16_t>(ReadIntLine(in));
  in.SkipLine();  // 42
  if (product.routing()) {
    p.kreiswinkel = ReadIntLine(in);
  } else {
    p.sortierung = static_cast<std::uint16_t>(ReadIntLine(in));
  }
  ReadBacklash(in.ReadLine(), config);  // 44
  config.portSetting = static_cast<std::uint8_t>(ReadIntLine(in));
  config.lineSpeedSetting = static_cast<std::uint8_t>(ReadIntLine(in));
  in.SkipLine();  // 47
  p.autoWw = static_cast<std::uint16_t>(ReadIntLine(in));
  in.SkipLine();                                          // 49
  for (MachinePosition& row : config.machinePositions) {  // 50 to 65
    in.ReadChars(2);
    row.x = in.ReadReal();
    row.y = in.ReadReal();
    row.z = in.ReadReal();
    in.SkipLine();
  }
  return !in.failed();
}

bool WriteConfiguration(const FileSpec& templ, const FileSpec& target, const Product& product,
                        const ConfigValues& config) {
  LineReader t(templ.Path());
  if (!t.is_open()) return false;
  ReplacementFile file(target.Path());
  if (!file.is_open()) return false;
  LineWriter& out = file.out();
  const MainValues& m = config.main;
  const ParameterValues& p = config.params;

  for (int line = 1; line <= 11; ++line) CopyLine(t, out);
  WriteTextLine(t, out, config.line12, static_cast<int>(kLine12Length));
  CopyLine(t, out);  // 13
  t.ReadLine();      // 14: the directory alone, no comment
  out.WriteLine(p.verzeichnis);
  WriteTextLine(t, out, p.muster, static_cast<int>(kMusterLength));
  CopyLine(t, out);  // 16
  WriteRealLine(t, out, m.scaleX, 1, 4);
  WriteRealLine(t, out, m.scaleY, 1, 4);
  WriteRealLine(t, out, m.offsetX, 3, 2);
  WriteRealLine(t, out, m.offsetY, 3, 2);
  WriteRealLine(t, out, m.clipX, 3, 2);
  WriteRealLine(t, out, m.clipY, 3, 2);
  WriteRealLine(t, out, m.platte, 2, 2);
  WriteRealLine(t, out, m.unterlage, 2, 2);
  CopyLine(t, out);  // 25
  WriteIntLine(t, out, p.xyMax, 4);
  WriteIntLine(t, out, p.xyRef, 4);
  WriteIntLine(t, out, p.xyRampe, 4);
  WriteIntLine(t, out, p.zMax, 4);
  WriteIntLine(t, out, p.zRef, 4);
  WriteIntLine(t, out, p.zRampe, 4);
  WriteIntLine(t, out, p.rampeXY, 2);
  WriteIntLine(t, out, p.rampeZ, 2);
  WriteRealLine(t, out, p.korrekturX, 1, 4);
  WriteRealLine(t, out, p.korrekturY, 1, 4);
  WriteRealLine(t, out, p.korrekturZ, 1, 4);
  WriteRealLine(t, out, p.hubLimit, 2, 2);
  WriteRealLine(t, out, p.hubFrei, 2, 2);
  WriteRealLine(t, out, p.spindelVerz, 2, 2);
  CopyLine(t, out);  // 40
  WriteIntLine(t, out, p.koordinaten, 1);
  CopyLine(t, out);  // 42
  if (product.routing()) {
    WriteIntLine(t, out, p.kreiswinkel, 2);
  } else {
    WriteIntLine(t, out, p.sortierung, 1);
  }
  for (int line = 44; line <= 47; ++line) CopyLine(t, out);
  WriteIntLine(t, out, p.autoWw, 1);
  for (int line = 49; line <= kConfigLines; ++line) CopyLine(t, out);

  const bool read = t.Close();
  return file.Commit(read && out.ok());
}

StartLoad LoadConfigurationAtStart(Operator& op, const Product& product, FileSpec& configFile,
                                   ConfigValues& config) {
  while (!ReadConfiguration(configFile, true, product, config)) {
    if (!op.MessageBox(BoxKind::Stop, "Konfigurationsdatei nicht gefunden oder defekt"_cp,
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
    if (!op.MessageBox(BoxKind::Stop, "Konfigurationsdatei nicht gefunden oder defekt"_cp,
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
  const bool saved = SaveWithBackup(templ, configFile, [&](const FileSpec& t, const FileSpec& f) {
    return WriteConfiguration(t, f, product, config);
  });
  if (!saved) {
    op.MessageBox(BoxKind::Stop, "Fehler beim Schreiben der Konfigurationsdatei"_cp,
                  "~A~bbruch"_cp);
  }
  return saved;
}

}  // namespace kant
