// The shape contour tools: rectangles along the grid's direction with sharp (1601, 1603) or arc
// corners (1602, 1604), regular polygons by their centre and a vertex (1613, 1614) and ellipses by
// their centre, the end of one axis and a point fixing the other (1615, 1616). The clicks stay in
// the contour's construction record, so that the shape follows the elements they snapped to. The
// first click may be dragged: the release is the next click. Repetitive.
#pragma once

#include <cstdint>

#include "tools/draw/FoncCrContour.h"

class FoncCrContourRect : public ContourTool {
 public:
  static constexpr short kCmdRectHachure = 1601;
  static constexpr short kCmdArrondiHachure = 1602;
  static constexpr short kCmdRect = 1603;
  static constexpr short kCmdArrondi = 1604;
  // The points of a rectangle with arc corners: four quarter circles of seven points.
  static constexpr uint32_t kPointsArrondi = 28;

  explicit FoncCrContourRect(short command);

  void Reticule(XPoint3& current) override;
  short Do() override;
  // The shape of the clicks so far ending with `last`, in new room of the database, not added (the
  // list locked); null (unlocked) when it cannot be made.
  virtual ElemBase* CalculNewContour(PntC last);

 protected:
  FoncCrContourRect() = default;
  // Whether the command draws a hatched shape.
  bool Hachure() const;
  // The number of points of a polygon or an ellipse; 0 when the parameters ask for fewer than 3.
  uint32_t NbPoints() const;
  // Builds a shape of `points` points from a record of these points and parameters.
  ElemBase* Creer(uint32_t points, PntC const* record, uint32_t nRecord, double const* params, uint32_t nParams);
  // The side direction: the grid's first angle from the working plane's first axis.
  XVecteur3 DirectionGrille() const;
  // Adds and draws a shape Do's CalculNewContour made.
  short Ajouter(ElemBase* shape);
  void Apercu();
};

class FoncCrPolygone : public FoncCrContourRect {
 public:
  static constexpr short kCmdPolygoneHachure = 1613;
  static constexpr short kCmdPolygone = 1614;

  explicit FoncCrPolygone(short command);
  ElemBase* CalculNewContour(PntC last) override;
};

class FoncCrEllipse : public FoncCrContourRect {
 public:
  static constexpr short kCmdEllipseHachure = 1615;
  static constexpr short kCmdEllipse = 1616;

  explicit FoncCrEllipse(short command);
  void Reticule(XPoint3& current) override;
  short Do() override;
  ElemBase* CalculNewContour(PntC last) override;
};
