#pragma once
// Replacing a file so that a crash or kill at any instant leaves either the
// old or the new content at its path, never a mixture or a torn file.

#include <string>
#include <string_view>

namespace pw {

/// Writes data to a unique temp file next to path, fsyncs it, renames it over
/// path and fsyncs the folder. On failure the temp file is removed, path is
/// untouched, and error (if given) says what failed.
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view data,
                                       std::string* error = nullptr);

/// The prefix of the temp files writeFileAtomically makes for path; a temp
/// file left by a killed process starts with it.
[[nodiscard]] std::string atomicTempPrefix(const std::string& path);

}  // namespace pw
