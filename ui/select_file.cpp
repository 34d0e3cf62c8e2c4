/*
 * Runs the file dialog for a FileSpec. It changes to the spec's directory, opens the dialog on the
 * spec's mask, splits a chosen path back into the spec and finally returns the process to the
 * directory it started in. DirectoryToEnter and SplitChosenPath are the path helpers this relies
 * on.
 */
#include "ui/select_file.h"

#include <unistd.h>

#include <climits>
#include <memory>

#include "common/cp437.h"
#include "platform/tui/file_dialog.h"
#include "ui/application.h"
#include "ui/box_text.h"

namespace kant {
namespace {

bool CurrentDirectory(std::string& directory) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return false;
  directory = buffer;
  return true;
}

}  // namespace

std::string DirectoryToEnter(std::string_view directory) {
  std::string dir(directory);
  // "/" stays as it is, "./" becomes "." and an empty text stays empty.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

void SplitChosenPath(std::string_view path, FileSpec& spec) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  spec.directory = slash == std::string_view::npos ? "./" : std::string(path.substr(0, nameStart));
  const std::string_view file = path.substr(nameStart);
  const std::size_t dot = file.rfind('.');
  // A leading dot belongs to the name, so ".cfg" has no extension. By contrast, "/jobs/A.B.NCD"
  // gives "/jobs/", "A.B" and ".NCD".
  if (dot == std::string_view::npos || dot == 0) {
    spec.name = std::string(file);
    spec.extension.clear();
  } else {
    spec.name = std::string(file.substr(0, dot));
    spec.extension = std::string(file.substr(dot));
  }
}

bool OperatorApplication::SelectFile(FileSpec& spec) {
  std::string before;
  const bool known = CurrentDirectory(before);
  const std::string wanted = DirectoryToEnter(spec.directory);
  // An empty directory or the current one needs no change.
  if (!wanted.empty() && wanted != before && ::chdir(wanted.c_str()) != 0) {
    // The dialog starts in the current directory instead; the operator is
    // told, since a folder named in the configuration may be mistyped.
    MessageBox(BoxKind::Caution, WithPathLine("Verzeichnis nicht gefunden"_cp, spec.directory),
               "~O~k"_cp);
  }

  tui::FileDialogTexts texts{"Dateiauswahl", "~N~ame",
                             "~D~ateien",    "~O~K",
                             "~A~bbruch",    "Ungültiges Laufwerk oder Verzeichnis"_cp};
  std::string mask = spec.mask.substr(0, std::min(spec.mask.size(), kMaskLength));
  auto dialog =
      std::make_unique<tui::FileDialog>(Tui(), std::move(texts), std::move(mask), kFileHistoryId);
  bool chosen = false;
  // A dialog that is not valid is dropped unshown, and the result stays false.
  if (dialog->Valid(tui::kCmValid)) {
    tui::FileDialog* shown = Tui().Open(std::move(dialog));
    const std::uint16_t result = Tui().ExecView(*shown);
    if (result != tui::kCmCancel && !shown->FileName().empty()) {
      SplitChosenPath(shown->FileName(), spec);
      chosen = true;
    }
    Tui().Close(shown);
  }

  // Back where the process stood, whatever the dialog changed meanwhile.
  std::string after;
  // Restoring needs a known start directory. If the lookup afterwards fails, the process also
  // changes back.
  if (known && (!CurrentDirectory(after) || after != before)) {
    if (::chdir(before.c_str()) != 0) return chosen;  // nothing more can be done
  }
  return chosen;
}

}  // namespace kant
