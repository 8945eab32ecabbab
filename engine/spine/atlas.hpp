#pragma once
// A Spine 3.x text atlas: page pictures and the named regions packed into
// them, with the texture coordinates of each region.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw::spine {

struct AtlasPage {
  std::string name;  // The picture's file name, relative to the atlas file.
  int width = 0;     // From "size:"; 0 until known when the atlas gives none.
  int height = 0;
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  // Packed rectangle on the page, top-left corner with y down; width and
  // height are the picture's own (unrotated) packed size.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // Stored turned 90 degrees counter-clockwise, so it covers height x width on the page.
  bool rotate = false;
  int originalWidth = 0;  // Size before blank borders were stripped.
  int originalHeight = 0;
  int offsetX = 0;  // Blank pixels stripped from the left and from the bottom.
  int offsetY = 0;
  int index = -1;
  // Normalised page coordinates of the covered rectangle ((0,0) = top-left).
  float u = 0.0f;
  float v = 0.0f;
  float u2 = 0.0f;
  float v2 = 0.0f;
};

class Atlas {
 public:
  /// Reads atlas text; nothing (and the reason in error) when it is malformed.
  [[nodiscard]] static std::optional<Atlas> parse(std::string_view text, std::string& error);
  /// Reads an atlas file (relative paths under the asset root); nothing and
  /// exactly one log line naming the file when it is missing or malformed.
  [[nodiscard]] static std::optional<Atlas> loadFile(const std::string& path);

  [[nodiscard]] const std::vector<AtlasPage>& getPages() const { return _pages; }
  [[nodiscard]] const std::vector<AtlasRegion>& getRegions() const { return _regions; }
  /// The named region, or null.
  [[nodiscard]] const AtlasRegion* findRegion(std::string_view name) const;

  /// Sets a page's pixel size (that of its loaded picture) and recomputes its
  /// regions' coordinates; false, and no change, when a region falls outside.
  [[nodiscard]] bool setPageSize(int page, int width, int height, std::string& error);

 private:
  std::vector<AtlasPage> _pages;
  std::vector<AtlasRegion> _regions;
};

}  // namespace pw::spine
