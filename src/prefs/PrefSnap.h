// The document's snap switches and the construction-history switches. Every point given to a tool
// passes through a copy of this record; every tool that creates an element reads `History`.
#pragma once

#include <cstdint>

#include "prefs/FoncParam.h"
#include "prefs/ParamFields.h"

class PrefSnap : public FoncParam {
 public:
  // Bits of the mask of IPrefSnap (a tool's own snap mask uses the same layout).
  enum : uint32_t {
    kHistory = 0x1,
    kSnap = 0x2,
    kXSnap = 0x4,
    kOSnap = 0x8,
    kExtremitySnap = 0x10,
    kLSnap = 0x20,
    kPSnap = 0x40,
    kZSnap = 0x80,
    kOpeningPointSnap = 0x100,
    kOnOpeningSnap = 0x200,
    kGreen1Snap = 0x400,
    kGreen2Snap = 0x800,
    kVSnap = 0x1000,
  };

  PrefSnap() = default;

  // Sets each switch that has a mask bit from the mask; snap-while-moving and automatic history
  // are left alone. Answers 0.
  short IPrefSnap(uint32_t mask);

  void SwapHist() { Swap(History); }
  void SwapSnap() { Swap(Snap); }
  void SwapXSnap() { Swap(XSnap); }
  void SwapOSnap() { Swap(OSnap); }
  void SwapSnapExtremite() { Swap(ExtremitySnap); }
  void SwapLSnap() { Swap(LSnap); }
  void SwapPSnap() { Swap(PSnap); }
  void SwapSnapGreen1() { Swap(Green1Snap); }
  void SwapSnapGreen2() { Swap(Green2Snap); }
  void SwapZSnap() { Swap(ZSnap); }
  void SwapAutoHist() { Swap(AutoHistory); }
  void SwapVSnap() { Swap(VSnap); }

  // Ten bytes; the opening, working-plane and V snaps are not stored, so a document or a
  // preference file never turns them on.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(History);
    visit(Snap);
    visit(XSnap);
    visit(OSnap);
    visit(ExtremitySnap);
    visit(LSnap);
    visit(PSnap);
    visit(ZSnap);
    visit(SnapWhileMoving);
    visit(AutoHistory);
  }
  ZUN_PARAM_STORED_FORM

  // The switches, 0 off and 1 on, in the record's order.
  unsigned char History = 0;        // new elements keep their construction record ('HIST', D)
  unsigned char Snap = 0;           // snapping to elements at all ('SNAP', S)
  unsigned char XSnap = 0;          // 'SNPX', X
  unsigned char OSnap = 0;          // 'SNPO', O
  unsigned char ExtremitySnap = 1;  // 'SNPK', K
  unsigned char LSnap = 0;          // 'SNPL', L
  unsigned char PSnap = 0;          // 'SNPP', P
  unsigned char OpeningPointSnap = 0;  // characteristic points of openings: tools' masks only
  unsigned char Green1Snap = 0;     // 'SNPI', I
  unsigned char Green2Snap = 0;     // 'SNPY', Y
  unsigned char ZSnap = 0;          // 'SNPZ', Z
  unsigned char OnOpeningSnap = 0;  // points lying on openings: tools' masks only
  unsigned char SnapWhileMoving = 1;  // check box 'flye': pointer moves are snapped too
  unsigned char AutoHistory = 1;    // 'AHIS': dependants are rebuilt after a stretch or an erase
  unsigned char VSnap = 0;          // 'SNPV', V

 private:
  static void Swap(unsigned char& on) { on = on == 0 ? 1 : 0; }
};
