// The PostScript road of printing: the printer device hands its PostScript in picture comments
// (begin, text, end) to a sink; the writer gathers the texts into a PostScript document whose pages
// keep the device's coordinates (origin at the top-left corner, y downward, in points or in the
// printer's dots). What the device drew outside its PostScript (fills) may go under a page as a
// picture, as a PostScript printer's driver renders the drawing it is given beside the text.
#pragma once

#include <cstddef>
#include <string>

namespace zun::platform {

class PostScriptSink {
 public:
  // Picture comment kinds.
  enum : short { kPostScriptBegin = 190, kPostScriptEnd = 191, kPostScriptText = 192 };

  virtual ~PostScriptSink() = default;
  // `data` holds `length` bytes for a text comment, nothing for the others.
  virtual void PicComment(short kind, const char* data, std::size_t length) = 0;
};

class Image;

class PostScriptWriter : public PostScriptSink {
 public:
  // Pages of width x height points; the device's coordinates count `unitsPerPoint` units to the
  // point (the printer's dots per inch / 72; 1 for points).
  PostScriptWriter(double width, double height, double unitsPerPoint = 1.0);

  void BeginPage();
  // Ends the page. The parts of `fills` (a picture in the device's units from the page's top-left
  // corner) that are not white lie under the page's PostScript; null or all white: none.
  void EndPage(Image const* fills = nullptr);
  void PicComment(short kind, const char* data, std::size_t length) override;
  // The whole document, closed (a page still open ends first).
  std::string Finish();
  int PageCount() const { return fPages; }

 private:
  std::string fText;
  std::string fPage;
  double fWidth;
  double fHeight;
  double fUnits;
  int fPages = 0;
  bool fInPage = false;
};

// Writes the bytes to `path` through a temporary file renamed over it; false when it cannot.
bool WritePostScriptFile(const std::string& path, const std::string& text);

// The bytes of the printer file `name` ("PS_BEGIN.ZUN", "PS_END.ZUN") among the program's installed,
// read-only data; false when the program has none of that name.
bool LoadPrinterFile(const std::string& name, std::string* bytes);

}  // namespace zun::platform
