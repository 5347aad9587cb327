// The drawing of the kit's and the import's benchmarks: 10^5 entities (lines, arcs, light
// polylines with a bulge, texts and references to a one-line block), as DXF text.
#pragma once

#include <cstdio>
#include <string>

namespace kit_bench {

inline constexpr int kEntities = 100000;

inline std::string Generate() {
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFFF\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n70\n1\n0\nLAYER\n5\n10\n100\nAcDbSymbolTableRecord\n"
       "100\nAcDbLayerTableRecord\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n20\n8\n0\n2\nMARK\n70\n0\n10\n0\n20\n0\n30\n0\n3\nMARK\n"
       "0\nLINE\n5\n21\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n0\nENDBLK\n5\n22\n8\n0\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nENTITIES\n";
  char b[512];
  for (int i = 0; i < kEntities; ++i) {
    unsigned const h = 0x100 + static_cast<unsigned>(i);
    double const x = i * 0.5, y = (i % 100) * 1.25;
    switch (i % 5) {
      case 0:
        std::snprintf(b, sizeof b, "0\nLINE\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n%.6f\n20\n%.6f\n30\n0.0\n11\n%.6f\n21\n%.6f\n31\n0.0\n",
                      h, x, y, x + 3.5, y + 1.75);
        break;
      case 1:
        std::snprintf(b, sizeof b, "0\nARC\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n%.6f\n20\n%.6f\n30\n0.0\n40\n2.5\n100\nAcDbArc\n50\n15.0\n51\n200.0\n",
                      h, x, y);
        break;
      case 2:
        std::snprintf(b, sizeof b, "0\nLWPOLYLINE\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyline\n90\n4\n70\n1\n"
                      "10\n%.6f\n20\n%.6f\n10\n%.6f\n20\n%.6f\n42\n0.5\n10\n%.6f\n20\n%.6f\n10\n%.6f\n20\n%.6f\n",
                      h, x, y, x + 1, y, x + 1, y + 1, x, y + 1);
        break;
      case 3:
        std::snprintf(b, sizeof b, "0\nTEXT\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n%.6f\n20\n%.6f\n30\n0.0\n40\n2.5\n1\nRoom %d\n50\n30.0\n100\nAcDbText\n",
                      h, x, y, i);
        break;
      default:
        std::snprintf(b, sizeof b, "0\nINSERT\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\nMARK\n10\n%.6f\n20\n%.6f\n30\n0.0\n41\n2.0\n42\n2.0\n50\n45.0\n",
                      h, x, y);
        break;
    }
    s += b;
  }
  s += "0\nENDSEC\n0\nEOF\n";
  return s;
}

}  // namespace kit_bench
