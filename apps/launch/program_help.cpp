/*
 * Builds the programs' German help text from the product's name, base name and file extensions,
 * and decides from the command line whether the program ends before it starts.
 * ProgramCommandLineEnds gives the lowercased command name and the help body to
 * AnswerHelpOrVersion first. Only when that does not answer does a further argument count as a
 * usage error, whose exit code comes from UsageError. When the function returns false, exitCode is
 * left as it was and the caller goes on to start the program.
 */
#include "apps/launch/program_help.h"

#include <cctype>

namespace kant {
namespace {

// The two products differ only in the first sentence. The file lines join baseName with the
// product's own extensions, so the names listed always match the product passed in. The folder,
// environment and exit-code sections are the same for both.
std::string HelpBody(const Product& product) {
  const bool drilling = product.drilling();
  const std::string base(product.baseName);
  std::string text;
  text += std::string(product.name) +
          (drilling ? " bohrt Excellon-Bohrdateien (*.NCD)"
                    : " fräst HPGL-Plotdateien (*.PLT) und Platinen aus Gerberdateien");
  text +=
      "\nmit der Leiterplatten-CNC-Maschine, deren Steuergerät an einer seriellen\n"
      "Schnittstelle hängt. Das Programm nimmt keine Argumente und arbeitet im Terminal\n"
      "(mindestens 80 x 25 Zeichen).\n"
      "\n"
      "Dateien:\n";
  text += "  " + base + std::string(product.configExt) +
          "   Konfiguration, neben dem Programm (unter seinem Namen)\n";
  text += "  " + base + std::string(product.toolExt) +
          "   Werkzeugtabelle, im Ordner, in dem das Programm startet\n";
  text +=
      "  Installiert (in /usr/bin) arbeitet das Programm im Ordner ~/.local/share/bohrkant\n"
      "  ($XDG_DATA_HOME/bohrkant), als läge es dort: fehlende Einstellungsdateien kommen\n"
      "  bei jedem Start aus /usr/share/bohrkant dorthin, vorhandene bleiben, wie sie sind.\n"
      "\n"
      "Umgebung:\n"
      "  KANT_COM1 .. KANT_COM4  Gerät für COM1 bis COM4 (sonst /dev/ttyS0 bis /dev/ttyS3);\n"
      "                          \"sim\": das simulierte Steuergerät, leer: keine\n"
      "  KANT_SIM_TIME=fast      simulierte Zeit: jede Wartezeit vergeht sofort (nur mit sim)\n"
      "  KANT_SIM_REPORT=DATEI   was die simulierte Maschine getan hat, am Ende geschrieben\n"
      "  KANT_SIM_KEYS=N:ESC,..  Tasten beim N-ten gesendeten Byte\n"
      "  KANT_SIM_START, KANT_SIM_LIMITS, KANT_SIM_TOOLS, KANT_SIM_COLLET, KANT_SIM_SURFACE,\n"
      "  KANT_SIM_BACKLASH, KANT_SIM_BROKEN, KANT_SIM_OVERLOAD_BYTE, KANT_SIM_OVERLOAD_MS,\n"
      "  KANT_SIM_DEAD_BYTE, KANT_SIM_DROP_BYTE, KANT_SIM_BYTE_DELAY_US\n"
      "                          die simulierte Maschine und ihre Fehler (sim/README.md)\n"
      "\n"
      "Exit-Codes:\n"
      "  0      normales Ende\n"
      "  1      zu wenig Speicher, Einstellungsdatei aufgegeben, kein oder zu kleines\n"
      "         Terminal, Arbeitsordner nicht anzulegen\n"
      "  2      Schnittstelle nicht zu öffnen oder Steuergerät antwortet nicht\n"
      "  3      normales Ende, aber das Protokoll (KANT_SIM_REPORT) nicht geschrieben\n"
      "  64     unbrauchbare Befehlszeile\n"
      "  128+N  durch Signal N beendet: 130 Strg-C, 143 SIGTERM, 129 SIGHUP\n";
  return text;
}

}  // namespace

std::string ProgramCommandName(const Product& product) {
  std::string name(product.name);
  // The cast to unsigned char keeps tolower defined for bytes above 127, which would be negative
  // as a plain char.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool ProgramCommandLineEnds(const Product& product, int argc, const char* const* argv,
                            int& exitCode) {
  const std::string name = ProgramCommandName(product);
  const std::string body = HelpBody(product);
  // The help carries kProgramUsageExit along with the call form, for the usage error below.
  const CommandHelp help{name, "", body, kProgramUsageExit};
  // Help and version are checked before the argument count, so "--help" ends with 0 even though it
  // is an argument.
  if (AnswerHelpOrVersion(help, argc, argv)) {
    exitCode = 0;
    return true;
  }
  // Only argv[1] is named in the message. With "a b" as arguments, the error names "a" and the
  // rest go unmentioned.
  if (argc > 1) {
    exitCode = UsageError(help, "nimmt keine Argumente: " + std::string(argv[1]));
    return true;
  }
  return false;
}

}  // namespace kant
