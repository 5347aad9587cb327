// The layer page of the second document preference window: the layer list with its buttons to
// sort, add, delete and filter layers, to select rows, to give a state to many layers at once, to
// move the selected elements to a layer, the named layer settings in a pop-up, and the layer text
// files. Its callbacks are plain functions taking the control that called them.
#pragma once

#include <cstdint>

class ElemListe;
class TDialogView;
class TZunDoc;

namespace zun::palettes {

// The page's view template and its command (also 31028, which toggles the page's window).
inline constexpr short kLayerPage = 32114;

// Recounts the layers' sizes and binds the page's controls to the document.
void BindLayerPage(TZunDoc* doc, TDialogView* page);
// Installs what the layer list asks of the document (redraw, the drawing view's focus); once.
void InitULayerPage();

}  // namespace zun::palettes

void ActionTrierCalque(void* button);
void ActionText(void* field);
void ActionLayer(void* button);
void ActionLayerSelect(void* button);
void ActionLayerOnAll(void* button);
void ActionLayerInverseVisibleCache(void* button);
void ActionReglageCalque(void* popup);
// List visitors: a deleted layer is passed over; otherwise the first lists the layer, the second
// turns its listed flag over.
void ActionShowAllCalque(ElemListe* layer, void*);
void ActionInvertShowCalque(ElemListe* layer, void*);
