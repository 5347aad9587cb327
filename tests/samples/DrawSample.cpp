// Draws the drawing device's test card on both roads and writes it as two PNG pictures for a
// person to look at: <prefix>-vector.png and <prefix>-raster.png (prefix "zun_draw_sample" by
// default, or the first argument).
#include <cstdio>
#include <string>

#include "drawing/DessinSystem.h"
#include "platform/graphics/Image.h"
#include "support/SampleSheet.h"

int main(int argc, char** argv) {
  std::string const prefix = argc > 1 ? argv[1] : "zun_draw_sample";
  InitDessinSystem();
  int failures = 0;
  for (bool vector : {true, false}) {
    zun::platform::Image port(zun::test::SampleSheet::kWidth, zun::test::SampleSheet::kHeight);
    TDessin2D device;
    zun::test::DrawSampleSheet(device, port, vector);
    std::string const path = prefix + (vector ? "-vector.png" : "-raster.png");
    if (port.SavePng(path)) {
      std::printf("%s\n", path.c_str());
    } else {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  ReleaseDessinSystem();
  return failures == 0 ? 0 : 1;
}
