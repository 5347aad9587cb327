/*
 * Turns clicks into a closed room contour, puts its area and volume texts on the clipboard, then
 * places a label text tied to that room. Do is a state machine on fNbClicRequis: 1 takes the first
 * vertex, 2 gathers vertices or runs the search, 3 waits for the label click. No outline is
 * computed here: the points go into a Historique record and ExecuteHistos builds the element from
 * it. The builders return an element not yet added, with the database locked, so the caller adds
 * or draws it and then unlocks; on null nothing is left locked. idPiece carries the room from the
 * second state to the third, for Do and Reticule alike.
 */
#include "tools/draw/FoncCreaPiece.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "elements/texts/Texte.h"
#include "hidden/PFace4.h"
#include "model/Historique.h"
#include "platform/Clipboard.h"
#include "platform/UniString.h"
#include "prefs/ContourParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"
#include "tools/draw/FoncCrTexte.h"

namespace {

// The measure texts' room.
constexpr int kTexteMesure = 256;

}  // namespace

FoncCreaPiece::FoncCreaPiece(short command) {
  // Must come before the call to Automatique below, which reads fNumFonction.
  fNumFonction = static_cast<uint32_t>(command);
  idPiece = 0;
  // The search's extent may be clicked on the first click's pixel.
  fMemePoint = Automatique() ? 1 : 0;
}

bool FoncCreaPiece::Automatique() const {
  return fNumFonction == static_cast<uint32_t>(kCmdPieceAuto) ||
         fNumFonction == static_cast<uint32_t>(kCmdPieceAutoHachure);
}

// Goes straight to Fonction::IFonction, so any version in the classes between is bypassed.
short FoncCreaPiece::IFonction(TZunDoc* document, uint32_t command) { return Fonction::IFonction(document, command); }

// fMemePoint is set again because gathering vertices turns it on for the manual tools too. idPiece
// keeps its old value until the next room overwrites it.
void FoncCreaPiece::Recommencer() {
  FoncCrContour::Recommencer();
  fMemePoint = Automatique() ? 1 : 0;
}

// Returns 0 when the click was used and -1 on failure. A room refused for too many points also
// gives 0, since its own message has been shown.
short FoncCreaPiece::Do() {
  if (tablePoints == nullptr || fBase == nullptr) {
    Recommencer();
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
    return 0;
  }
  if (fNbClicRequis == 2) {
    XPoint3 P1, P2;
    GetPnt3(&P1, 1);
    GetPnt3(&P2, 2);
    // Manual tools: a click away from the previous one adds a vertex and stays in this state, a
    // click on the same point closes the room. Clicks A, B, C, C give the vertices A, B, C, the
    // repeated C not being added.
    if (!Automatique() && !(P1 == P2)) {
      if (!AjouterSommet(last)) return -1;
      // The older click is dropped so that the newest becomes click 1, the one the next click is
      // compared with. fMemePoint then lets that next click fall on the same place, without which
      // the room could not be closed.
      fNbClic = 1;
      fMemePoint = 1;
      fClics.SupprimeElement(1);
      return 0;
    }
    ElemBase* made = nullptr;
    if (Automatique()) {
      // The second click is stored even when it equals the first, since it bounds the search
      // instead of closing an outline.
      if (AjouterSommet(last)) {
        XVecteur3 normal = NormalePlan();
        made = CalculNewContourPieceAuto(normal);
      }
    } else {
      made = CalculNewContour();
    }
    // No room: nothing goes to the clipboard and no label is waited for.
    if (made == nullptr) {
      // Recommencer leaves fTropDePoints alone, so the reason for the refusal can still be read
      // after it.
      Recommencer();
      if (Automatique() && fTropDePoints) {
        // Refused with its own reason rather than the general failure.
        if (fDoc != nullptr) fDoc->AfficheMessageSon(kFailureSound, "%s", GetZunMessage(kMsgPieceTropDePoints));
        return 0;
      }
      return -1;
    }
    auto* room = static_cast<ContourPiece*>(made);
    ContourParam* const param = Param();
    char label[ContourParam::kRoomLabelMax + 1] = {};
    if (param != nullptr) {
      room->SetTexteBase(param->GetRoomLabel(label));
      room->SetHauteurMoyenne(param->Hauteur.Get());
    }
    if (fBase->AjouterElement(room, 1, 0) < 0) {
      fBase->Unlock();
      Recommencer();
      return -1;
    }
    // The room is remembered by its id, not by pointer, because the lock ends below; later steps
    // look it up again and check that it still exists.
    idPiece = room->GetID();
    if (TDessin* const drawing = GetDessin()) room->TraceUneFamille(drawing);
    char area[kTexteMesure] = {};
    char volume[kTexteMesure] = {};
    // Both texts are taken while the room is still locked. They are joined by a tab, so that a
    // spreadsheet pastes them into two neighbouring cells.
    room->GetTexteSurface(area);
    room->GetTexteVolume(volume);
    fBase->Unlock();
    fNbClicRequis = 3;
    zun::platform::PutClipboardText(std::string(area) + "\t" + volume);
    return 0;
  }
  // The label click.
  short code = -1;
  char label[ContourPiece::kTexteBaseSize] = {};
  XVecteur3 normal;
  // Etiquette copies the text and normal out and unlocks the room before CalculNewTexte asks the
  // database for new room.
  if (Etiquette(label, normal)) {
    if (ElemBase* const made = CalculNewTexte(fDoc, normal, last, idPiece)) {
      auto* text = static_cast<Texte*>(made);
      text->SetTexte(CUniString_AC::FromMacRoman(label));
      // Room and label are undone together.
      if (fBase->AjouterElement(text, 0, 0) >= 0) {
        if (TDessin* const drawing = GetDessin()) text->TraceUneFamille(drawing);
        code = 0;
      }
      fBase->Unlock();
    }
  }
  // The tool starts over whether or not the label was made. A failed label returns -1 but the room
  // already added stays.
  Recommencer();
  return code;
}

bool FoncCreaPiece::Etiquette(char* label, XVecteur3& normal) { return EtiquettePiece(fBase, idPiece, label, normal); }

// Id 0 means no room. The type is checked before the cast because the id may by now lead to
// nothing or to another kind of element. Both callers' buffers and the normal are filled before
// the unlock.
bool FoncCreaPiece::EtiquettePiece(BaseDD* base, uint32_t roomId, char* label, XVecteur3& normal) {
  if (base == nullptr || roomId == 0) return false;
  ElemBase* const element = base->ElementAt(roomId);
  if (element == nullptr || element->GetType() != kTypeContourPiece) {
    base->Unlock();
    return false;
  }
  auto* room = static_cast<ContourPiece*>(element);
  room->GenererTexte(label);
  // A normal of (0, 0, -1) becomes (0, 0, 1) below; one with z = 0, from a vertical plane, is kept
  // as it is.
  normal = room->GetNormal(0);
  // Labels face upwards.
  if (normal.z < 0) normal = -normal;
  base->Unlock();
  return true;
}

// One block holds the room, its outline and its record, so `points` and `nPoints` must be final
// before the call. The sizes are written before GetNewHistorique, which places the record in that
// block.
ContourPiece* FoncCreaPiece::NouvellePiece(uint32_t points, uint32_t nPoints, bool hatched, Historique*& record) {
  uint32_t const size = TailleContour(sizeof(ContourPiece), points, nPoints, 3);
  void* const place = fBase->GetNouveau(size);
  if (place == nullptr) return nullptr;
  auto* room = new (place) ContourPiece;
  room->SetTailleMax(size);
  room->SetTaille(size);
  room->IElemBase(fBase, Param());
  Attributs(room, hatched);
  // A room is always closed, and always carries 0x20000000.
  room->FlagON(Contour::kFerme | Contour::kOption3);
  record = nullptr;
  if (room->GetNewHistorique(&record, fNumFonction, nPoints, 3) != 0 || record == nullptr) {
    fBase->Unlock();
    return nullptr;
  }
  return room;
}

ElemBase* FoncCreaPiece::CalculNewContour() {
  uint32_t const n = GetNbSommets();
  if (fBase == nullptr || n == 0 || n > Historique::kMaxPntC) return nullptr;
  // The vertices are copied out first, each with its own short lock on tablePoints, before the
  // database is asked for room. The table and the record count from 1, the vector from 0.
  std::vector<PntC> vertices(n);
  for (uint32_t k = 1; k <= n; ++k) {
    if (auto* vertex = static_cast<PntC*>(tablePoints->GetElement(k))) {
      vertices[k - 1] = *vertex;
      tablePoints->Unlock();
    }
  }
  Historique* record = nullptr;
  ContourPiece* const room = NouvellePiece(n, n, fNumFonction == static_cast<uint32_t>(kCmdPieceHachure), record);
  if (room == nullptr) return nullptr;
  // A hatched room is recorded as 1607, so it replays like a plain one; the hatching was already
  // handed to Attributs.
  if (fNumFonction == static_cast<uint32_t>(kCmdPieceHachure)) record->SetNumFonction(kCmdPiece);
  for (uint32_t k = 0; k < n; ++k) record->SetPntC(vertices[k], k + 1);
  if (room->ExecuteHistos() != 0) {
    fBase->Unlock();
    return nullptr;
  }
  // The room's own size without its record.
  if (!GardeHistorique()) room->EffaceHistorique(0);
  return room;
}

ElemBase* FoncCreaPiece::CalculNewContourPieceAuto(XVecteur3& normal) {
  fTropDePoints = false;
  uint32_t const n = GetNbSommets();
  // The test is on n + 1 because the normal takes one more point of the record than the vertices
  // do.
  if (fBase == nullptr || n == 0 || n + 1 > Historique::kMaxPntC) return nullptr;
  std::vector<PntC> points(n + 1);
  // The normal takes the first place and shifts the clicks by one: in the record it is point 1,
  // the clicked centre point 2 and the bounding click point 3.
  points[0].Init(&normal);
  for (uint32_t k = 1; k <= n; ++k) {
    if (auto* vertex = static_cast<PntC*>(tablePoints->GetElement(k))) {
      points[k] = *vertex;
      tablePoints->Unlock();
    }
  }
  // Room for the largest outline the room finder gives.
  Historique* record = nullptr;
  ContourPiece* const room =
      NouvellePiece(kMaxPointsAuto, n + 1, fNumFonction == static_cast<uint32_t>(kCmdPieceAutoHachure), record);
  if (room == nullptr) return nullptr;
  for (uint32_t k = 0; k <= n; ++k) record->SetPntC(points[k], k + 1);
  short const code = room->ExecuteHistos();
  if (code != 0) {
    // Only this code raises the flag; other failures leave it false and Do reports the general
    // failure.
    fTropDePoints = code == ContourPiece::kPieceTropDePoints;
    fBase->Unlock();
    return nullptr;
  }
  if (!GardeHistorique()) room->EffaceHistorique(0);
  return room;
}

ElemBase* FoncCreaPiece::CalculNewTexte(TZunDoc* doc, XVecteur3 normal, PntC position, uint32_t roomId) {
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (base == nullptr) return nullptr;
  PreferenceDoc* const prefs = doc->GetPrefDoc();
  ContourParam* const roomParam = prefs != nullptr ? prefs->fContourParam : nullptr;
  TexteParam* const param = prefs != nullptr ? prefs->fTexteParam : nullptr;
  PntC V;
  V.Init(&normal);
  PntC R;
  XPoint3 origin;
  // This point refers to the room by its id; as point 3 of the record it is what ties the label to
  // the room.
  R.Init(ePntCOnElement, &origin, roomId, 0, 0, 0, nullptr, 0, 0);
  uint32_t const fixedSize = sizeof(Texte);
  // The block is the fixed text plus a record of three points and one parameter. Without history,
  // EffaceHistorique(fixedSize) below takes it back to the fixed part, and the reference to the
  // room goes with the record.
  uint32_t const size = fixedSize + Historique::Taille(3, 1);
  // The label takes the room parameters' layer, reference and drawings.
  Texte* const text = FoncCrTexte::NouveauTexte(base, size, roomParam, param);
  if (text == nullptr) return nullptr;
  Historique* record = nullptr;
  if (text->GetNewHistorique(&record, kNumEtiquette, 3, 1) != 0 || record == nullptr) {
    base->Unlock();
    return nullptr;
  }
  record->SetParam(param != nullptr ? param->Hauteur.Get() : 0.0, 1);
  record->SetPntC(V, 1);
  record->SetPntC(position, 2);
  record->SetPntC(R, 3);
  if (text->ExecuteHistos() != 0) {
    base->Unlock();
    return nullptr;
  }
  // Read from the preferences here because a static method cannot call GardeHistorique.
  bool const keepHistory = prefs != nullptr && prefs->fPrefSnap != nullptr && prefs->fPrefSnap->History != 0;
  if (!keepHistory) text->EffaceHistorique(fixedSize);
  return text;
}

void FoncCreaPiece::Reticule(XPoint3& current) {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr) return;
  if (fNbClicRequis == 2 && Automatique() && fNbClic >= 1) {
    // The rectangle the room finder searches, one corner under the pointer.
    XPoint3 P1;
    GetPnt3(&P1, 1);
    XVecteur3 const N = NormalePlan();
    PFace4 face;
    face.InitCentre(P1, N, current - P1);
    // When the offset to the pointer gives a flat face, the face is built from the distance alone:
    // an offset of (5, 0, 0) would pass 5.
    if (face.IsAplati()) face.InitCentre(P1, N, (current - P1).Norme());
    drawing->StartPath();
    drawing->MoveTo(&face.GetPoint(0));
    for (int i = 1; i <= 4; ++i) drawing->LineTo(&face.GetPoint(i));
    drawing->EndPath();
  }
  if (fNbClicRequis != 3) {
    FoncCrContour::Reticule(current);
    return;
  }
  // The label state skips the contour's reticle, as the outline is already finished.
  FonctionT::Reticule(current);
  char label[ContourPiece::kTexteBaseSize] = {};
  XVecteur3 normal;
  // Looked up again at each move, since the room may have been removed since it was made.
  ElemBase* const element = fBase->ElementAt(idPiece);
  if (element == nullptr || element->GetType() != kTypeContourPiece) {
    fBase->Unlock();
    return;
  }
  auto* room = static_cast<ContourPiece*>(element);
  // A template edited meanwhile reaches the room before its label is placed.
  if (ContourParam* const param = Param()) {
    char base[ContourParam::kRoomLabelMax + 1] = {};
    room->SetTexteBase(param->GetRoomLabel(base));
  }
  room->GenererTexte(label);
  normal = room->GetNormal(0);
  if (normal.z < 0) normal = -normal;
  fBase->Unlock();
  // The preview uses the pointer's current point where Do uses the last click. The text is drawn
  // in its new room and unlocked without being added, so it never joins the drawing.
  if (ElemBase* const made = CalculNewTexte(fDoc, normal, GetLastPntC(), idPiece)) {
    auto* text = static_cast<Texte*>(made);
    text->SetTexte(CUniString_AC::FromMacRoman(label));
    text->Trace(drawing);
    fBase->Unlock();
  }
}
