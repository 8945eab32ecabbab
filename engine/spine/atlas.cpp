/*
 * Turns atlas text into pages and regions in one pass over the lines, then works out where each
 * region sits on its page. Atlas::parse lets AtlasReader collect the raw numbers, refuses
 * duplicate names and calls placeRegions for each page. A page without a size keeps its regions'
 * texture coordinates at zero until setPageSize supplies one and runs the same placement. Parsing
 * stops at the first failure and hands its reason back through an error string, which loadFile
 * logs.
 */
#include "engine/spine/atlas.hpp"

#include <charconv>
#include <cstdint>
#include <utility>

#include "engine/base/log.hpp"
#include "engine/services/file_utils.hpp"

namespace pw::spine {
namespace {

// Dropping '\r' as well lets files with Windows line ends read the same, and makes a line of
// nothing but blanks count as empty.
[[nodiscard]] std::string_view trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Reads "a, b" (or more numbers) into out; false unless exactly count whole numbers.
[[nodiscard]] bool parseInts(std::string_view value, int* out, size_t count) {
  // A comma must follow each number except the last, so for a count of 2 both "7" and "1, 2," are
  // refused. On failure out may already hold the earlier numbers.
  for (size_t i = 0; i < count; ++i) {
    const size_t comma = value.find(',');
    if ((comma == std::string_view::npos) != (i + 1 == count)) {
      return false;
    }
    const std::string_view part = trim(value.substr(0, comma));
    // from_chars skips no leading blanks, hence the trim, and it stops at the first character that
    // does not fit, so end must reach the end of the part or "12px" would pass as 12.
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out[i]);
    if (ec != std::errc() || end != part.data() + part.size() || part.empty()) {
      return false;
    }
    if (comma != std::string_view::npos) {
      value.remove_prefix(comma + 1);
    }
  }
  return true;
}

// Holds the state of one read: the line number for messages, and flags for the keys met so far in
// the region being read. finishRegion clears the flags, so one region's keys cannot count for the
// next.
class AtlasReader {
 public:
  explicit AtlasReader(std::string& error) : _error(error) {}

  bool read(std::string_view text, std::vector<AtlasPage>& pages, std::vector<AtlasRegion>& regions);

 private:
  // Keeps the first message if called again, and returns false so that callers can fail and leave
  // in one statement.
  bool fail(std::string message) {
    if (_error.empty()) {
      _error = "line " + std::to_string(_line) + ": " + std::move(message);
    }
    return false;
  }
  bool readPageKey(std::string_view key, std::string_view value, AtlasPage& page);
  bool readRegionKey(std::string_view key, std::string_view value, AtlasRegion& region);
  bool finishRegion(AtlasRegion& region);

  // Refers to the caller's string, which must be empty at the start, or fail would keep the old
  // text.
  std::string& _error;
  int _line = 0;
  bool _seenXy = false;
  bool _seenSize = false;
  bool _seenOrig = false;
};

bool AtlasReader::readPageKey(std::string_view key, std::string_view value, AtlasPage& page) {
  if (key == "size") {
    int size[2] = {0, 0};
    if (!parseInts(value, size, 2) || size[0] <= 0 || size[1] <= 0) {
      return fail("bad page size");
    }
    page.width = size[0];
    page.height = size[1];
    return true;
  }
  // Known keys whose values are not used; they are accepted so that the unknown-key error stays
  // reserved for the rest.
  if (key == "format" || key == "filter" || key == "repeat" || key == "pma") {
    return true;
  }
  return fail("unknown page key \"" + std::string(key) + "\"");
}

bool AtlasReader::readRegionKey(std::string_view key, std::string_view value, AtlasRegion& region) {
  int pair[4] = {0, 0, 0, 0};
  if (key == "rotate") {
    if (value == "true") {
      region.rotate = true;
    } else if (value != "false") {
      return fail("rotate must be true or false");
    }
  } else if (key == "xy") {
    if (!parseInts(value, pair, 2) || pair[0] < 0 || pair[1] < 0) {
      return fail("bad xy");
    }
    region.x = pair[0];
    region.y = pair[1];
    _seenXy = true;
  } else if (key == "size") {
    if (!parseInts(value, pair, 2) || pair[0] <= 0 || pair[1] <= 0) {
      return fail("bad size");
    }
    region.width = pair[0];
    region.height = pair[1];
    _seenSize = true;
  } else if (key == "orig") {
    if (!parseInts(value, pair, 2) || pair[0] <= 0 || pair[1] <= 0) {
      return fail("bad orig");
    }
    region.originalWidth = pair[0];
    region.originalHeight = pair[1];
    _seenOrig = true;
  } else if (key == "offset") {
    if (!parseInts(value, pair, 2) || pair[0] < 0 || pair[1] < 0) {
      return fail("bad offset");
    }
    region.offsetX = pair[0];
    region.offsetY = pair[1];
  } else if (key == "index") {
    if (!parseInts(value, pair, 1)) {
      return fail("bad index");
    }
    region.index = pair[0];
  } else if (key == "split") {
    // Checked for four whole numbers but not stored; the same goes for pad below.
    if (!parseInts(value, pair, 4)) {
      return fail("bad split");
    }
  } else if (key == "pad") {
    if (!parseInts(value, pair, 4)) {
      return fail("bad pad");
    }
  } else {
    return fail("unknown region key \"" + std::string(key) + "\"");
  }
  return true;
}

// Runs once a region's keys have all been read, because they may come in any order and the checks
// need them together.
bool AtlasReader::finishRegion(AtlasRegion& region) {
  if (!_seenXy || !_seenSize) {
    return fail("region \"" + region.name + "\" lacks xy or size");
  }
  // Without an orig line nothing was stripped, so the original size is the packed size. Any offset
  // above zero then fails the check below.
  if (!_seenOrig) {
    region.originalWidth = region.width;
    region.originalHeight = region.height;
  }
  // Sums in 64 bits: numbers near INT_MAX must not wrap round past the check.
  if (int64_t{region.offsetX} + region.width > region.originalWidth ||
      int64_t{region.offsetY} + region.height > region.originalHeight) {
    return fail("region \"" + region.name + "\" is larger than its orig");
  }
  _seenXy = _seenSize = _seenOrig = false;
  return true;
}

bool AtlasReader::read(std::string_view text, std::vector<AtlasPage>& pages,
                       std::vector<AtlasRegion>& regions) {
  // True at the start and after each blank line: the next line with text must name a page. Several
  // blank lines in a row change nothing.
  bool expectPage = true;
  bool inRegion = false;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    const std::string_view line = trim(text.substr(0, newline));
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    ++_line;
    const size_t colon = line.find(':');
    // A region ends where the next region or page begins.
    if (inRegion && (line.empty() || colon == std::string_view::npos)) {
      if (!finishRegion(regions.back())) {
        return false;
      }
      inRegion = false;
    }
    if (line.empty()) {
      expectPage = true;
      continue;
    }
    if (expectPage) {
      if (colon != std::string_view::npos) {
        return fail("a page must start with its picture's name");
      }
      // The size stays 0 unless a size line follows, and placeRegions takes 0 to mean not known
      // yet.
      pages.push_back(AtlasPage{std::string(line), 0, 0});
      expectPage = false;
      continue;
    }
    if (colon == std::string_view::npos) {
      AtlasRegion region;
      region.name = std::string(line);
      region.page = static_cast<int>(pages.size()) - 1;
      regions.push_back(std::move(region));
      inRegion = true;
      continue;
    }
    const std::string_view key = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    // pages.back() exists here, since expectPage only turns false once a page has been added.
    if (inRegion ? !readRegionKey(key, value, regions.back()) : !readPageKey(key, value, pages.back())) {
      return false;
    }
  }
  // The text can end without a blank line, so the last region may still be open.
  if (inRegion && !finishRegion(regions.back())) {
    return false;
  }
  if (pages.empty()) {
    return fail("no page");
  }
  return true;
}

// Recomputes the coordinates of the page's regions; false when one falls outside the page.
[[nodiscard]] bool placeRegions(const AtlasPage& page, int pageIndex, std::vector<AtlasRegion>& regions,
                                std::string& error) {
  // Without a size there is nothing to divide by or check against, so the regions are left as they
  // are.
  if (page.width <= 0 || page.height <= 0) {
    return true;
  }
  // All regions of the page are checked before the first coordinate is written, so a failure
  // leaves them untouched.
  for (const AtlasRegion& region : regions) {
    if (region.page != pageIndex) {
      continue;
    }
    // A turned region swaps its sides: 30 x 10 at (0, 0) covers 10 x 30, which on a 100 x 100 page
    // gives u2 = 0.1 and v2 = 0.3.
    const int coveredWidth = region.rotate ? region.height : region.width;
    const int coveredHeight = region.rotate ? region.width : region.height;
    if (int64_t{region.x} + coveredWidth > page.width || int64_t{region.y} + coveredHeight > page.height) {
      error = "region \"" + region.name + "\" lies outside its page " + page.name;
      return false;
    }
  }
  const float pageWidth = static_cast<float>(page.width);
  const float pageHeight = static_cast<float>(page.height);
  for (AtlasRegion& region : regions) {
    if (region.page != pageIndex) {
      continue;
    }
    const int coveredWidth = region.rotate ? region.height : region.width;
    const int coveredHeight = region.rotate ? region.width : region.height;
    region.u = static_cast<float>(region.x) / pageWidth;
    region.v = static_cast<float>(region.y) / pageHeight;
    // The plain int sum cannot overflow, as the loop above has shown that it is at most the page
    // width.
    region.u2 = static_cast<float>(region.x + coveredWidth) / pageWidth;
    region.v2 = static_cast<float>(region.y + coveredHeight) / pageHeight;
  }
  return true;
}

}  // namespace

std::optional<Atlas> Atlas::parse(std::string_view text, std::string& error) {
  error.clear();
  Atlas atlas;
  AtlasReader reader(error);
  if (!reader.read(text, atlas._pages, atlas._regions)) {
    return std::nullopt;
  }
  // Names must be unique across all pages, because findRegion looks up by name alone and would
  // never reach a second match.
  for (size_t i = 0; i < atlas._regions.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (atlas._regions[i].name == atlas._regions[j].name) {
        error = "region \"" + atlas._regions[i].name + "\" appears twice";
        return std::nullopt;
      }
    }
  }
  for (size_t i = 0; i < atlas._pages.size(); ++i) {
    if (!placeRegions(atlas._pages[i], static_cast<int>(i), atlas._regions, error)) {
      return std::nullopt;
    }
  }
  return atlas;
}

std::optional<Atlas> Atlas::loadFile(const std::string& path) {
  const std::string full = FileUtils::fullPathForFilename(path);
  if (!FileUtils::isFileExist(full)) {
    logError("Skeleton atlas %s: file not found", full.c_str());
    return std::nullopt;
  }
  const std::optional<std::string> text = FileUtils::getStringFromFile(full);
  if (!text) {
    return std::nullopt;  // FileUtils has logged the file.
  }
  std::string error;
  std::optional<Atlas> atlas = parse(*text, error);
  if (!atlas) {
    logError("Skeleton atlas %s: %s", full.c_str(), error.c_str());
  }
  return atlas;
}

// The pointer leads into _regions, which a successful setPageSize replaces, so look the region up
// again after that call.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
  for (const AtlasRegion& region : _regions) {
    if (region.name == name) {
      return &region;
    }
  }
  return nullptr;
}

bool Atlas::setPageSize(int page, int width, int height, std::string& error) {
  if (page < 0 || static_cast<size_t>(page) >= _pages.size() || width <= 0 || height <= 0) {
    error = "no such page or an empty size";
    return false;
  }
  // Works on copies and stores them only once placement has succeeded, so a picture too small for
  // its regions leaves the atlas as it was.
  AtlasPage resized = _pages[static_cast<size_t>(page)];
  resized.width = width;
  resized.height = height;
  std::vector<AtlasRegion> regions = _regions;
  if (!placeRegions(resized, page, regions, error)) {
    return false;
  }
  _pages[static_cast<size_t>(page)] = std::move(resized);
  _regions = std::move(regions);
  return true;
}

}  // namespace pw::spine
