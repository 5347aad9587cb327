// The edit block (cut, copy, paste, erase, selection, grouping, hiding, exploding, undo, construction
// records, clean-up) and the manipulation block (the manipulation tools and the direct translations
// of the selection) of the document's command chain.
#include <cstdint>
#include <vector>

#include "app/commands/TCommandZuN.h"
#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BaseDDDimensions.h"
#include "database/BaseDDExplodeObject.h"
#include "geometry/TMatrice4.h"
#include "model/ElemBase.h"
#include "model/ProcExploseTaille.h"
#include "prefs/ElemParam.h"
#include "prefs/GreenParam.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"
#include "prefs/WindowParam.h"
#include "tools/edit/FoncManipulation.h"
#include "tools/edit/FoncSelect.h"

namespace {

constexpr uint32_t kTypeCotationChainee = 0x10C;
constexpr uint32_t kAnswerRemove = zun::FourCC("remo");
// The selection-criteria palette and the command that shows it.
constexpr short kCmdCriteres = 320;
constexpr uint32_t kPaletteCriteres = 1065;

enum Snapshot : unsigned char { kNoSnapshot, kSnapshot };

// What an edit command does around its action: the undo snapshot before it, the redraw after.
struct EditRule {
  short number;
  Snapshot snapshot;
  short redraw;  // a level of Tracer, or 0 for none
};

constexpr EditRule kEditRules[] = {
    {103, kSnapshot, 2},   {104, kNoSnapshot, 2}, {105, kSnapshot, 2},    {106, kSnapshot, 2},
    {110, kNoSnapshot, 0}, {316, kNoSnapshot, 0}, {318, kSnapshot, 0},    {319, kSnapshot, 0},
    {333, kSnapshot, 2},   {334, kSnapshot, 2},   {335, kSnapshot, 2},    {336, kSnapshot, 2},
    {337, kSnapshot, 2},   {338, kSnapshot, 2},   {9991, kSnapshot, 0},   {9992, kSnapshot, 0},
    {9993, kSnapshot, 0},  {9994, kSnapshot, 2},  {9995, kSnapshot, 2},   {9996, kNoSnapshot, 0},
    {9997, kNoSnapshot, 0}, {10101, kNoSnapshot, 2}, {10102, kNoSnapshot, 2}, {20007, kSnapshot, 0},
    {23003, kSnapshot, 0}, {23005, kSnapshot, 0}, {23007, kSnapshot, 2}, {23011, kSnapshot, 2},
};

const EditRule* RuleOf(short number) {
  for (const EditRule& rule : kEditRules) {
    if (rule.number == number) return &rule;
  }
  return nullptr;
}

// Splits the selected chained dimensions into separate ones, and the selected placed 3D objects
// into copies of their libraries' elements.
void ExploseCotations(BaseDD& base) {
  std::vector<uint32_t> ids;
  uint32_t const count = base.GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const element = base.ElementAt(id);
    if (element == nullptr) continue;
    uint32_t const type = element->GetType();
    if (element->Is(FoncSelect::kMaskSelected) && (type == kTypeCotationChainee || type == kTypeAccessoire3D))
      ids.push_back(id);
    base.Unlock();
  }
  for (uint32_t id : ids) {
    ElemBase* const element = base.ElementAt(id);
    bool const object = element != nullptr && element->GetType() == kTypeAccessoire3D;
    base.Unlock();
    if (object) zun::ExploseAcc3D(base, id);
    else zun::ExploseCotationL(base, id);
  }
  base.Unlock();
  base.Compacter();
}

}  // namespace

short TZunDoc::DoCmdEdit(short number) {
  const EditRule* const rule = RuleOf(number);
  if (number == 23004) {
    // Every construction record goes only when the user confirms.
    if (Question(1054, 183) != kAnswerRemove || fBase == nullptr) return kBlockHandled;
    fBase->ReserveData();
    fBase->EffaceAllHist();
    return kBlockHandled;
  }
  if (number == kCmdCriteres) {
    // The palette opens where the user last left it.
    PreferenceDoc* const prefs = GetPrefDoc();
    CLongRect_AC const frame = prefs != nullptr && prefs->fWindowParam != nullptr
                                   ? prefs->fWindowParam->cadres[WindowParam::kPaletteCriteres]
                                   : CLongRect_AC{};
    TFileBasedDocument::PostCommand(
        new TCmdOpenPalette(kCmdOpenPalette, this, kPaletteCriteres, CLongPoint_AC{frame.left, frame.top}, 0));
    return kBlockHandled;
  }
  if (rule == nullptr) return kBlockNotMine;
  if (fBase == nullptr) return kBlockHandled;
  if (number == 10101 || number == 10102) {
    // The menu items are disabled without a step to take; a shortcut still arrives here.
    if (number == 10101 ? !fBase->IsUndoable() : !fBase->IsRedoable()) return kBlockHandled;
  }
  if (rule->snapshot == kSnapshot) fBase->ReserveData();
  short redraw = rule->redraw;
  short answer = kBlockHandled;
  switch (number) {
    case 103:
      fBase->Couper();
      AddPictToScrap();
      break;
    case 104:
      fBase->Copier();
      AddPictToScrap();
      break;
    case 105:
      fBase->Coller(this);
      answer = BindAndInstall(new FoncSelect(number));
      break;
    case 106:
      // The reticle must no longer refer to an element about to go.
      if (fonctionResidente != nullptr) {
        fonctionResidente->ForceLastClickFree();
        if (TZuNView* view = GetZuNView()) view->SendMouseMovedEvent();
      }
      fBase->Effacer(1);
      break;
    case 110: {
      fBase->SelectAll(this);
      bool const turning = fonctionResidente != nullptr && fonctionResidente->GetNumFonction() == FoncSelect::kCmdTurn;
      answer = BindAndInstall(new FoncSelect(turning ? FoncSelect::kCmdTurn : FoncSelect::kCmdMove));
      break;
    }
    case 316:
    case 9996:
    case 9997:
      answer = BindAndInstall(new FoncSelect(number));
      break;
    case 318: fBase->DeselectAll(this, 1); break;
    case 319:
      if (fBase->EditAll(this) != 0) redraw = 2;
      break;
    case 333: {
      PreferenceDoc* const prefs = GetPrefDoc();
      fBase->Grouper(prefs != nullptr ? prefs->fElemParam : nullptr, 1, 1, 1, 0);
      break;
    }
    case 334: fBase->Degrouper(); break;
    case 335: fBase->Cacher(); break;
    case 336: fBase->AnnulerCacher(); break;
    case 337: fBase->InverserCacher(); break;
    case 338: fBase->Isoler(); break;
    case 9991: fBase->SelectConjoint(this); break;
    case 9992: fBase->SelectAntecedant(this); break;
    case 9993: fBase->SelectDependant(this); break;
    case 9994: ExploseCotations(*fBase); break;
    case 9995:
      // Without room for the pieces nothing is exploded and nothing is redrawn.
      if (zun::ExploseSelection(*fBase) != 0) {
        redraw = 0;
      } else {
        fBase->Unlock();
        fBase->Degrouper();
        fBase->Compacter();
      }
      break;
    case 10101: fBase->Undo(this); break;
    case 10102: fBase->Redo(this); break;
    case 20007: break;  // the database information shows nothing
    case 23003: CouperElement(); break;
    case 23005: fBase->EffaceHist(); break;
    case 23007: fBase->CleanUp(); break;
    case 23011: fBase->EffaceLiaison(); break;
    default: break;
  }
  fBase->Unlock();
  if (redraw != 0) Tracer(redraw);
  return answer;
}

short TZunDoc::DoCmdManip(short number) {
  if (number < 11000 || number > 11023 || number == 11006 || number == 11009 || number == 11011) return kBlockNotMine;
  if (number >= 11021) {
    PreferenceDoc* const prefs = GetPrefDoc();
    if (fBase == nullptr || prefs == nullptr || prefs->fDepParam == nullptr) return kBlockHandled;
    double const sign = number == 11023 ? -1.0 : 1.0;
    uint32_t const instances =
        number == 11022 && prefs->fSelectParam != nullptr ? prefs->fSelectParam->nbRepetitions.Get() : 1;
    TMatrice4 matrix;
    matrix.InitTranslate(sign * prefs->fDepParam->deplacementX.Get(), sign * prefs->fDepParam->deplacementY.Get(),
                         sign * prefs->fDepParam->deplacementZ.Get());
    fBase->ReserveData();
    fBase->Transformer(matrix, instances);
    fBase->Unlock();
    Tracer(3);
    return kBlockHandled;
  }
  return BindAndInstall(zun::NewManipulationTool(number));
}
