// Splitting a chain dimension into separate linear dimensions, and the copies of another
// database's texts and dimensions seen through a projection.
#include "database/BaseDDDimensions.h"

#include <new>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "elements/dimensions/Cotation.h"
#include "elements/texts/Texte.h"
#include "model/ProcExplose.h"
#include "prefs/ElemParam.h"

void zun::ExploseCotationL(BaseDD& base, uint32_t id) {
  auto chainAt = [&]() -> CotationL* {
    ElemBase* const element = base.ElementAt(id);
    if (element == nullptr || element->GetType() != kTypeCotationL) return nullptr;
    return static_cast<CotationL*>(element);
  };
  CotationL* chain = chainAt();
  uint32_t const n = chain != nullptr ? static_cast<uint32_t>(chain->GetNbSousCotL()) : 0;
  base.Unlock();
  if (n <= 1) return;
  // Index room for all of them at once where the index can grow now; each room request below
  // still checks its own.
  base.AjouterPossible(n);

  chain = chainAt();
  short const style = chain->GetStyleIndex();
  ElemParam param;
  chain->GetElemParam(&param);
  XVecteur3 const normal = chain->GetNormal(0);
  double extension = chain->GetLRap1F();
  uint32_t const room = static_cast<uint32_t>(CotationL::TailleFixe(1));
  for (uint32_t k = 1; k <= n; ++k) {
    // The list grows only unlocked.
    base.Unlock();
    void* const place = base.GetNouveau(room);
    // The new room may have moved every record.
    chain = chainAt();
    if (place == nullptr || chain == nullptr) {
      // The dimensions already made stay; the chain stays too.
      base.Unlock();
      return;
    }
    auto* single = new (place) CotationL;
    single->SetTailleMax(room);
    single->SetTaille(room);
    single->SetStyleIndex(static_cast<uint16_t>(style));
    single->ICotationL(&base, &param, 1);
    zun::CopiePlume(*single, *chain, 1);
    single->FlagOFF(kElemHasHistorique);
    single->FlagON(kElemSelected);
    single->Init2(extension);
    SousCotL const sub = *chain->GetSousCotL(k);
    *single->GetSousCotL(1) = sub;
    XPoint3 from, to;
    chain->GetPt(&from, k - 1);
    chain->GetPt(&to, k);
    single->SetCotation(from, to, normal, style);
    base.AjouterElement(single, 0, 0);
    extension = sub.rappel;
  }
  if ((chain = chainAt()) != nullptr) chain->Tuer(base.GetNOFonc());
  base.Unlock();
}

// ---- projected copies

short BaseDD::CreerTexte(Texte* text, Projection* projection) {
  ProcExploseElem copy(text, this, projection, nullptr);
  text->DoExplosion(copy);
  return 0;
}

namespace {

// A dimension seen face on in an axonometric view keeps its measures as a dimension of the
// target; any other is drawn into it as lines, arcs and texts.
template <class Kind, class Init>
short CreerCota(BaseDD& base, Kind* dimension, Projection* projection, uint32_t room, Init init) {
  XPoint3 planeOrigin;
  XVecteur3 planeNormal;
  projection->GetPlanProj(planeOrigin, planeNormal);
  XVecteur3 const normal = dimension->GetNormal(0);
  if (projection->EstDeTypeAxo() && (planeNormal ^ normal).Norme() <= 1e-9 * planeNormal.Norme()) {
    void* const place = base.GetNouveau(room);
    if (place == nullptr) {
      base.Unlock();
      return -1;
    }
    auto* copy = new (place) Kind;
    copy->SetTailleMax(room);
    copy->SetTaille(room);
    init(copy);
    base.AjouterElement(copy, 0, 0);
    base.Unlock();
    return 0;
  }
  ProcExploseElem lines(dimension, &base, projection, nullptr);
  dimension->DoExplosion(lines);
  return 0;
}

}  // namespace

short BaseDD::CreerCotaL(CotationL* dimension, Projection* projection) {
  uint32_t const room =
      static_cast<uint32_t>(CotationL::TailleFixe(static_cast<uint64_t>(dimension->GetNbSousCotL())));
  return CreerCota(*this, dimension, projection, room,
                   [&](CotationL* copy) { copy->ICotationL(this, dimension, projection); });
}

short BaseDD::CreerCotaA(CotationA* dimension, Projection* projection) {
  return CreerCota(*this, dimension, projection, static_cast<uint32_t>(sizeof(CotationA)),
                   [&](CotationA* copy) { copy->ICotationA(this, dimension, projection); });
}
