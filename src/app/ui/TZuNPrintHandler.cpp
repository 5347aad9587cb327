#include "app/ui/TZuNPrintHandler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <memory>

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinPrinter.h"
#include "geometry/GeometryFunctions.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TDialogView.h"
#include "platform/graphics/Image.h"
#include "platform/print/PostScriptPrinter.h"
#include "platform/print/PostScriptWriter.h"
#include "platform/print/PrintJob.h"
#include "prefs/Messages.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/PrintingParam.h"
#include "tools/edit/FoncZoom.h"

namespace {

constexpr uint32_t kAnswerOK = zun::FourCC("okok");
constexpr uint32_t kFieldPages = zun::FourCC("page");
constexpr uint32_t kFieldFile = zun::FourCC("file");
constexpr uint32_t kButtonBrowse = zun::FourCC("brws");
constexpr uint32_t kFieldWidth = zun::FourCC("papw");
constexpr uint32_t kFieldHeight = zun::FourCC("paph");
constexpr uint32_t kFieldDpi = zun::FourCC("dpin");
// Model units per inch.
constexpr double kUnitsPerInch = 2540.0;
// Paper and resolution a page setup accepts: up to 10 m of paper, 36 to 2540 dots per inch.
constexpr double kMaxPaper = 28346.0;
constexpr int32_t kMinDpi = 36;
constexpr int32_t kMaxDpi = 2540;

std::string TextOf(TDialogWindow& window, uint32_t id) {
  TDialogView* const view = window.FindSubView(id);
  return view != nullptr ? view->GetText() : std::string();
}

void SetTextOf(TDialogWindow& window, uint32_t id, std::string const& text) {
  if (TDialogView* view = window.FindSubView(id)) view->SetText(text, false);
}

// A number the user typed, or `fallback` when the text is not a whole number in [low, high].
double ReadNumber(std::string const& text, double low, double high, double fallback) {
  char* end = nullptr;
  double const value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value < low || value > high) return fallback;
  return value;
}

// The Browse button of the job dialog: the system's file dialog chooses the PDF file, which
// replaces the field's text; cancelled, the field keeps it.
void ChoosePdfFile(void* control) {
  TDialogView* const root = static_cast<TDialogView*>(control)->GetRootView();
  TDialogView* const field = root != nullptr ? root->FindSubView(kFieldFile) : nullptr;
  if (field == nullptr) return;
  SaveDialogParams params;
  params.message = "Print to the PDF file";
  std::string const current = field->GetText();
  params.fileName = current.empty() ? "Drawing.pdf" : current;
  params.filter = "PDF files (*.pdf)";
  params.extension = ".pdf";
  std::string chosen;
  if (zun::platform::PoseSaveDialog(params, chosen) && !chosen.empty()) field->SetText(chosen, true);
}

}  // namespace

TZuNPrintHandler::TZuNPrintHandler(TZunDoc* document, TZuNViewPrint* view) : fDoc(document), fView(view) {}

CLongPoint_AC TZuNPrintHandler::GetViewPerPage() const {
  double const dots = fSetup.dotsPerInch / 72.0;
  return CLongPoint_AC{static_cast<int32_t>(std::lround(fSetup.paperWidth * dots)),
                       static_cast<int32_t>(std::lround(fSetup.paperHeight * dots))};
}

bool TZuNPrintHandler::GetPrintInfo(TZuNView::PrintPage& page) const {
  if (fSetup.dotsPerInch <= 0 || !(fSetup.paperWidth > 0) || !(fSetup.paperHeight > 0)) return false;
  page.hRes = fSetup.dotsPerInch;
  page.vRes = fSetup.dotsPerInch;
  CLongPoint_AC const area = GetViewPerPage();
  page.width = area.h;
  page.height = area.v;
  BaseDD* const base = fDoc != nullptr ? fDoc->GetBase() : nullptr;
  if (base != nullptr) {
    BaseDD::AnnexState& annex = base->Annex();
    page.scale = annex.factor.Get();
    page.centre = XPoint2(annex.length1.Get(), annex.length2.Get());
  }
  return true;
}

void TZuNPrintHandler::GetPageGrid(int32_t& across, int32_t& down) const {
  across = 1;
  down = 1;
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  if (prefs == nullptr || prefs->fPrintingParam == nullptr) return;
  across = std::max<int32_t>(1, prefs->fPrintingParam->pagesH.Get());
  down = std::max<int32_t>(1, prefs->fPrintingParam->pagesV.Get());
  // The grid the settings ask for grows until its pages, centred on the print centre, hold the
  // whole model at the print scale: a plan wider than its paper prints whole, over the pages the
  // job dialog counts, instead of losing its ends.
  TZuNView* const view = fDoc->GetZuNView();
  TDessin* const screen = view != nullptr ? view->GetDessin() : nullptr;
  TZuNView::PrintPage page;
  int32_t num = 1;
  int32_t den = 1;
  Rect2 box;
  if (screen == nullptr || !GetPrintInfo(page) || !PrintFraction(page.hRes, page.scale, num, den) ||
      !screen->GetEtendue2D(fDoc->GetBase(), &box)) {
    return;
  }
  double const k = static_cast<double>(den) / num;
  auto needed = [](double low, double high, double centre, double side) {
    double const half = std::max(high - centre, centre - low);
    if (!(side > 0) || !(half > 0)) return int32_t{1};
    // A hair's overlap of the last page is no reason for one more.
    double const pages = std::ceil(2.0 * half / side - 1e-6);
    return static_cast<int32_t>(std::clamp(pages, 1.0, static_cast<double>(kMaxPagesPerSide)));
  };
  across = std::max(across, needed(box.xMin, box.xMax, page.centre.x, page.width * k));
  down = std::max(down, needed(box.yMin, box.yMax, page.centre.y, page.height * k));
}

bool TZuNPrintHandler::PrintFraction(double dotsPerInch, double scale, int32_t& numerator, int32_t& denominator) {
  if (!(dotsPerInch > 0) || !(scale > 0)) return false;
  double const f = kUnitsPerInch / dotsPerInch * scale;
  double const num = f < 10 ? 100000.0 : f < 100 ? 10000.0 : 1000.0;
  double const den = std::trunc(f * num);
  if (!(den >= 1) || den > std::numeric_limits<int32_t>::max()) return false;
  numerator = static_cast<int32_t>(num);
  denominator = static_cast<int32_t>(den);
  return true;
}

uint32_t TZuNPrintHandler::PoseJobDialog() {
  int32_t across = 1;
  int32_t down = 1;
  GetPageGrid(across, down);
  fFirstPage = 1;
  fLastPage = across * down;
  // The print system's own dialog when the desktop has one: the printer or a PDF file, and the
  // pages; otherwise the program's own.
  zun::platform::PrintRequest request;
  request.minPage = 1;
  request.maxPage = fLastPage;
  request.firstPage = 1;
  request.lastPage = fLastPage;
  request.printer = fPrinterName;
  request.pdfFile = fOutputFile;
  request.copies = fCopies;
  if (uint32_t const system = zun::platform::RunPrintDialog(request);
      system != zun::platform::DialogService::kNoSystemDialog) {
    if (system == kAnswerOK) {
      fOutputFile = request.pdfFile;
      fPrinterName = request.printer;
      SetCopies(request.copies);
      fFirstPage = std::clamp(request.firstPage, 1, across * down);
      fLastPage = std::clamp(request.lastPage, fFirstPage, across * down);
    }
    return system;
  }
  // The dialog's Browse button is one of the program's controls.
  InitUBItem();
  std::unique_ptr<TDialogWindow> window = zun::framework::NewTemplateWindow(kViewPrintJob, fDoc);
  if (window == nullptr) return zun::framework::kAnswerCancel;
  char pages[128];
  std::snprintf(pages, sizeof pages, "Pages %ld to %ld (%ld across, %ld down)", static_cast<long>(fFirstPage),
                static_cast<long>(fLastPage), static_cast<long>(across), static_cast<long>(down));
  SetTextOf(*window, kFieldPages, pages);
  SetTextOf(*window, kFieldFile, fOutputFile);
  IButton(window.get(), kButtonBrowse, ChoosePdfFile);
  uint32_t const answer = window->PoseModally();
  if (answer == kAnswerOK) fOutputFile = TextOf(*window, kFieldFile);
  window->Close();
  return answer;
}

uint32_t TZuNPrintHandler::PosePageSetupDialog() {
  zun::platform::PaperRequest paper;
  paper.width = fSetup.paperWidth;
  paper.height = fSetup.paperHeight;
  paper.dotsPerInch = fSetup.dotsPerInch;
  if (uint32_t const system = zun::platform::RunPageSetupDialog(paper);
      system != zun::platform::DialogService::kNoSystemDialog) {
    if (system == kAnswerOK) {
      // What the print system gives is kept within what a page setup accepts.
      if (paper.width >= 1 && paper.width <= kMaxPaper) fSetup.paperWidth = paper.width;
      if (paper.height >= 1 && paper.height <= kMaxPaper) fSetup.paperHeight = paper.height;
      fSetup.dotsPerInch = std::clamp(paper.dotsPerInch, kMinDpi, kMaxDpi);
    }
    return system;
  }
  std::unique_ptr<TDialogWindow> window = zun::framework::NewTemplateWindow(kViewPageSetup, fDoc);
  if (window == nullptr) return zun::framework::kAnswerCancel;
  auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return std::string(text);
  };
  SetTextOf(*window, kFieldWidth, number(fSetup.paperWidth));
  SetTextOf(*window, kFieldHeight, number(fSetup.paperHeight));
  SetTextOf(*window, kFieldDpi, number(fSetup.dotsPerInch));
  uint32_t const answer = window->PoseModally();
  if (answer == kAnswerOK) {
    // A text that is no acceptable number keeps the value it replaced.
    fSetup.paperWidth = ReadNumber(TextOf(*window, kFieldWidth), 1, kMaxPaper, fSetup.paperWidth);
    fSetup.paperHeight = ReadNumber(TextOf(*window, kFieldHeight), 1, kMaxPaper, fSetup.paperHeight);
    fSetup.dotsPerInch = static_cast<int32_t>(ReadNumber(TextOf(*window, kFieldDpi), kMinDpi, kMaxDpi, fSetup.dotsPerInch));
  }
  window->Close();
  return answer;
}

bool TZuNPrintHandler::DoPrintCommand(short command) {
  fLastCommand = command;
  if (command == kCmdPageSetup && IsZunOptionKeyDown()) {
    // Option turns the page set-up into the framing of the printed pages on the drawing.
    auto* tool = new FoncCadrerPrint;
    if (fDoc != nullptr && tool->IFonction(fDoc, static_cast<uint32_t>(command)) == 0) {
      fDoc->SetNewActiveFonction(tool);
    } else {
      delete tool;
    }
    return false;
  }
  switch (command) {
    case kCmdPageSetup:
      PosePageSetupDialog();
      return true;
    case kCmdPrint:
      if (PoseJobDialog() == kAnswerOK) Print(command);
      return true;
    case kCmdPrintOne:
      Print(command);
      return true;
    default:
      return false;
  }
}

short TZuNPrintHandler::Print(short command) {
  int32_t across = 1;
  int32_t down = 1;
  GetPageGrid(across, down);
  // After the job dialog, the pages it kept; otherwise all of them.
  if (command != kCmdPrint || fFirstPage < 1 || fLastPage > across * down || fFirstPage > fLastPage) {
    fFirstPage = 1;
    fLastPage = across * down;
  }
  unsigned char const keptPostScript = PS_USE_POSTSCRIPT;
  if (IsZunOptionKeyDown()) PS_USE_POSTSCRIPT = 0;
  if (fOutputFile.empty() && PS_USE_POSTSCRIPT != 0 && zun::platform::PrinterTakesPostScript(fPrinterName)) {
    short const result = PrintPostScript(across, down);
    PS_USE_POSTSCRIPT = keptPostScript;
    return result;
  }
  std::unique_ptr<zun::platform::PrintJob> job =
      fOutputFile.empty()
          ? zun::platform::PrintJob::ToPrinter(fPrinterName, fSetup.paperWidth, fSetup.paperHeight, fSetup.dotsPerInch)
          : zun::platform::PrintJob::ToPdfFile(fOutputFile, fSetup.paperWidth, fSetup.paperHeight, fSetup.dotsPerInch);
  if (job == nullptr) {
    PS_USE_POSTSCRIPT = keptPostScript;
    Question1(kMsgNoPrinter);
    return kErrNoJob;
  }
  if (fOutputFile.empty()) job->SetCopies(fCopies);
  bool ok = true;
  for (int32_t row = 0; row < down && ok; ++row) {
    for (int32_t column = 0; column < across && ok; ++column) {
      int32_t const number = row * across + column + 1;
      if (number < fFirstPage || number > fLastPage) continue;
      zun::platform::Image* const page = job->BeginPage();
      if (page == nullptr) {
        ok = false;
        break;
      }
      DrawPageInterior(column, row, page);
      ok = job->EndPage();
    }
  }
  ok = job->Finish() && ok;
  PS_USE_POSTSCRIPT = keptPostScript;
  if (!ok) {
    // A job that failed after it started counts as one the printer could not take.
    Question1(kMsgNoPrinter);
    return 1;
  }
  return 0;
}

short TZuNPrintHandler::PrintPostScript(int32_t across, int32_t down) {
  double const dots = fSetup.dotsPerInch / 72.0;
  zun::platform::PostScriptWriter writer(fSetup.paperWidth, fSetup.paperHeight, dots);
  int32_t const w = std::max(1, static_cast<int32_t>(std::lround(fSetup.paperWidth * dots)));
  int32_t const h = std::max(1, static_cast<int32_t>(std::lround(fSetup.paperHeight * dots)));
  TDessinPrinter* const printer = fView != nullptr ? fView->GetPrinter() : nullptr;
  if (printer != nullptr) {
    printer->SetPostScriptSink(&writer);
    // The printer runs the PostScript of the lines; the page picture keeps only the fills.
    printer->SetPostScriptReplacesDrawing(true);
  }
  bool ok = true;
  for (int32_t row = 0; row < down && ok; ++row) {
    for (int32_t column = 0; column < across && ok; ++column) {
      int32_t const number = row * across + column + 1;
      if (number < fFirstPage || number > fLastPage) continue;
      zun::platform::Image page(w, h);
      ok = !page.IsNull();
      if (!ok) break;
      writer.BeginPage();
      DrawPageInterior(column, row, &page);
      writer.EndPage(&page);
    }
  }
  if (printer != nullptr) {
    printer->SetPostScriptReplacesDrawing(false);
    printer->SetPostScriptSink(nullptr);
  }
  if (!ok) {
    Question1(kMsgNoPrinter);
    return 1;
  }
  zun::platform::PostScriptJob job;
  job.queue = fPrinterName;
  job.title = fDoc != nullptr ? fDoc->GetTitle() : std::string();
  job.copies = fCopies;
  std::string error;
  if (zun::platform::SendPostScript(job, writer.Finish(), &error) == 0) {
    std::string const queue = fPrinterName.empty() ? zun::platform::DefaultPrinter() : fPrinterName;
    Question1(kMsgNotSent, queue.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

void TZuNPrintHandler::DrawPageInterior(int32_t column, int32_t row, zun::platform::Image* picture) {
  BaseDD* const base = fDoc != nullptr ? fDoc->GetBase() : nullptr;
  TZuNView* const view = fDoc != nullptr ? fDoc->GetZuNView() : nullptr;
  TDessinPrinter* const printer = fView != nullptr ? fView->GetPrinter() : nullptr;
  if (base == nullptr || view == nullptr || view->GetDessin() == nullptr || printer == nullptr || picture == nullptr) {
    return;
  }
  PreferenceDoc* const prefs = fDoc->GetPrefDoc();
  ResetPostScriptOptions(prefs != nullptr ? prefs->fPrintingParam : nullptr);
  int32_t across = 1;
  int32_t down = 1;
  GetPageGrid(across, down);
  TZuNView::PrintPage page;
  if (!GetPrintInfo(page)) return;
  int32_t num = 1;
  int32_t den = 1;
  if (!PrintFraction(page.hRes, page.scale, num, den)) return;
  int32_t const w = picture->Width();
  int32_t const h = picture->Height();
  // The pages are one drawing across x down pages large, centred on the print centre: each page
  // shows its own part of it, as the same drawing seen through a window moved by whole pages.
  double const k = static_cast<double>(den) / num;
  XPoint2 centre(page.centre.x + (column - (across - 1) / 2.0) * w * k,
                 page.centre.y - (row - (down - 1) / 2.0) * h * k);
  // Pens print at their widths on this page's dots.
  printer->SetPreference(prefs != nullptr ? prefs->fPrintingParam : nullptr);
  printer->SetDotsPerPoint(page.hRes / 72.0);
  printer->GetDrawPort(picture, 0);
  printer->SetDrawArea(w, h);
  printer->SetScale(&centre, num, den, 0);
  printer->SetPhotoScale();
  // The page shows the view's projection.
  TDessin* const screen = view->GetDessin();
  Projection* const own = printer->GetProj();
  printer->SetProj(screen->GetProj());
  printer->SetQDOrigin(0, 0);
  printer->BeginDrawing(1);
  printer->SetWrMode(TDessinDevice::kModeCopy);
  printer->MakeNewClip();
  printer->MiseAJourClipVol();
  base->Trace(printer, nullptr, 1);
  printer->EndDrawing(base);
  printer->SetProj(own);
  printer->ReleaseDrawPort(picture, 0);
}
