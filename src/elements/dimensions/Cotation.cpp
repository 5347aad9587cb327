/*
 * Implements dimensions: linear ones (CotationL), split into consecutive sub-dimensions, and
 * angular ones (CotationA), on a shared base that holds two ends, a normal and a style index.
 * Points are stored in the element's own coordinates and pass through the database's placement
 * when a getter answers them. Drawing and extent share one path: Trace and CalculEncombrement hand
 * a different ProcAction to DoExplosion, which emits lines, end marks and text. A CotationL keeps
 * its sub-dimensions in the memory directly behind the object, so that room must be reserved
 * before ICotationL or Read fills it. Read and Write must keep the same field order.
 */
#include "elements/dimensions/Cotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/TZunFile.h"
#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/texts/Texte.h"
#include "geometry/PointFunctions.h"
#include "geometry/TMatrice4.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"
#include "model/ProcAction.h"
#include "model/ProcDessin.h"
#include "model/ProcEncombrement.h"
#include "model/ProcExplose.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"
#include "platform/UniString.h"
#include "prefs/CotaParam.h"
#include "prefs/ElemParam.h"

namespace {

// Reads the record at `index` of `list` into `out` (a copy), leaving the list's locks as found;
// false when the index names none.
template <class Record, class List>
bool CopyRecord(List* list, uint32_t index, Record& out) {
  // The record is copied before the unlock, so callers work on their own copy and hold no pointer
  // into the list. A list that was already locked stays locked for whoever locked it.
  if (list == nullptr) return false;
  bool const wasLocked = list->IsLocked();
  auto* record = static_cast<Record*>(list->GetElement(index));
  if (record != nullptr) out = *record;
  if (!wasLocked) list->Unlock();
  return record != nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Cotation

Cotation::Cotation() { SetRoom(sizeof(Cotation)); }

Cotation::Cotation(Cotation const& other)
    : ElementTx(other), fOrigine(other.fOrigine), fExtremite(other.fExtremite), fNormal(other.fNormal), fStyle(other.fStyle) {
  // The room is this class's own size, not the one of the copied element; a derived constructor
  // then sets its own.
  SetRoom(sizeof(Cotation));
}

short Cotation::SetStyleIndex(uint32_t i) {
  // The low 16 bits are kept as a signed value: 40000 becomes -25536, which the style getters
  // treat as no style because they need an index above 0.
  fStyle = static_cast<int16_t>(i & 0xFFFF);
  return 0;
}

void Cotation::GetStyleCotation(StyleCotation* s) const {
  // Without a database or a positive index, *s is left untouched, so the caller must pass an
  // initialised style.
  if (GetBase() == nullptr || fStyle <= 0) return;
  CopyRecord(GetBase()->GetListeStyleCot(), static_cast<uint32_t>(fStyle), *s);
}

void Cotation::GetStyleTexteCotation(StyleTexte& t) const {
  // Two lookups in a row: the dimension style first, then the text style whose index it holds. If
  // either fails, t keeps what the caller put in it.
  StyleCotation style;
  if (GetBase() == nullptr || fStyle <= 0) return;
  if (!CopyRecord(GetBase()->GetListeStyleCot(), static_cast<uint32_t>(fStyle), style)) return;
  CopyRecord(GetBase()->GetListeStyleTxt(), style.GetStyleTexteIndex(), t);
}

void Cotation::SetCotation(XPoint3 origin, XPoint3 extremity, XVecteur3 normal, short style) {
  fOrigine = origin;
  fExtremite = extremity;
  fNormal = normal;
  // A style of -1 keeps the current one; other values, 0 included, replace it.
  if (style != -1) fStyle = style;
}

XPoint3 Cotation::Placed(XPoint3 const& stored) const {
  XPoint3 p = stored;
  if (GetBase() != nullptr) GetBase()->TransformePt(&p);
  return p;
}

void Cotation::GetOrigine(XPoint3* p) const { *p = Placed(fOrigine); }

void Cotation::GetExtremite(XPoint3* p) const { *p = Placed(fExtremite); }

XVecteur3 Cotation::GetNormal(uint32_t) const {
  // An empty normal stands for the z axis, so a dimension without one still has a plane.
  XVecteur3 n = fNormal.EstVide() ? XVecteur3(0.0, 0.0, 1.0) : fNormal;
  if (GetBase() != nullptr) {
    // A direction cannot go through the placement as a point, since a shift would be added to it.
    // Placing both zero and the tip and subtracting cancels the shift: moved by (5,0,0), z gives
    // (5,0,1) - (5,0,0) = (0,0,1).
    XPoint3 zero(0.0, 0.0, 0.0), tip(n.x, n.y, n.z);
    GetBase()->TransformePt(&zero);
    GetBase()->TransformePt(&tip);
    n = tip - zero;
  }
  return n.Normer(1.0);
}

void Cotation::GetPlan(XPlan& plane, uint32_t) const {
  XPoint3 origin;
  GetOrigine(&origin);
  plane.Init(origin, GetNormal(0));
}

// Builds the axes of the dimension: u along the measured direction, w the normal, v = w ^ u. With
// u on x and w on z, v falls on y. The cross product needs ends that differ and a direction not
// parallel to the normal, which is what IsCoherent tests for a linear dimension.
void Cotation::GetPlan(XVecteur3& u, XVecteur3& v, XVecteur3& w) const {
  XPoint3 origin, extremity;
  GetOrigine(&origin);
  GetExtremite(&extremity);
  u = extremity - origin;
  w = GetNormal(0);
  v = w ^ u;
  u.Normer(1.0);
  v.Normer(1.0);
  w.Normer(1.0);
}

double Cotation::Transformed(double length) const {
  if (GetBase() != nullptr) GetBase()->TransformeLongueur(&length);
  return length;
}

void Cotation::EmitTexte(ProcAction& pa, StyleTexte& style, StyleCotation const&, XPoint3 const& at,
                         XVecteur3 const& height, XVecteur3 width, std::string const& text) const {
  // An empty template writes nothing: no text primitive for it.
  if (text.empty()) return;
  // The width vector gives the writing direction alone; its length is replaced by that of the
  // height. It is passed by value, so the caller's vector keeps its length for the next text.
  width.Normer(height.Norme());
  SetElementPen(pa);
  pa.ActionStyleTxt(style);
  pa.ActionTxt(at, height, width, Transformed(style.GetInterligne()), 0.0, text.c_str());
}

void Cotation::SetElementPen(ProcAction& pa) const {
  pa.ActionPlume(static_cast<uint32_t>(GetTexture()), static_cast<uint32_t>(GetEpaisseur()),
                 GetCouleur(pa.IsForEdit() ? 1 : 0), GetPattern());
}

void Cotation::CopyTexte(char* field, char const* s) {
  // The field is cleared before the copy, so s must not point into it. At most kTailleTexte - 1
  // characters survive, because the last byte is forced to zero below.
  std::memset(field, 0, kTailleTexte);
  std::strncpy(field, s, kTailleTexte);
  CompleterChaine(field, kTailleTexte, 0);
  field[kTailleTexte - 1] = 0;
}

unsigned char Cotation::Trace(TDessin* d) {
  // Answers 1 when the element is not shown on screen and 0 once it has been drawn.
  if (!Is(kElemDrawnOnScreen)) return 1;
  bool const selected = Is(kElemSelected);
  d->SelectPen(0, 0, selected ? zun::SelectionColour() : GetCouleur(0));
  if (selected && zun::ShowsSelectedExtent()) {
    XPoint3 target;
    XVecteur3 view(0.0, 0.0, 1.0);
    d->GetPlanProj(target, view);
    // The extent frame is drawn only when the view looks nearly along z.
    if (view.EstPresqueParallele(XVecteur3(0.0, 0.0, 1.0))) TraceEncombrement(d);
  }
  ProcDessin drawing(d, ProcAction::kTracing);
  DoExplosion(drawing);
  return 0;
}

short Cotation::CalculEncombrement() const {
  XPoint3 min, max;
  // The same emission as for drawing runs into a box collector, so texts, marks and extension
  // lines count in the extent. Whatever DoExplosion starts to emit changes the extent too.
  ProcEncombrement box(&min, &max);
  DoExplosion(box);
  SetEncombrement(&min, &max);
  return 1;
}

double Cotation::DistPtElem(XPoint3* p) {
  // PointProche moves the point it is given, so it works on a copy and the caller's point stays.
  XPoint3 q = *p;
  PointProche(&q);
  return Distance(q, *p);
}

void Cotation::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  auto* dimension = static_cast<CotaParam*>(param);
  // The cast through uint16_t stops sign extension: an index of -1 is passed as 65535 and not as
  // 4294967295.
  dimension->Style.Set(static_cast<uint32_t>(static_cast<uint16_t>(fStyle)));
  dimension->Couleur.Set(GetCouleur(1));
  GetElemParam(param);
}

// Carries the styles along when the element comes from another database: its style record is added
// to the own list, then the text style that record names, and both indexes are rewritten to the
// new places.
void Cotation::MajListeAnnexe(BaseDD* source) {
  ElemBase::MajListeAnnexe(source);
  BaseDD* const own = GetBase();
  if (source == nullptr || own == nullptr) return;
  SCotListe* const from = source->GetListeStyleCot();
  SCotListe* const to = own->GetListeStyleCot();
  if (from == nullptr || to == nullptr) return;
  StyleCotation style;
  uint32_t const index = static_cast<uint16_t>(fStyle);
  uint32_t added = CopyRecord(from, index, style) ? to->AddElem(&style) : 0;
  // When nothing could be added, the dimension falls back to style 1.
  fStyle = static_cast<int16_t>(added == 0 ? 1 : added);
  StyleCotation ownStyle;
  if (!CopyRecord(to, static_cast<uint32_t>(fStyle), ownStyle)) return;
  // The copied style still carries a text style index that counts in the source's list, so the
  // text style is looked up there and added to the own list.
  STxtListe* const fromText = source->GetListeStyleTxt();
  STxtListe* const toText = own->GetListeStyleTxt();
  StyleTexte text;
  added = 0;
  if (toText != nullptr && CopyRecord(fromText, ownStyle.GetStyleTexteIndex(), text)) added = toText->AddElem(&text);
  bool const wasLocked = to->IsLocked();
  // The record is changed in place, in the list and not in a copy, so that the stored style points
  // to the new text style; index 1 serves when none was added.
  if (auto* record = static_cast<StyleCotation*>(to->GetElement(static_cast<uint32_t>(fStyle)))) {
    record->SetStyleTexteIndex(added == 0 ? 1 : added);
  }
  if (!wasLocked) to->Unlock();
}

short Cotation::Read(TZunFile* file) {
  // Codes are combined with |=, so one failed field makes the result non-zero although the later
  // fields are still tried.
  short code = ElementTx::Read(file);
  code |= file->Read(&fOrigine, 1);
  code |= file->Read(&fExtremite, 1);
  code |= file->Read(&fNormal);
  code |= file->Read(&fStyle);
  return code;
}

short Cotation::Write(TZunFile* file) {
  short code = ElementTx::Write(file);
  code |= file->Write(&fOrigine, 1);
  code |= file->Write(&fExtremite, 1);
  code |= file->Write(&fNormal);
  code |= file->Write(&fStyle);
  return code;
}

void Cotation::DoNeedDiskSpace(int32_t& size) {
  ElementTx::DoNeedDiskSpace(size);
  size += kDiskSize;
}

// ---------------------------------------------------------------- SousCotL

short SousCotL::Read(TZunFile* file) {
  short code = file->Read(&longueur);
  code |= file->Read(&rappel);
  code |= file->Read(&position);
  int32_t count = Cotation::kTailleTexte;
  code |= file->Read(texte, &count);
  CompleterChaine(texte, Cotation::kTailleTexte, 0);
  // A field filled to its last byte would have no end; forcing a zero there keeps texte a valid C
  // string.
  texte[Cotation::kTailleTexte - 1] = 0;
  return code;
}

short SousCotL::Write(TZunFile* file) {
  short code = file->Write(&longueur);
  code |= file->Write(&rappel);
  code |= file->Write(&position);
  // The padding is done on a local copy, so writing leaves the sub-dimension's text as it is.
  char field[Cotation::kTailleTexte];
  std::memcpy(field, texte, sizeof field);
  CompleterChaine(field, Cotation::kTailleTexte, 0);
  int32_t count = Cotation::kTailleTexte;
  code |= file->Write(field, &count);
  return code;
}

// ---------------------------------------------------------------- CotationL

CotationL::CotationL() { SetRoom(sizeof(CotationL)); }

CotationL::CotationL(CotationL const& other) : Cotation(other), fRappel1(other.fRappel1) {
  // A copy outside a list owns no room for sub-dimensions.
  SetRoom(sizeof(CotationL));
}

// Bytes needed for the object and n sub-dimensions. The sum is done in 64 bits, so a huge count
// read from a file cannot wrap round to a small size and pass the check in Read. SousCot steps by
// sizeof(SousCotL), so that size must not exceed kDiskSizeSousCot.
uint64_t CotationL::TailleFixe(uint64_t n) {
  return zun::AlignRecordSize(static_cast<uint32_t>(sizeof(CotationL))) + uint64_t{kDiskSizeSousCot} * n;
}

// The first sub-dimension starts at the object's aligned size, the same offset TailleFixe counts
// with; change both together. The const_cast lets const methods reach the array, so constness does
// not protect the sub-dimensions.
SousCotL* CotationL::SousCot() const {
  auto* self = const_cast<CotationL*>(this);
  return reinterpret_cast<SousCotL*>(reinterpret_cast<unsigned char*>(self) +
                                     zun::AlignRecordSize(static_cast<uint32_t>(sizeof(CotationL))));
}

void CotationL::ICotationL(BaseDD* base, ElemParam* param, uint32_t n) {
  IElement3D(base, param);
  fNbSousCot = n;
  // The sub-dimensions are constructed in place behind the object. Nothing here checks the room:
  // the caller must have reserved TailleFixe(n) bytes.
  for (uint32_t i = 0; i < n; ++i) new (SousCot() + i) SousCotL;
}

SousCotL* CotationL::GetSousCotL(uint32_t i) const {
  // Sub-dimensions are numbered from 1: index 1 answers the first array entry, while 0 or an index
  // above the count answers null.
  if (i == 0 || i > fNbSousCot) return nullptr;
  return SousCot() + (i - 1);
}

// Sets the extension length at the origin and fills the first sub-dimension, whose text is left
// alone. A null position puts the text back to its default place.
void CotationL::Init1(double e, double length, double extension, XVecteur2* position) {
  fRappel1 = e;
  if (SousCotL* sub = GetSousCotL(1)) {
    sub->longueur = length;
    sub->rappel = extension;
    if (position != nullptr) {
      sub->position = *position;
    } else {
      ResetTextePosition(1);
    }
  }
  Modified();
}

void CotationL::Init3(uint32_t i, double length, double extension, XVecteur2* position, char* text) {
  SousCotL* const sub = GetSousCotL(i);
  if (sub == nullptr) return;
  sub->longueur = length;
  sub->rappel = extension;
  if (text != nullptr) CopyTexte(sub->texte, text);
  if (position != nullptr) {
    sub->position = *position;
  } else {
    ResetTextePosition(i);
  }
}

void CotationL::SetTexte(uint32_t i, char const* s) {
  if (s == nullptr) return;
  for (uint32_t k = 1; k <= fNbSousCot; ++k) {
    // Index 0 addresses every sub-dimension; another index changes that one, and an index above
    // the count changes nothing.
    if (i == 0 || i == k) CopyTexte(GetSousCotL(k)->texte, s);
  }
}

void CotationL::ResetTextePosition(uint32_t i) {
  if (SousCotL* sub = GetSousCotL(i)) sub->position = XVecteur2(0.0, 0.0);
  Modified();
}

Historique* CotationL::GetHistoriquePos() { return HistoriqueApres(static_cast<std::size_t>(TailleFixe(fNbSousCot))); }

// Boundary k in stored coordinates: the origin plus the first k lengths along the measured
// direction. With lengths 3, 4 and 5, boundary 0 is the origin and boundary 2 lies 7 away. The
// extremity gives the direction alone, so the last boundary need not fall on it; a k above the
// count stops at the last one.
XPoint3 CotationL::Borne(uint32_t k) const {
  XVecteur3 u = fExtremite - fOrigine;
  u.Normer(1.0);
  double sum = 0.0;
  for (uint32_t i = 1; i <= k && i <= fNbSousCot; ++i) sum += GetSousCotL(i)->longueur;
  return fOrigine + u * sum;
}

short CotationL::GetPt(XPoint3* p, uint32_t k) const {
  // There is one boundary more than there are sub-dimensions, so k runs from 0 to fNbSousCot
  // inclusive. Beyond that *p is not written.
  if (k > fNbSousCot) return -1;
  *p = Placed(Borne(k));
  return 0;
}

short CotationL::CoinProche(XPoint3* p) {
  short nearest = 0;
  double best = 2e20;
  for (uint32_t k = 0; k <= fNbSousCot; ++k) {
    XPoint3 q;
    GetPt(&q, k);
    double const d = Distance(q, *p);
    // The strict comparison keeps the lower index when two boundaries are equally near.
    if (d < best) {
      best = d;
      nearest = static_cast<short>(k);
    }
  }
  return nearest;
}

XPoint3* CotationL::PointProche(XPoint3* p) {
  XPoint3 a, b;
  GetPt(&a, 0);
  GetPt(&b, fNbSousCot);
  // A dimension of no length has no line: the point stays.
  if (a != b) *p = p->PlusProcheD(a, b - a);
  return p;
}

double CotationL::DistPtElem(XPoint3* p) {
  XPoint3 a, b;
  GetPt(&a, 0);
  GetPt(&b, fNbSousCot);
  // Coincident ends give no direction for a line, so the distance is measured to the point itself.
  if (a == b) return Distance(a, *p);
  XDroite line;
  line.InitFini(a, b);
  return line.Distance(*p);
}

bool CotationL::IsCoherent() const {
  XPoint3 origin, extremity;
  GetOrigine(&origin);
  GetExtremite(&extremity);
  // The extension lines and the v axis come from crossing the normal with the measured direction;
  // if the two were parallel, neither would have a direction.
  return !(extremity - origin).EstPresqueParallele(GetNormal(0));
}

short CotationL::GetLigneRappel(StyleCotation const* s, XPoint3* p1, XPoint3* p2, uint32_t k,
                                unsigned char force) const {
  // Extension line at boundary k, square to the measured direction within the plane. With a length
  // of 10 and a style value of 2, side is -1, so it runs from -2, past the dimension line, to 8,
  // short of the measured point. With force the style value counts as 0 and the line covers the
  // full length even if the style hides it; s is still read, so it must not be null.
  if (k > fNbSousCot) return 0;
  double const g = force ? 0.0 : Transformed(s->GetExtVal());
  if (!s->Is(StyleCotation::kExtl) && !force) return 0;
  double const length = Transformed(k == 0 ? fRappel1 : GetSousCotL(k)->rappel);
  double const side = -Signe(length);
  double const inner = length + side * g;
  double const outer = side * g;
  // A length of zero makes both ends equal, and no line is reported.
  if (inner == outer) return 0;
  XPoint3 q, origin, extremity;
  GetPt(&q, k);
  GetOrigine(&origin);
  GetExtremite(&extremity);
  XVecteur3 e = GetNormal(0) ^ (extremity - origin);
  // Normer changes the vector it is called on, so each end scales its own copy.
  XVecteur3 f = e;
  *p1 = q + e.Normer(outer);
  *p2 = q + f.Normer(inner);
  return 1;
}

short CotationL::DoExplosion(ProcAction& pa) const {
  SetElementPen(pa);
  StyleCotation style;
  GetStyleCotation(&style);
  XPoint3 origin, extremity;
  GetOrigine(&origin);
  GetExtremite(&extremity);
  XVecteur3 const along = extremity - origin;
  for (uint32_t k = 0; k <= fNbSousCot; ++k) {
    XPoint3 p1, p2;
    if (GetLigneRappel(&style, &p1, &p2, k, 0) == 1) pa.ActionSeg(p1, p2);
  }
  XPoint3 start;
  GetPt(&start, 0);
  // With this flag the line runs to the placed extremity instead of the last boundary; with kNord
  // as well, it starts at boundary 1 rather than at the origin.
  if (style.Is(StyleCotation::kExli)) {
    XPoint3 from = start;
    if (style.Is(StyleCotation::kNord)) GetPt(&from, 1);
    pa.ActionSeg(from, start + along);
  } else {
    XPoint3 last;
    GetPt(&last, fNbSousCot);
    pa.ActionSeg(start, last);
  }
  // A simplified dimension ends here: its lines are emitted, but no end marks and no text.
  if (Is(kElemSimplified)) return 0;

  double const g = Transformed(style.GetExtVal());
  StyleTexte textStyle;
  GetStyleTexteCotation(textStyle);
  double const h = Transformed(textStyle.GetHauteurTexte());
  bool const across = style.Is(StyleCotation::kPerpendicular);
  bool const cumulative = style.Is(StyleCotation::kCumulative);
  // Text height and direction are two coordinates in the text plane. A height of 5 becomes (5,0)
  // for text set across the line and (0,5) for text along it.
  XVecteur2 const h2 = across ? XVecteur2(h, 0.0) : XVecteur2(0.0, h);
  XVecteur2 const d2 = style.GetDirTexte();
  XVecteur3 const normal = GetNormal(0);
  XVecteur3 mark = along;
  mark.Normer(g);
  XPoint3 p = start;
  ElementPlat::DoExtremite(p, mark, normal, style.GetExt1Type(), pa);
  XVecteur3 u, v, w, uP, vP, wP;
  GetPlanTexte(u, v, w);
  GetPlan(uP, vP, wP);
  XVecteur3 const height = u * h2.x + v * h2.y;
  XVecteur3 const width = u * d2.x + v * d2.y;
  double sum = 0.0;
  for (uint32_t i = 1; i <= fNbSousCot; ++i) {
    SousCotL const* const sub = GetSousCotL(i);
    XPoint3 q;
    GetPt(&q, i);
    // Separate dimensions get a mark at their start as well as at their end; cumulative ones share
    // one origin and get the end mark alone.
    if (!cumulative) ElementPlat::DoExtremite(p, mark, normal, style.GetExt2Type(), pa);
    XVecteur3 const offset = uP * Transformed(sub->position.x) + vP * Transformed(sub->position.y);
    // Text across the line sits at the end boundary, other text midway between both. For
    // boundaries at 3 and 7 that is 7 or 5, before the offset is added.
    XPoint3 const anchor = across ? q + offset : p + (q - p) * 0.5 + offset;
    sum += sub->longueur;
    // Cumulative style prints the running total: lengths 3 and 4 are written as 3 and 7.
    std::string const text = TraiterTexte(&style, sub->texte, cumulative ? sum : sub->longueur);

    // The text frame's attach point lies on the anchor: a laid-out text tells where it starts.
    Texte frame;
    frame.IElemBase(GetBase(), nullptr);
    frame.SetOrigine(&anchor);
    frame.SetVecHauteur(&height);
    frame.SetVecLargeur(&width);
    frame.SetAttachPt(style.GetAttachPt());
    frame.SetEncadrement(Texte::kEncadre);
    frame.SetStyleIndex(style.GetStyleTexteIndex());
    frame.FlagON(Texte::kHauteurPropre);
    frame.SetTexte(CUniString_AC::FromMacRoman(text.substr(0, Texte::kTailleTexte - 1)));
    XPoint3 at = anchor;
    if (BaseDD* const base = GetBase()) {
      // Anchor, height and width are already placed. The database's matrix is switched off while
      // the frame works out its start, or the placement would apply twice, and the former setting
      // is put back afterwards.
      unsigned char const used = base->UseMatrice();
      base->SetUseMatrice(0);
      at = frame.GetOrigineTrace();
      base->SetUseMatrice(used);
    } else {
      at = frame.GetOrigineTrace();
    }
    EmitTexte(pa, textStyle, style, at, height, width, text);
    XVecteur3 back = mark * -1.0;
    ElementPlat::DoExtremite(q, back, normal, style.GetExt2Type(), pa);
    // The end of this sub-dimension is the start of the next.
    p = q;
  }
  return 0;
}

short CotationL::ModifierElem(TMatrice4* m, unsigned char mode) {
  Historique* record = nullptr;
  // When a history record exists and mode is not 1, the matrix goes to that record and the stored
  // geometry is not touched here.
  if (GetHistorique(&record) == 0 && mode != 1) {
    record->Modifier(m);
  } else {
    XPoint3 const oldOrigin = fOrigine;
    XVecteur3 u = fExtremite - fOrigine;
    u.Normer(1.0);
    // The normal travels as a third point, the origin plus the normal, and is recovered by
    // subtraction. Its length may change with a scaling matrix, which does no harm since GetNormal
    // brings it back to 1.
    XPoint3 moved[3] = {fOrigine, fExtremite, fOrigine + fNormal};
    m->Transforme(moved, 3);
    fOrigine = moved[0];
    fExtremite = moved[1];
    fNormal = moved[2] - moved[0];
    for (uint32_t i = 1; i <= fNbSousCot; ++i) {
      SousCotL* const sub = GetSousCotL(i);
      // Each length is laid off from the old origin along the old direction, transformed, and
      // measured again from the new origin. Under a doubling matrix 3 becomes 6. The old origin
      // and direction must therefore be saved before the ends are overwritten.
      XPoint3 end = oldOrigin + u * sub->longueur;
      m->Transforme(&end, 1);
      sub->longueur = Distance(fOrigine, end);
    }
  }
  Modified();
  return 1;
}

short CotationL::Read(TZunFile* file) {
  short code = Cotation::Read(file);
  uint32_t n = 0;
  code |= file->Read(&n);
  code |= file->Read(&fRappel1);
  // A count the reserved room cannot hold is refused before any sub-dimension is stored.
  if (TailleFixe(n) > GetTailleMax()) return -1;
  fNbSousCot = n;
  for (uint32_t i = 1; i <= n; ++i) {
    // Each entry is constructed before its fields are read, so one cut short by a failed read is
    // still a valid object and may be counted.
    SousCotL* const sub = new (SousCot() + (i - 1)) SousCotL;
    code |= sub->Read(file);
    if (code != 0) {
      // A record that ends early stops here: nothing is read beyond it.
      fNbSousCot = i;
      break;
    }
  }
  return code;
}

short CotationL::Write(TZunFile* file) {
  short code = Cotation::Write(file);
  code |= file->Write(&fNbSousCot);
  code |= file->Write(&fRappel1);
  for (uint32_t i = 1; i <= fNbSousCot; ++i) code |= GetSousCotL(i)->Write(file);
  return code;
}

void CotationL::DoNeedDiskSpace(int32_t& size) {
  Cotation::DoNeedDiskSpace(size);
  size += kDiskSize + kDiskSizeSousCot * static_cast<int32_t>(fNbSousCot);
}

// ---------------------------------------------------------------- CotationA

CotationA::CotationA() { SetRoom(sizeof(CotationA)); }

CotationA::CotationA(CotationA const& other)
    : Cotation(other),
      fCentre(other.fCentre),
      fRappel1(other.fRappel1),
      fAngle(other.fAngle),
      fRappel2(other.fRappel2),
      fPosition(other.fPosition),
      fRotation(other.fRotation) {
  // The text is a plain array and is copied whole, its padding included.
  SetRoom(sizeof(CotationA));
  std::memcpy(fTexte, other.fTexte, sizeof fTexte);
}

// Sets the angular part alone; ends, normal and style come from SetCotation or Read.
void CotationA::Init(double ext1, TAngle angle, double ext2, XPoint3 centre, XVecteur2 textOffset, double rotation) {
  fRappel1 = ext1;
  fAngle = angle;
  fRappel2 = ext2;
  fCentre = centre;
  fPosition = textOffset;
  fRotation = rotation;
}

void CotationA::GetCentre(XPoint3* p) const { *p = Placed(fCentre); }

void CotationA::SetTexte(char const* s) {
  if (s != nullptr) CopyTexte(fTexte, s);
}

short CotationA::GetPt(XPoint3* p, uint32_t k) const {
  if (k == 0) {
    GetOrigine(p);
  } else if (k == 1) {
    GetExtremite(p);
  } else {
    return -1;
  }
  return 0;
}

short CotationA::CoinProche(XPoint3* p) {
  XPoint3 origin, extremity;
  GetOrigine(&origin);
  GetExtremite(&extremity);
  // On equal distances the origin wins.
  return Distance(extremity, *p) < Distance(origin, *p) ? 1 : 0;
}

XPoint3* CotationA::PointProche(XPoint3* p) {
  XPoint3 centre;
  GetCentre(&centre);
  // The point is moved along its ray from the centre. The angle is not consulted, so the answer
  // can lie on the circle outside the drawn arc.
  XVecteur3 w = *p - centre;
  w.Normer(Distance(fOrigine, fCentre));
  *p = centre + w;
  return p;
}

bool CotationA::IsCoherent() const {
  XPoint3 origin, extremity, centre;
  GetOrigine(&origin);
  GetExtremite(&extremity);
  GetCentre(&centre);
  XVecteur3 const cross = (extremity - centre) ^ (origin - centre);
  // The cross product is empty when the centre and both ends are in line, as at 0 or 180 degrees.
  // Otherwise it is square to the arc's plane, so being orthogonal to the normal would mean the
  // normal lies in that plane.
  return !cross.EstVide() && !cross.EstPresqueOrtho(GetNormal(0));
}

short CotationA::GetLigneRappel(StyleCotation const* s, XPoint3* p1, XPoint3* p2, uint32_t k,
                                unsigned char force) const {
  // Radial counterpart of the linear version: with a length of 10 and a style value of 2 the line
  // runs from 2 inside the arc to 10 outside it. A negative length turns both directions round.
  double const g = force ? 0.0 : Transformed(s->GetExtVal());
  if (!s->Is(StyleCotation::kExtl) && !force) return 0;
  double const length = Transformed(k == 0 ? fRappel1 : fRappel2);
  double const turn = k == 0 ? 0.0 : fAngle.GetAngleRadian();
  double const outer = -Signe(length) * g;
  if (length == outer) return 0;
  XPoint3 centre, origin;
  GetCentre(&centre);
  GetOrigine(&origin);
  XVecteur3 const r = origin - centre;
  XVecteur3 const across = GetNormal(0) ^ r;
  // Turns the radius about the unit normal, which holds as long as the two are perpendicular. With
  // r on x, the normal on z and 90 degrees, d falls on y.
  XVecteur3 const d = r * std::cos(turn) + across * std::sin(turn);
  XPoint3 const q = centre + d;
  XVecteur3 inner = d, outside = d;
  *p1 = outer == 0.0 ? q : q + outside.Normer(outer);
  *p2 = q + inner.Normer(length);
  return 1;
}

short CotationA::DoExplosion(ProcAction& pa) const {
  SetElementPen(pa);
  StyleCotation style;
  GetStyleCotation(&style);
  for (uint32_t k = 0; k <= 1; ++k) {
    XPoint3 p1, p2;
    if (GetLigneRappel(&style, &p1, &p2, k, 0) == 1) pa.ActionSeg(p1, p2);
  }
  double const g = Transformed(style.GetExtVal());
  StyleTexte textStyle;
  GetStyleTexteCotation(textStyle);
  double const h = Transformed(textStyle.GetHauteurTexte());
  XVecteur2 const h2 = style.Is(StyleCotation::kPerpendicular) ? XVecteur2(h, 0.0) : XVecteur2(0.0, h);
  XVecteur2 const d2 = style.GetDirTexte();
  XVecteur3 const normal = GetNormal(0);
  XPoint3 origin, centre;
  GetOrigine(&origin);
  GetCentre(&centre);
  XVecteur3 r = origin - centre;
  XVecteur3 t = normal ^ r;
  double const a = fAngle.GetAngleRadian();
  // The point at half the angle tells which way round the arc goes: for 270 degrees it lies at
  // 135, which the two ends alone could not settle. The end comes from the angle, not from the
  // stored extremity.
  XPoint3 const middle = centre + r * std::cos(a / 2.0) + t * std::sin(a / 2.0);
  XPoint3 const end = centre + r * std::cos(a) + t * std::sin(a);
  pa.ActionArc(origin, end, middle);
  if (Is(kElemSimplified)) return 0;

  // The arc needed vectors as long as the radius; from here on r and t serve as unit axes, so this
  // must stay after it.
  r.Normer(1.0);
  t.Normer(1.0);
  XVecteur3 mark = normal ^ (origin - centre);
  ElementPlat::DoExtremite(origin, mark.Normer(g), normal, style.GetExt1Type(), pa);
  XVecteur3 height = r * h2.x + t * h2.y;
  XVecteur3 width = r * d2.x + t * d2.y;
  // The text position is counted from the centre, x along the radius to the origin and y along the
  // tangent there: (12,0) lies 12 out from the centre towards the origin.
  XPoint3 const at = centre + r * Transformed(fPosition.x) + t * Transformed(fPosition.y);
  std::string const text = TraiterTexte(&style, fTexte, fAngle.GetAngleDegres());
  TMatrice4 turn;
  TAngle rotation;
  rotation.SetAngleDegres(fRotation);
  turn.SetRot(XPoint3(0.0, 0.0, 0.0), normal, rotation);
  // Height and width are turned as points about zero, so the rotation changes their direction and
  // adds no shift. The anchor is left out, which makes the text spin on its own start point.
  XPoint3 tips[2] = {XPoint3(height.x, height.y, height.z), XPoint3(width.x, width.y, width.z)};
  turn.Transforme(tips, 2);
  height = XVecteur3(tips[0].x, tips[0].y, tips[0].z);
  width = XVecteur3(tips[1].x, tips[1].y, tips[1].z);
  EmitTexte(pa, textStyle, style, at, height, width, text);
  XVecteur3 back = normal ^ (end - centre);
  back.Normer(g);
  // The mark at the end takes the reversed tangent, so for a positive angle both marks point into
  // the arc.
  ElementPlat::DoExtremite(end, back * -1.0, normal, style.GetExt2Type(), pa);
  return 0;
}

short CotationA::ModifierElem(TMatrice4* m, unsigned char mode) {
  Historique* record = nullptr;
  if (GetHistorique(&record) == 0 && mode != 1) {
    record->Modifier(m);
  } else {
    // The centre moves together with the ends, so the radius follows the matrix. Angle, extension
    // lengths and text position keep their values.
    XPoint3 moved[4] = {fOrigine, fExtremite, fOrigine + fNormal, fCentre};
    m->Transforme(moved, 4);
    fOrigine = moved[0];
    fExtremite = moved[1];
    fNormal = moved[2] - moved[0];
    fCentre = moved[3];
  }
  Modified();
  return 1;
}

short CotationA::Read(TZunFile* file) {
  short code = Cotation::Read(file);
  code |= file->Read(&fAngle);
  code |= file->Read(&fRappel1);
  code |= file->Read(&fRappel2);
  code |= file->Read(&fPosition);
  code |= file->Read(&fRotation);
  code |= file->Read(&fCentre, 1);
  int32_t count = kTailleTexte;
  code |= file->Read(fTexte, &count);
  fTexte[kTailleTexte - 1] = 0;
  return code;
}

short CotationA::Read260199(TZunFile* file) {
  short code = Cotation::Read(file);
  // This layout holds the angle as a plain number of radians and goes straight from the text
  // position to the centre, so it needs its own reading order.
  double radians = 0.0;
  code |= file->Read(&radians);
  fAngle.SetAngleRadian(radians);
  code |= file->Read(&fRappel1);
  code |= file->Read(&fRappel2);
  code |= file->Read(&fPosition);
  code |= file->Read(&fCentre, 1);
  int32_t count = kTailleTexte;
  code |= file->Read(fTexte, &count);
  fTexte[kTailleTexte - 1] = 0;
  // The older layout has no rotation: the text axes stay unturned.
  fRotation = 0.0;
  return code;
}

short CotationA::Write(TZunFile* file) {
  short code = Cotation::Write(file);
  code |= file->Write(&fAngle);
  code |= file->Write(&fRappel1);
  code |= file->Write(&fRappel2);
  code |= file->Write(&fPosition);
  code |= file->Write(&fRotation);
  code |= file->Write(&fCentre, 1);
  char field[kTailleTexte];
  std::memcpy(field, fTexte, sizeof field);
  CompleterChaine(field, kTailleTexte, 0);
  int32_t count = kTailleTexte;
  code |= file->Write(field, &count);
  return code;
}

void CotationA::DoNeedDiskSpace(int32_t& size) {
  Cotation::DoNeedDiskSpace(size);
  size += kDiskSize;
}

// ---- text length and projected copies

double Cotation::LongueurTexte(StyleCotation* s, char const* tpl, double value) const {
  // A null style means the dimension's own.
  StyleCotation own;
  if (s == nullptr) {
    GetStyleCotation(&own);
    s = &own;
  }
  std::string const text = TraiterTexte(s, tpl, value);
  StyleTexte textStyle;
  GetStyleTexteCotation(textStyle);
  double const h = textStyle.GetHauteurTexte();
  // Laid out by a text of the dimension's database, so that the same style and fonts decide.
  Texte layout;
  ElemParam param;
  layout.IElement3D(GetBase(), &param);
  layout.SetStyleIndex(s->GetStyleTexteIndex());
  XVecteur3 const height(0.0, h, 0.0);
  layout.SetVecHauteur(&height);
  // The text height stands in as the length when there is no text, when the layout refuses it, or
  // when the measured width is zero.
  if (text.empty() || layout.SetTexte(CUniString_AC::FromMacRoman(text)) != 0) return h;
  double width = 0.0;
  uint32_t lines = 0;
  layout.LargeurTexteNBLigne(&width, &lines, nullptr, 0);
  return width != 0.0 ? width : h;
}

// Common start of both projected copies. It must run first, as it sets up the element in its new
// database before the derived part is filled in.
void Cotation::ICopieProjetee(BaseDD* base, Cotation const* source, Projection const* p) {
  ElemParam param;
  source->GetElemParam(&param);
  IElement3D(base, &param);
  zun::CopiePlume(*this, *source, 0);
  // The style index counts in the source's database, so the style is copied across and its new
  // index used. Without a database or a style the index becomes 0, which the getters read as none.
  uint32_t const style =
      base != nullptr && source->fStyle > 0
          ? base->CopyStyleCotationFromBase(source->GetBase(), static_cast<uint32_t>(source->fStyle))
          : 0;
  SetStyleIndex(style);
  XPoint3 origin, extremity;
  source->GetOrigine(&origin);
  source->GetExtremite(&extremity);
  // The source's ends are taken placed and then projected, so the copy no longer depends on the
  // source's placement; the normal becomes z to match the flat result.
  fOrigine = p->BDDToProj2Z0(origin);
  fExtremite = p->BDDToProj2Z0(extremity);
  fNormal = XVecteur3(0.0, 0.0, 1.0);
}

void CotationL::ICotationL(BaseDD* base, CotationL const* source, Projection const* p) {
  ICopieProjetee(base, source, p);
  fNbSousCot = source->fNbSousCot;
  // The caller must have reserved room for the source's count. Lengths are copied as they are, not
  // projected, and Borne lays them along the projected direction.
  for (uint32_t i = 0; i < fNbSousCot; ++i) new (SousCot() + i) SousCotL(source->SousCot()[i]);
  fRappel1 = source->fRappel1;
}

void CotationA::ICotationA(BaseDD* base, CotationA const* source, Projection const* p) {
  ICopieProjetee(base, source, p);
  XPoint3 centre;
  source->GetCentre(&centre);
  fCentre = p->BDDToProj2Z0(centre);
  // Only the centre is projected here; angle, extension lengths, text position and rotation are
  // taken over unchanged.
  fAngle = source->fAngle;
  fRappel1 = source->fRappel1;
  fRappel2 = source->fRappel2;
  fPosition = source->fPosition;
  fRotation = source->fRotation;
  std::memcpy(fTexte, source->fTexte, sizeof fTexte);
}
