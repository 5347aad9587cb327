// The layout tools of placed drawings: placing one by a click (2100) or fitted into a dragged
// rectangle (2105), and editing its clip frame: adding one (2101), moving it or one corner (2102),
// moving one side (2107), moving the drawing inside it (2104) and fitting the drawing to it (2103).
//
// The placing tools only write the new element's construction record; the element computes its
// placement and its embedded drawing from the record and its source.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class Acc2Param;
class Accessoire2D;
class ClipAccessoire2D;

namespace zun {
// The rectangle of two points, axis-aligned in X and Y: (x1, y1, z1), (x1, y2, z1), (x2, y2, z2),
// (x2, y1, z1), whatever the direction of the drag.
void RectangleDeuxPoints(XPoint3 const& a, XPoint3 const& b, XPoint3 corners[4]);
}  // namespace zun

class FoncPoseDrawing : public FonctionT {
 public:
  static constexpr short kCmd = 2100;
  FoncPoseDrawing();
  // A new placed drawing at `point`, not added, the element list left locked; null (unlocked)
  // when it cannot be made.
  Accessoire2D* CalculNewDrawing(PntC point);
  void Reticule(XPoint3& cursor) override;
  short Do() override;

 protected:
  Acc2Param* Param() const;
  bool GardeHistorique() const;
};

class FoncPoseDrawingFit : public FonctionT {
 public:
  static constexpr short kCmd = 2105;
  FoncPoseDrawingFit();
  // A new drawing fitted into the rectangle of the press and `last`; as CalculNewDrawing above.
  Accessoire2D* CalculNewDrawing(PntC last);
  void Reticule(XPoint3& cursor) override;
  short Do() override;

 protected:
  Acc2Param* Param() const;
  bool GardeHistorique() const;
  // Adds the new drawing as one undo step and draws it.
  void Ajouter(Accessoire2D* drawing);
  // The closed outline of the rectangle of a and b.
  void TraceRectangle(XPoint3 const& a, XPoint3 const& b);
};

// The framed-drawing tools share the pick of a placed drawing and the drawing of frames.
class FonctionClipAcc2D : public FonctionT {
 protected:
  // The placed drawing at p (locked), or null (unlocked).
  Accessoire2D* Chercher(XPoint3 p);
  // The remembered drawing again, or null (unlocked).
  Accessoire2D* Remembered() const;
  void TraceCadre(XPoint3 const* corners);
  // A quadrilateral a drawing can be clipped by.
  static bool Coherent(XPoint3 const* corners);
  // Message 158 with the failure sound, the gesture cancelled.
  void SansDessin();

  uint32_t fIdAcc = 0;
};

class FonctionAddClipAccessoire2D : public FonctionClipAcc2D {
 public:
  static constexpr short kCmd = 2101;
  FonctionAddClipAccessoire2D();
  void Reticule(XPoint3& cursor) override;
  short Do() override;
};

// The press-and-release tools that move a frame or part of it: the drawing under the last hover
// is remembered, and the release moves its frame.
class FonctionDeplaceClipAcc2D : public FonctionClipAcc2D {
 public:
  FonctionDeplaceClipAcc2D();
  void Reticule(XPoint3& cursor) override;
  short Do1() override;
  short Do() override;

 protected:
  // What the hover over a framed drawing remembers of it, and the outline it draws.
  virtual void Survol(ClipAccessoire2D const& clip, XPoint3 const& here) = 0;
  // The frame as the gesture to `to` leaves it: a move that would make it unusable leaves it.
  virtual void Deplace(XPoint3 const* from, XPoint3 const& to, XPoint3* out) const = 0;
  // Whether the frame is also drawn where it is while it is dragged.
  virtual bool TraceOrigine() const { return false; }
};

class FonctionMoveClipAccessoire2D : public FonctionDeplaceClipAcc2D {
 public:
  static constexpr short kCmd = 2102;
  FonctionMoveClipAccessoire2D();

 private:
  void Survol(ClipAccessoire2D const& clip, XPoint3 const& here) override;
  void Deplace(XPoint3 const* from, XPoint3 const& to, XPoint3* out) const override;
  bool TraceOrigine() const override { return fOption == 0; }

  int32_t fCoin = 0;
  unsigned char fOption = 0;
};

class FonctionMoveCoteClipAcc2 : public FonctionDeplaceClipAcc2D {
 public:
  static constexpr short kCmd = 2107;
  FonctionMoveCoteClipAcc2();

 private:
  void Survol(ClipAccessoire2D const& clip, XPoint3 const& here) override;
  void Deplace(XPoint3 const* from, XPoint3 const& to, XPoint3* out) const override;

  int32_t fCote = 0;
};

class FonctionMoveInClipAccessoire2D : public FoncPoseDrawingFit {
 public:
  static constexpr short kCmd = 2104;
  FonctionMoveInClipAccessoire2D();
  void Reticule(XPoint3& cursor) override;
  short Do0() override;
  short Do1() override;
  short Do() override;

 private:
  bool DoubleClic(XPoint3 const& a, XPoint3 const& b) const;

  uint32_t fIdAcc = 0;
  uint32_t fTickPremier = 0;
};

class FonctionFitToClipAccessoire2D : public FonctionClipAcc2D {
 public:
  static constexpr short kCmd = 2103;
  FonctionFitToClipAccessoire2D();
  void Reticule(XPoint3& cursor) override;
  short Do() override;
};
