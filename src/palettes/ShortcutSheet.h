// The shortcut sheet (Help > Keyboard Shortcuts): a window that shows the compiled-in PDF
// "Raccourci" one page at a time, with buttons to the first, previous, next and last page and a
// zoom slider. The window exists once; reopening brings it forward with its page and zoom. Every
// sheet built in a run takes the frame of the first one.
#pragma once

#include <cstdint>
#include <memory>

#include "base/EValue.h"
#include "base/FourCC.h"
#include "platform/LongRect.h"
#include "platform/framework/TDialogView.h"

class TDialogWindow;
class TFloatingWindow;
class TZunDoc;
namespace zun::platform {
class PdfDocument;
}

inline constexpr uint32_t kSigPdfView = zun::FourCC("vpdf");
inline constexpr short kShortcutWindow = 1073;
inline constexpr uint32_t kPdfViewId = zun::FourCC("pdff");

// A view that draws one page of the shortcut sheet at its zoom, on white.
class TPdfView : public TDialogView {
 public:
  static constexpr int32_t kZoomMin = 5;
  static constexpr int32_t kZoomMax = 20;
  TPdfView();
  uint32_t GetStandardSignature() const override { return kSigPdfView; }
  // A new view with this one's page and zoom.
  std::unique_ptr<TPdfView> Clone() const;

  // The sheet, read once from the resources and kept; null when the resource is missing or is no
  // PDF document.
  static const zun::platform::PdfDocument* GetPDFDocument();
  int32_t GetPage() const { return fPage; }
  void SetPage(int32_t page) { fPage = page; }
  // In tenths: 10 the page's own size, 5 half, 20 double.
  ELong& GetZoom() { return fZoom; }
  int32_t ZoomTenths() const;
  // The frame for the current page's media box at the zoom (top-left corner kept); false, and
  // the frame unchanged, without a document or a page.
  bool FitFrame();

  void Draw(zun::platform::Image& face) const;
  bool DrawFace(zun::platform::Image& face) override;

 private:
  int32_t fPage = 1;
  ELong fZoom;
};

// The page buttons' and the slider's callback.
void ActionPage(void* control);

namespace zun::palettes {

// Registers the PDF view's class with the view server; once.
void InitUShortcutSheet();
// Builds the sheet for the document of the active window (may be null) or brings the open one
// forward; answers the window, null without a running application or its template.
TFloatingWindow* DialShortCut(TZunDoc* doc);
// The frame every sheet of the run takes (empty until the first is built).
CLongRect_AC& ShortcutSheetFrame();
// Binds a sheet's views built from its template: the PDF view's frame, the slider and the four
// page buttons. Answers the PDF view, null when the template has none.
TPdfView* BindShortcutSheet(TDialogView* root);

}  // namespace zun::palettes
