// Writes the storeyed building of the peer comparisons into a folder: the document (with the street
// camera current) and the peer's scene files of the street and axonometric views.
//   zun_building FOLDER [STOREYS [SEED]]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Photo.h"
#include "support/Building.h"
#include "support/NativeFileWriter.h"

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
  // The colour table, so that the elements are stored with the index of black.
  InitDessinSystem();
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  base.Unlock();
  building.AddTo(base);
  zun::test::Building::Camera const street = zun::test::Building::Street();
  XPoint3 target = street.target, eye = street.eye;
  XPoint2 origin(0, 0);
  base.Annex().cameraSlot = 2;
  base.Annex().camera = Photo(target, eye, 1, 5000, origin);
  short head = 0, body = 0;
  ok = zun::test::WriteNative(base, stem + ".zun", head, body) && ok;
  if (!ok) {
    std::fprintf(stderr, "%s: could not write into %s\n", argv[0], folder.c_str());
    return 1;
  }
  std::printf("%s.zun, %s-street.txt, %s-axo.txt\n", stem.c_str(), stem.c_str(), stem.c_str());
  return 0;
}
