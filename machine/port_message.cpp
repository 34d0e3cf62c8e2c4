#include "machine/port_message.h"

#include "common/cp437.h"
#include "common/numbers.h"
#include "ui/system_error_text.h"

namespace kant {
namespace {

// "COM1" to "COM4" for port settings 0 to 3, and so on.
std::string ComName(std::uint8_t portSetting) { return "COM" + std::to_string(portSetting + 1); }

std::string Reason(const PortFailure& failure) {
  switch (failure.cause) {
    case PortFailure::Cause::kNone:
      return {};
    case PortFailure::Cause::kNoSuchPort:
      return ComName(failure.portSetting) + ": gibt es nicht";
    case PortFailure::Cause::kNoDevice:
      return ComName(failure.portSetting) + ": kein Gerät (KANT_"_cp +
             ComName(failure.portSetting) + ")";
    case PortFailure::Cause::kOpen: {
      const std::string why = SystemErrorText(failure.error);
      return failure.device + ": " + (why.empty() ? "nicht zu öffnen"_cp : why);
    }
    case PortFailure::Cause::kNoAnswer:
      return failure.device + ": Steuergerät antwortet nicht"_cp;
  }
  return {};
}

}  // namespace

std::string PortFailureMessage(const PortFailure& failure) {
  std::string text = "Fehler beim Öffnen der Schnittstelle"_cp;
  const std::string reason = Reason(failure);
  if (!reason.empty()) text += "|" + reason;
  return text;
}

std::string SlowLineMessage(const ByteTime& time) {
  // Every step waits for the byte before it: the moves run slower than their
  // feed, and the estimate, made on a line of nominal speed, is too short.
  return "Je Byte " + FixedText(time.measuredMs, 0, 2) + " ms|statt " +
         FixedText(time.nominalMs, 0, 2) +
         " ms:|Fahrten langsamer,|Laufzeit zu kurz.|Siehe README.";
}

}  // namespace kant
