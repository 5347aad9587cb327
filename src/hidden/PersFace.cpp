// The face kind of the result surfaces: plain, hatched section face, or a face that stands for a
// text or a dimension of the drawing. Its drawing and conversion depend on the kind:
//
//   operation   plain                   hatched                        text, dimension
//   Trace       filled sub-facets       open hatched contours          the text or dimension
//   TraceSur    filled (lit or not)     closed contours, bitmap fill   nothing
//   TraceLin    nothing                 closed contours, true hatch    the text or dimension
//   GetBDD      multifaces              hatched contours               a text / the dimension
//   GetBDDSur   multifaces              contours, bitmap fill          nothing
//   GetBDDLin   nothing                 contours, true hatch           a text / the dimension
//
// Any other kind is neither drawn nor converted, and an empty face is never drawn or converted.
// The surfaces are drawn before the lines, so a bitmap-patterned section face is painted with the
// surfaces and a line-hatched one with the lines.
#include <algorithm>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "elements/dimensions/Cotation.h"
#include "elements/texts/Texte.h"
#include "hidden/ActionSF.h"
#include "hidden/PFace4.h"
#include "hidden/PersFac.h"
#include "model/ProcAction.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"

namespace zun::hidden {
// Called by GetTailleBDD with the number of visible sub-facets. It is declared by hand here, so a
// parameter type that differs from the definition only shows at link time.
uint32_t TailleMultiFaces(int32_t n);
}

namespace {

constexpr char kFace[] = "PersFace";

// The flags of the temporary contour of a hatched face: shown (kind, layer, not hidden, drawing,
// alive, on screen), filled with its style, no outline, not closed.
constexpr uint32_t kFlagsAffiche = 0x7e0u;
constexpr uint32_t kFlagBoiteAPerimer = 0x1000u;
// The flags a text made from a face gets.
constexpr uint32_t kFlagsTexte = 0x80001000u;
// The construction-record flag cleared on the copy of an angular dimension.
constexpr uint32_t kFlagHistorique = 0x4000u;

}  // namespace

// Measures where the cut record starts on a real object, because a class with virtual functions
// has no offsetof that every compiler must accept. The probe is built once, on the first call. All
// size computations of the kind start from this offset and count the record's values from there
// on, so fCoup must stay the last member.
uint32_t PersFace::DebutCoup() {
  static uint32_t const offset = [] {
    PersFace probe;
    return static_cast<uint32_t>(reinterpret_cast<char const*>(&probe.fCoup) -
                                 reinterpret_cast<char const*>(&probe));
  }();
  return offset;
}

uint32_t PersFace::EvalueTaille(int32_t n) {
  return PersElem::Aligne(DebutCoup() + CoupFac::EvalueTaille(n));
}

// ---------------------------------------------------------------------------------------------
// Setting

void PersFace::Init() {
  SetAttribut();
  fHachure.Init();
  fTexte.Init();
  fCotation.SetMatrice(TMatrice4());
  InitLum();
  fTypeFace = kFaceSimple;
  for (XPoint3& c : fCoins) c.Init();
  SetCoupe(zun::kHidden);
}

// Does not touch the dimension placement: an object used before keeps its old matrix, so
// MAJCotation has to come before the face is made a kFaceCotation.
void PersFace::Init(XPoint3 const* p, Attribut const& a) {
  SetAttribut(a);
  fHachure.Init();
  fTexte.Init();
  fTypeFace = kFaceSimple;
  InitLum();
  InitContour(p);
  // The stored size belonged to the previous cut record; CalculTaille works it out again from the
  // current one.
  fTaille = 0;
}

void PersFace::Init(XPoint3 const* p) {
  Attribut a;
  Init(p, a);
}

void PersFace::Init(PFace4 const& f) { Init(f.GetPoints()); }

void PersFace::Init(PersFace const& f) { Init(f, f.fCoup); }

// When f is this very face, only the cut changes and the field copies are skipped. The record is
// written in place, so the room for its values must have been fixed beforehand, as Copie does with
// SetTaille.
void PersFace::Init(PersFace const& f, CoupFac const& cut) {
  if (&f != this) {
    SetAttribut(f);
    fHachure.Init(f.fHachure);
    fTexte.Init(f.fTexte);
    fCotation.SetMatrice(f.fCotation.GetMatrice());
    fTypeFace = f.fTypeFace;
    InitLum(f);
    for (int32_t k = 0; k < 4; ++k) fCoins[k] = f.fCoins[k];
  }
  fCoup.Init(cut);
  fTaille = 0;
}

PersObj* PersFace::Copie(void* place, uint32_t room) const {
  PersFace* f = Construit<PersFace>(place);
  // Must come before Init: it raises the record's capacity to what room holds. Without it the copy
  // would meet only the default capacity, too small for a long cut record. GetTailleCopie tells
  // the caller how many bytes to provide.
  f->SetTaille(room);
  f->Init(*this);
  return f;
}

// The concrete kind picks the group's method, so code that only knows a PersSur can store a new
// cut without asking whether it holds a facet or a face.
void PersFace::SaveNewDecoupage(PersGroupe& g, CoupFac const& cut) const { g.AjouteFace(*this, cut); }

// The hatch number is looked up in the list of the hatch's own base. No base, no list or no style
// under that number all give 0.
int32_t PersFace::TypeRemplissage() const {
  BaseDD* base = fHachure.GetBase();
  SHachureListe* list = base != nullptr ? base->GetListeHachure() : nullptr;
  if (list == nullptr) return 0;
  auto const* style = static_cast<StyleHachure const*>(list->GetElement(fHachure.GetHachure()));
  int32_t const kind = style != nullptr ? style->GetTypeRemplissage() : 0;
  // The fill kind is read into a local first, since the style pointer belongs to the list and
  // should not be used once it is unlocked.
  list->Unlock();
  return kind;
}

bool PersFace::IsContourBitMap() const { return fTypeFace == kFaceHachure && TypeRemplissage() == 2; }

// The exact complement of IsContourBitMap among hatched faces: a missing style gives 0, which is
// not 2, and so counts as a true hatch. Each hatched face therefore falls to exactly one of the
// surface and line passes.
bool PersFace::IsVraieHachure() const { return fTypeFace == kFaceHachure && TypeRemplissage() != 2; }

// ---------------------------------------------------------------------------------------------
// Drawing

void PersFace::Trace(TDessin* d) const {
  if (EstVide()) return;
  switch (fTypeFace) {
    case kFaceSimple:
      TraceFaceSimple(d);
      break;
    case kFaceHachure:
      // The fill kind is not tested here: bitmap and line hatches both come out in this single
      // pass, whereas TraceSur and TraceLin share them out.
      TraceFaceCoupe(d);
      break;
    case kFaceTexte:
    case kFaceCotation:
      TraceFaceSupport(d);
      break;
    default:
      break;
  }
}

// The lit flag matters to a plain face only; a bitmap-filled section face is drawn the same way
// either way, and text and dimension faces match neither test.
void PersFace::TraceSur(TDessin* d, unsigned char lit) const {
  if (EstVide()) return;
  if (fTypeFace == kFaceSimple) {
    if (lit != 0) {
      TraceFaceEclairee(d);
    } else {
      TraceFaceSimple(d);
    }
  } else if (fTypeFace == kFaceHachure && IsContourBitMap()) {
    TraceHachure(d);
  }
}

void PersFace::TraceLin(TDessin* d) const {
  if (EstVide()) return;
  if (fTypeFace == kFaceHachure) {
    // Bitmap fills are left to TraceSur. Between them the two passes draw each non-empty face of
    // the four kinds once.
    if (IsVraieHachure()) TraceHachure(d);
  } else if (fTypeFace == kFaceTexte || fTypeFace == kFaceCotation) {
    TraceFaceSupport(d);
  }
}

// One temporary contour serves for all sub-facets: flags, brush and base are set once, and the
// walk then only replaces its points and draws it again.
void PersFace::TraceContours(TDessin* d, bool ferme) const {
  Contour4 contour;
  contour.FlagON(kFlagsAffiche);
  contour.FlagON(Contour::kRempli | Contour::kOption3);
  // With the outline off, the borders between neighbouring sub-facets do not show as lines inside
  // the face. The closed flag is cleared first and raised again only when asked for.
  contour.FlagOFF(Contour::kFerme | Contour::kTrace);
  if (ferme) contour.FlagON(Contour::kFerme);
  contour.SetBrosse(fHachure.GetHachure());
  // The hatch number only has meaning within this base, so the two must be set together.
  contour.SetBase(fHachure.GetBase());
  // Each visible sub-facet with more than two distinct corners becomes the contour's points.
  class Dessine : public ProcAction {
   public:
    Dessine(Contour4& c, TDessin* d) : fContour(c), fDessin(d) {}
    short ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& e) override {
      XPoint3 const p[4] = {a, b, c, e};
      fContour.Set4Pt(p);
      // Raised again for each sub-facet, because Set4Pt has just changed the points of a contour
      // that was already drawn.
      fContour.FlagON(kFlagBoiteAPerimer);
      fContour.Trace(fDessin);
      return 0;
    }

   private:
    Contour4& fContour;
    TDessin* fDessin;
  } walk(contour, d);
  // Walks the exact sub-facets, not the ones enlarged by 1000 parameter units that TraceFaceSimple
  // fills.
  BalayageSousFac(walk);
}

void PersFace::TraceFaceSupport(TDessin* d) const {
  // Without an element of origin (the attribute records why) nothing is drawn.
  ElemBase* origin = fAttribut.GetElemOrigine();
  BaseDD* const list = fAttribut.GetBase();
  if (origin == nullptr) {
    if (list != nullptr) list->Unlock();
    return;
  }
  // The type of the origin decides, not fTypeFace: a face marked as text whose origin is a linear
  // dimension is drawn as a dimension.
  switch (origin->GetType()) {
    case kTypeTexte: {
      auto* text = static_cast<Texte*>(origin);
      StyleTexte style;
      text->GetStyleTexte(style);
      d->SetStyleTexte(style);
      // Style and characters come from the original text, position and directions from the face.
      // The characters still belong to the origin, so this has to happen before the list is
      // unlocked.
      d->DrawText(fTexte.GetOrigine(), fTexte.GetVecHauteur(), fTexte.GetVecLargeur(), fTexte.GetInterligne(),
                  0.0, text->GetChars());
      break;
    }
    case kTypeCotationL: {
      BaseDD* base = origin->GetBase();
      if (base == nullptr) break;
      TMatrice4 saved;
      XVecteur3 offset;
      // A linear dimension is placed through the matrix of its own base. Other elements share that
      // base, so its matrix, offset and use flag are saved here and put back right after the
      // drawing.
      base->GetMatrice(&saved, &offset);
      unsigned char const used = base->UseMatrice();
      TMatrice4 placement = fCotation.GetMatrice();
      base->SetMatrice(&placement, nullptr);
      base->SetUseMatrice(1);
      origin->Trace(d);
      base->SetMatrice(&saved, &offset);
      base->SetUseMatrice(used);
      break;
    }
    case kTypeCotationA: {
      // The placement is applied to a local copy, so neither the origin nor its base changes and
      // nothing has to be restored.
      CotationA copy(*static_cast<CotationA*>(origin));
      copy.FlagOFF(kFlagHistorique);
      TMatrice4 placement = fCotation.GetMatrice();
      copy.ModifierElem(&placement, 1);
      copy.Trace(d);
      break;
    }
    default:
      ZUN_SET_BUG(0, kFace);
      break;
  }
  // Every case leaves by break, even the one without a base and the unknown type, so that this
  // unlock is always reached once an origin was found. A return inside the switch would leave the
  // list locked.
  list->Unlock();
}

// ---------------------------------------------------------------------------------------------
// Conversion

uint32_t PersFace::GetTailleBDD() const { return zun::hidden::TailleMultiFaces(GetNbSousFacette()); }

void PersFace::GetBDD(BaseDD* base) const { GetBDD(base, nullptr); }

void PersFace::GetBDD(BaseDD* base, Projection* proj) const {
  if (EstVide()) return;
  switch (fTypeFace) {
    case kFaceSimple:
      GetFaceSimple(base, proj);
      break;
    case kFaceHachure:
      GetFaceCoupe(base, proj);
      break;
    case kFaceTexte:
      // Only texts have separate methods for the two cases; the other kinds accept a null
      // projection and sort it out themselves.
      if (proj != nullptr) {
        GetFaceTexte(base, proj);
      } else {
        GetFaceTexte(base);
      }
      break;
    case kFaceCotation:
      GetFaceCotation(base, proj);
      break;
    default:
      break;
  }
}

void PersFace::GetBDDSur(BaseDD* base) const { GetBDDSur(base, nullptr); }

void PersFace::GetBDDSur(BaseDD* base, Projection* proj) const {
  if (EstVide()) return;
  if (fTypeFace == kFaceSimple) {
    GetFaceSimple(base, proj);
  } else if (fTypeFace == kFaceHachure && IsContourBitMap()) {
    GetFaceCoupe(base, proj);
  }
}

void PersFace::GetBDDLin(BaseDD* base) const { GetBDDLin(base, nullptr); }

void PersFace::GetBDDLin(BaseDD* base, Projection* proj) const {
  if (EstVide()) return;
  if (fTypeFace == kFaceHachure) {
    if (IsVraieHachure()) GetFaceCoupe(base, proj);
  } else if (fTypeFace == kFaceTexte || fTypeFace == kFaceCotation) {
    GetBDD(base, proj);
  }
}

void PersFace::GetFaceSimple(BaseDD* base, Projection* proj) const {
  // An upper bound for the converter: DoExploseSousFacK passes over sub-facets with two or fewer
  // distinct corners, so fewer than n may arrive.
  int32_t const n = GetNbSousFacette();
  if (proj == nullptr) {
    ActionSFMultiFace conv;
    if (!conv.Init(base, &fAttribut, n)) {
      ZUN_SET_BUG(776, kFace);
      return;
    }
    if (!DoExploseSousFacK(conv)) {
      ZUN_SET_BUG(777, kFace);
      return;
    }
    // Reached only when every sub-facet was accepted; after a refusal the method returns without
    // closing the conversion.
    conv.Termine();
    return;
  }
  ActionSFPMultiFace conv;
  if (!conv.Init(base, proj, &fAttribut, n)) {
    ZUN_SET_BUG(774, kFace);
    return;
  }
  if (!DoExploseSousFacK(conv)) {
    ZUN_SET_BUG(775, kFace);
    return;
  }
  conv.Termine();
}

// Unlike the multifaces, the hatch converters need neither a count beforehand nor a closing call.
// The walk stops at the first sub-facet refused, so those after it are not converted.
void PersFace::GetFaceCoupe(BaseDD* base, Projection* proj) const {
  if (proj == nullptr) {
    ActionSFHachure conv;
    conv.Init(base, &fAttribut, fHachure.GetHachure());
    if (!DoExploseSousFacK(conv)) ZUN_SET_BUG(773, kFace);
    return;
  }
  ActionSFPHachure conv;
  conv.Init(base, proj, &fAttribut, fHachure.GetHachure());
  if (!DoExploseSousFacK(conv)) ZUN_SET_BUG(772, kFace);
}

void PersFace::GetFaceTexte(BaseDD* base) const {
  if (base == nullptr) return;
  ElemBase* origin = fAttribut.GetElemOrigine();
  BaseDD* const list = fAttribut.GetBase();
  if (origin == nullptr) {
    if (list != nullptr) list->Unlock();
    return;
  }
  if (origin->GetType() != kTypeTexte) {
    ZUN_SET_BUG(0, kFace);
    list->Unlock();
    return;
  }
  // The copy is made before the target's list may move the origin (the same base, perhaps).
  Texte copy(*static_cast<Texte const*>(origin));
  list->Unlock();
  // Remembers whether the caller already held the lock, so that the exits below release only a
  // lock taken during this call.
  bool const wasLocked = base->IsLocked();
  // Never less than a whole Texte, since the object is constructed in this room and would
  // otherwise run past its end.
  uint32_t const size = std::max<uint32_t>(static_cast<uint32_t>(sizeof(Texte)), copy.GetTaille());
  void* room = base->GetNouveau(size);
  if (room == nullptr) {
    // A failed reservation may or may not have left the base locked, hence the second test.
    if (!wasLocked && base->IsLocked()) base->Unlock();
    ZUN_SET_BUG(0, kFace);
    return;
  }
  auto* text = new (room) Texte;
  *text = copy;
  // Set after the assignment, so that both sizes state the room reserved here and not whatever the
  // copy brought along.
  text->SetTailleMax(size);
  text->SetTaille(size);
  XPoint3 origine = fTexte.GetOrigine();
  XVecteur3 hauteur = fTexte.GetVecHauteur();
  XVecteur3 largeur = fTexte.GetVecLargeur();
  text->SetOrigine(&origine);
  text->SetVecHauteur(&hauteur);
  text->SetVecLargeur(&largeur);
  text->FlagON(kFlagsTexte);
  text->SetBase(base);
  base->AjouterElement(text, 1, 0);
  if (!wasLocked) base->Unlock();
}

void PersFace::GetFaceTexte(BaseDD* base, Projection* proj) const {
  if (base == nullptr) return;
  ElemBase* origin = fAttribut.GetElemOrigine();
  BaseDD* const list = fAttribut.GetBase();
  if (origin == nullptr) {
    if (list != nullptr) list->Unlock();
    return;
  }
  if (origin->GetType() != kTypeTexte) {
    ZUN_SET_BUG(0, kFace);
    list->Unlock();
    return;
  }
  Texte copy(*static_cast<Texte const*>(origin));
  list->Unlock();
  XPoint3 origine = fTexte.GetOrigine();
  XVecteur3 hauteur = fTexte.GetVecHauteur();
  XVecteur3 largeur = fTexte.GetVecLargeur();
  copy.SetOrigine(&origine);
  // Done on this path only; the conversion without a projection keeps the attachment point of the
  // original.
  copy.SetAttachPt(0);
  copy.SetVecHauteur(&hauteur);
  copy.SetVecLargeur(&largeur);
  copy.FlagON(kFlagsTexte);
  copy.SetBase(base);
  base->CreerTexte(&copy, proj);
}

void PersFace::GetFaceCotation(BaseDD* base, Projection* proj) const {
  if (base == nullptr) return;
  ElemBase* origin = fAttribut.GetElemOrigine();
  BaseDD* const list = fAttribut.GetBase();
  if (origin == nullptr) {
    if (list != nullptr) list->Unlock();
    return;
  }
  ProjRien same;
  // A null projection is replaced by the local ProjRien, so the dimension calls below always
  // receive one.
  Projection* through = proj != nullptr ? proj : &same;
  switch (origin->GetType()) {
    case kTypeCotationL:
      // The origin itself is handed over, not a copy as for texts, so its list stays locked until
      // the dimension has been created.
      base->CreerCotaL(static_cast<CotationL*>(origin), through);
      break;
    case kTypeCotationA:
      base->CreerCotaA(static_cast<CotationA*>(origin), through);
      break;
    // An origin of another type is passed over without an anomaly, unlike in TraceFaceSupport, and
    // the list is still unlocked below.
    default:
      break;
  }
  list->Unlock();
}
