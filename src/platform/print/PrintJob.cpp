#include "platform/print/PrintJob.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageImpl.h"

namespace zun::platform {

struct PrintJob::Impl {
  QPrinter printer{QPrinter::HighResolution};
  QPainter painter;
  std::unique_ptr<Image> page;
  double width = 0;
  double height = 0;
  int dotsPerInch = 72;
  int pages = 0;
  bool failed = false;
};

namespace {

bool SetUp(QPrinter& printer, double width, double height) {
  if (!(width > 0 && height > 0)) return false;
  QPageSize const size(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch);
  printer.setFullPage(true);
  return printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF()));
}

}  // namespace

PrintJob::PrintJob(std::unique_ptr<Impl> impl) : fImpl(std::move(impl)) {}

PrintJob::~PrintJob() {
  if (fImpl->painter.isActive()) fImpl->painter.end();
}

std::unique_ptr<PrintJob> PrintJob::ToPdfFile(const std::string& path, double width, double height,
                                              int dotsPerInch) {
  auto impl = std::make_unique<Impl>();
  impl->printer.setOutputFormat(QPrinter::PdfFormat);
  impl->printer.setOutputFileName(QString::fromStdString(path));
  if (path.empty() || !SetUp(impl->printer, width, height)) return nullptr;
  impl->width = width;
  impl->height = height;
  impl->dotsPerInch = std::clamp(dotsPerInch, 36, 1200);
  return std::unique_ptr<PrintJob>(new PrintJob(std::move(impl)));
}

std::unique_ptr<PrintJob> PrintJob::ToPrinter(const std::string& printerName, double width, double height,
                                              int dotsPerInch) {
  QPrinterInfo const info = printerName.empty() ? QPrinterInfo::defaultPrinter()
                                                : QPrinterInfo::printerInfo(QString::fromStdString(printerName));
  if (info.isNull()) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->printer.setPrinterName(info.printerName());
  impl->printer.setOutputFormat(QPrinter::NativeFormat);
  if (!impl->printer.isValid() || !SetUp(impl->printer, width, height)) return nullptr;
  impl->width = width;
  impl->height = height;
  impl->dotsPerInch = std::clamp(dotsPerInch, 36, 1200);
  return std::unique_ptr<PrintJob>(new PrintJob(std::move(impl)));
}

void PrintJob::SetCopies(int copies) {
  if (fImpl->pages == 0) fImpl->printer.setCopyCount(std::max(1, copies));
}

double PrintJob::DotsPerPoint() const { return fImpl->dotsPerInch / 72.0; }

Image* PrintJob::BeginPage() {
  if (fImpl->failed) return nullptr;
  if (fImpl->pages == 0) {
    if (!fImpl->painter.begin(&fImpl->printer)) {
      fImpl->failed = true;
      return nullptr;
    }
  } else if (!fImpl->printer.newPage()) {
    fImpl->failed = true;
    return nullptr;
  }
  ++fImpl->pages;
  int const w = std::max(1, static_cast<int>(std::lround(fImpl->width * DotsPerPoint())));
  int const h = std::max(1, static_cast<int>(std::lround(fImpl->height * DotsPerPoint())));
  fImpl->page = std::make_unique<Image>(w, h);
  if (fImpl->page->IsNull()) {
    fImpl->failed = true;
    return nullptr;
  }
  return fImpl->page.get();
}

bool PrintJob::EndPage() {
  if (fImpl->failed || fImpl->page == nullptr || !fImpl->painter.isActive()) return false;
  // The picture covers the whole page, whatever the printer's own resolution.
  QRectF const target = fImpl->painter.viewport();
  fImpl->painter.drawImage(target, fImpl->page->GetImpl()->image);
  fImpl->page.reset();
  return true;
}

bool PrintJob::Finish() {
  if (fImpl->painter.isActive()) fImpl->painter.end();
  return !fImpl->failed && fImpl->pages > 0;
}

}  // namespace zun::platform
