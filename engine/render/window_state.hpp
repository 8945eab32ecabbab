#pragma once
// The window's remembered size and full-screen state: a few "key value" lines
// in a small file of the writable folder, replaced atomically on change and
// read back with bounds (a damaged or hostile file gives nothing).

#include <optional>
#include <string>

namespace pw {

struct WindowState {
  int width = 1366;
  int height = 768;
  bool fullscreen = false;

  /// The most a state file may hold; longer files are not read.
  static constexpr std::size_t kMaxFileBytes = 256;
  /// The smallest and largest window sides we take back.
  static constexpr int kMinSide = 320;
  static constexpr int kMaxSide = 16384;

  /// The state with its sides brought within the usable area of the display
  /// (usableWidth x usableHeight; 0 or less: unknown) and at least kMinSide:
  /// the one rule for a size read back and a size written.
  [[nodiscard]] WindowState fittedTo(int usableWidth, int usableHeight) const;

  /// "width W\nheight H\nfullscreen 0|1\n".
  [[nodiscard]] std::string format() const;
  /// The state in text written by format(); nothing when a line is unknown, a number is out of range or a
  /// key is missing.
  [[nodiscard]] static std::optional<WindowState> parse(const std::string& text);

  /// The state saved at path; nothing (and one debug line) when it is absent, too large or damaged.
  [[nodiscard]] static std::optional<WindowState> load(const std::string& path);
  /// Replaces the file at path atomically; false (and one debug line) when it cannot.
  [[nodiscard]] bool save(const std::string& path) const;

  friend bool operator==(const WindowState&, const WindowState&) = default;
};

}  // namespace pw
