#pragma once
// Small helpers for tests that run programs through the shell and read what
// they wrote.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kavrolin::test {

/// The whole file as text; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The text in single quotes, as one shell word (the test's own paths, which hold no quote).
inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace kavrolin::test
