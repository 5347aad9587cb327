// The kit's entity model. Every entity keeps what the file gave, in the file's own coordinate
// systems; the getters answer in world coordinates and drawing units (the object coordinate system
// and the elevation applied), angles in radians in the entity's own plane.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/kit/Geometry.h"

namespace kit {

using Handle = uint64_t;

// The kinds of object the kit knows, each with its parent (ParentOf) so that a handler found for
// an ancestor serves a kind that has none of its own.
enum class Kind : uint8_t {
  kObject,
  kEntity,
  kCurve,
  kLine,
  kArc,
  kCircle,
  kEllipse,
  kSpline,
  kLwPolyline,
  kPolyline2d,
  kPolyline3d,
  kPolyfaceMesh,
  kPolygonMesh,
  kVertex,
  kPoint,
  kFace,
  kSolid,
  kTrace,
  kText,
  kAttributeDefinition,
  kAttribute,
  kMText,
  kBlockReference,
  kMInsertBlock,
  kDimension,
  kRotatedDimension,
  kAlignedDimension,
  kAngular2LineDimension,
  kAngular3PointDimension,
  kRadialDimension,
  kDiametricDimension,
  kOrdinateDimension,
  kArcDimension,
  kLeader,
  kMline,
  kViewport,
  kHatch,
  kBody,
  kRegion,
  k3dSolid,
  kRay,
  kXline,
  kShape,
  kRasterImage,
  kWipeout,
  kOle2Frame,
  kTable,
  kFcf,
  kArcAlignedText,
  kProxyEntity,
  kCount
};

Kind ParentOf(Kind kind);
// The kit's class name of a kind ("AcDbLine", "AcDbBlockReference", ...).
const char* ClassName(Kind kind);
bool IsKindOf(Kind kind, Kind ancestor);

// The small fields stand last, and an entity's first: a drawing holds millions of entities, whose
// small fields then share the room the object's alignment leaves at its end.
class DbObject {
 public:
  virtual ~DbObject() = default;
  Handle handle = 0;
  Handle owner = 0;
  Handle extensionDictionary = 0;
  Kind kind = Kind::kObject;
  bool erased = false;
  bool isKindOf(Kind ancestor) const { return IsKindOf(kind, ancestor); }
};

class Entity : public DbObject {
 public:
  int16_t lineweight = -1;
  bool invisible = false;
  bool paperSpace = false;
  std::string dxfName;  // the record's type name in the file ("LINE", "HATCH", ...)
  std::string layer = "0";
  std::string linetype = "BYLAYER";
  Color color;
  double linetypeScale = 1.0;
  double thickness = 0;
  Point3 normal{0, 0, 1};
  Ocs ocs() const { return Ocs(normal); }
  // The plane of a planar entity: origin and two unit axes in world coordinates.
  struct Plane {
    Point3 origin, xAxis, yAxis;
  };
  Plane plane() const;
  bool isPlanar() const { return true; }
};

class Line : public Entity {
 public:
  Point3 start, end;  // world
};

class PointEntity : public Entity {
 public:
  Point3 position;  // world
};

class Circle : public Entity {
 public:
  Point3 ocsCenter;
  double radius = 0;
  Point3 center() const { return ocs().toWorld(ocsCenter); }
};

class Arc : public Circle {
 public:
  double startAngle = 0, endAngle = 0;  // radians in the arc's plane
  // The point at an angle of the arc's plane (the arc's parameter is its angle).
  Point3 pointAtParam(double angle) const;
  Point3 startPoint() const { return pointAtParam(startAngle); }
  Point3 endPoint() const { return pointAtParam(endAngle); }
};

class Ellipse : public Entity {
 public:
  Point3 center;      // world
  Point3 majorAxis;   // world, from the centre
  double radiusRatio = 1;
  double startParam = 0, endParam = 6.283185307179586;
  Point3 minorAxis() const { return Cross(Unit(normal), majorAxis) * radiusRatio; }
  double majorRadius() const { return Length(majorAxis); }
  double minorRadius() const { return Length(majorAxis) * radiusRatio; }
  bool isClosed() const;
  Point3 pointAtParam(double t) const;
};

class Spline : public Entity {
 public:
  int degree = 3;
  int flags = 0;  // 1 closed, 2 periodic, 4 rational, 8 planar, 16 linear
  std::vector<double> knots, weights;
  std::vector<Point3> controlPoints, fitPoints;  // world
  double knotTolerance = 1e-10, controlTolerance = 1e-10, fitTolerance = 1e-10;
  Point3 startTangent, endTangent;
  bool isClosed() const { return flags & 1; }
  bool isPeriodic() const { return flags & 2; }
  bool isRational() const { return flags & 4; }
};

class LwPolyline : public Entity {
 public:
  struct Vertex {
    double x = 0, y = 0, startWidth = 0, endWidth = 0, bulge = 0;
  };
  std::vector<Vertex> vertices;  // in the polyline's plane
  double elevation = 0;
  double constantWidth = 0;
  int flags = 0;
  bool isClosed() const { return flags & 1; }
  std::size_t numVerts() const { return vertices.size(); }
  Point3 pointAt(std::size_t i) const;  // world
  double bulgeAt(std::size_t i) const { return vertices[i].bulge; }
  bool hasBulges() const;
  bool hasWidth() const;
};

class Vertex : public Entity {
 public:
  Point3 location;  // as stored: in the polyline's plane for 2D polylines, world otherwise
  double startWidth = 0, endWidth = 0, bulge = 0;
  int flags = 0;
  int faceIndex[4] = {0, 0, 0, 0};  // polyface face records: 1-based vertex numbers, negative = hidden edge
  bool isFaceRecord() const { return (flags & 128) && !(flags & 64); }
};

// POLYLINE in its four kinds (2D, 3D, polyface mesh, polygon mesh), with its vertices.
class Polyline : public Entity {
 public:
  int flags = 0;
  double elevation = 0;
  double startWidth = 0, endWidth = 0;
  int mCount = 0, nCount = 0, mDensity = 0, nDensity = 0, curveType = 0;
  std::vector<std::unique_ptr<Vertex>> vertices;
  Handle seqendHandle = 0;
  bool isClosed() const { return flags & 1; }
  bool isClosedN() const { return flags & 32; }
  // A vertex's position in world coordinates (for 2D polylines in the polyline's plane at its
  // elevation).
  Point3 position(const Vertex& v) const;
};

class Face : public Entity {
 public:
  Point3 corners[4];  // world
  int invisibleEdges = 0;
  bool isEdgeVisibleAt(int k) const { return !(invisibleEdges & (1 << k)); }
};

// SOLID and TRACE: four corners in the entity's plane.
class Solid : public Entity {
 public:
  Point3 ocsCorners[4];
  Point3 pointAt(int k) const { return ocs().toWorld(ocsCorners[k]); }
};

class Text : public Entity {
 public:
  std::string text;
  std::string style = "Standard";
  Point3 ocsPosition, ocsAlignment;
  bool hasAlignment = false;
  double height = 0, rotation = 0, widthFactor = 1, oblique = 0;
  int horizontalMode = 0, verticalMode = 0, generation = 0;
  Point3 position() const { return ocs().toWorld(ocsPosition); }
  Point3 alignmentPoint() const { return ocs().toWorld(ocsAlignment); }
};

class AttributeDefinition : public Text {
 public:
  std::string tag, prompt;
  int attributeFlags = 0;
  int fieldLength = 0;
};

class Attribute : public Text {
 public:
  std::string tag;
  int attributeFlags = 0;
  int fieldLength = 0;
};

class MText : public Entity {
 public:
  std::string contents;
  std::string style = "Standard";
  Point3 location;  // world
  Point3 direction; // world x direction; zero when the rotation gives it
  bool hasDirection = false;
  double height = 0, width = 0, rotationDegrees = 0, lineSpacingFactor = 1;
  int attachment = 1, drawingDirection = 1, lineSpacingStyle = 1;
  // The angle of the text's direction in its own plane, in radians.
  double rotation() const;
};

class BlockReference : public Entity {
 public:
  std::string blockName;
  Point3 ocsPosition;
  double scaleX = 1, scaleY = 1, scaleZ = 1, rotation = 0;
  int columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
  std::vector<std::unique_ptr<Attribute>> attributes;
  Handle seqendHandle = 0;
  Point3 position() const { return ocs().toWorld(ocsPosition); }
};

class Dimension : public Entity {
 public:
  std::string blockName, styleName = "Standard", text;
  Point3 defPoint;         // 10, world: on the dimension line
  Point3 ocsTextMid;       // 11
  Point3 defPoints[4];     // 13, 14, 15, 16 (world)
  Point3 arcPoint;         // 16 of angular dimensions is in the plane
  double rotation = 0;     // radians
  double oblique = 0, textRotation = 0;
  int dimType = 0;
  double leaderLength = 0;
  Point3 xLine1Point() const { return defPoints[0]; }
  Point3 xLine2Point() const { return defPoints[1]; }
  Point3 dimLinePoint() const { return defPoint; }
  Point3 textPosition() const { return ocs().toWorld(ocsTextMid); }
};

// An entity whose data the kit keeps only by name: HATCH, 3DSOLID, IMAGE, LEADER, MLINE, ...
class GenericEntity : public Entity {};

}  // namespace kit
