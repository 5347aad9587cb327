// What follows a change in a parameter palette, once the control stored its value: dependent
// fields kept consistent, fields shown or hidden, the named lists behind a pop-up, selection by
// criteria and redraws. Each receives the control that changed.
#pragma once

#include <cstdint>

class BaseDD;
class ElemBase;
class SelectParam;
class StyleCotation;
class TDessin;

// The layer pop-ups: the fixed first item opens the element-parameter dialog of the pop-up's
// record, then the pop-up shows its value again.
void ActionEditDestination(void* popup);
// The automatic-centre switch: the document's preference window shows it again.
void ActionAutoCenter(void* control);
// The lighting fields: a redraw at level 3 while OpenGL displays the view.
void ActionRedraw(void* control);
// Shows the sibling whose identifier is the box's plus one while the box is ticked.
void ActionCheckBoxValue(void* box);
// The plain-fill switch: the fill colour shows while it is on, the hatch style while it is off.
void ActionCheckBoxContour(void* box);
// The picture radios choosing which of sill, height and lintel the palette derives.
void ActionCalculAHL(void* radio);
// An opening's sill, height or lintel changed: the derived one follows (lintel = sill + height).
void ActionAlegeLinteau(void* field);
// The OpenGL display mode radios.
void ActiveOpenGL(void* radio);
// The buttons 'adds', 'subs' and 'only' of the selection by criteria.
void ActionSelectCriteria(void* button);
// Whether `element` meets every switched-on criterion of `select`; `drawing` answers the
// working-plane cut (null: that criterion fails).
bool TestSelectCriteria(ElemBase& element, SelectParam const& select, TDessin* drawing);
// The 3D object and frame library pop-ups, and the 2D object library pop-up.
void ActionAddDocAcc(void* popup);
void ActionAddDocAcc2D(void* popup);
// The working environment pop-up.
void ActionGreenSelection(void* popup);

// The use counters the style lists apply to their records: `pair` points to an IdCount.
struct IdCount {
  uint32_t id;
  int32_t* count;
};
void CompterStyleTexte(ElemBase* element, void* pair);
void CompterStyleCotation(ElemBase* element, void* pair);
void CompterStyleHachure(ElemBase* element, void* pair);
// The dimension styles, records of the dimension style list, that write in text style `id`.
void CompterStyleTexteCotation(StyleCotation* style, void* pair);
