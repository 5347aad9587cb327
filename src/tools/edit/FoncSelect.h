// The selection tool: a click picks the element under it, a drag over empty space selects by a
// rubber box (a prism standing on the working plane), a drag from a selected element moves the
// selection (with Option at the release, adds a moved copy) or, in rotate mode, turns it about
// the centre of its bounding box. It is also the base of the manipulation tools, which reuse its
// selection volume, its matrix, its ghost and the routines that build and apply a transformation.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/GeometryFunctions.h"
#include "geometry/TMatrice4.h"
#include "tools/base/Fonction.h"

class FoncSelect : public FonctionT {
 public:
  static constexpr short kCmdMove = 9997;
  static constexpr short kCmdTurn = 9996;
  // Edits the attributes of every selected element.
  static constexpr short kCmdEditAll = 319;
  static constexpr uint32_t kNbMaxSelection = 5;
  // Masks: picked by a click, taken by a box, counted as selected, pressed and selected.
  static constexpr uint32_t kMaskClick = 0x87E2;
  static constexpr uint32_t kMaskBox = 0x83E2;
  static constexpr uint32_t kMaskSelected = 0x83E3;
  static constexpr uint32_t kMaskPressedSelected = 0x87E3;
  // The temporary in-box mark of a box selection.
  static constexpr uint32_t kInBox = 0x10000;
  // The sound of a newly selected element.
  static constexpr uint32_t kSelectSound = 0x60000;

  // 9996 turns the selection; any other number moves it.
  explicit FoncSelect(short command);
  // The base of the manipulation tools: move mode, the same-point switch off.
  FoncSelect();
  ~FoncSelect() override = default;

  short IFonction(TZunDoc* document, uint32_t command) override;
  unsigned char AvecContrainte(XPoint2& pointer) override;
  void DoBeforeDelete(short command) override;
  void Reticule(XPoint3& current) override;
  short Do() override;
  short Do0() override;
  short Do1() override;
  unsigned char EqualViewPoint(CLongPoint_AC& a, CLongPoint_AC& b) override;
  XPoint3 LastClickPt() override;
  void DoAfterClear() override;

  // The box of clicks 1 and 2 replaces the selection (1) or adds to it (0).
  void Selectionner(unsigned char remplacer);
  void CalculerSelectVolume();
  void DrawSelection();
  short InitTransformation(XPoint3* a, XPoint3* b, XPoint3* c);
  short InitRotation(XPoint3* centre, double angle);
  short Transformer(unsigned char copier, XPoint3* a, XPoint3* b, XPoint3* c);

  // Whether a command keeps the selection when its tool replaces this one.
  static bool KeepsSelection(short command);
  // The angle in degrees brought to the nearest multiple of `step` (ties to even multiples); a
  // step of 0 leaves it unchanged.
  static double StepAngle(double degrees, double step);

  const TMatrice4& GetMatrice() const { return matrice; }
  const Parallelepipede& GetVolume() const { return volumeSelection; }
  const std::vector<uint32_t>& GetTableSelection() const { return tableSelection; }
  uint32_t GetIdElemClic() const { return idElemClic; }
  unsigned char IsGlisser() const { return glisser; }

 protected:
  // The nearest pickable element around the last click (snapped element first), or 0.
  uint32_t ElementUnderClick();
  // Erases, sets or toggles, sounds and draws one element inside a drawing bracket.
  void SetSelected(uint32_t id, int how);
  // The point projected onto the working plane when the selection record asks for it.
  void DansPlanTravail(XPoint3& p);
  // The working plane's normal.
  XVecteur3 Normale();
  // Scaling by a zero factor is asked for.
  bool ScalesByZero();
  // Carrying the selection along an arc about c, from a towards b (one step, or a series).
  short Arc(XPoint3* a, XPoint3* b, XPoint3* c);

  std::vector<uint32_t> tableSelection;
  uint32_t nbMaxSelection = kNbMaxSelection;
  Parallelepipede volumeSelection;
  uint32_t idElemClic = 0;
  unsigned char glisser = 0;
  TMatrice4 matrice;

 private:
  bool IsDoubleClick();
  uint32_t fLastClickTick = 0;
  uint32_t fLastClickElem = 0;
};
