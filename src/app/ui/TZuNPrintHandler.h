// The document's print handler: the pages (the printer's best resolution, the area of one page
// printed without margins, the pages across and down of the printing parameters), the job and
// page-setup dialogs, the print commands, and the drawing of each page: the whole database traced
// through the print view's printer context at the print scale around the print-frame centre, each
// page showing its own part of the pages' grid.
#pragma once

#include <cstdint>
#include <string>

#include "app/ui/TZuNView.h"

class TZunDoc;
class TZuNViewPrint;

namespace zun::platform {
class Image;
}

class TZuNPrintHandler {
 public:
  // The framework's print commands: page setup, print with the job dialog, print one copy.
  static constexpr short kCmdPageSetup = 176;
  static constexpr short kCmdPrint = 177;
  static constexpr short kCmdPrintOne = 178;
  // The job and page-setup dialogs.
  static constexpr short kViewPrintJob = 1160;
  static constexpr short kViewPageSetup = 1161;
  // The print system's code for a job that cannot start.
  static constexpr short kErrNoJob = -43;
  // Messages: the printer could not be started; the document has no printer settings.
  static constexpr short kMsgNoPrinter = 6;
  static constexpr short kMsgNoHandler = 8;
  // The PostScript could not be sent: the printer, the print system's words.
  static constexpr short kMsgNotSent = 499;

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
  // Where jobs go: a PDF file at this path, or the print system's default printer when empty.
  // The job dialog may change it.
  void SetOutputFile(std::string path) { fOutputFile = std::move(path); }
  const std::string& GetOutputFile() const { return fOutputFile; }
  // The print system's printer jobs go to when there is no PDF file; empty: its default one. The
  // system's print dialog may change it.
  void SetPrinterName(std::string name) { fPrinterName = std::move(name); }
  const std::string& GetPrinterName() const { return fPrinterName; }
  // Copies of each job; the system's print dialog may change it.
  void SetCopies(int32_t copies) { fCopies = copies > 0 ? copies : 1; }
  int32_t GetCopies() const { return fCopies; }
  // The area of one page in printer dots (no margins).
  CLongPoint_AC GetViewPerPage() const;
  // The pages as the print frame needs them: resolution, page area, and the document's print
  // scale and print-frame centre; false when the setup cannot print (no resolution or paper).
  bool GetPrintInfo(TZuNView::PrintPage& page) const;
  // Pages across and down of the printing parameters (at least 1 each), grown where the pages,
  // centred on the print centre, would not hold the whole model at the print scale (at most
  // kMaxPagesPerSide each way).
  static constexpr int32_t kMaxPagesPerSide = 64;
  void GetPageGrid(int32_t& across, int32_t& down) const;
  // The printer context's scale for `dotsPerInch` and the scale denominator `scale` (100 for
  // 1:100): f = 2540 / dpi x scale model units per dot, written num / den with num 100000 below
  // f = 10, 10000 below 100 and 1000 above; false when den does not fit 32 bits.
  static bool PrintFraction(double dotsPerInch, double scale, int32_t& numerator, int32_t& denominator);

  // The job dialog: pages 1 to across x down; answers the closing button's code.
  uint32_t PoseJobDialog();
  // The page-setup dialog: paper and resolution; answers the closing button's code.
  uint32_t PosePageSetupDialog();
  // A print command of the framework (176 page setup, 177 print, 178 print one copy): whether it
  // was handled. With Option, 176 starts the framing tool instead of the dialog and is not handled.
  bool DoPrintCommand(short command);
  short GetLastPrintCommand() const { return fLastCommand; }
  int32_t GetFirstPage() const { return fFirstPage; }
  int32_t GetLastPage() const { return fLastPage; }
  // Prints every page; 0, kErrNoJob when the job could not start (message 6), or 1 when a page
  // failed or the job could not be sent. With Option held the job sends no PostScript. To a
  // printer that takes PostScript, the pages go as our own PostScript in one job of the print
  // system (the document's name, the copies); otherwise through the print system's drawing.
  short Print(short command);
  // Draws page (column, row), counted from 0, on the page picture; nothing without a document,
  // database, drawing view or context.
  void DrawPageInterior(int32_t column, int32_t row, zun::platform::Image* picture);

 private:
  // The pages kept of the across x down grid as one PostScript job to the printer.
  short PrintPostScript(int32_t across, int32_t down);

  TZunDoc* fDoc;
  TZuNViewPrint* fView;
  PageSetup fSetup;
  std::string fOutputFile;
  std::string fPrinterName;
  int32_t fCopies = 1;
  short fLastCommand = 0;
  int32_t fFirstPage = 1;
  int32_t fLastPage = 1;
};
