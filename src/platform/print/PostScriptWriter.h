// The PostScript road of printing: the printer device hands its PostScript in picture comments
// (begin, text, end) to a sink; the writer gathers the texts into a PostScript document whose pages
// keep the device's coordinates (points, origin at the top-left corner, y downward).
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

class PostScriptWriter : public PostScriptSink {
 public:
  // Pages of width x height points.
  PostScriptWriter(double width, double height);

  void BeginPage();
  void EndPage();
  void PicComment(short kind, const char* data, std::size_t length) override;
  // The whole document, closed (a page still open ends first).
  std::string Finish();
  int PageCount() const { return fPages; }

 private:
  std::string fText;
  double fWidth;
  double fHeight;
  int fPages = 0;
  bool fInPage = false;
};

// Writes the bytes to `path` through a temporary file renamed over it; false when it cannot.
bool WritePostScriptFile(const std::string& path, const std::string& text);

// The bytes of the printer file `name` ("PS_BEGIN.ZUN", "PS_END.ZUN") among the program's installed,
// read-only data; false when the program has none of that name.
bool LoadPrinterFile(const std::string& name, std::string* bytes);

}  // namespace zun::platform
