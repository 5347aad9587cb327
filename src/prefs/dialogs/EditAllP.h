// What the edit-all dialog writes into the selected elements: for each attribute a box that says
// whether it applies and the value, and which elements are edited (the selected ones, the
// openings of the selected walls, the frames of those openings).
#pragma once

#include <cstdint>

#include "base/EValue.h"
#include "model/DFlag.h"
#include "model/ElemListe.h"

class ElemBase;
class Liste;

extern zun::DialogLocation gBaseDDEditLocation;

class EditAllP {
 public:
  EditAllP() = default;
  ~EditAllP() = default;

  // The ticked attributes into one element, in a fixed order; a kind without an attribute keeps
  // its own (its setter does nothing).
  void SetElem(ElemBase* e);
  // Depth first through the children of e: each child's own children first, then the child
  // itself when it takes its colour from its father.
  void SetProthese(ElemBase* e);

  unsigned char applyColour = 0;     // 'bcou'
  unsigned char applyLayer = 0;      // 'bcal'
  unsigned char applyReference = 0;  // 'bref'
  unsigned char applyTextStyle = 0;  // 'btxt'
  unsigned char applyDimStyle = 0;   // 'bcot'
  unsigned char applyBrush = 0;      // 'bbrs'
  unsigned char applyTexture = 0;    // 'btxr'
  unsigned char applyThickness = 0;  // 'bepa'
  unsigned char editElements = 1;    // 'celm'
  unsigned char editOpenings = 1;    // 'couv'
  unsigned char editFrames = 1;      // 'chui'
  unsigned char applyTransparency = 0;  // 'btra'
  unsigned char dropRecords = 0;     // 'hist'

  EULong colour;
  EULong layer;
  EULong reference;
  // One bit per row of the drawings list (rows in the list's sorted order): the value, and the
  // rows left as each element has them.
  DFlag drawingValues;
  DFlag drawingsUnchanged;
  EULong textStyle;
  EULong dimStyle;
  EULong brush;
  EShort texture;
  EShort thickness;
  unsigned char transparent = 0;

  // The saved drawings the rows name.
  Liste* drawings = nullptr;
};

// Ticks the apply box of the value control that changed.
void ActionAutoCheck(void* control);
// The drawings list counts its rows again for the elements the three edit boxes now choose.
void ActionCheck(void* control);
void ActionAddStyleTexte2(void* popup);
void ActionAddStyleCotation2(void* popup);
void ActionAddHachure2(void* popup);
