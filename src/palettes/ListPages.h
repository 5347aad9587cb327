// The list pages of the second document preference window: the display units, the text,
// dimension and hatch styles, the two object libraries and the saved drawings. Each page is a list
// with a row of buttons above it (sort, new, delete, edit, recount); the show functions are
// declared with the other pages' in PrefWindows.h.
#pragma once

#include <cstdint>

// The generic list-page buttons, on the page's 'LIST': 'ntri' unsorted, 'tric' by name (Option:
// by the second key), 'trid' by name descending (Option: by the second key descending), 'newi'
// add, 'dele' delete, 'edit' edit, 'calc' recount the uses, 'soth' invert the selection, 'sall'
// select all, 'snon' select none. The selection is then scrolled into view.
void ActionListe(void* button);

// The units list: the chosen unit becomes the application's current unit and the length unit of
// the list's document, whose fields all show it at once.
void ActionUnitSelect(void* list);

// The saved-drawings page's buttons: the sorts, 'dele' (after question 235), 'newi', 'calc', and
// 'shal', which shows every drawing and turns the sign of the document's current drawing over.
void ActionTrierDrawing(void* button);

// Selects, in the page's 'LIST', the first entry whose name begins with the text of 'golt'
// (capitals and small letters alike), or, when none does, the last entry that sorts before it;
// the list is sorted by name first. `button` is any view of the page.
void ActionSearchInListe(void* button);

// The 'DRWG' state button and the drawing shown follow a drawing recalled or made current in the
// saved-drawings list; installed with the preference windows.
void InstallDrawingRecall();
