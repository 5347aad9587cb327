// Callbacks of the style dialogs, and the state they share with the text sample and the linear
// dimension dialog.
#pragma once

#include <cstdint>

#include "base/EValue.h"

class ElemBase;
class StyleHachure;

extern StyleHachure* gCurHach;
// The cumulative display of the linear dimension dialog: whether its length shows the
// cumulative offset, and that offset.
extern bool gCumul;
extern double gCoteCumul;

// The font and face of the text style dialog, shared with the text sample of the palettes: the
// font's index in the installed fonts (from 1) and the face bits (bold 1 ... extended 64).
extern EShort gPoliceIndex;
extern uint16_t gPoliceFace;
// The sample text, and its size in points (0: the font's standard size).
extern EVStr gSampleTexte;
extern int16_t gSampleTexteSize;

// Shows the sample 'text' of the control's window in the dialog's font and face, in the colour
// of the document's text parameters.
void DrawTextSample2(void* control);
// A text element is laid out again with its style.
void ActionSurTexte(ElemBase* element);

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
