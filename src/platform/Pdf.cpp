#include "platform/Pdf.h"

#include <poppler-document.h>
#include <poppler-page.h>
#include <poppler-qt6.h>

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QPicture>
#include <QPolygonF>
#include <QString>
#include <QTransform>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "platform/graphics/CanvasImpl.h"

namespace zun::platform {

namespace {

// The library's complaints about damaged files would go to the console; the caller's answer is the
// page count or -1.
void Quiet(const QString&, const QVariant&) {}

std::unique_ptr<Poppler::Document> Load(const std::string& path) {
  static bool const silenced = (Poppler::setDebugErrorFunction(Quiet, QVariant()), true);
  (void)silenced;
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(QString::fromStdString(path));
  if (document == nullptr) return nullptr;
  // Pages drawn as vectors on the painter, not as a picture.
  document->setRenderBackend(Poppler::Document::QPainterBackend);
  return document;
}

// The second library reads the boxes the first does not give: the complaints go nowhere either.
void QuietBoxes(const std::string&, void*) {}

// Where the crop box lies in the media box, both as the page is shown (turned by its rotation, y
// downward from the top-left corner): the media box's size and the crop box's top-left corner.
struct MediaPlace {
  double width = 0, height = 0, cropLeft = 0, cropTop = 0;
};

// `bytes` when the document was opened from memory, else the file at `path`.
bool PlaceInMedia(const std::string& path, const std::string& bytes, int32_t page, MediaPlace* place) {
  static bool const silenced = (poppler::set_debug_error_function(QuietBoxes, nullptr), true);
  (void)silenced;
  std::unique_ptr<poppler::document> document(
      bytes.empty() ? poppler::document::load_from_file(path)
                    : poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (document == nullptr || document->is_locked() || page < 1 || page > document->pages()) return false;
  std::unique_ptr<poppler::page> p(document->create_page(page - 1));
  if (p == nullptr) return false;
  poppler::rectf const media = p->page_rect(poppler::media_box);
  poppler::rectf const crop = p->page_rect(poppler::crop_box);
  double const W = media.width(), H = media.height();
  double const cw = crop.width(), ch = crop.height();
  // Unturned, from the media box's top-left corner (PDF boxes run y upward).
  double const l = crop.x() - media.x();
  double const t = (media.y() + H) - (crop.y() + ch);
  switch (p->orientation()) {
    case poppler::page::landscape:
      *place = {H, W, H - t - ch, l};
      break;
    case poppler::page::upside_down:
      *place = {W, H, W - l - cw, H - t - ch};
      break;
    case poppler::page::seascape:
      *place = {H, W, t, W - l - cw};
      break;
    default:
      *place = {W, H, l, t};
      break;
  }
  return W > 0 && H > 0;
}

}  // namespace

int32_t PdfPageCount(const std::string& path) {
  std::unique_ptr<Poppler::Document> document = Load(path);
  if (document == nullptr) return -1;
  int const pages = document->numPages();
  if (pages < 0) return -1;
  return pages > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : pages;
}

struct PdfDocument::Impl {
  // Before the document, which reads them for as long as it lives.
  std::string bytes;
  std::unique_ptr<Poppler::Document> document;
  std::string path;
  // The media places read so far, by page: reading one opens the file again.
  mutable std::map<int32_t, MediaPlace> places;
  bool Place(int32_t page, MediaPlace* place) const {
    auto const found = places.find(page);
    if (found != places.end()) {
      *place = found->second;
      return true;
    }
    if (!PlaceInMedia(path, bytes, page, place)) return false;
    places[page] = *place;
    return true;
  }
};

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : fImpl(std::move(impl)) {}
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::Open(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  impl->document = Load(path);
  impl->path = path;
  // A document that needs a password shows nothing.
  if (impl->document == nullptr || impl->document->isLocked()) return nullptr;
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

std::unique_ptr<PdfDocument> PdfDocument::OpenData(const std::string& bytes) {
  static bool const silenced = (Poppler::setDebugErrorFunction(Quiet, QVariant()), true);
  (void)silenced;
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->bytes = bytes;
  impl->document = Poppler::Document::loadFromData(
      QByteArray::fromRawData(impl->bytes.data(), static_cast<qsizetype>(impl->bytes.size())));
  if (impl->document == nullptr || impl->document->isLocked()) return nullptr;
  impl->document->setRenderBackend(Poppler::Document::QPainterBackend);
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

std::string PdfDocument::PageText(int32_t page) const {
  if (page < 1 || page > PageCount()) return {};
  std::unique_ptr<Poppler::Page> p = fImpl->document->page(page - 1);
  if (p == nullptr) return {};
  return p->text(QRectF()).toStdString();
}

int32_t PdfDocument::PageCount() const { return std::max(0, fImpl->document->numPages()); }

bool PdfDocument::PageSize(int32_t page, double* width, double* height) const {
  if (page < 1 || page > PageCount()) return false;
  std::unique_ptr<Poppler::Page> p = fImpl->document->page(page - 1);
  if (p == nullptr) return false;
  QSizeF const size = p->pageSizeF();
  *width = size.width();
  *height = size.height();
  return true;
}

bool PdfDocument::PageBox(int32_t page, bool media, double* width, double* height) const {
  if (!media) return PageSize(page, width, height);
  if (page < 1 || page > PageCount()) return false;
  MediaPlace place;
  if (!fImpl->Place(page, &place)) return false;
  *width = place.width;
  *height = place.height;
  return true;
}

bool PdfDocument::Draw(int32_t page, Canvas& canvas, const double transform[6], const double* clip, int n,
                       bool clipToBox, bool multiply, bool media) const {
  if (page < 1 || page > PageCount()) return false;
  std::unique_ptr<Poppler::Page> p = fImpl->document->page(page - 1);
  QPainter& painter = canvas.fImpl->painter;
  if (p == nullptr || !painter.isActive()) return false;
  // The library draws from the crop box's corner; in the media box that corner stands elsewhere.
  QSizeF const crop = p->pageSizeF();
  MediaPlace place{crop.width(), crop.height(), 0, 0};
  if (media && !fImpl->Place(page, &place)) return false;
  painter.save();
  if (clip != nullptr && n >= 3) {
    QPolygonF polygon;
    for (int i = 0; i < n; ++i) polygon << QPointF(clip[2 * i], clip[2 * i + 1]);
    painter.setClipRegion(QRegion(polygon.toPolygon()), Qt::IntersectClip);
  }
  // The library sets the painter's transform outright: the page is recorded first, and the
  // recording played through the placement.
  QPicture picture;
  QPainter recorder(&picture);
  bool const drawn = p->renderToPainter(&recorder, 72.0, 72.0, -1, -1, -1, -1, Poppler::Page::Rotate0,
                                        Poppler::Page::DontSaveAndRestore);
  recorder.end();
  painter.setTransform(QTransform(transform[0], transform[1], transform[2], transform[3], transform[4], transform[5]),
                       true);
  if (clipToBox) painter.setClipRect(QRectF(0, 0, place.width, place.height), Qt::IntersectClip);
  painter.translate(place.cropLeft, place.cropTop);
  painter.setCompositionMode(multiply ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_SourceOver);
  if (drawn) painter.drawPicture(QPointF(0, 0), picture);
  painter.restore();
  return drawn;
}

}  // namespace zun::platform
