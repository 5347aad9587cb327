#include "tools/building/FoncPipette.h"

#include <utility>

#include "app/commands/TCommandZuN.h"
#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "model/ElemBase.h"
#include "prefs/Acc2Param.h"
#include "prefs/Acc3Param.h"
#include "prefs/BlocParam.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/ElemParam.h"
#include "prefs/PntBParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SegParam.h"
#include "prefs/TexteParam.h"
#include "prefs/WindowParam.h"
#include "tools/draw/ToolPick.h"

namespace {

// General snap, snapping only onto openings.
constexpr uint32_t kSnapOuvertures = 514;
// Every element shown and pickable.
constexpr uint32_t kFlagsPick = 0x7E0;
// Palettes of the records.
constexpr uint32_t kPalBloc = 1003, kPalPntB = 1047, kPalSeg = 1012, kPalAcc3 = 1021, kPalCercle = 1013,
                   kPalCota = 1014, kPalTexte = 1023, kPalContour = 1048, kPalAcc2 = 1039;

}  // namespace

namespace zun {

ElemParam* RecordOfKind(PreferenceDoc* prefs, uint32_t type, uint32_t* palette) {
  *palette = 0;
  if (prefs == nullptr) return nullptr;
  switch (type) {
    case kTypeBloc: *palette = kPalBloc; return prefs->fBlocParam;
    case kTypePntB: *palette = kPalPntB; return prefs->fPntBParam;
    case kTypeSegment3: *palette = kPalSeg; return prefs->fSegParam;
    // Frames included: they fill the object record, not the frame record.
    case kTypeAccessoire3D: *palette = kPalAcc3; return prefs->fAcc3Param;
    case kTypeGroupe: return prefs->fElemParam;
    case kTypeCercle: *palette = kPalCercle; return prefs->fCercleParam;
    case kTypeCotationL:
    case kTypeCotationA: *palette = kPalCota; return prefs->fCotaParam;
    case kTypeTexte: *palette = kPalTexte; return prefs->fTexteParam;
    case kTypeContour:
    case kTypeContourPiece: *palette = kPalContour; return prefs->fContourParam;
    case kTypeAccessoire2D: *palette = kPalAcc2; return prefs->fAcc2Param;
    default: return nullptr;
  }
}

}  // namespace zun

FoncPipette::FoncPipette(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
}

FoncPipette::~FoncPipette() = default;

unsigned char FoncPipette::AvecSnapSpecial(uint32_t* mask) {
  if (mask != nullptr) *mask = kSnapOuvertures;
  return 1;
}

void FoncPipette::Reticule(XPoint3& cursor) {
  FonctionT::Reticule(cursor);
  fPicked = 0;
  if (fBase == nullptr) return;
  uint32_t const id = GetLastPntC().GetId1();
  if (id == 0) return;
  if (ElemBase* const element = fBase->ElementAt(id)) {
    if (!element->Is(kElemDead)) {
      fPicked = id;
      if (TDessin* const drawing = GetDessin()) element->Trace(drawing);
    }
  }
  fBase->Unlock();
}

void FoncPipette::UpdatePal(uint32_t palette) {
  if (fDoc == nullptr || fDoc->GetWindowByIdentifier(palette) == nullptr) return;
  fDoc->UpdatePalZuN(static_cast<short>(palette), 0);
}

void FoncPipette::OpenOrSelectPal(uint32_t palette) {
  if (fDoc == nullptr) return;
  if (fDoc->GetWindowByIdentifier(palette) != nullptr) {
    UpdatePal(palette);
    return;
  }
  // Below the tool palette, where the user keeps it.
  CLongPoint_AC where{0, 0};
  PreferenceDoc* const prefs = fDoc->GetPrefDoc();
  if (prefs != nullptr && prefs->fWindowParam != nullptr && fDoc->GetWindowByIdentifier(kPaletteOutils) != nullptr) {
    CLongRect_AC const frame = prefs->fWindowParam->cadres[WindowParam::kPaletteOutils];
    where = CLongPoint_AC{frame.left, frame.bottom + 20};
  }
  fDoc->TFileBasedDocument::PostCommand(new TCmdOpenPalette(kCmdOpenPalette, fDoc, palette, where, 0));
}

short FoncPipette::Do() {
  XPoint3 P;
  GetPnt3(&P, 1);
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  if (fBase != nullptr && prefs != nullptr) {
    ElemBase* element = fPicked != 0 ? fBase->ElementAt(fPicked) : nullptr;
    if (element != nullptr && element->Is(kElemDead)) {
      fBase->Unlock();
      element = nullptr;
    }
    if (element == nullptr) element = fBase->ChercherUn(&P, zun::RayonCalage(*this), kFlagsPick, nullptr);
    if (element != nullptr) {
      if (fNumFonction == static_cast<uint32_t>(kCmdParam)) {
        uint32_t palette = 0;
        uint32_t const type = element->GetType();
        ElemParam* const record = zun::RecordOfKind(prefs, type, &palette);
        if (record != nullptr) element->GetVElemParam(record);
        fBase->Unlock();
        if (type == kTypeGroupe && record != nullptr) fDoc->DoMenuCommand(kCmdPrefElem);
        else if (palette != 0) OpenOrSelectPal(palette);
      } else {
        // A child answers its father's layer and drawings.
        ElemParam head;
        element->GetElemParam(&head);
        head.Calque.Set(element->GetCalque());
        head.Dessins = element->GetDrawingFlag();
        fBase->Unlock();
        std::pair<ElemParam*, uint32_t> const records[] = {
            {prefs->fAcc2Param, kPalAcc2},     {prefs->fAcc3Param, kPalAcc3}, {prefs->fBlocParam, kPalBloc},
            {prefs->fCercleParam, kPalCercle}, {prefs->fContourParam, kPalContour}, {prefs->fCotaParam, kPalCota},
            {prefs->fPntBParam, kPalPntB},     {prefs->fSegParam, kPalSeg},   {prefs->fTexteParam, kPalTexte},
            {prefs->fElemParam, 0}};
        for (auto const& [record, palette] : records) {
          if (record == nullptr) continue;
          record->Calque = head.Calque;
          record->Reference = head.Reference;
          record->Dessins = head.Dessins;
          if (palette != 0) UpdatePal(palette);
        }
      }
    }
  }
  fPicked = 0;
  PntC free;
  free.Init(&P);
  SetLastPntS(GetLastPntP(), free, fBase, nullptr);
  fPntCDernierClic = free;
  fNbClic = 0;
  return 0;
}
