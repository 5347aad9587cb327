// The document's print handler: what the printing side knows of the pages (the printer's
// resolution and the area of one page, printed without margins) and the print view the pages are
// drawn through. The drawing view asks it for the frame of the printed pages; the print commands
// and the drawing of each page belong to the printing road, which reaches the view through it.
#pragma once

#include <cstdint>

#include "app/ui/TZuNView.h"

class TZunDoc;
class TZuNViewPrint;

class TZuNPrintHandler {
 public:
  // The paper in points (1/72 inch) and the printer's best resolution.
  struct PageSetup {
    double paperWidth = 595.0;  // A4
    double paperHeight = 842.0;
    int32_t dotsPerInch = 300;
  };

  TZuNPrintHandler(TZunDoc* document, TZuNViewPrint* view);

  TZuNViewPrint* GetPrintView() const { return fView; }
  const PageSetup& GetPageSetup() const { return fSetup; }
  void SetPageSetup(PageSetup const& setup) { fSetup = setup; }
  // The area of one page in printer dots (no margins).
  CLongPoint_AC GetViewPerPage() const;
  // The pages as the print frame needs them: resolution, page area, and the document's print
  // scale and print-frame centre; false when the setup cannot print (no resolution or paper).
  bool GetPrintInfo(TZuNView::PrintPage& page) const;

 private:
  TZunDoc* fDoc;
  TZuNViewPrint* fView;
  PageSetup fSetup;
};
