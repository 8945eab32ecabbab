#pragma once
// The asset build's list of every built picture, read by the picture tests.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kavrolin_test {

struct BuiltPicture {
  std::string name;         // frame name, region name or file name
  std::string destination;  // pack, plain-file folder or "spine/<skeleton>"
  std::string source;       // the rasterised source picture
};

// Reads the list the asset build writes; empty when the assets were not built.
[[nodiscard]] inline std::vector<BuiltPicture> readBuiltPictures() {
  std::vector<BuiltPicture> pictures;
  std::ifstream in(std::string(KAVROLIN_ASSET_WORK_DIR) + "/art/pictures.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    BuiltPicture p;
    if (std::getline(fields, p.name, '\t') && std::getline(fields, p.destination, '\t') &&
        std::getline(fields, p.source)) {
      pictures.push_back(p);
    }
  }
  return pictures;
}

}  // namespace kavrolin_test
