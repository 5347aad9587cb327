// Library objects: the library's base traced through the context, a stand-in for an empty
// library, and placed PDF pages.
#include <cmath>
#include <memory>

#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/objects/Accessoire.h"
#include "elements/texts/Texte.h"
#include "geometry/PointFunctions.h"
#include "platform/Pdf.h"
#include "platform/UniString.h"

namespace {

// The label of an object whose library is empty.
constexpr short kMsgLibrairieVide = 283;

}  // namespace

void TDessin::DrawAccessoire(Accessoire& object, EqListe* clip) {
  Record({"DrawAccessoire", {}, {clip != nullptr ? 1 : 0}, {}});
  Nest nest(*this);
  BaseDD* base = object.GetAccBase();
  if (base == nullptr) return;
  if (base->GetNbElem() > 0) {
    base->CalculEncombrement(1);
    base->Trace(this, clip, 0);
    return;
  }
  XPoint3 min, max;
  object.GetEncombrement(&min, &max);
  StartPath();
  DrawMarker(&min, 3, gToClut[0]);
  EndPath();
  Texte label;
  label.IElemBase(base, nullptr);
  label.SetTexte(CUniString_AC::FromMacRoman(GetZunMessage(kMsgLibrairieVide)));
  XVecteur3 const height(0.0, Distance(min, max) / 25.0, 0.0);
  XVecteur3 const width(100000.0, 0.0, 0.0);
  XPoint3 const middle = Milieu(min, max);
  label.SetVecHauteur(&height);
  label.SetVecLargeur(&width);
  label.SetAttachPt(5);
  label.FlagON(Texte::kFlagOutil1 | Texte::kHauteurPropre);
  label.SetOrigine(&middle);
  label.SetStyleIndex(1);
  DrawTexte(label);
}

int32_t TDessin::PagePdfChoisie(int32_t stored, int32_t count) {
  if (stored == 0) return 1;
  if (stored < 0 || stored >= count) return count;
  return stored;
}

double TDessin::EchellePagePdf(int32_t num, int32_t den, double factor) {
  // The ratio and its product by 72 in single precision, as the placed drawing measures itself.
  float const ratio = static_cast<float>(num) / static_cast<float>(den);
  float const points = ratio * 72.0f;
  return static_cast<float>(factor * (static_cast<double>(points) / 2.54));
}

void TDessin::DrawPagePdf(PagePdfPlacee const& placed) {
  Record({"DrawPagePdf", {placed.origin}, {placed.page, placed.flags, placed.clipped ? 1 : 0}, placed.path});
  if (fProj == nullptr) return;
  zun::platform::Canvas* canvas = GetCurrentCGContext();
  std::unique_ptr<zun::platform::PdfDocument> document = zun::platform::PdfDocument::Open(placed.path);
  if (document == nullptr || document->PageCount() < 1) return;
  int32_t const page = PagePdfChoisie(placed.page, document->PageCount());
  bool const media = (placed.flags & kPagePdfMedia) != 0;
  double boxWidth = 0.0, boxHeight = 0.0;
  if (!document->PageBox(page, media, &boxWidth, &boxHeight)) return;
  XPoint2 const o2 = Projette(placed.origin);
  DevPointReel o;
  // An origin beyond the device range has no place on the page: nothing is drawn.
  if (UserToDeviceCoord(&o2, &o, 1) != 0) return;
  int32_t num = 1, den = 1;
  TDessin2D::GetScale(&num, &den);
  double const s = EchellePagePdf(num, den, placed.factor);
  double clip[8];
  if (placed.clipped) {
    for (int i = 0; i < 4; ++i) {
      XPoint2 const corner(placed.clip[i].x, placed.clip[i].y);
      DevPointReel d;
      if (UserToDeviceCoord(&corner, &d, 1) != 0) return;
      clip[2 * i] = static_cast<int16_t>(Round(d.x));
      clip[2 * i + 1] = static_cast<int16_t>(Round(d.y));
    }
  }
  // The box centred on the origin, turned counter-clockwise (y upward) and scaled; the library
  // draws the box with y downward from its top-left corner.
  double const c = std::cos(placed.orientation);
  double const sn = std::sin(placed.orientation);
  double const transform[6] = {s * c,  -s * sn, s * sn, s * c,
                               o.x - s * (c * boxWidth / 2 + sn * boxHeight / 2),
                               o.y + s * (sn * boxWidth / 2 - c * boxHeight / 2)};
  Record({"PagePdf", {}, {page}, {}});
  if (canvas == nullptr) return;
  document->Draw(page, *canvas, transform, placed.clipped ? clip : nullptr, placed.clipped ? 4 : 0, true,
                 (placed.flags & kPagePdfMultiplie) != 0, media);
}
