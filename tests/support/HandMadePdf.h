// PDF files written by hand, object by object, with the cross-reference offsets computed as the
// file is built: pages whose boxes and content the test chooses.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zun::test {

// The objects are numbered from 1 in order; object 1 must be the catalog.
inline std::string HandMadePdf(std::vector<std::string> const& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
  }
  std::size_t const xref = pdf.size();
  std::string const size = std::to_string(objects.size() + 1);
  pdf += "xref\n0 " + size + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// One page whose media box is 600 x 800 points and whose crop box (100, 200)-(400, 600) holds a
// black 50-point square at (150, 250)-(200, 300), with a 40-point square at (20, 20)-(60, 60)
// outside the crop box, turned by `rotate` degrees.
inline std::string CroppedPagePdf(int rotate = 0) {
  std::string const content = "0 0 0 rg 150 250 50 50 re f 20 20 40 40 re f";
  return HandMadePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /CropBox [100 200 400 600] /Rotate " +
          std::to_string(rotate) + " /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  });
}

}  // namespace zun::test
