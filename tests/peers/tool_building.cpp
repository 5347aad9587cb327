// Writes the storeyed building of the peer comparisons into a folder: the document (with the street
// camera current) and the peer's scene files of the street and axonometric views.
//   zun_building FOLDER [STOREYS [SEED]]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/Building.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s FOLDER [STOREYS [SEED]]\n", argv[0]);
    return 2;
  }
  std::string const folder = argv[1];
  int const storeys = argc > 2 ? std::atoi(argv[2]) : 4;
  auto const seed = static_cast<uint32_t>(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1);
  if (storeys < 1 || storeys > 64) {
    std::fprintf(stderr, "%s: from 1 to 64 storeys\n", argv[0]);
    return 2;
  }
  zun::test::Building const building(storeys, seed);
  std::string const stem = folder + "/building-" + std::to_string(storeys);
  bool ok = building.WriteScene(stem + "-street.txt", zun::test::Building::Street()) &&
            building.WriteScene(stem + "-axo.txt", building.Axonometric());
  ok = building.WriteDocument(stem + ".zun") && ok;
  if (!ok) {
    std::fprintf(stderr, "%s: could not write into %s\n", argv[0], folder.c_str());
    return 1;
  }
  std::printf("%s.zun, %s-street.txt, %s-axo.txt\n", stem.c_str(), stem.c_str(), stem.c_str());
  return 0;
}
