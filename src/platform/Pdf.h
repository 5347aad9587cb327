// PDF documents, read through the platform's PDF library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zun::platform {

class Canvas;

// The number of pages of the PDF file at `path`; -1 when it cannot be opened as a PDF document.
int32_t PdfPageCount(const std::string& path);

// An open PDF document whose pages draw as vectors on a canvas.
class PdfDocument {
 public:
  // Null when the file cannot be opened as a PDF document.
  static std::unique_ptr<PdfDocument> Open(const std::string& path);
  // The same from the bytes of a PDF file (a compiled-in resource); the document keeps a copy.
  static std::unique_ptr<PdfDocument> OpenData(const std::string& bytes);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  int32_t PageCount() const;
  // The size in points of page `page` (1-based) as the library draws it: its crop box (the
  // library gives no other box). False for a page outside the document.
  bool PageSize(int32_t page, double* width, double* height) const;
  // The size in points of the page's crop box, or of its media box when `media` is set, as the
  // page is shown (turned by its own rotation). False for a page outside the document.
  bool PageBox(int32_t page, bool media, double* width, double* height) const;
  // Draws page `page` on the canvas. `transform` (m11, m12, m21, m22, dx, dy: x' = m11 x + m21 y
  // + dx, y' = m12 x + m22 y + dy) takes page points, y downward from the box's top-left corner,
  // to device units. With `clip` (n points x0, y0, x1, y1, ... in device units) nothing is drawn
  // outside that polygon; with `clipToBox` nothing outside the box; `multiply` multiplies the
  // page's colours with what lies under them (its white lets everything through). With `media`
  // the box is the page's media box: the transform takes points from its top-left corner and the
  // crop box's content lies where it stands in it. False when nothing could be drawn.
  // The text of page `page` in reading order, its lines ended by line feeds; empty for a page
  // outside the document.
  std::string PageText(int32_t page) const;
  bool Draw(int32_t page, Canvas& canvas, const double transform[6], const double* clip, int n, bool clipToBox,
            bool multiply, bool media = false) const;

 private:
  struct Impl;
  explicit PdfDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> fImpl;
};

}  // namespace zun::platform
