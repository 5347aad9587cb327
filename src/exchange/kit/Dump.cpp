#include "exchange/kit/Dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kit {

namespace {

std::string Num(double v) {
  if (std::fabs(v) < 1e-13) v = 0;
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

std::string Pt(Point3 p) { return "(" + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) + ")"; }

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string ColorText(const Color& c) {
  if (c.method == ColorMethod::kByColor) {
    char b[16];
    std::snprintf(b, sizeof b, "#%06x", c.rgb);
    return b;
  }
  return std::to_string(c.index);
}

void Common(std::string& out, const Entity& e) {
  char h[24];
  std::snprintf(h, sizeof h, "%llX", static_cast<unsigned long long>(e.handle));
  out += e.dxfName + " #" + h + " layer=" + Quote(e.layer) + " color=" + ColorText(e.color) +
         " linetype=" + Quote(e.linetype);
}

void TextLine(std::string& out, const Text& t) {
  out += " text=" + Quote(t.text) + " style=" + Quote(t.style) + " position=" + Pt(t.position()) +
         " height=" + Num(t.height) + " rotation=" + Num(t.rotation) + " width=" + Num(t.widthFactor) +
         " halign=" + std::to_string(t.horizontalMode) + " valign=" + std::to_string(t.verticalMode);
}

void DumpEntity(std::string& out, const Entity& e) {
  Common(out, e);
  switch (e.kind) {
    case Kind::kLine: {
      auto& l = static_cast<const Line&>(e);
      out += " start=" + Pt(l.start) + " end=" + Pt(l.end);
      break;
    }
    case Kind::kPoint: out += " position=" + Pt(static_cast<const PointEntity&>(e).position); break;
    case Kind::kCircle: {
      auto& c = static_cast<const Circle&>(e);
      out += " center=" + Pt(c.center()) + " radius=" + Num(c.radius);
      break;
    }
    case Kind::kArc: {
      auto& a = static_cast<const Arc&>(e);
      out += " center=" + Pt(a.center()) + " radius=" + Num(a.radius) + " start=" + Num(a.startAngle) +
             " end=" + Num(a.endAngle) + " startPoint=" + Pt(a.startPoint()) + " endPoint=" + Pt(a.endPoint());
      break;
    }
    case Kind::kEllipse: {
      auto& l = static_cast<const Ellipse&>(e);
      out += " center=" + Pt(l.center) + " major=" + Pt(l.majorAxis) + " minor=" + Pt(l.minorAxis()) +
             " ratio=" + Num(l.radiusRatio) + " start=" + Num(l.startParam) + " end=" + Num(l.endParam);
      break;
    }
    case Kind::kSpline: {
      auto& s = static_cast<const Spline&>(e);
      out += " degree=" + std::to_string(s.degree) + " flags=" + std::to_string(s.flags) + " knots=[";
      for (double k : s.knots) out += " " + Num(k);
      out += " ] weights=[";
      for (double w : s.weights) out += " " + Num(w);
      out += " ] control=[";
      for (Point3 p : s.controlPoints) out += " " + Pt(p);
      out += " ] fit=[";
      for (Point3 p : s.fitPoints) out += " " + Pt(p);
      out += " ]";
      break;
    }
    case Kind::kLwPolyline: {
      auto& p = static_cast<const LwPolyline&>(e);
      out += " closed=" + std::to_string(p.isClosed()) + " constantWidth=" + Num(p.constantWidth) + " vertices=[";
      for (std::size_t i = 0; i < p.numVerts(); ++i)
        out += " " + Pt(p.pointAt(i)) + " " + Num(p.vertices[i].startWidth) + " " + Num(p.vertices[i].endWidth) +
               " " + Num(p.vertices[i].bulge);
      out += " ]";
      break;
    }
    case Kind::kPolyline2d:
    case Kind::kPolyline3d:
    case Kind::kPolyfaceMesh:
    case Kind::kPolygonMesh: {
      auto& p = static_cast<const Polyline&>(e);
      out += std::string(" mode=") + ClassName(p.kind) + " flags=" + std::to_string(p.flags) +
             " m=" + std::to_string(p.mCount) + " n=" + std::to_string(p.nCount) + " vertices=[";
      for (const auto& v : p.vertices) {
        if (v->isFaceRecord()) {
          out += " face(" + std::to_string(v->faceIndex[0]) + " " + std::to_string(v->faceIndex[1]) + " " +
                 std::to_string(v->faceIndex[2]) + " " + std::to_string(v->faceIndex[3]) + ")";
        } else {
          out += " " + Pt(p.position(*v)) + " " + Num(v->bulge);
        }
      }
      out += " ]";
      break;
    }
    case Kind::kFace: {
      auto& f = static_cast<const Face&>(e);
      out += " corners=[";
      for (const Point3& c : f.corners) out += " " + Pt(c);
      out += " ] invisible=" + std::to_string(f.invisibleEdges);
      break;
    }
    case Kind::kSolid:
    case Kind::kTrace: {
      auto& s = static_cast<const Solid&>(e);
      out += " corners=[";
      for (int k = 0; k < 4; ++k) out += " " + Pt(s.pointAt(k));
      out += " ]";
      break;
    }
    case Kind::kText: TextLine(out, static_cast<const Text&>(e)); break;
    case Kind::kAttributeDefinition: {
      auto& a = static_cast<const AttributeDefinition&>(e);
      out += " tag=" + Quote(a.tag);
      TextLine(out, a);
      break;
    }
    case Kind::kMText: {
      auto& m = static_cast<const MText&>(e);
      out += " text=" + Quote(m.contents) + " style=" + Quote(m.style) + " position=" + Pt(m.location) +
             " height=" + Num(m.height) + " width=" + Num(m.width) + " attachment=" + std::to_string(m.attachment) +
             " rotation=" + Num(m.rotation());
      break;
    }
    case Kind::kBlockReference:
    case Kind::kMInsertBlock: {
      auto& b = static_cast<const BlockReference&>(e);
      out += " block=" + Quote(b.blockName) + " position=" + Pt(b.position()) + " scale=(" + Num(b.scaleX) + ", " +
             Num(b.scaleY) + ", " + Num(b.scaleZ) + ") rotation=" + Num(b.rotation) +
             " grid=" + std::to_string(b.rows) + "x" + std::to_string(b.columns);
      for (const auto& a : b.attributes) {
        out += "\n  ATTRIB tag=" + Quote(a->tag);
        TextLine(out, *a);
      }
      break;
    }
    default:
      if (e.isKindOf(Kind::kDimension)) {
        auto& d = static_cast<const Dimension&>(e);
        out += std::string(" kind=") + ClassName(d.kind) + " block=" + Quote(d.blockName) +
               " style=" + Quote(d.styleName) + " defpoint=" + Pt(d.defPoint) + " xline1=" + Pt(d.xLine1Point()) +
               " xline2=" + Pt(d.xLine2Point()) + " rotation=" + Num(d.rotation) + " text=" + Quote(d.text);
      }
      break;
  }
  out += "\n";
}

}  // namespace

std::string DumpDatabase(const Database& db) {
  std::string out;
  out += "HEADER $ACADVER=" + db.version();
  for (const char* name : {"$MEASUREMENT", "$INSUNITS", "$LUNITS"}) {
    out += std::string(" ") + name + "=";
    out += db.header().find(name) ? std::to_string(db.header().getInt(name)) : "-";
  }
  out += "\n";
  for (const auto& l : db.layers().records()) {
    if (l->erased) continue;
    out += "LAYER " + Quote(l->name) + " color=" + ColorText(l->color) + " off=" + std::to_string(l->isOff()) +
           " frozen=" + std::to_string(l->isFrozen()) + " locked=" + std::to_string(l->isLocked()) +
           " linetype=" + Quote(l->linetype) + "\n";
  }
  for (const auto& l : db.linetypes().records())
    if (!l->erased) out += "LTYPE " + Quote(l->name) + "\n";
  for (const auto& s : db.textStyles().records())
    if (!s->erased)
      out += "STYLE " + Quote(s->name) + " font=" + Quote(s->fileName) + " height=" + Num(s->textSize) +
             " width=" + Num(s->widthFactor) + "\n";
  for (const auto& d : db.dimStyles().records())
    if (!d->erased)
      out += "DIMSTYLE " + Quote(d->name) + " dimasz=" + Num(d->dimasz()) + " dimtxt=" + Num(d->dimtxt()) +
             " dimsah=" + std::to_string(d->dimsah()) + " dimblk=" + Quote(d->dimblk) +
             " dimblk1=" + Quote(d->dimblk1) + " dimblk2=" + Quote(d->dimblk2) + "\n";
  std::vector<const BlockRecord*> blocks;
  for (const auto& b : db.blocks().records())
    if (!b->erased && !b->isLayout()) blocks.push_back(b.get());
  std::sort(blocks.begin(), blocks.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const BlockRecord* b : blocks) {
    out += "BLOCK " + Quote(b->name) + " base=" + Pt(b->origin) + "\n";
    for (const auto& e : b->entities)
      if (!e->erased) {
        out += "  ";
        DumpEntity(out, *e);
      }
  }
  out += "MODELSPACE\n";
  if (const BlockRecord* m = db.modelSpace())
    for (const auto& e : m->entities)
      if (!e->erased) DumpEntity(out, *e);
  return out;
}

std::size_t ModelSpaceCount(const Database& db) {
  std::size_t n = 0;
  if (const BlockRecord* m = db.modelSpace())
    for (const auto& e : m->entities)
      if (!e->erased) ++n;
  return n;
}

}  // namespace kit
