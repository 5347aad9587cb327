// The attribute dialogs of the element kinds without a dialog of their own, the attribute block
// that the richer element dialogs repeat, and the check-box callbacks that show or hide a field of
// an element dialog.
#pragma once

#include <cstdint>

#include "base/EValue.h"
#include "model/DFlag.h"
#include "model/ElemListe.h"

class BaseDD;
class ElemBase;
class TDialogView;
class TZunDoc;

extern zun::DialogLocation gElement3DEditLocation;
extern zun::DialogLocation gElementTEEditLocation;
extern zun::DialogLocation gElementTEBEditLocation;
extern zun::DialogLocation gElementMLTEditLocation;

namespace zun::dialogs {

// The head fields every element dialog shows: 'lmnu' over the base's layers, 'refe' and 'DRAF'
// over the base's drawings.
void BindHead(TDialogView* window, BaseDD* base, EULong* layer, EULong* reference, DFlag* drawings);

// The element's attributes as a dialog shows them: its own colour (not the one it draws with),
// the layer and drawings a child takes from its father, its reference shown unsigned.
struct AttributeBlock {
  EULong colour;
  EULong layer;
  EULong reference;
  DFlag drawings;
  EShort texture;
  EShort thickness;
  EULong brush;

  explicit AttributeBlock(const ElemBase& element);
  // Binds 'coul', 'bros' (with `brush`), 'lmnu', 'refe', 'DRAF', and 'txtr', 'epai' (with `textured`).
  void Bind(TDialogView* window, const ElemBase& element, bool brush, bool textured);
};

// The dialog of view `view` over the attribute block: on 'okok' an undo snapshot, then colour,
// brush, layer, reference, drawings, thickness and texture, and 1; otherwise 0 and nothing changes.
short RunAttributeDialog(ElemBase& element, TZunDoc* doc, short view, zun::DialogLocation& where, bool brush,
                         bool textured);

}  // namespace zun::dialogs

// Show-or-hide callbacks of the element dialogs' check boxes.
void ActionHauteur(void* box);
void ActionShowFrame(void* box);
void ActionFit(void* box);
void ActionCot_NoHist(void* box);
void CalculDilatationAuto(void* box);
