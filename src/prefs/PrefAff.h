// The display page of the document: how each element kind is shown, and the forced colour that
// the document copies to and from its database.
#pragma once

#include <cstdint>

#include "base/EValue.h"
#include "prefs/FoncParam.h"
#include "prefs/ParamFields.h"

class PrefAff : public FoncParam {
 public:
  // Rows of the display page, in the order of DisplayStates.
  enum Row : int {
    kWalls,
    kOpenings,
    kPoints,
    kSegments,
    kCircles,
    kTexts,
    kContours,
    kDimensions,
    kObjects3D,
    kGroups,
    kMultifaces,
    kObjects2D,
    kRowCount
  };
  // Display states.
  enum : int32_t { kShown = 0, kSimplified = 1, kHidden = 2 };

  PrefAff();

  // 62 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    for (int32_t& state : DisplayStates) visit(state);
    visit(AutoRedraw);
    visit(ForceColour);
    visit(ForcedColour);
  }
  ZUN_PARAM_STORED_FORM

  int32_t DisplayStates[kRowCount] = {};
  unsigned char AutoRedraw = 1;   // check box 'auto': redraw after a display button
  unsigned char ForceColour = 0;  // check box 'fcol': every element in the forced colour
  EULong ForcedColour;            // colour well 'coul'
};
