/*
 * Packs a set of pictures into one texture and describes the result in two text formats.
 * buildAtlas() loads and trims the pictures, searches for a texture size, sort order and fit rule
 * that hold them together, and copies the pixels in; it returns either the finished Atlas or a
 * message naming the pack and the trouble. writePlist() and writeSpineAtlas() each turn such an
 * Atlas into text, converting the trimmed rectangle into the offset their format uses. Frames are
 * kept sorted by name, so both texts list them in that order.
 */
#include "atlas_packer/atlas.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <tuple>

#include "atlas_packer/max_rects.hpp"

namespace atlas {
namespace {

// A picture read from disk, kept whole. Trimming only records a rectangle, because the original
// size is still needed for the frame's offset.
struct Loaded {
  std::string name;
  Image image;
  Rect trim;
};

std::string formatNumber(double v) {
  char buf[32];
  // %g drops trailing zeros, so 3.0 is written as 3 and -9.5 keeps its half.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string escapeXml(const std::string& text) {
  std::string out;
  // Going through the input once, character by character, means the & of an inserted entity is
  // never escaped again.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string formatRect(const Rect& r) {
  return "{{" + std::to_string(r.x) + "," + std::to_string(r.y) + "},{" + std::to_string(r.w) + "," +
         std::to_string(r.h) + "}}";
}

}  // namespace

std::variant<Atlas, std::string> buildAtlas(std::vector<Picture> pictures, const PackOptions& options) {
  // Sorting brings equal names next to each other, so comparing neighbours is enough to find a
  // duplicate. Names must be unique because they are the keys of the written frames.
  std::sort(pictures.begin(), pictures.end(),
            [](const Picture& a, const Picture& b) { return a.name < b.name; });
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    if (pictures[i].name == pictures[i - 1].name) {
      return "pack " + options.packName + ": frame name " + pictures[i].name + " appears twice (" +
             pictures[i - 1].path + ", " + pictures[i].path + ")";
    }
  }

  std::vector<Loaded> loaded;
  long totalArea = 0;
  for (const Picture& picture : pictures) {
    std::optional<Image> image = loadPng(picture.path);
    if (!image) {
      return "pack " + options.packName + ": cannot read " + picture.path;
    }
    const Rect trim = findOpaqueBounds(*image);
    // The extruded border takes room on both sides: a 30x20 trim with extrude 2 counts as 34x24,
    // or 816 px^2. The cast makes the multiplication run in long.
    totalArea += static_cast<long>(trim.w + 2 * options.extrude) * (trim.h + 2 * options.extrude);
    loaded.push_back({picture.name, std::move(*image), trim});
  }

  const long maxArea = static_cast<long>(options.maxSize) * options.maxSize;
  // Built ahead because two places return it: the area test just below and the end of a search in
  // which no size worked.
  const std::string tooBig = "pack " + options.packName + " does not fit into " +
                             std::to_string(options.maxSize) + "x" + std::to_string(options.maxSize) +
                             ": its " + std::to_string(loaded.size()) + " trimmed pictures cover " +
                             std::to_string(totalArea) + " px^2 of " + std::to_string(maxArea) +
                             " px^2; move pictures to another pack";
  // More area than the largest texture has can never fit, so the search is skipped. Passing this
  // test proves nothing yet, as shapes can still leave gaps.
  if (totalArea > maxArea) {
    return tooBig;
  }

  // Orders that pack well for different mixes of shapes; each is tried with each fit rule, in a fixed
  // sequence, and the first that fits the smallest texture wins. The name breaks ties so that the order
  // never depends on the input order.
  using Key = std::tuple<long, long, long>;
  // The values are negated because the sort is ascending and large pictures should be placed
  // first. The orders differ in what counts as large: the first key puts 30x20 before 25x25
  // (longest side 30), while the second puts 25x25 first (area 625 against 600).
  const std::function<Key(const Rect&)> orderKeys[] = {
      [](const Rect& r) {
        return Key{-std::max(r.w, r.h), -std::min(r.w, r.h), 0};
      },
      [](const Rect& r) {
        return Key{-static_cast<long>(r.w) * r.h, -r.h, 0};
      },
      [](const Rect& r) {
        return Key{-r.h, -r.w, 0};
      },
      [](const Rect& r) {
        return Key{-r.w, -r.h, 0};
      },
      [](const Rect& r) {
        return Key{-(r.w + r.h), -r.h, 0};
      },
  };
  const FitRule rules[] = {FitRule::BestShortSide, FitRule::BestArea, FitRule::BottomLeft};

  const int border = 2 * options.extrude;
  std::vector<std::size_t> order;
  std::vector<PackBox> boxes;
  // A width of 0 means that no fit has been found yet. The loops below test it to break out one
  // level at a time.
  std::pair<int, int> size{0, 0};
  for (const auto& candidate : listTextureSizes(options.maxSize)) {
    // Such a size is too small even without gaps, so the fifteen combinations of order and rule
    // are not tried on it.
    if (static_cast<long>(candidate.first) * candidate.second < totalArea) {
      continue;
    }
    for (const auto& key : orderKeys) {
      order.resize(loaded.size());
      for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
      }
      std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Key ka = key(loaded[a].trim);
        const Key kb = key(loaded[b].trim);
        return ka != kb ? ka < kb : loaded[a].name < loaded[b].name;
      });
      for (const FitRule rule : rules) {
        // The boxes are rebuilt for each rule, since a packing attempt stores positions in them.
        // boxes[k] belongs to picture order[k].
        boxes.clear();
        for (const std::size_t i : order) {
          boxes.push_back({loaded[i].trim.w + border, loaded[i].trim.h + border});
        }
        if (packMaxRects(boxes, candidate.first, candidate.second, rule)) {
          // Leaving at once keeps order and boxes as they were for this fit. The copying step
          // further down reads both, so neither may change after a success.
          size = candidate;
          break;
        }
      }
      if (size.first != 0) {
        break;
      }
    }
    if (size.first != 0) {
      break;
    }
  }
  if (size.first == 0) {
    return tooBig;
  }

  Atlas result;
  result.texture.width = size.first;
  result.texture.height = size.second;
  // Four bytes per pixel, all zero, so the space between pictures stays transparent.
  result.texture.pixels.assign(
      static_cast<std::size_t>(size.first) * static_cast<std::size_t>(size.second) * 4, 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Loaded& picture = loaded[order[k]];
    // The box includes the border, so the picture starts further in: a box at (100,50) with
    // extrude 2 puts it at (102,52). The frame's rectangle covers the trimmed picture alone,
    // without the border.
    const int x = boxes[k].x + options.extrude;
    const int y = boxes[k].y + options.extrude;
    blitExtruded(picture.image, picture.trim, result.texture, x, y, options.extrude);
    result.frames.push_back({picture.name, Rect{x, y, picture.trim.w, picture.trim.h}, picture.trim,
                             picture.image.width, picture.image.height});
  }
  // The frames were added in packing order, which depends on the sort key that won. Sorting by
  // name again frees the written lists from that.
  std::sort(result.frames.begin(), result.frames.end(),
            [](const Frame& a, const Frame& b) { return a.name < b.name; });
  return result;
}

std::string writePlist(const Atlas& atlas, const std::string& textureFileName) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n"
         "    <dict>\n"
         "        <key>frames</key>\n"
         "        <dict>\n";
  for (const Frame& f : atlas.frames) {
    // Offset of the trimmed centre from the original centre, y up.
    const double ox = f.colorRect.x + f.colorRect.w / 2.0 - f.sourceWidth / 2.0;
    const double oy = f.sourceHeight / 2.0 - (f.colorRect.y + f.colorRect.h / 2.0);
    out << "            <key>" << escapeXml(f.name) << "</key>\n"
        << "            <dict>\n"
        << "                <key>frame</key>\n"
        << "                <string>" << formatRect(f.textureRect) << "</string>\n"
        << "                <key>offset</key>\n"
        << "                <string>{" << formatNumber(ox) << "," << formatNumber(oy) << "}</string>\n"
        << "                <key>rotated</key>\n"
        << "                <false/>\n"
        << "                <key>sourceColorRect</key>\n"
        << "                <string>" << formatRect(f.colorRect) << "</string>\n"
        << "                <key>sourceSize</key>\n"
        << "                <string>{" << f.sourceWidth << "," << f.sourceHeight << "}</string>\n"
        << "            </dict>\n";
  }
  out << "        </dict>\n"
         "        <key>metadata</key>\n"
         "        <dict>\n"
         "            <key>format</key>\n"
         "            <integer>2</integer>\n"
         "            <key>realTextureFileName</key>\n"
         "            <string>"
      << escapeXml(textureFileName)
      << "</string>\n"
         "            <key>size</key>\n"
         "            <string>{"
      << atlas.texture.width << "," << atlas.texture.height
      << "}</string>\n"
         "            <key>textureFileName</key>\n"
         "            <string>"
      << escapeXml(textureFileName)
      << "</string>\n"
         "        </dict>\n"
         "    </dict>\n"
         "</plist>\n";
  return out.str();
}

std::string writeSpineAtlas(const Atlas& atlas, const std::string& textureFileName) {
  std::ostringstream out;
  out << textureFileName << "\n"
      << "size: " << atlas.texture.width << "," << atlas.texture.height << "\n"
      << "format: RGBA8888\n"
      << "filter: Linear,Linear\n"
      << "repeat: none\n";
  for (const Frame& f : atlas.frames) {
    std::string region = f.name;
    // Regions are named without the extension, so "hand.png" becomes "hand". Other endings stay,
    // and so does a name that is just ".png", which would otherwise become empty.
    if (region.size() > 4 && region.compare(region.size() - 4, 4, ".png") == 0) {
      region.resize(region.size() - 4);
    }
    // Spine counts the offset from the left and the bottom of the original picture.
    const int bottom = f.sourceHeight - (f.colorRect.y + f.colorRect.h);
    out << region << "\n"
        << "  rotate: false\n"
        << "  xy: " << f.textureRect.x << ", " << f.textureRect.y << "\n"
        << "  size: " << f.textureRect.w << ", " << f.textureRect.h << "\n"
        << "  orig: " << f.sourceWidth << ", " << f.sourceHeight << "\n"
        << "  offset: " << f.colorRect.x << ", " << bottom << "\n"
        << "  index: -1\n";
  }
  return out.str();
}

}  // namespace atlas
