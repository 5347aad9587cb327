// The library swapping tools: a click gives a placed 3D object (1706, 1707) or the frame of an
// opening (1755, 1756) the next entry of its library list, keeping its placement; the odd
// commands take the next entry of the same folder, the even ones any entry. With Option held the
// entries are stepped backwards. A swap is one undo step. Both tools are repetitive.
#pragma once

#include <cstdint>
#include <string>

#include "tools/base/Fonction.h"

class BddListe;

class FoncPermuteAcc : public FonctionT {
 public:
  static constexpr short kCmdMemeDossier = 1706;
  static constexpr short kCmd = 1707;
  static constexpr short kMsgRienSousCurseur = 409;

  explicit FoncPermuteAcc(short command);
  ~FoncPermuteAcc() override;

  void Reticule(XPoint3& cursor) override;
  short Do() override;
  unsigned char EstRepetitive() override { return 1; }

 private:
  // The object under the cursor, 0 for none.
  uint32_t fPicked = 0;
};

class FoncPermuteHui : public FonctionT {
 public:
  static constexpr short kCmdMemeDossier = 1755;
  static constexpr short kCmd = 1756;
  static constexpr short kMsgPasOuverture = 159;
  static constexpr short kMsgPasHuisserie = 187;

  explicit FoncPermuteHui(short command);
  ~FoncPermuteHui() override;

  // The click lands on openings.
  unsigned char AvecSnapSpecial(uint32_t* mask) override;
  short Do() override;
  unsigned char EstRepetitive() override { return 1; }
};

namespace zun {

// The entry after (or with `backwards` before) entry `current` in the list's display order,
// wrapping at the ends; with `sameFolder` only entries whose document lies in the folder of the
// current one. The current entry when no other qualifies; an entry not displayed steps from past
// the end.
uint32_t NextLibraryEntry(BddListe* list, uint32_t current, bool backwards, bool sameFolder);

}  // namespace zun
