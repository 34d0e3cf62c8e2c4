// A whole program on the headless screen, the virtual clock and the simulated
// control unit, in a scratch directory with the shipped settings, driven by a
// scripted operator: each step waits until the screen shows a text, then types.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "platform/hw/virtual_clock.h"
#include "platform/tui/headless.h"
#include "shell/program.h"
#include "sim/control_unit.h"
#include "sim/sim_line.h"
#include "tests/support/temp_dir.h"

namespace kant {

class ProgramHarness {
 public:
  struct Step {
    std::string expect;  // UTF-8; empty: type at once
    std::vector<KeyCode> keys;
    std::function<void(const ProgramHarness&)> look;  // examines the screen first; may be empty
  };

  explicit ProgramHarness(const Product& product) : product_(product) {
    std::filesystem::create_directories(dir_.file("bin"));
    std::filesystem::create_directories(dir_.file("work"));
    const std::string config = std::string(KANT_SOURCE_DIR) + "/config/";
    const std::string base(product.baseName);
    std::filesystem::copy_file(config + base + std::string(product.configExt),
                               dir_.file("bin/" + base + std::string(product.configExt)));
    std::filesystem::copy_file(config + base + std::string(product.toolExt),
                               dir_.file("work/" + base + std::string(product.toolExt)));
    char here[4096];
    if (::getcwd(here, sizeof here) != nullptr) before_ = here;
    EXPECT_EQ(::chdir(dir_.file("work").c_str()), 0);

    env.backend = &backend;
    env.clock = &clock;
    env.programPath = dir_.file("bin/" + std::string(product.name));
    env.ports = DefaultPortTable();
    env.ports.entries[0] = PortEntry{PortEntry::Kind::kSim, ""};
    env.simLine = [this](const ConfigValues& values, Clock& lineClock) {
      SimSettings settings;
      ApplyConfig(settings, values);
      unit = std::make_unique<ControlUnit>(settings);
      return unit->MakeLine(lineClock);
    };
    // The preview's estimate runs on a machine like the one above, counting.
    env.estimateLine = [](const ConfigValues& values, Clock& lineClock) {
      SimSettings settings;
      ApplyConfig(settings, values);
      settings.recordBytes = false;
      return MakeOwnUnitLine(settings, lineClock);
    };
    backend.SetIdleHook([this](tui::HeadlessBackend& b) { Idle(b); });
  }

  ~ProgramHarness() {
    if (!before_.empty() && ::chdir(before_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
  }

  // Waits for expect (UTF-8) anywhere on the screen, then types keys.
  ProgramHarness& Then(const std::string& expect, std::vector<KeyCode> keys) {
    steps_.push_back(Step{expect, std::move(keys), {}});
    return *this;
  }
  // The same, letting look examine the screen before the keys are typed.
  ProgramHarness& Then(const std::string& expect, std::vector<KeyCode> keys,
                       std::function<void(const ProgramHarness&)> look) {
    steps_.push_back(Step{expect, std::move(keys), std::move(look)});
    return *this;
  }
  ProgramHarness& Type(std::vector<KeyCode> keys) { return Then("", std::move(keys)); }
  // A question that may come at any moment (an interruption of a run, say):
  // the responder looks at the screen at every wait before the script does,
  // and the keys it returns are typed instead of the script's next step.
  using Responder = std::function<std::vector<KeyCode>(const ProgramHarness&)>;
  ProgramHarness& Answering(Responder responder) {
    responder_ = std::move(responder);
    return *this;
  }

  int Run(const ProductParts& parts) {
    Program program(parts, env);
    return program.Run();
  }

  bool Shows(const std::string& utf8) const {
    const std::string wanted = Cp437FromUtf8(utf8);
    for (int row = 0; row < 25; ++row) {
      if (backend.RowText(row).find(wanted) != std::string::npos) return true;
    }
    return false;
  }
  std::string Screen() const {
    std::string text;
    for (int row = 0; row < 25; ++row) text += Cp437ToUtf8(backend.RowText(row)) + "\n";
    return text;
  }

  const std::vector<std::string>& Missed() const { return missed_; }
  bool Done() const { return steps_.empty(); }
  std::string Dir() const { return dir_.dir(); }

  // The drilling tool table as tables were before the drill diameter column:
  // a job drilled by its tool numbers, whatever sizes its file names.
  void ToolTableWithoutDiameters() const {
    const std::string path = dir_.file("work/" + std::string(product_.baseName) + ".DTD");
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    std::size_t from = 0;
    for (int line = 1; from < bytes.size(); ++line) {
      const std::size_t end = bytes.find("\r\n", from);
      std::string text = bytes.substr(from, end - from);
      if (line >= 20) text = text.substr(0, text.rfind(' '));
      out += text + "\r\n";
      from = end + 2;
    }
    std::ofstream(path, std::ios::binary) << out;
  }

  tui::HeadlessBackend backend;
  VirtualClock clock;
  ProgramEnvironment env;
  std::unique_ptr<ControlUnit> unit;

 private:
  void Idle(tui::HeadlessBackend& b) {
    if (responder_) {
      const std::vector<KeyCode> answer = responder_(*this);
      if (!answer.empty()) {
        for (const KeyCode key : answer) b.PushKey(key);
        return;
      }
    }
    if (!steps_.empty()) {
      Step step = steps_.front();
      steps_.pop_front();
      if (!step.expect.empty() && !Shows(step.expect)) {
        missed_.push_back(step.expect + "\n" + Screen());
        steps_.clear();
      } else {
        if (step.look) step.look(*this);
        for (const KeyCode key : step.keys) b.PushKey(key);
        return;
      }
    }
    // The script is over: close whatever is open and end the program, so a
    // test never hangs; a program that will not end is a failure.
    if (++rescues_ > 40) {
      ADD_FAILURE() << "the program did not end:\n" << Screen();
      std::_Exit(3);
    }
    b.PushKeys({keys::kEsc, keys::CharKey('E'), keys::CharKey('J')});
  }

  const Product& product_;
  TempDir dir_;
  std::string before_;
  std::deque<Step> steps_;
  std::vector<std::string> missed_;
  Responder responder_;
  int rescues_ = 0;
};

}  // namespace kant
