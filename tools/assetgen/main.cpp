// kz_assetgen <output-root>: writes the scene's models and textures under the given folder.
// kz_assetgen --icons <folder>: writes the program's icon there in every size, as an icon theme
// lays them out (<n>x<n>/apps/kreuzvia.png).
#include <cstdio>
#include <string>

#include "scenegen/assetgen.h"

int main(int argc, char** argv) {
  const bool icons = argc == 3 && std::string(argv[1]) == "--icons";
  if (argc != 2 && !icons) {
    std::fprintf(stderr, "usage: kz_assetgen <output-root> | kz_assetgen --icons <folder>\n");
    return 2;
  }
  std::string error;
  const bool written =
      icons ? scenegen::WriteIcons(argv[2], error) : scenegen::WriteAssets(argv[1], error);
  if (!written) {
    std::fprintf(stderr, "kz_assetgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
