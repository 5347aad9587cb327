#include "platform/Pdf.h"

#include <poppler-qt6.h>

#include <QString>
#include <QVariant>
#include <limits>
#include <memory>

namespace zun::platform {

namespace {

// The library's complaints about damaged files would go to the console; the caller's answer is the
// page count or -1.
void Quiet(const QString&, const QVariant&) {}

}  // namespace

int32_t PdfPageCount(const std::string& path) {
  static bool const silenced = (Poppler::setDebugErrorFunction(Quiet, QVariant()), true);
  (void)silenced;
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(QString::fromStdString(path));
  if (document == nullptr) return -1;
  int const pages = document->numPages();
  if (pages < 0) return -1;
  return pages > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : pages;
}

}  // namespace zun::platform
