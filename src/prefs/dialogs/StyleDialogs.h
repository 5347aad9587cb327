// Callbacks of the style dialogs, and the state they share with the text sample and the linear
// dimension dialog.
#pragma once

#include <cstdint>

class ElemBase;
class StyleHachure;

extern StyleHachure* gCurHach;
// The cumulative display of the linear dimension dialog: whether its length shows the
// cumulative offset, and that offset.
extern bool gCumul;
extern double gCoteCumul;

// Hatch kind radios: the line fields for 'hach', the pattern picker for 'ptrn', neither for 'patv'.
void ActionSelType(void* radio);
// The dimension style dialog's unit and text style pop-ups.
void ActionUniteStyle(void* popup);
void ActionTextStyle(void* popup);
// The dimension style pop-up of the linear dimension dialog: a new style from the fixed item,
// the chosen one edited with Option, and the length 'valu' beside it switched between plain and
// cumulative when the cumulative display of the chosen style differs from what it shows.
void ActionStyleCot(void* popup);
// A contour filled with the style of id *(uint32_t*)id has its display lists rebuilt.
void UpdateHacStyle(ElemBase* element, void* id);
