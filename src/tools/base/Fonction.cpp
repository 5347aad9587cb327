/*
 * Collects the clicks of a drawing tool and runs its action once the required number is reached.
 * SetLastPntS stores the current point; DoMouseDown or DoMouseUp then copies it into the click
 * table, calls Do0 for that click and, at the required count, Do. FonctionT adds numbered slots of
 * constrained points, filled click by click, and FoncDeformer builds on it for tools that need one
 * click. IFonction has to run before any click, because it sets the base and the record size of
 * the table.
 */
#include "tools/base/Fonction.h"

#include <cstdio>
#include <cstring>

#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "model/ElemBase.h"
#include "prefs/StandardColours.h"

// ---------------------------------------------------------------- PntS

PntS::PntS() { pntC.Init(&pnt3); }

// A null argument leaves its member as it was, so a caller can renew just part of the record.
void PntS::IPntS(XPoint2 const* pointer, PntC const* constrained, XPoint3 const* point, XPoint2 const* back) {
  if (pointer != nullptr) pntP = *pointer;
  if (constrained != nullptr) pntC = *constrained;
  if (point != nullptr) pnt3 = *point;
  if (back != nullptr) pnt2 = *back;
}

void PntS::IPntS(XPoint2 pointer, PntC constrained, BaseDD* base, Projection* projection) {
  pntP = pointer;
  pntC = constrained;
  // The space point is worked out first, because the projected point is made from it. Without a
  // projection pnt2 keeps its old value.
  pntC.GetPt(&pnt3, base);
  if (projection != nullptr) pnt2 = projection->Projette(pnt3);
}

// ---------------------------------------------------------------- Fonction

namespace {

// The click marker: a plus sign two device pixels each way, in the first standard colour.
constexpr int kClickMarker = 1;

// Whether `line` matches "<command> : <step> : <word>..." read as a formatted read would: the
// numbers as written, any run of white space (none included) for each blank, and at least one word
// after the second colon. Where the text starts (the blank after the colon) goes in `text`.
bool MatchPrompt(const char* line, const char* command, const char* step, const char*& text) {
  auto skipBlanks = [](const char*& p) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  };
  // Moves the pointer past the word only when the whole word matches.
  auto literal = [](const char*& p, const char* word) {
    std::size_t const n = std::strlen(word);
    if (std::strncmp(p, word, n) != 0) return false;
    p += n;
    return true;
  };
  const char* p = line;
  // The number is matched as a prefix and the colon after it ends it: command 12 does not match a
  // line starting with "120 :", since a 0 follows where the colon should be.
  if (!literal(p, command)) return false;
  skipBlanks(p);
  if (!literal(p, ":")) return false;
  skipBlanks(p);
  if (!literal(p, step)) return false;
  skipBlanks(p);
  if (!literal(p, ":")) return false;
  // Taken before the blanks are skipped. For "12 : 3 : Pick a point" the text is " Pick a point"
  // with its leading blank, and a line with only blanks after the colon is refused.
  text = p;
  skipBlanks(p);
  return *p != '\0';
}

}  // namespace

Fonction::Fonction() {
  fPntCDernierClic.Init(&fPointDernierClic);
}

Fonction::~Fonction() = default;

short Fonction::IFonction(TZunDoc* document, uint32_t command) {
  fDoc = document;
  fBase = document != nullptr ? document->GetBase() : nullptr;
  // A command of 0 keeps the number the tool's constructor may have set.
  if (command != 0) fNumFonction = command;
  return fClics.ITable(sizeof(PntS));
}

unsigned char Fonction::AvecContrainte(XPoint2&) { return 1; }
unsigned char Fonction::ForceContrainte() { return 0; }
unsigned char Fonction::AvecCalage() { return 1; }
unsigned char Fonction::AvecSnapSpecial(uint32_t*) { return 0; }
void Fonction::DoBeforeDelete(short) {}
void Fonction::Reticule2(XPoint3&) {}
unsigned char Fonction::AutoFlush() { return 1; }
unsigned char Fonction::HasPntC() { return 0; }

short Fonction::DoMouseDown() {
  fBoutonRelache = 0;
  return DoMouseUpDown();
}

short Fonction::DoMouseUp() {
  fBoutonRelache = 1;
  // Releasing the button counts as a click only for tools that ask for it, and only after a first
  // click. Otherwise -1 is returned and nothing is recorded.
  if (!fMouseUpCommeClic || fNbClic == 0) return -1;
  return DoMouseUpDown();
}

short Fonction::DoMouseUpDown() {
  if (GetDessin() == nullptr || fBase == nullptr) return -1;
  if (fNbClic >= 1 && !fMemePoint) {
    if (auto* last = static_cast<PntS*>(fClics.GetElement(static_cast<uint32_t>(fNbClic)))) {
      // A second click at the same pointer position is dropped unless the tool allows it through
      // fMemePoint. The pointer positions are compared, not the constrained points.
      bool const same = last->pntP.x == fLastPntS.pntP.x && last->pntP.y == fLastPntS.pntP.y;
      fClics.Unlock();
      if (same) return -1;
    }
  }
  // At the required count the counter stays: a further click replaces the last record.
  if (fNbClic < fNbClicRequis) ++fNbClic;
  auto const n = static_cast<uint32_t>(fNbClic);
  // A tool may have moved its counter on by more than one: the records before it are made too,
  // so that record n is the click of number n.
  while (fClics.GetNbElem() < n) {
    // If a tool moved its counter from 1 to 2 by itself, the next click is number 3, and records 2
    // and 3 are both added with the current point.
    if (fClics.Ajouter(&fLastPntS) == 0) return -1;
  }
  // Records may remain from an earlier round after the counter went back to 0, so record n is
  // overwritten in place.
  auto* record = static_cast<PntS*>(fClics.GetElement(n));
  if (record == nullptr) return -1;
  *record = fLastPntS;
  fClics.Unlock();


  Do0();
  // Tested after Do0, which may itself move the counter. Until the required count is reached, 0 is
  // returned and Do is not run.
  if (fNbClic != fNbClicRequis) return 0;
  short const code = Do();
  // Only a failure of Do gives the sound and message; the earlier -1 results are silent.
  if (code != 0 && fDoc != nullptr) fDoc->AfficheMessageSon(kFailureSound, GetZunMessage(kMsgActionFailed));
  return code;
}

// Reports failure, so a tool that completes its clicks needs its own version.
short Fonction::Do() { return -1; }

short Fonction::Do0() {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr) return 0;
  XPoint3 const point = LastPt();
  drawing->StartPath();
  drawing->DrawMarker(&point, kClickMarker, zun::StandardColourIndex(0));
  drawing->EndPath();
  return 0;
}

// A counter of 0 means finished, which is why a tool's Do clears it, as FoncDefBoite::Do does.
unsigned char Fonction::EstFini() { return fNbClic == 0 ? 1 : 0; }
unsigned char Fonction::EstRepetitive() { return 1; }
void Fonction::ChangeLastClickPt() {}
void Fonction::SwapParam1() {}
void Fonction::SwapParam2() { SwapParam1(); }
unsigned char Fonction::EqualViewPoint(CLongPoint_AC& a, CLongPoint_AC& b) { return a == b ? 1 : 0; }
XPoint3 Fonction::LastPt() { return fPointCourant; }
XPoint3 Fonction::PreviousClickPt() { return fPointClicPrecedent; }
XPoint3 Fonction::LastClickPt() { return fPointDernierClic; }
unsigned char Fonction::UseAutreGreen(XPoint3&, XVecteur3&) { return 0; }
unsigned char Fonction::UseFiltreElem(uint32_t, uint32_t*) { return 0; }
void Fonction::DoAfterClear() {}

void Fonction::ShiftClickPoints(XPoint3 const& point) {
  // The previous point has to take the last one before that is overwritten; the pixel pair below
  // follows the same order.
  fPointClicPrecedent = fPointDernierClic;
  fPointDernierClic = point;
  fPixelClicPrecedent = fPixelDernierClic;
  fPixelDernierClic = fPixelCapture;
}

unsigned char Fonction::UseMouseUp() const { return fMouseUpCommeClic && fNbClic != 0 ? 1 : 0; }

unsigned char Fonction::IsSameClick() const { return fPixelDernierClic == fPixelClicPrecedent ? 1 : 0; }

TDessin* Fonction::GetDessin() const {
  // The view's drawing is used only when both the view and its drawing are set; otherwise the
  // document's drawing is taken, or null without a document.
  if (fVue != nullptr && fVueDessin != nullptr) return fVueDessin;
  return fDoc != nullptr ? fDoc->GetDessin() : nullptr;
}

void Fonction::SetLastPntS(XPoint2 const* pointer, PntC const* constrained, XPoint3 const* point,
                           XPoint2 const* back) {
  fLastPntS.IPntS(pointer, constrained, point, back);
  if (point != nullptr) fPointCourant = *point;
}

void Fonction::SetLastPntS(XPoint2 pointer, PntC constrained, BaseDD* base, Projection* projection) {
  fLastPntS.IPntS(pointer, constrained, base, projection);
  fPointCourant = fLastPntS.pnt3;
}

void Fonction::SetLastPntS(XPoint2 pointer, XPoint3 point, BaseDD* base, Projection* projection) {
  PntC constrained;
  constrained.Init(&point);
  SetLastPntS(pointer, constrained, base, projection);
}

namespace {

// Copies one member of click record n out of the table; false when there is no record n.
template <typename Member>
bool ReadClick(Table& clicks, uint32_t n, Member PntS::*member, Member* out) {
  // Records are numbered from 1. On failure `out` is not touched, so GetPnt3, GetPnt2 and GetPntP
  // then return the caller's value as it was.
  if (n == 0 || n > clicks.GetNbElem()) return false;
  auto* record = static_cast<PntS*>(clicks.GetElement(n));
  if (record == nullptr) return false;
  *out = record->*member;
  clicks.Unlock();
  return true;
}

}  // namespace

XPoint3* Fonction::GetPnt3(XPoint3* out, uint32_t n) {
  ReadClick(fClics, n, &PntS::pnt3, out);
  return out;
}

XPoint2* Fonction::GetPnt2(XPoint2* out, uint32_t n) {
  ReadClick(fClics, n, &PntS::pnt2, out);
  return out;
}

XPoint2* Fonction::GetPntP(XPoint2* out, uint32_t n) {
  ReadClick(fClics, n, &PntS::pntP, out);
  return out;
}

const char* Fonction::PromptOfLine(const char* line, uint32_t command, int32_t step) {
  if (line == nullptr) return nullptr;
  char commandText[16];
  char stepText[16];
  std::snprintf(commandText, sizeof commandText, "%lu", static_cast<unsigned long>(command));
  std::snprintf(stepText, sizeof stepText, "%ld", static_cast<long>(step));
  const char* text = nullptr;
  return MatchPrompt(line, commandText, stepText, text) ? text : nullptr;
}

char* Fonction::GetTexte(uint32_t command, int32_t step) {
  // The buffer is shared by all calls, so a result is good only until the next one. It holds "?"
  // when nothing matches, and a text beyond 255 characters is cut.
  static char sFoncTexte[256];
  std::snprintf(sFoncTexte, sizeof sFoncTexte, "?");
  if (command == 0) return sFoncTexte;
  short const count = GetZunNbFoncMessage();
  for (short n = 1; n <= count; ++n) {
    if (const char* text = PromptOfLine(GetZunFoncMessage(n), command, step)) {
      std::snprintf(sFoncTexte, sizeof sFoncTexte, "%s", text);
      // The first matching line wins.
      break;
    }
  }
  return sFoncTexte;
}

// ---------------------------------------------------------------- FonctionT

FonctionT::FonctionT() : fFiltre(Visible) {
  XPoint3 origin;
  for (PntC& slot : fSlots) slot.Init(&origin);
}

short FonctionT::Do0() {
  // The marker is drawn before the step runs. DoMouseUpDown does not use the step's result.
  Fonction::Do0();
  return DoEtape();
}

short FonctionT::DoEtape() {
  switch (fNbClic) {
    case 1:
      return Do1();
    case 2:
      return Do2();
    case 3:
      return Do3();
    case 4:
      return Do4();
    case 5:
      return Do5();
    default:
      return 0;
  }
}

short FonctionT::DoStep(short k) {
  // Do2, for example, puts the current constrained point in slot 2 and also makes it the last
  // click.
  PntC p = GetLastPntC();
  SetPntC(p, k);
  fPntCDernierClic = p;
  return 0;
}

short FonctionT::Do1() { return DoStep(1); }
short FonctionT::Do2() { return DoStep(2); }
short FonctionT::Do3() { return DoStep(3); }
short FonctionT::Do4() { return DoStep(4); }
short FonctionT::Do5() { return DoStep(5); }

void FonctionT::ChangeLastClickPt() { fPntCDernierClic = fLastPntS.pntC; }

XPoint3 FonctionT::LastPt() {
  // The stored point is the starting value, and GetPt then works out the position from the base.
  XPoint3 point = fLastPntS.pntC.GetStoredPoint();
  fLastPntS.pntC.GetPt(&point, fBase);
  return point;
}

XPoint3 FonctionT::LastClickPt() {
  XPoint3 point = fPntCDernierClic.GetStoredPoint();
  fPntCDernierClic.GetPt(&point, fBase);
  return point;
}

void FonctionT::SetPntC(PntC& p, short k) {
  // A slot number outside 1 to kNbSlots is ignored here, while GetPntC answers it with the first
  // slot.
  if (k >= 1 && k <= kNbSlots) fSlots[k - 1] = p;
}

PntC FonctionT::GetPntC(short k) const { return k >= 1 && k <= kNbSlots ? fSlots[k - 1] : fSlots[0]; }

void FonctionT::DecalePntC() {
  // Moves each slot down by one. The last slot keeps its value, so the last two are equal
  // afterwards.
  for (int k = 0; k + 1 < kNbSlots; ++k) fSlots[k] = fSlots[k + 1];
}

XVecteur3 FonctionT::CalculNewVecNormal(TDessin* d, XPoint2& a, XPoint2& b) {
  XPoint3 origin;
  XVecteur3 n;
  XVecteur3 np;
  d->GetPlanTravail(origin, n);
  // The second call overwrites `origin`, which does no harm as only the two normals are used.
  d->GetPlanProj(origin, np);
  double const vx = b.x - a.x;
  double const vy = b.y - a.y;
  bool const facing = n * np < 0;
  // The sign of vx + vy picks the side. From (0,0) to (3,-1) the sum is 2 and the normal is turned
  // to agree with the projection plane's; from (0,0) to (-3,1) it is -2 and the normal is turned
  // against it.
  if (vx + vy >= 0) {
    if (facing) n = -n;
  } else if (!facing) {
    n = -n;
  }
  return n;
}

// ---------------------------------------------------------------- FoncDeformer

FoncDeformer::FoncDeformer() {
  fNbClicRequis = 1;
  fMemePoint = 1;
  fMouseUpCommeClic = 0;
  fNbPntHist = 1;
  fNbParamHist = 1;
  fElemId = 0;
}

// Draws the element's family again before the tool goes away. Nothing happens without a drawing, a
// base or an element number, and the base is unlocked once the element has been used.
void FoncDeformer::DoBeforeDelete(short) {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fElemId == 0 || fBase == nullptr) return;
  if (ElemBase* element = fBase->ElementAt(fElemId)) {
    element->TraceUneFamille(drawing);
    fBase->Unlock();
  }
}
