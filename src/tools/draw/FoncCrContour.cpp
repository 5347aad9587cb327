/*
 * Draws contours from clicks, either as a polyline finished by clicking its last vertex twice or
 * from two picked segments. The polyline tool gathers vertices in tablePoints and keeps only the
 * latest click in fClics, so that a second equal click marks the end; Terminer then has
 * CalculNewContour build the element and adds it. Both tools fill a construction record, run
 * ExecuteHistos to get the outline from it, and drop the record afterwards if no history is kept.
 * Once GetNouveau has given room, the list stays locked until the element is added or given up.
 */
#include "tools/draw/FoncCrContour.h"

#include <new>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"
#include "elements/contours/Contour.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"
#include "prefs/ContourParam.h"
#include "prefs/Messages.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"
#include "prefs/StandardColours.h"
#include "prefs/TexteParam.h"
#include "tools/draw/FoncCrTexte.h"

// ---------------------------------------------------------------- ContourTool

uint32_t ContourTool::TailleContour(uint32_t classSize, uint32_t points, uint32_t nPoints, uint32_t nParams) {
  // The class, one run's header and points, the block's end on its 8-byte boundary, the record.
  return classSize + 4 + 24 * points + 8 + Historique::Taille(nPoints, nParams);
}

PreferenceDoc* ContourTool::Prefs() const { return fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr; }

ContourParam* ContourTool::Param() const {
  PreferenceDoc* const prefs = Prefs();
  return prefs != nullptr ? prefs->fContourParam : nullptr;
}

bool ContourTool::GardeHistorique() const {
  PreferenceDoc* const prefs = Prefs();
  return prefs != nullptr && prefs->fPrefSnap != nullptr && prefs->fPrefSnap->History != 0;
}

// Without a drawing the normal is (0, 0, 1). A zero normal is returned as it is, having no length
// to scale.
XVecteur3 ContourTool::NormalePlan() const {
  XPoint3 origin;
  XVecteur3 normal(0.0, 0.0, 1.0);
  if (TDessin* const drawing = GetDessin()) drawing->GetPlanTravail(origin, normal);
  // Contours keep a normal of length 1, as those computed from their points.
  if (!normal.EstVide()) normal.Normer(1.0);
  return normal;
}

// Without parameters kFerme, kOption3 and kTrace are set and kUni is cleared. kUni also needs
// `hatched`, so a contour without kRempli does not carry it. The Ext values are zeroed here; a
// leader, which has its own, does not pass through this method.
void ContourTool::Attributs(Contour* contour, bool hatched) const {
  ContourParam* const param = Param();
  if (param != nullptr) {
    contour->SetTexture(static_cast<uint32_t>(param->Texture.Get()));
    contour->SetEpaisseur(static_cast<uint32_t>(param->Epaisseur.Get()));
    contour->SetCouleur(param->Couleur.Get());
    contour->SetCouleurInt(param->CouleurInt.Get());
    contour->SetBrosse(param->Brosse.Get());
  }
  contour->SetFlag(Contour::kFerme, param == nullptr || param->Ferme != 0);
  contour->SetFlag(Contour::kRempli, hatched);
  contour->SetFlag(Contour::kUni, hatched && param != nullptr && param->Uni != 0);
  contour->SetFlag(Contour::kOption3, param == nullptr || param->Option3 != 0);
  contour->SetFlag(Contour::kTrace, param == nullptr || param->Trace != 0);
  contour->SetExt0Type(0);
  contour->SetExt1Type(0);
  contour->SetExt2Type(0);
  contour->SetExtVal(0.0);
}

// EffaceHistorique is given the size to keep. A contour's size varies with its points, so it is
// found by subtraction: an element of 500 bytes with a record of 200 keeps 300. Without a record
// the whole size is passed.
void ContourTool::SansHistorique(ElemBase* element) {
  uint32_t const record = element->HasHistorique() ? element->GetTailleHistorique() : 0;
  element->EffaceHistorique(element->GetTaille() - record);
}

// ---------------------------------------------------------------- FoncCrContour

FoncCrContour::FoncCrContour() {
  fNbClicRequis = 1;
  fMemePoint = 0;
  fMouseUpCommeClic = 0;
  tablePoints = new Table;
  // A table that cannot be set up is dropped at once, so a null tablePoints is the one sign of
  // failure the other methods need to test.
  if (tablePoints->ITable(sizeof(PntC)) != 0) {
    delete tablePoints;
    tablePoints = nullptr;
  }
  planConfirme = 0;
}

FoncCrContour::FoncCrContour(short command) : FoncCrContour() { fNumFonction = static_cast<uint32_t>(command); }

FoncCrContour::~FoncCrContour() {
  delete tablePoints;
  delete foncTexte;
}

// The text tool is owned here and made anew at each start, the former one deleted first. If it
// cannot start, its code is returned and this tool is not initialised either.
short FoncCrContour::IFonction(TZunDoc* document, uint32_t command) {
  delete foncTexte;
  foncTexte = new FoncCrTexte(FoncCrTexte::kCmdTexte);
  short const code = foncTexte->IFonction(document, 0);
  if (code != 0) return code;
  return Fonction::IFonction(document, command);
}

TexteParam* FoncCrContour::ParamTexte() const {
  PreferenceDoc* const prefs = Prefs();
  return prefs != nullptr ? prefs->fTexteParam : nullptr;
}

// n counts from 1; outside the table the result is -1 and p is left untouched. The vertex is
// copied so that the table is already unlocked when GetPt turns to the base.
short FoncCrContour::GetPntCPt(XPoint3* p, uint32_t n) {
  if (tablePoints == nullptr || n == 0 || n > tablePoints->GetNbElem()) return -1;
  auto* vertex = static_cast<PntC*>(tablePoints->GetElement(n));
  if (vertex == nullptr) return -1;
  PntC const copy = *vertex;
  tablePoints->Unlock();
  *p = copy.GetStoredPoint();
  return copy.GetPt(p, fBase);
}

bool FoncCrContour::AjouterSommet(PntC const& p) { return tablePoints != nullptr && tablePoints->Ajouter(&p) != 0; }

void FoncCrContour::Recommencer() {
  fNbClic = 0;
  fNbClicRequis = 1;
  fMemePoint = 0;
  if (tablePoints != nullptr) tablePoints->Vider();
}

// Builds a plane from vertex 1, the first vertex that differs from it and the first one off their
// line, then tests the rest. The vertices passed over equal A or lie on the line AB, so they are
// in the plane anyway. With vertices 1 to 3 on one line and 4 beside it, the plane comes from 1, 2
// and 4, and testing starts at 5.
void FoncCrContour::TestPlanarite() {
  uint32_t const n = GetNbSommets();
  if (n < 3) return;
  XPoint3 A, B, C;
  GetPntCPt(&A, 1);
  GetPntCPt(&B, 2);
  uint32_t i = 3;
  while (B == A && i <= n) GetPntCPt(&B, i++);
  XPlan plane;
  plane.Init();
  if (i <= n) {
    GetPntCPt(&C, i++);
    plane.Init(A, B, C);
    while (plane.EstVide() && i <= n) {
      GetPntCPt(&C, i++);
      plane.Init(A, B, C);
    }
  }
  if (plane.EstVide()) return;
  bool inPlane = true;
  for (; i <= n; ++i) {
    XPoint3 P;
    GetPntCPt(&P, i);
    if (plane.Voir(P) != zun::kPartial) inPlane = false;
  }
  if (inPlane) return;
  uint32_t const answer = Question(kVueQuestion, kMsgHorsPlan);
  // Accepting stops the question until the next contour begins; cancelling takes back only the
  // newest vertex. After another answer the vertex stays, and the test runs again at the next one.
  if (answer == zun::FourCC("okok")) {
    planConfirme = 1;
  } else if (answer == zun::FourCC("cncl")) {
    tablePoints->SupprimeElement(n);
  }
}

// Take clicks A, B, C, C. A starts the table; B differs from A and joins it, and fClics drops A so
// that B becomes click 1 for the next comparison. C joins in the same way, and the second C equals
// click 1, which finishes a contour of three vertices.
short FoncCrContour::Do() {
  // Without its vertex table the tool keeps no contour: every step is refused.
  if (tablePoints == nullptr || fBase == nullptr) {
    fNbClic = 0;
    fNbClicRequis = 1;
    return -1;
  }
  PntC const last = GetLastClickPntC();
  if (fNbClicRequis == 1) {
    tablePoints->Vider();
    if (!AjouterSommet(last)) {
      Recommencer();
      return -1;
    }
    fNbClicRequis = 2;
    planConfirme = 0;
    return 0;
  }
  XPoint3 P1, P2;
  GetPnt3(&P1, 1);
  GetPnt3(&P2, 2);
  if (!(P1 == P2)) {
    if (!AjouterSommet(last)) return -1;
    fNbClic = 1;
    // From the second vertex on, a click on the same pixel must be let through, as it is the one
    // that ends the contour.
    fMemePoint = 1;
    fClics.SupprimeElement(1);
    if (planConfirme == 0) TestPlanarite();
    return 0;
  }
  short const code = Terminer();
  Recommencer();
  return code;
}

short FoncCrContour::Terminer() {
  TDessin* const drawing = GetDessin();
  bool textAdded = false;
  char const* const typed = gInputTexte;
  if (fNumFonction == static_cast<uint32_t>(kCmdLeader) && typed[0] != '\0' && foncTexte != nullptr) {
    if (ElemBase* const text = foncTexte->CalculNewTexte(GetLastClickPntC())) {
      if (drawing != nullptr) text->TraceUneFamille(drawing);
      if (fBase->AjouterElement(text, 1, 0) >= 0) {
        textAdded = true;
        // The leader ends on its text's attach point, which the text keeps when it moves.
        TexteParam* const param = ParamTexte();
        uint32_t const n = GetNbSommets();
        XPoint3 stored;
        GetPntCPt(&stored, n > 1 ? n - 1 : 1);
        auto const attach = static_cast<int32_t>(param != nullptr ? param->PtAttache.Get() : 0);
        PntC end;
        end.Init(ePntCVertex, &stored, text->GetID(), attach, 0, 0, nullptr, 0, 0);
        // CalculNewContour takes its last vertex from the last click and not from the table, so
        // replacing that click ties the leader's end to the text. This is why the text is made
        // before the contour.
        fPntCDernierClic = end;
      }
      fBase->Unlock();
    }
  }
  ElemBase* const contour = CalculNewContour();
  if (contour == nullptr) return -1;
  short const added = fBase->AjouterElement(contour, textAdded ? 0 : 1, 0);
  if (added >= 0 && drawing != nullptr) contour->TraceUneFamille(drawing);
  fBase->Unlock();
  return added < 0 ? -1 : 0;
}

ElemBase* FoncCrContour::CalculNewContour() {
  uint32_t const n = GetNbSommets();
  if (fBase == nullptr || n == 0 || n > Historique::kMaxPntC) return nullptr;
  std::vector<PntC> vertices(n);
  for (uint32_t k = 1; k <= n; ++k) {
    if (auto* vertex = static_cast<PntC*>(tablePoints->GetElement(k))) {
      vertices[k - 1] = *vertex;
      tablePoints->Unlock();
    }
  }
  vertices[n - 1] = GetLastClickPntC();
  // Outline and record both hold n points: for n = 5 the outline takes 4 + 120 + 8 = 132 bytes
  // besides the class and the record.
  uint32_t const size = TailleContour(sizeof(Contour), n, n, 3);
  void* const room = fBase->GetNouveau(size);
  if (room == nullptr) return nullptr;
  auto* contour = new (room) Contour;
  contour->SetTailleMax(size);
  contour->SetTaille(size);
  XVecteur3 const planeNormal = NormalePlan();
  if (fNumFonction == static_cast<uint32_t>(kCmdLeader)) {
    // A leader goes with its text, so its colour and Ext values come from the text parameters; the
    // flags keep it open and unfilled.
    TexteParam* const param = ParamTexte();
    contour->IElemBase(fBase, param);
    contour->SetTexture(0);
    contour->SetEpaisseur(0);
    uint32_t const colour = param != nullptr ? param->Couleur.Get() : 0;
    contour->SetCouleur(colour);
    contour->SetCouleurInt(colour);
    contour->SetBrosse(0);
    contour->FlagOFF(Contour::kFerme | Contour::kRempli | Contour::kOption3 | Contour::kUni);
    contour->FlagON(Contour::kTrace);
    if (param != nullptr) {
      contour->SetExt0Type(static_cast<int16_t>(param->Ext0Type.Get()));
      contour->SetExt1Type(static_cast<int16_t>(param->Ext1Type.Get()));
      contour->SetExt2Type(static_cast<int16_t>(param->Ext2Type.Get()));
      contour->SetExtVal(param->ExtVal.Get());
    }
    contour->SetNormal(planeNormal);
  } else {
    contour->IElemBase(fBase, Param());
    Attributs(contour, fNumFonction == static_cast<uint32_t>(kCmdHachure));
  }
  Historique* record = nullptr;
  if (contour->GetNewHistorique(&record, fNumFonction, n, 3) != 0 || record == nullptr) {
    fBase->Unlock();
    return nullptr;
  }
  // Every polyline contour is rebuilt by the same rule, whatever tool made it.
  record->SetNumFonction(kNumPolyligne);
  for (uint32_t k = 0; k < n; ++k) record->SetPntC(vertices[k], k + 1);
  if (contour->ExecuteHistos() != 0) {
    fBase->Unlock();
    return nullptr;
  }
  // Vertices on one line span no plane: the contour lies in the working plane.
  if (contour->GetNormalStockee().EstVide()) contour->SetNormal(planeNormal);
  if (!GardeHistorique()) SansHistorique(contour);
  return contour;
}

// Leaving the tool finishes a contour in progress that has at least three vertices; a shorter one
// is not built. After A, B, C, fClics holds C; it is cut to that one entry and a copy of C is
// added, so Do finds clicks 1 and 2 equal and takes its finishing branch.
void FoncCrContour::DoBeforeDelete(short command) {
  FonctionT::DoBeforeDelete(command);
  if (fNbClicRequis != 2 || GetNbSommets() <= 2) return;
  // Built as if the last vertex had been clicked twice.
  fNbClic = 2;
  PntS again;
  if (auto* latest = static_cast<PntS*>(fClics.GetElement(1))) {
    again = *latest;
    fClics.Unlock();
  }
  while (fClics.GetNbElem() > 1) fClics.SupprimeElement(fClics.GetNbElem());
  fClics.Ajouter(&again);
  fPixelDernierClic = fPixelClicPrecedent;
  Do();
}

// Draws from the pointer back through the vertices to the first, as an open line without the
// closing side. The pen is changed for this, and the former one is put back when there is a device
// to read it from.
void FoncCrContour::TraceElastique(XPoint3 const& current) {
  TDessin* const drawing = GetDessin();
  uint32_t const n = GetNbSommets();
  if (drawing == nullptr || n == 0) return;
  uint32_t style = 0, width = 0, colour = 0;
  TDessinDevice* const device = drawing->GetDevice();
  if (device != nullptr) device->GetPenSelected(&style, &width, &colour);
  drawing->SelectPen(2, 0, zun::StandardColourIndex(0));
  drawing->ResetPosInPatLine();
  drawing->StartPath();
  drawing->MoveTo(&current);
  for (uint32_t k = n; k >= 1; --k) {
    XPoint3 p;
    GetPntCPt(&p, k);
    drawing->LineTo(&p);
  }
  drawing->EndPath();
  if (device != nullptr) {
    drawing->SelectPen(static_cast<int32_t>(style), static_cast<int32_t>(width), colour);
  }
}

void FoncCrContour::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TraceElastique(current);
  TDessin* const drawing = GetDessin();
  char const* const typed = gInputTexte;
  if (fNumFonction != static_cast<uint32_t>(kCmdLeader) || fNbClic == 0 || typed[0] == '\0' ||
      foncTexte == nullptr || drawing == nullptr || fBase == nullptr) {
    return;
  }
  // The leader's text follows the pointer.
  if (ElemBase* const text = foncTexte->CalculNewTexte(GetLastPntC())) {
    text->Trace(drawing);
    // The text is unlocked without being added, so it serves this one drawing only.
    fBase->Unlock();
  }
}

// ---------------------------------------------------------------- FoncCrContour2Seg

FoncCrContour2Seg::FoncCrContour2Seg(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fMemePoint = 0;
  fMouseUpCommeClic = 0;
}

short FoncCrContour2Seg::Do() {
  if (fBase == nullptr) return -1;
  PreferenceDoc* const prefs = Prefs();
  double const radius =
      prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->GetRayonCalage(GetDessin()) : 0.0;
  uint32_t ids[2] = {0, 0};
  for (uint32_t k = 0; k < 2; ++k) {
    XPoint3 P;
    GetPnt3(&P, k + 1);
    if (ElemBase* const segment = fBase->ChercherUn(&P, radius, 0x7E0, SegmentSeul)) {
      ids[k] = segment->GetID();
      fBase->Unlock();
    }
  }
  // A click beside every segment: the next click replaces click 2.
  if (ids[0] == 0 || ids[1] == 0) return -1;
  PntC ends[2];
  for (uint32_t k = 0; k < 2; ++k) {
    XPoint3 origin;
    // The click's position is not kept: the point passed is a default one, and the segment is
    // known by its id.
    ends[k].Init(ePntCOnElement, &origin, ids[k], 0, 0, 0, nullptr, 0, 0);
  }
  // The record holds two points but the outline gets room for four: 4 + 96 + 8 = 108 bytes besides
  // the class and the record.
  uint32_t const size = TailleContour(sizeof(Contour), 4, 2, 0);
  void* const room = fBase->GetNouveau(size);
  if (room == nullptr) return -1;
  auto* contour = new (room) Contour;
  contour->SetTailleMax(size);
  contour->SetTaille(size);
  contour->IElemBase(fBase, Param());
  Attributs(contour, true);
  Historique* record = nullptr;
  short code = contour->GetNewHistorique(&record, fNumFonction, 2, 0);
  if (code == 0 && record != nullptr) {
    record->SetNumFonction(kCmd2Seg);
    record->SetPntC(ends[0], 1);
    record->SetPntC(ends[1], 2);
    code = contour->ExecuteHistos();
    if (code == 0) {
      if (contour->GetNormalStockee().EstVide()) contour->SetNormal(NormalePlan());
      if (!GardeHistorique()) SansHistorique(contour);
      if (fBase->AjouterElement(contour, 1, 0) < 0) {
        code = -1;
      } else if (TDessin* const drawing = GetDessin()) {
        contour->TraceUneFamille(drawing);
      }
    }
  } else if (code == 0) {
    // A code of 0 without a record counts as a failure as well.
    code = -1;
  }
  // This single unlock serves success and each failure after GetNouveau. The click count is
  // cleared in both cases, so the next contour needs two new clicks.
  fBase->Unlock();
  fNbClic = 0;
  return code;
}
