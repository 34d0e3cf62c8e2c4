/*
 * Builds a command's help and usage texts from its CommandHelp and prints them. CallForms turns
 * the usage lines into aligned call forms, HelpText and UsageText add the rest around them, and
 * AnswerHelpOrVersion and UsageError write them to standard output or standard error.
 */
#include "common/command_line.h"

#include <cstdio>

#ifndef KANT_VERSION
#error "KANT_VERSION names the project version (CMake)"
#endif

namespace kant {
namespace {

// "Aufruf: NAME FORM" for the first form, aligned "        NAME FORM" for the others; a
// line that begins with a blank goes on with the form before it, aligned under its start.
std::string CallForms(const CommandHelp& help, bool withHelpForm) {
  std::string out;
  std::string_view rest = help.usage;
  bool first = true;
  const auto line = [&](std::string_view form) {
    if (!first && form.starts_with(' ')) {
      // 8 is the width of "Aufruf: ": for the name "kant-info", a continuation line starts 18
      // blanks in, under the form after the name.
      out += std::string(8 + help.name.size() + 1, ' ');
      out += form.substr(form.find_first_not_of(' '));
      out += '\n';
      return;
    }
    out += first ? "Aufruf: " : "        ";
    out += help.name;
    if (!form.empty()) {
      out += ' ';
      out += form;
    }
    out += '\n';
    first = false;
  };
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    line(rest.substr(0, end));
    // A trailing line break leaves rest empty, so it adds no empty form.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  // An empty usage still gives one form, the bare name.
  if (first) line({});
  if (withHelpForm) line("--help | --version");
  return out;
}

}  // namespace

std::string_view KantVersion() { return KANT_VERSION; }

std::string HelpText(const CommandHelp& help) {
  std::string out = CallForms(help, true);
  if (!help.text.empty()) {
    out += '\n';
    out += help.text;
    if (out.back() != '\n') out += '\n';
  }
  return out;
}

std::string UsageText(const CommandHelp& help, std::string_view problem) {
  std::string out;
  if (!problem.empty()) {
    out += help.name;
    out += ": ";
    out += problem;
    out += '\n';
  }
  out += CallForms(help, false);
  out += "Hilfe: ";
  out += help.name;
  out += " --help\n";
  return out;
}

bool AnswerHelpOrVersion(const CommandHelp& help, int argc, const char* const* argv) {
  // The first of --help, -h or --version among the arguments decides what is printed.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(HelpText(help).c_str(), stdout);
      return true;
    }
    if (arg == "--version") {
      std::printf("%.*s %.*s\n", static_cast<int>(help.name.size()), help.name.data(),
                  static_cast<int>(KantVersion().size()), KantVersion().data());
      return true;
    }
  }
  return false;
}

int UsageError(const CommandHelp& help, std::string_view problem) {
  std::fputs(UsageText(help, problem).c_str(), stderr);
  return help.usageExit;
}

}  // namespace kant
