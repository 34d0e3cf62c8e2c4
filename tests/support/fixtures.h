// The public sample files beside the repository (KANT_FIXTURES, the folder
// ../shared/fixtures): a test that reads one skips where it is absent, and its
// skip message names what is missing, so that the summary says why.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kant::testing {

// A file or folder of the sample files.
inline std::filesystem::path FixturePath(const std::string& relative) {
  return (std::filesystem::path(KANT_FIXTURES) / relative).lexically_normal();
}

// Empty when path exists; else the reason for a skip, naming the outermost
// missing folder on the way to it (the whole sample folder when that is
// absent) or the missing file.
inline std::string MissingFixture(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::exists(path, error)) return {};
  std::filesystem::path missing = path.lexically_normal();
  while (missing.has_parent_path() && missing.parent_path() != missing &&
         !std::filesystem::exists(missing.parent_path(), error)) {
    missing = missing.parent_path();
  }
  return "missing " + missing.string() + " (the public sample files belong in " +
         std::filesystem::path(KANT_FIXTURES).lexically_normal().string() + ")";
}

}  // namespace kant::testing

// Skips the running test, saying what is missing, when the sample file or
// folder at path is absent.
#define KANT_NEED_FIXTURE(path)                                               \
  if (const std::string kant_missing = ::kant::testing::MissingFixture(path); \
      !kant_missing.empty())                                                  \
  GTEST_SKIP() << kant_missing
