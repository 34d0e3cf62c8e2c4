/*
 * Maps an error number to CP437 text for the operator: German texts for common file and port
 * errors, the converted strerror text for any other number, and an empty string for 0.
 */
#include "ui/system_error_text.h"

#include <cerrno>
#include <cstring>

#include "common/cp437.h"

namespace kant {

std::string SystemErrorText(int error) {
  switch (error) {
    case 0:
      return {};
    case EACCES:
    case EPERM:
      return "Keine Berechtigung";
    case ENOENT:
      // Only literals with non-ASCII letters carry _cp, since plain ASCII text is already valid
      // CP437.
      return "Gerät oder Datei nicht gefunden"_cp;
    case EBUSY:
      return "Gerät ist belegt"_cp;
    case ENXIO:
    case ENODEV:
      return "Gerät nicht vorhanden"_cp;
    case ENOTTY:
      return "Keine serielle Schnittstelle";
    case EIO:
      return "Ein-/Ausgabefehler";
    case EROFS:
      return "Nur lesbares Dateisystem";
    case ENOSPC:
      return "Kein Platz mehr auf dem Datenträger"_cp;
    default:
      // The system's text, in its language (UTF-8 or plain ASCII).
      return Cp437FromUtf8(std::strerror(error));
  }
}

}  // namespace kant
