#include "exchange/EntityDumpers.h"

#include <array>
#include <cstdio>
#include <string>

#include "exchange/EntityTranslation.h"
#include "exchange/EntityAttributes.h"
#include "exchange/ImportRun.h"
#include "exchange/kit/Database.h"
#include "exchange/kit/OdError.h"

namespace zun::exchange {

namespace {

bool gRxClass = false;
// The registered handler of each kind; none between imports.
std::array<const OdDbEntity_Dumper*, static_cast<std::size_t>(kit::Kind::kCount)> gRegistry{};

std::string Hex(uint64_t handle) {
  char h[24];
  std::snprintf(h, sizeof h, "%llX", static_cast<unsigned long long>(handle));
  return h;
}

std::string Number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

std::string Coordinates(const kit::Point3& p) { return "[" + Number(p.x) + " " + Number(p.y) + " " + Number(p.z) + "]"; }

template <class T>
const T& As(const kit::Entity& e) {
  return static_cast<const T&>(e);
}

}  // namespace

void DescribeEntity(const kit::Entity& e, int indent) {
  writeLine(indent, std::string("<") + kit::ClassName(e.kind) + ">", Hex(e.handle), 38);
  writeLine(indent + 1, "Layer", e.layer, 38);
  writeLine(indent + 1, "Color Index", std::to_string(e.color.index), 38);
  writeLine(indent + 1, "Linetype", e.linetype, 38);
}

void OdDbEntity_Dumper::dump(const kit::Entity& entity, int indent) const { DescribeEntity(entity, indent); }

bool OdDbEntity_Dumper::rxExists() { return gRxClass; }

void OdDbEntity_Dumper::rxInit() {
  if (gRxClass) throw kit::OdError(kit::ErrorCode::kAlreadyInitialized, "OdDbEntity_Dumper");
  gRxClass = true;
}

void OdDbEntity_Dumper::rxUninit() {
  if (!gRxClass) throw kit::OdError(kit::ErrorCode::kNotInitialized, "OdDbEntity_Dumper");
  gRxClass = false;
}

// One class per registered entity class. The translated ones hand the entity to its translation,
// the described ones write it to the log, the ignored ones do nothing.
#define ZUN_DUMPER(Name, ...)                                                      \
  class Name##_Dumper final : public OdDbEntity_Dumper {                          \
   public:                                                                         \
    void dump(const kit::Entity& e, int indent) const override { __VA_ARGS__; }    \
  };
#define ZUN_IGNORED(Name) ZUN_DUMPER(Name, (void)e; (void)indent)
#define ZUN_DESCRIBED(Name) ZUN_DUMPER(Name, DescribeEntity(e, indent))

ZUN_IGNORED(OdDb2LineAngularDimension)
ZUN_DUMPER(OdDb2dPolyline, (void)indent; Traiter2DPolyLine(As<kit::Polyline>(e)))
ZUN_IGNORED(OdDb3PointAngularDimension)
ZUN_DUMPER(OdDb3dPolyline, (void)indent; Traiter3DPolyLine(As<kit::Polyline>(e)))
ZUN_IGNORED(OdDb3dSolid)
ZUN_DUMPER(OdDbAlignedDimension, (void)indent; TraiterAlignedDim(As<kit::Dimension>(e)))
ZUN_DUMPER(OdDbArc, (void)indent; TraiterArc(As<kit::Arc>(e)))
ZUN_IGNORED(OdDbArcAlignedText)
ZUN_DESCRIBED(OdDbArcDimension)
ZUN_DESCRIBED(OdDbBlockReference)
ZUN_DESCRIBED(OdDbBody)
ZUN_DUMPER(OdDbCircle, (void)indent; TraiterCercle(As<kit::Circle>(e)))
ZUN_IGNORED(OdDbDiametricDimension)
ZUN_DUMPER(OdDbEllipse, {
  const auto& el = As<kit::Ellipse>(e);
  ODToZunLayer(e);
  ODToZunColor(e);
  ODToZunLineStyle(e);
  TraiterEllipse(el);
  writeLine(indent, std::string("<") + kit::ClassName(e.kind) + ">", Hex(e.handle), 38);
  constexpr double kDeg = 180.0 / 3.141592653589793;
  writeLine(indent + 1, "Center", Coordinates(el.center), 38);
  writeLine(indent + 1, "Major Axis", Coordinates(el.majorAxis), 38);
  writeLine(indent + 1, "Minor Axis", Coordinates(el.minorAxis()), 38);
  writeLine(indent + 1, "Major Radius", Number(el.majorRadius()), 38);
  writeLine(indent + 1, "Minor Radius", Number(el.minorRadius()), 38);
  writeLine(indent + 1, "Radius Ratio", Number(el.radiusRatio), 38);
  writeLine(indent + 1, "Start Angle", Number(el.startParam * kDeg), 38);
  writeLine(indent + 1, "End Angle", Number(el.endParam * kDeg), 38);
  writeLine(indent + 1, "Normal", Coordinates(el.normal), 38);
  writeLine(indent + 1, "Closed", el.isClosed() ? "true" : "false", 38);
})
ZUN_DUMPER(OdDbFace, (void)indent; Traiter3DFace(As<kit::Face>(e)))
ZUN_IGNORED(OdDbFcf)
ZUN_IGNORED(OdDbHatch)
ZUN_DESCRIBED(OdDbLeader)
ZUN_DUMPER(OdDbLine, {
  (void)indent;
  const auto& line = As<kit::Line>(e);
  kit::Point3 n = line.normal;
  // The world's own normal is its plane's: most lines of a drawing have it.
  bool const world = n.x == 0 && n.y == 0 && n.z == 1;
  if (!world && line.isPlanar()) {
    kit::Entity::Plane const plane = line.plane();
    n = kit::Cross(plane.xAxis, plane.yAxis);
  }
  short layerState = -1;
  short const layer = ODToZunLayer(e, &layerState), colour = ODToZunColor(e), style = ODToZunLineStyle(e);
  TraiterLine(line.start, line.end, XVecteur3(n.x, n.y, n.z), line.thickness, layer, colour, style, layerState);
})
ZUN_DUMPER(OdDbMInsertBlock, (void)indent; TraiterInsert(As<kit::BlockReference>(e)))
ZUN_DUMPER(OdDbMText, (void)indent; TraiterMText(As<kit::MText>(e)))
ZUN_DUMPER(OdDbMline, (void)indent; TraiterMLine(e))
ZUN_IGNORED(OdDbOle2Frame)
ZUN_IGNORED(OdDbOrdinateDimension)
ZUN_DUMPER(OdDbPoint, (void)indent; TraiterPoint(As<kit::PointEntity>(e)))
ZUN_DUMPER(OdDbPolyFaceMesh, (void)indent; TraiterPolyFaceMesh(As<kit::Polyline>(e)))
ZUN_DUMPER(OdDbPolygonMesh, (void)indent; TraiterPolygonMesh(As<kit::Polyline>(e)))
ZUN_DUMPER(OdDbPolyline, (void)indent; TraiterPolyLine(As<kit::LwPolyline>(e)))
ZUN_IGNORED(OdDbProxyEntity)
ZUN_DESCRIBED(OdDbRadialDimension)
ZUN_IGNORED(OdDbRasterImage)
ZUN_IGNORED(OdDbRay)
ZUN_IGNORED(OdDbRegion)
ZUN_DUMPER(OdDbRotatedDimension, (void)indent; TraiterRotatedDim(As<kit::Dimension>(e)))
ZUN_IGNORED(OdDbShape)
ZUN_DUMPER(OdDbSolid, (void)indent; TraiterSolid(As<kit::Solid>(e)))
ZUN_DUMPER(OdDbSpline, (void)indent; TraiterSpline(As<kit::Spline>(e)))
ZUN_IGNORED(OdDbTable)
ZUN_DUMPER(OdDbText, (void)indent; TraiterText(As<kit::Text>(e)))
ZUN_IGNORED(OdDbTrace)
ZUN_IGNORED(OdDbViewport)
ZUN_IGNORED(OdDbWipeout)
ZUN_IGNORED(OdDbXline)

#undef ZUN_DESCRIBED
#undef ZUN_IGNORED
#undef ZUN_DUMPER

struct Dumpers::Handlers {
  OdDb2LineAngularDimension_Dumper d2LineAngular;
  OdDb2dPolyline_Dumper d2dPolyline;
  OdDb3PointAngularDimension_Dumper d3PointAngular;
  OdDb3dPolyline_Dumper d3dPolyline;
  OdDb3dSolid_Dumper d3dSolid;
  OdDbAlignedDimension_Dumper aligned;
  OdDbArc_Dumper arc;
  OdDbArcAlignedText_Dumper arcAlignedText;
  OdDbArcDimension_Dumper arcDimension;
  OdDbBlockReference_Dumper blockReference;
  OdDbBody_Dumper body;
  OdDbCircle_Dumper circle;
  OdDbDiametricDimension_Dumper diametric;
  OdDbEllipse_Dumper ellipse;
  OdDbEntity_Dumper entity;
  OdDbFace_Dumper face;
  OdDbFcf_Dumper fcf;
  OdDbHatch_Dumper hatch;
  OdDbLeader_Dumper leader;
  OdDbLine_Dumper line;
  OdDbMInsertBlock_Dumper minsert;
  OdDbMText_Dumper mtext;
  OdDbMline_Dumper mline;
  OdDbOle2Frame_Dumper ole2Frame;
  OdDbOrdinateDimension_Dumper ordinate;
  OdDbPoint_Dumper point;
  OdDbPolyFaceMesh_Dumper polyFaceMesh;
  OdDbPolygonMesh_Dumper polygonMesh;
  OdDbPolyline_Dumper polyline;
  OdDbProxyEntity_Dumper proxy;
  OdDbRadialDimension_Dumper radial;
  OdDbRasterImage_Dumper rasterImage;
  OdDbRay_Dumper ray;
  OdDbRegion_Dumper region;
  OdDbRotatedDimension_Dumper rotated;
  OdDbShape_Dumper shape;
  OdDbSolid_Dumper solid;
  OdDbSpline_Dumper spline;
  OdDbTable_Dumper table;
  OdDbText_Dumper text;
  OdDbTrace_Dumper trace;
  OdDbViewport_Dumper viewport;
  OdDbWipeout_Dumper wipeout;
  OdDbXline_Dumper xline;

  // The registration order, by the kit's class of each handler.
  std::array<std::pair<kit::Kind, const OdDbEntity_Dumper*>, 44> Order() const {
    using K = kit::Kind;
    return {{{K::kAngular2LineDimension, &d2LineAngular}, {K::kPolyline2d, &d2dPolyline},
             {K::kAngular3PointDimension, &d3PointAngular}, {K::kPolyline3d, &d3dPolyline},
             {K::k3dSolid, &d3dSolid}, {K::kAlignedDimension, &aligned}, {K::kArc, &arc},
             {K::kArcAlignedText, &arcAlignedText}, {K::kArcDimension, &arcDimension},
             {K::kBlockReference, &blockReference}, {K::kBody, &body}, {K::kCircle, &circle},
             {K::kDiametricDimension, &diametric}, {K::kEllipse, &ellipse}, {K::kEntity, &entity},
             {K::kFace, &face}, {K::kFcf, &fcf}, {K::kHatch, &hatch}, {K::kLeader, &leader}, {K::kLine, &line},
             {K::kMInsertBlock, &minsert}, {K::kMText, &mtext}, {K::kMline, &mline}, {K::kOle2Frame, &ole2Frame},
             {K::kOrdinateDimension, &ordinate}, {K::kPoint, &point}, {K::kPolyfaceMesh, &polyFaceMesh},
             {K::kPolygonMesh, &polygonMesh}, {K::kLwPolyline, &polyline}, {K::kProxyEntity, &proxy},
             {K::kRadialDimension, &radial}, {K::kRasterImage, &rasterImage}, {K::kRay, &ray},
             {K::kRegion, &region}, {K::kRotatedDimension, &rotated}, {K::kShape, &shape}, {K::kSolid, &solid},
             {K::kSpline, &spline}, {K::kTable, &table}, {K::kText, &text}, {K::kTrace, &trace},
             {K::kViewport, &viewport}, {K::kWipeout, &wipeout}, {K::kXline, &xline}}};
  }
};

Dumpers::Dumpers() : handlers_(std::make_unique<Handlers>()) {}
Dumpers::~Dumpers() = default;

void Dumpers::addXs() {
  for (const auto& [kind, handler] : handlers_->Order()) gRegistry[static_cast<std::size_t>(kind)] = handler;
}

void Dumpers::delXs() {
  for (const auto& [kind, handler] : handlers_->Order()) gRegistry[static_cast<std::size_t>(kind)] = nullptr;
}

ExProtocolExtension::~ExProtocolExtension() {
  if (dumpers_) {
    try {
      uninitialize();
    } catch (const kit::OdError&) {
    }
  }
}

void ExProtocolExtension::initialize() {
  OdDbEntity_Dumper::rxInit();
  dumpers_ = std::make_unique<Dumpers>();
  dumpers_->addXs();
}

void ExProtocolExtension::uninitialize() {
  if (dumpers_) dumpers_->delXs();
  dumpers_.reset();
  OdDbEntity_Dumper::rxUninit();
}

const OdDbEntity_Dumper* HandlerFor(kit::Kind kind) {
  for (;;) {
    if (const OdDbEntity_Dumper* handler = gRegistry[static_cast<std::size_t>(kind)]) return handler;
    if (kind == kit::Kind::kObject) return nullptr;
    kind = kit::ParentOf(kind);
  }
}

}  // namespace zun::exchange
