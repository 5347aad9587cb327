// The head of every element parameter record: what every element has (layer, reference number,
// saved drawings, plane number, two spare bytes). Alone, it is the document's record for elements
// without a record of their own.
#pragma once

#include <cstdint>

#include "base/EValue.h"
#include "model/DFlag.h"
#include "prefs/FoncParam.h"
#include "prefs/ParamFields.h"

class TZunDoc;

class ElemParam : public FoncParam {
 public:
  ElemParam();

  // 48 bytes: layer (6), reference (12), drawings (16), plane number (12), the two bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(Calque);
    visit(Reference);
    visit(Dessins);
    visit(NumPlan);
    visit(Octet1);
    visit(Octet2);
  }
  ZUN_PARAM_STORED_FORM

  // The head's dialog (reference and drawings); 1 when accepted.
  short Edit(TZunDoc* doc);

  EUShort Calque;    // 1-based entry of the document's layer list
  ELong Reference;   // the user's own number for the element
  DFlag Dessins;     // saved drawings the element is shown in (drawing 1 in a new record)
  EULong NumPlan;
  unsigned char Octet1 = 0;  // copied to and from the element's spare bytes
  unsigned char Octet2 = 0;
  // Message naming the record kind (dialog titles); each record sets its own; not stored.
  uint16_t NumMessTitre = 100;
};

namespace zun {

// An edit value with its limits and then its value, clamped into them.
template <class Value, class T>
void InitParamValue(Value& value, T v, double min, double max) {
  value.SetLimits(min, max);
  value.Set(v);
}

// The absolute limit of lengths.
inline constexpr double kLengthLimit = 2e20;

}  // namespace zun
