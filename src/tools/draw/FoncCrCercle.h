// The circle tools: circles and arcs by their centre and the radius of the parameters, by two
// points, through three points, and tangent to one or two picked segments or circles. Each circle
// keeps the clicks (and, for some, the working plane's normal and the parameters' angles) in its
// construction record and computes its own geometry from it. All are repetitive: they stay the
// document's resident tool and start over after each circle.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class CercleParam;

class FoncCrCercle : public FonctionT {
 public:
  static constexpr short kCmdCentreRayon = 1300;
  static constexpr short kCmdDiametre = 1301;
  static constexpr short kCmdTroisPoints = 1302;
  static constexpr short kCmdCentrePoint = 1303;
  static constexpr short kCmdTangent1 = 1304;
  static constexpr short kCmdTangent2 = 1305;
  static constexpr short kCmdConcentriques = 1306;
  static constexpr short kCmdArcTroisPoints = 1307;
  static constexpr short kCmdArcCentreRayon = 1308;
  static constexpr short kCmdArcTangent1 = 1309;
  static constexpr short kCmdArcTangent2 = 1310;
  static constexpr short kCmdArcCentrePoint = 1311;
  static constexpr short kCmdArcCentreDirection = 1312;

  // Through three clicks (1302, 1307, 1312).
  explicit FoncCrCercle(short command);
  ~FoncCrCercle() override;

  void Reticule(XPoint3& current) override;
  short Do() override;
  // The circle of the clicks so far ending with `p`, in new room of the database, not added: the
  // element list stays locked. Null (the list unlocked) when it cannot be made.
  virtual ElemBase* CalculNewCercle(PntC p);

 protected:
  FoncCrCercle();
  CercleParam* Param() const;
  // The working plane's normal as a vector point.
  PntC Normale() const;
  // The circle of this tool's command from its record's points and parameters.
  ElemBase* Creer(PntC const* points, uint32_t nPoints, double const* params, uint32_t nParams);
  // Adds a circle CalculNewCercle made and draws it; the list unlocked.
  void Ajouter(ElemBase* circle);
  // The preview of the circle through the point under the pointer.
  void Apercu();
};

// A circle (1300) or an arc (1308) of the parameters' radius around the click.
class FoncCrCercle1Pt : public FoncCrCercle {
 public:
  explicit FoncCrCercle1Pt(short command);
  void Reticule(XPoint3& current) override;
  short Do() override;
  ElemBase* CalculNewCercle(PntC p) override;
};

// Two clicks: on a diameter (1301), centre and point (1303), concentric circles about one centre
// (1306), an arc of the parameters' angles (1311).
class FoncCrCercle2Pt : public FoncCrCercle {
 public:
  explicit FoncCrCercle2Pt(short command);
  void Reticule(XPoint3& current) override;
  short Do() override;
  ElemBase* CalculNewCercle(PntC p) override;

 private:
  XPoint3 dernierPt;
  unsigned char cercleFait = 0;
};

// Tangent to a picked segment or circle, through the next click (1304), or its arc (1309).
class FoncCrCercleTang1 : public FoncCrCercle {
 public:
  explicit FoncCrCercleTang1(short command);
  void Reticule(XPoint3& current) override;
  short Do() override;
  ElemBase* CalculNewCercle(PntC p) override;

 private:
  PntC pntCRef;
};

// Tangent to two picked segments or circles, placed by the next click (1305), or its arc on the
// side of a last click (1310).
class FoncCrCercleTang2 : public FoncCrCercle {
 public:
  explicit FoncCrCercleTang2(short command);
  void Reticule(XPoint3& current) override;
  short Do() override;
  ElemBase* CalculNewCercle(PntC p) override;

 private:
  PntC pntCRef1;
  PntC pntCRef2;
};
