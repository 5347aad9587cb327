// The eyedropper: the clicked element's values become the document's current parameters, so that
// the next element drawn repeats them. Command 31054 lets the element fill the parameter record
// of its kind and shows that kind's palette; 31055 copies its layer, reference and drawings into
// the head of every element record. The model does not change. The tool stays resident.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class ElemParam;
class PreferenceDoc;

class FoncPipette : public FonctionT {
 public:
  static constexpr short kCmdParam = 31054;
  static constexpr short kCmdAttributs = 31055;
  // The element parameter preferences page, run for a group.
  static constexpr int32_t kCmdPrefElem = 32103;
  static constexpr short kPaletteOutils = 1001;

  explicit FoncPipette(short command);
  ~FoncPipette() override;

  unsigned char AvecSnapSpecial(uint32_t* mask) override;
  void Reticule(XPoint3& cursor) override;
  short Do() override;
  unsigned char EstRepetitive() override { return 1; }

  // Refreshes the palette when the document has it open; otherwise nothing.
  void UpdatePal(uint32_t palette);
  // As UpdatePal when open; otherwise asks for it below the tool palette.
  void OpenOrSelectPal(uint32_t palette);

  uint32_t GetPicked() const { return fPicked; }

 private:
  uint32_t fPicked = 0;
};

namespace zun {

// The record command 31054 fills for an element kind and the palette it shows (0: none); null
// for the kinds without a record. A group names the head record and no palette.
ElemParam* RecordOfKind(PreferenceDoc* prefs, uint32_t type, uint32_t* palette);

}  // namespace zun
