// The parameter set's list indexes against the database's lists: a document made from saved
// defaults, or read from a file, must never name a layer, style or entry it does not have.
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "model/ElemCoupe.h"
#include "model/EnvironnementTrv.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"
#include "prefs/Acc2Param.h"
#include "prefs/Acc3Param.h"
#include "prefs/BlocParam.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/ElemParam.h"
#include "prefs/HuiParam.h"
#include "prefs/MltFaceParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PersParam.h"
#include "prefs/PntBParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/RaccordParam.h"
#include "prefs/SegParam.h"
#include "prefs/TexteParam.h"

namespace {

// Passes the index by address so that the list can correct it in place, and is a template because
// the index fields need not share one type. Without a list the value stays as it was.
template <class Value>
void Force(Liste* list, Value& value) {
  if (list != nullptr) list->ForceInListe(&value);
}

}  // namespace

void BaseDD::ForceInListe() {
  PreferenceDoc* const set = fDocParams;
  if (set == nullptr) return;
  // BibID is checked against the list matching its record's kind, apart from the layer index that
  // these same three records also carry.
  if (set->fAcc3Param != nullptr) Force(fAcc3, set->fAcc3Param->BibID);
  if (set->fHuiParam != nullptr) Force(fHui, set->fHuiParam->BibID);
  if (set->fAcc2Param != nullptr) Force(fAcc2, set->fAcc2Param->BibID);
  // Viewed as ElemParam, the records share one Calque field, so a single loop covers them. A new
  // record type that carries a layer has to be added here, or its index goes unchecked.
  ElemParam* const records[] = {set->fElemParam, set->fBlocParam,    set->fOuvParam,    set->fPntBParam,
                                set->fAcc3Param, set->fAcc2Param,    set->fHuiParam,    set->fMltFaceParam,
                                set->fSegParam,  set->fCercleParam,  set->fContourParam, set->fTexteParam,
                                set->fCotaParam, set->fRaccordParam};
  for (ElemParam* record : records) {
    // Any record of the set may be null and is then skipped without stopping the others.
    if (record != nullptr) Force(fCalques, record->Calque);
  }
  if (set->fPersParam != nullptr) {
    Force(fCoupes, set->fPersParam->coupe);
    Force(fEnvTrv, set->fPersParam->environnement);
  }
  // The two Style fields index different lists, so the same number can exist in one and not in the
  // other.
  if (set->fCotaParam != nullptr) Force(fStylesCot, set->fCotaParam->Style);
  if (set->fTexteParam != nullptr) Force(fStylesTxt, set->fTexteParam->Style);
}
