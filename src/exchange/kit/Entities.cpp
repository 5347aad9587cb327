#include "exchange/kit/Entities.h"

#include <cmath>

namespace kit {

namespace {

struct KindInfo {
  Kind parent;
  const char* className;
};

const KindInfo kKinds[] = {
    {Kind::kObject, "AcDbObject"},
    {Kind::kObject, "AcDbEntity"},
    {Kind::kEntity, "AcDbCurve"},
    {Kind::kCurve, "AcDbLine"},
    {Kind::kCircle, "AcDbArc"},
    {Kind::kCurve, "AcDbCircle"},
    {Kind::kCurve, "AcDbEllipse"},
    {Kind::kCurve, "AcDbSpline"},
    {Kind::kCurve, "AcDbPolyline"},
    {Kind::kCurve, "AcDb2dPolyline"},
    {Kind::kCurve, "AcDb3dPolyline"},
    {Kind::kEntity, "AcDbPolyFaceMesh"},
    {Kind::kEntity, "AcDbPolygonMesh"},
    {Kind::kEntity, "AcDbVertex"},
    {Kind::kEntity, "AcDbPoint"},
    {Kind::kEntity, "AcDbFace"},
    {Kind::kEntity, "AcDbSolid"},
    {Kind::kEntity, "AcDbTrace"},
    {Kind::kEntity, "AcDbText"},
    {Kind::kText, "AcDbAttributeDefinition"},
    {Kind::kText, "AcDbAttribute"},
    {Kind::kEntity, "AcDbMText"},
    {Kind::kEntity, "AcDbBlockReference"},
    {Kind::kBlockReference, "AcDbMInsertBlock"},
    {Kind::kEntity, "AcDbDimension"},
    {Kind::kDimension, "AcDbRotatedDimension"},
    {Kind::kDimension, "AcDbAlignedDimension"},
    {Kind::kDimension, "AcDb2LineAngularDimension"},
    {Kind::kDimension, "AcDb3PointAngularDimension"},
    {Kind::kDimension, "AcDbRadialDimension"},
    {Kind::kDimension, "AcDbDiametricDimension"},
    {Kind::kDimension, "AcDbOrdinateDimension"},
    {Kind::kDimension, "AcDbArcDimension"},
    {Kind::kCurve, "AcDbLeader"},
    {Kind::kEntity, "AcDbMline"},
    {Kind::kEntity, "AcDbViewport"},
    {Kind::kEntity, "AcDbHatch"},
    {Kind::kEntity, "AcDbBody"},
    {Kind::kEntity, "AcDbRegion"},
    {Kind::kEntity, "AcDb3dSolid"},
    {Kind::kEntity, "AcDbRay"},
    {Kind::kEntity, "AcDbXline"},
    {Kind::kEntity, "AcDbShape"},
    {Kind::kEntity, "AcDbRasterImage"},
    {Kind::kRasterImage, "AcDbWipeout"},
    {Kind::kEntity, "AcDbOle2Frame"},
    {Kind::kBlockReference, "AcDbTable"},
    {Kind::kEntity, "AcDbFcf"},
    {Kind::kText, "AcDbArcAlignedText"},
    {Kind::kEntity, "AcDbProxyEntity"},
};
static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == static_cast<std::size_t>(Kind::kCount));

}  // namespace

Kind ParentOf(Kind kind) { return kKinds[static_cast<int>(kind)].parent; }
const char* ClassName(Kind kind) { return kKinds[static_cast<int>(kind)].className; }

bool IsKindOf(Kind kind, Kind ancestor) {
  for (;;) {
    if (kind == ancestor) return true;
    if (kind == Kind::kObject) return false;
    kind = ParentOf(kind);
  }
}

Entity::Plane Entity::plane() const {
  Ocs const o = ocs();
  return {{0, 0, 0}, o.xAxis(), o.yAxis()};
}

Point3 Arc::pointAtParam(double angle) const {
  Point3 const p{ocsCenter.x + radius * std::cos(angle), ocsCenter.y + radius * std::sin(angle), ocsCenter.z};
  return ocs().toWorld(p);
}

bool Ellipse::isClosed() const {
  double const span = endParam - startParam;
  return std::fabs(std::fabs(span) - 6.283185307179586) < 1e-9 || std::fabs(span) < 1e-12;
}

Point3 Ellipse::pointAtParam(double t) const {
  return center + majorAxis * std::cos(t) + minorAxis() * std::sin(t);
}

Point3 LwPolyline::pointAt(std::size_t i) const {
  return ocs().toWorld({vertices[i].x, vertices[i].y, elevation});
}

bool LwPolyline::hasBulges() const {
  for (const Vertex& v : vertices)
    if (v.bulge != 0) return true;
  return false;
}

bool LwPolyline::hasWidth() const {
  if (constantWidth != 0) return true;
  for (const Vertex& v : vertices)
    if (v.startWidth != 0 || v.endWidth != 0) return true;
  return false;
}

Point3 Polyline::position(const Vertex& v) const {
  if (kind == Kind::kPolyline2d) return ocs().toWorld({v.location.x, v.location.y, elevation});
  return v.location;
}

double MText::rotation() const {
  if (!hasDirection) return rotationDegrees * 3.14159265358979323846 / 180.0;
  Ocs const o = ocs();
  return std::atan2(Dot(direction, o.yAxis()), Dot(direction, o.xAxis()));
}

}  // namespace kit
