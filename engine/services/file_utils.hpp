#pragma once
// Where files live: the read-only asset root and the writable folder, plus
// the few file operations the engine and the game need. Relative paths are
// relative to the asset root; absolute paths are used as they are.
// Thread-safe.

#include <cstdint>
#include <optional>
#include <string>

namespace pw {

class FileUtils {
 public:
  FileUtils() = delete;

  /// The asset root, ending in '/': $PW_ASSET_ROOT, else "assets" next to the
  /// executable, else ../share/games/kavrolin/assets or ../share/kavrolin/assets
  /// from the executable's folder, else the same two under the install prefix.
  [[nodiscard]] static std::string getAssetRoot();
  /// Replaces the asset root (an empty path goes back to the search above).
  static void setAssetRoot(const std::string& path);

  /// The absolute path of a file named relative to the asset root; an
  /// absolute path is returned unchanged. The file need not exist.
  [[nodiscard]] static std::string fullPathForFilename(const std::string& filename);
  /// The same path written into out, reusing its storage: no allocation once
  /// out has held a path as long (for look-ups made every frame).
  static void fullPathForFilename(const std::string& filename, std::string& out);

  /// The writable folder, ending in '/': $XDG_DATA_HOME/kavrolin/, else
  /// ~/.local/share/kavrolin/; created on first use.
  [[nodiscard]] static std::string getWritablePath();
  /// Replaces the writable folder (created on first use); empty goes back to the default.
  static void setWritablePath(const std::string& path);

  [[nodiscard]] static bool isFileExist(const std::string& path);
  [[nodiscard]] static bool isDirectoryExist(const std::string& path);
  /// Size in bytes of a regular file; nothing when it does not exist.
  [[nodiscard]] static std::optional<std::uint64_t> getFileSize(const std::string& path);
  /// What readRegularFile found at a path.
  struct FileRead {
    enum class Status { Ok, Absent, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    std::string text;  // the content when Ok
    int error = 0;     // errno when Failed
  };
  /// Reads a regular file (a link to one is followed) of at most maxBytes.
  /// Folders, FIFOs and devices are refused without reading or blocking.
  [[nodiscard]] static FileRead readRegularFile(const std::string& path, std::uint64_t maxBytes);

  /// The most getStringFromFile reads: far above any asset of ours.
  static constexpr std::uint64_t kMaxFileBytes = 64u << 20;
  /// The whole content of a regular file of at most kMaxFileBytes; nothing
  /// (and one log line) when unreadable.
  [[nodiscard]] static std::optional<std::string> getStringFromFile(const std::string& path);
  /// Replaces the file's content atomically (temp file, fsync, rename).
  [[nodiscard]] static bool writeStringToFile(const std::string& data, const std::string& path);
  /// Creates the folder and any missing parents; true if it exists afterwards.
  [[nodiscard]] static bool createDirectory(const std::string& path);
  /// Removes the folder with everything in it. Symbolic links inside are
  /// removed as links, never followed; a path that is itself a link loses the
  /// link only. A relative path whose ".." leaves the asset root is refused.
  /// True when nothing is left at path.
  [[nodiscard]] static bool removeDirectory(const std::string& path);
  /// Removes one file (or link); true when nothing is left at path.
  [[nodiscard]] static bool removeFile(const std::string& path);
};

}  // namespace pw
