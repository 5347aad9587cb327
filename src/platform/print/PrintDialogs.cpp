#include "platform/print/PrintDialogs.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace zun::platform {

namespace {

constexpr uint32_t kOk = 0x6F6B6F6B;      // 'okok'
constexpr uint32_t kCancel = 0x63616E63;  // 'canc'

// The request's paper, whole, without margins.
void SetPaper(QPrinter& printer, double width, double height) {
  if (!(width > 0 && height > 0)) return;
  QPageSize const size(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF()));
}

}  // namespace

uint32_t ShowSystemPrintDialog(PrintRequest& request) {
  QPrinter printer(QPrinter::HighResolution);
  if (!request.pdfFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(request.pdfFile));
  } else if (!request.printer.empty()) {
    printer.setPrinterName(QString::fromStdString(request.printer));
  }
  int const last = std::max(1, request.maxPage);
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
  dialog.setMinMax(std::max(1, request.minPage), last);
  printer.setFromTo(std::clamp(request.firstPage, 1, last), std::clamp(request.lastPage, 1, last));
  printer.setCopyCount(std::max(1, request.copies));
  if (dialog.exec() != QDialog::Accepted) return kCancel;
  request.copies = std::max(1, printer.copyCount());
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    request.pdfFile = printer.outputFileName().toStdString();
    request.printer.clear();
  } else {
    request.pdfFile.clear();
    request.printer = printer.printerName().toStdString();
  }
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    request.firstPage = printer.fromPage();
    request.lastPage = std::max(printer.fromPage(), printer.toPage());
  } else {
    request.firstPage = std::max(1, request.minPage);
    request.lastPage = last;
  }
  return kOk;
}

uint32_t ShowSystemPageSetupDialog(PaperRequest& request) {
  QPrinter printer(QPrinter::HighResolution);
  SetPaper(printer, request.width, request.height);
  QPageSetupDialog dialog(&printer, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return kCancel;
  // The whole sheet as the paper lies (a landscape choice swaps its sides).
  QRectF const paper = printer.pageLayout().fullRect(QPageLayout::Point);
  if (paper.width() > 0 && paper.height() > 0) {
    request.width = paper.width();
    request.height = paper.height();
  }
  if (int const dots = printer.resolution(); dots > 0) request.dotsPerInch = dots;
  return kOk;
}

}  // namespace zun::platform
