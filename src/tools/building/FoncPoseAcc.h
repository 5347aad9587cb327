// The tools that place a 3D library object: one object at a click (command 1700), one along the
// line of two clicks (1703), a row (1701, 1709), a grid (1702), or one stretched over three
// clicks (1704, 1705). The object shows the current entry of the document's 3D object library
// list; the tool writes its construction record (clicks, size vectors, the object parameters) and
// the object computes its placement from it.
//
// While only the last click is missing, the object the click would place follows the cursor; it
// is never added to the document.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class Acc3Param;
class Accessoire3D;
class PreferenceDoc;

class FoncPoseAcc : public FonctionT {
 public:
  static constexpr short kCmd = 1700;
  // Palette refreshed when the insertion point changes.
  static constexpr short kPaletteAcc3 = 1021;
  // The insertion points in the order the A key steps them: the bottom ring of corners and edge
  // midpoints, the bottom centre, the middle ring, the box centre, the top ring, the top centre,
  // and the library's own origin.
  static constexpr int kNbInsertions = 28;
  static constexpr short kCycleInsertion[kNbInsertions] = {-1, 0,  8,  1,  9,  2, 10, 3,  11, 20, 12, 21, 13, 22,
                                                           14, 23, 15, 24, 26, 4, 16, 5, 17, 6,  18, 7,  19, 25};

  FoncPoseAcc();

  // The object of the clicks, `last` being the final click's (or the cursor's) constrained point;
  // not added, the element list left locked. Null (list unlocked) when it cannot be made.
  virtual Accessoire3D* CalculNewAcc(PntC last);

  void Reticule(XPoint3& cursor) override;
  short Do() override;
  // The insertion point steps forwards (A) or backwards (a) through the cycle.
  void SwapParam1() override;
  void SwapParam2() override;

 protected:
  struct Record {
    PntC points[6];
    uint32_t nPoints = 0;
    double params[6] = {};
    uint32_t nParams = 0;
  };

  PreferenceDoc* Prefs() const;
  Acc3Param* Param() const;
  bool GardeHistorique() const;
  // The library database of the current entry exists.
  bool BaseExiste() const;
  // The working plane's X and Y, and Z = X x Y, scaled by the object parameters' factors.
  void Vecteurs(PntC& x, PntC& y, PntC& z) const;
  // The working plane's normal, of length `length` (0: as the view gives it).
  PntC Normale(double length) const;
  // Angle, insertion point and vertical switch: the first three parameters of most records.
  void ParametresPose(Record& record) const;
  // Builds an object of the current entry from the record with `tool` as its number.
  Accessoire3D* Construire(uint32_t tool, Record const& record);
  // The record of a row from click 1 to `last`.
  Record RecordLigne(PntC last) const;
  // Draws the object the cursor would place, marked as a rubber-band image or not.
  void Apercu(Accessoire3D* object, bool marked);
  // The segment from click 1 to the cursor.
  void TraceSegment();
  void Pas(int step);
};

class FoncPoseAcc2Pt : public FoncPoseAcc {
 public:
  static constexpr short kCmd = 1703;
  FoncPoseAcc2Pt();
  Accessoire3D* CalculNewAcc(PntC last) override;
  void Reticule(XPoint3& cursor) override;
};

class FoncPoseAccLigne : public FoncPoseAcc {
 public:
  explicit FoncPoseAccLigne(short command);
  Accessoire3D* CalculNewAcc(PntC last) override;
};

class FoncPoseAccPlan : public FoncPoseAcc {
 public:
  static constexpr short kCmd = 1702;
  FoncPoseAccPlan();
  Accessoire3D* CalculNewAcc(PntC last) override;
  void Reticule(XPoint3& cursor) override;
};

class FoncPose1Acc3Pt : public FoncPoseAcc {
 public:
  explicit FoncPose1Acc3Pt(short command);
  Accessoire3D* CalculNewAcc(PntC last) override;
  void Reticule(XPoint3& cursor) override;
};
