/*
 * Places labels on a room in two steps, told apart by fNbClicRequis: 1 while a room is being
 * picked, 2 while its label is being placed. Do keeps only the room's id between the steps and
 * makes the label text again from it each time. Reticule follows the same two steps and builds its
 * preview with the same calls as Do, but unlocks it without adding it to the base.
 */
#include "tools/draw/FoncContourSurface.h"

#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "elements/texts/Texte.h"
#include "platform/UniString.h"
#include "tools/draw/FoncCreaPiece.h"
#include "tools/draw/ToolPick.h"

FoncContourSurface::FoncContourSurface(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
  fMouseUpCommeClic = 0;
  // The label may go on the pixel that picked the room.
  fMemePoint = 1;
}

FoncContourSurface::~FoncContourSurface() = default;

short FoncContourSurface::Do() {
  if (fBase == nullptr) return -1;
  if (fNbClicRequis == 1) {
    XPoint3 P;
    GetPnt3(&P, 1);
    ElemBase* const room = fBase->ChercherUn(&P, zun::RayonCalage(*this), kElemDrawnOnScreen, ContourPieceSeul);
    if (room == nullptr) {
      fNbClic = 0;
      return -1;
    }
    // The id is copied while the list is still locked; the element pointer is not used after
    // Unlock.
    idPiece = room->GetID();
    fBase->Unlock();
    fNbClicRequis = 2;
    return 0;
  }
  char label[ContourPiece::kTexteBaseSize] = {};
  XVecteur3 normal;
  if (FoncCreaPiece::EtiquettePiece(fBase, idPiece, label, normal)) {
    if (ElemBase* const made = FoncCreaPiece::CalculNewTexte(fDoc, normal, GetLastClickPntC(), idPiece)) {
      auto* text = static_cast<Texte*>(made);
      text->SetTexte(CUniString_AC::FromMacRoman(label));
      if (fBase->AjouterElement(text, 1, 0) >= 0) {
        if (TDessin* const drawing = GetDessin()) text->TraceUneFamille(drawing);
      }
      fBase->Unlock();
    }
  }
  // The tool goes back to picking a room even when no label could be made or added.
  fNbClicRequis = 1;
  fNbClic = 0;
  idPiece = 0;
  return 0;
}

void FoncContourSurface::Reticule(XPoint3& current) {
  TDessin* const drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr) return;
  if (fNbClicRequis == 1) {
    FonctionT::Reticule(current);
    // The room the click would pick shows as its outline.
    XPoint3 P = current;
    if (ElemBase* const room = fBase->ChercherUn(&P, zun::RayonCalage(*this), kElemDrawnOnScreen, ContourPieceSeul)) {
      // The flag is changed on the stored room itself, for this drawing only, so its former value
      // is put back before the list is unlocked.
      bool const wasSimplified = room->Is(kElemSimplified);
      room->FlagON(kElemSimplified);
      room->Trace(drawing);
      room->SetFlag(kElemSimplified, wasSimplified);
      fBase->Unlock();
    }
    return;
  }
  char label[ContourPiece::kTexteBaseSize] = {};
  XVecteur3 normal;
  if (!FoncCreaPiece::EtiquettePiece(fBase, idPiece, label, normal)) return;
  if (ElemBase* const made = FoncCreaPiece::CalculNewTexte(fDoc, normal, GetLastPntC(), idPiece)) {
    auto* text = static_cast<Texte*>(made);
    text->SetTexte(CUniString_AC::FromMacRoman(label));
    text->Trace(drawing);
    fBase->Unlock();
  }
}
