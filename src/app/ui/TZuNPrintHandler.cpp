#include "app/ui/TZuNPrintHandler.h"

#include <cmath>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"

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
