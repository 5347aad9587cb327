#include "exchange/ProcSaveOd.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "exchange/ExportTables.h"
#include "exchange/ImportRun.h"
#include "exchange/kit/Database.h"
#include "geometry/GeometryFunctions.h"
#include "model/ElemBase.h"
#include "platform/UniString.h"

namespace zun::exchange {

kit::LayerRecord* gCurOdLayer = nullptr;
int16_t gCurOdColor = 7;

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

kit::Point3 ToKit(XPoint3 const& p) { return {p.x * gZunToAcadUnits, p.y * gZunToAcadUnits, p.z * gZunToAcadUnits}; }
kit::Point3 ToKit(XVecteur3 const& v) { return {v.x, v.y, v.z}; }

// The angle of v about the frame's normal, from its X axis, in [0, 2 pi).
double AngleIn(XVecteur3 const& v, XVecteur3 const& x, XVecteur3 const& y) {
  double a = std::atan2(v * y, v * x);
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a -= kTwoPi;
  return a;
}

// The point in the object coordinate system of a planar entity of normal n.
kit::Point3 ToOcs(XPoint3 const& world, XVecteur3 const& n) {
  XVecteur3 x, y, z;
  GetRepereACAD(n, x, y, z);
  XVecteur3 const v(world.x * gZunToAcadUnits, world.y * gZunToAcadUnits, world.z * gZunToAcadUnits);
  return {v * x, v * y, v * z};
}

XVecteur3 UnitOr(XVecteur3 v, XVecteur3 const& fallback) {
  if (v.Norme() <= 0) return fallback;
  return v * (1.0 / v.Norme());
}

template <class T>
T* NewEntity(kit::Database& db, kit::Kind kind, const char* dxfName) {
  auto entity = std::make_unique<T>();
  entity->kind = kind;
  entity->dxfName = dxfName;
  return db.addEntity(*db.modelSpace(), std::move(entity));
}

// A multi-line text with the placement, height and attributes both writers share.
kit::MText* NewMText(kit::Database& db, XPoint3 const& location, XVecteur3 const& width, XVecteur3 const& height,
                     kit::TextStyleRecord* style, std::string contents) {
  auto* m = NewEntity<kit::MText>(db, kit::Kind::kMText, "MTEXT");
  m->location = ToKit(location);
  TextPlacement const placement = TextRotation(width, height);
  m->normal = ToKit(UnitOr(placement.normal, XVecteur3(0, 0, 1)));
  m->rotationDegrees = placement.rotation * 180.0 / (kTwoPi / 2);
  m->hasDirection = false;
  m->height = height.Norme() * gZunToAcadUnits * kZunToAcadTextHeight;
  m->contents = std::move(contents);
  if (style != nullptr) m->style = style->name;
  // A text without a layer keeps the drawing's default layer.
  if (gCurOdLayer != nullptr) m->layer = gCurOdLayer->name;
  m->color = kit::Color::FromIndex(gCurOdColor);
  return m;
}

}  // namespace

TextPlacement TextRotation(XVecteur3 const& width, XVecteur3 const& height) {
  TextPlacement placement;
  placement.normal = width ^ height;
  XVecteur3 x, y, z;
  GetRepereACAD(placement.normal, x, y, z);
  placement.rotation = AngleIn(width, x, y);
  return placement;
}

std::string MTextContents(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    switch (c) {
      case '\r':
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        [[fallthrough]];
      case '\n':
        out += "\\P";
        break;
      case '\\':
      case '{':
      case '}':
        out += '\\';
        out += c;
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// ---------------------------------------------------------------- the visitor

ProcSaveOd::ProcSaveOd(BaseDD* base, kit::Database& db, bool groupMode)
    : ProcExplose(base), fDb(db), fGroupMode(groupMode) {}

short ProcSaveOd::StartGroup(const char* name) {
  // The kit's rule for a taken key, "name_2", "name_3", ...: asked for the key that rule would
  // reach, the kit takes it at once instead of trying every taken one first.
  int& count = fGroupCounts[name];
  ++count;
  std::string const key = count == 1 ? std::string(name) : std::string(name) + "_" + std::to_string(count);
  fGroup = fDb.addGroup(key);
  fGroup->selectable = true;
  fGroup->description = name;
  return 0;
}

void ProcSaveOd::FinishGroup() {
  // The group keeps what it holds; the next StartGroup replaces it as the current one.
}

const char* ProcSaveOd::GetLineName() const { return LineNameOfStyle(GetStyle()); }

void ProcSaveOd::Attributes(kit::Entity& e) const {
  // Without a layer the entity goes on layer "0", as every drawing has it.
  e.layer = gCurOdLayer != nullptr ? gCurOdLayer->name : "0";
  e.color = kit::Color::FromIndex(gCurOdColor);
}

void ProcSaveOd::JoinGroup(kit::Entity const& e) {
  if (fGroupMode && fGroup != nullptr) fGroup->entities.push_back(e.handle);
}

void ProcSaveOd::ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) {
  ProcExplose::ActionPlume(style, width, colour, pattern);
  gCurOdColor = ZunToOdColor(colour);
}

short ProcSaveOd::ActionSeg(XPoint3 const& a, XPoint3 const& b) {
  auto* line = NewEntity<kit::Line>(fDb, kit::Kind::kLine, "LINE");
  line->start = ToKit(a);
  line->end = ToKit(b);
  Attributes(*line);
  line->linetype = GetLineName();
  JoinGroup(*line);
  return 0;
}

short ProcSaveOd::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  XPoint3 centre = p2;
  CentreCercle3Pt(&p1, &p2, &p3, &centre);
  XVecteur3 const n = UnitOr((p2 - p1) ^ (p3 - p2), XVecteur3(0, 0, 1));
  auto* circle = NewEntity<kit::Circle>(fDb, kit::Kind::kCircle, "CIRCLE");
  circle->normal = ToKit(n);
  circle->ocsCenter = ToOcs(centre, n);
  circle->radius = (p2 - centre).Norme() * gZunToAcadUnits;
  Attributes(*circle);
  JoinGroup(*circle);
  return 0;
}

short ProcSaveOd::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) {
  if (start == end) return 0;
  XVecteur3 const n = UnitOr((middle - start) ^ (end - middle), XVecteur3(0, 0, 1));
  XPoint3 centre = middle;
  CentreCercle3Pt(&start, &end, &middle, &centre);
  XVecteur3 x, y, z;
  GetRepereACAD(n, x, y, z);
  auto* arc = NewEntity<kit::Arc>(fDb, kit::Kind::kArc, "ARC");
  arc->normal = ToKit(n);
  arc->ocsCenter = ToOcs(centre, n);
  arc->radius = (middle - centre).Norme() * gZunToAcadUnits;
  arc->startAngle = AngleIn(start - centre, x, y);
  arc->endAngle = AngleIn(end - centre, x, y);
  // Arcs join no group and keep the default linetype.
  Attributes(*arc);
  return 0;
}

short ProcSaveOd::ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  return WriteFace(p1, p2, p3, p3, 8);  // the edge from the repeated corner back to the first
}

short ProcSaveOd::ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) {
  return WriteFace(p1, p2, p3, p4, 0);
}

short ProcSaveOd::WriteFace(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4,
                            int invisibleEdges) {
  auto* face = NewEntity<kit::Face>(fDb, kit::Kind::kFace, "3DFACE");
  face->corners[0] = ToKit(p1);
  face->corners[1] = ToKit(p2);
  face->corners[2] = ToKit(p3);
  face->corners[3] = ToKit(p4);
  face->invisibleEdges = invisibleEdges;
  Attributes(*face);
  JoinGroup(*face);
  return 0;
}

namespace {

// What a multiface emits, in order, kept until its edges are matched with its faces' sides.
class MultiFacePrimitives : public ProcAction {
 public:
  struct Primitive {
    enum Kind { kPen, kEdge, kFace } kind;
    XPoint3 p[4];
    uint32_t pen[4] = {};
    int invisible = 0;  // faces: the sides no edge of the multiface runs along
    bool written = true;  // edges: false once a face's side carries it
  };
  std::vector<Primitive> all;

  void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) override {
    Primitive p{Primitive::kPen, {}};
    p.pen[0] = style, p.pen[1] = width, p.pen[2] = colour, p.pen[3] = pattern;
    all.push_back(p);
  }
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    all.push_back({Primitive::kEdge, {a, b}});
    return 0;
  }
  short ActionFac3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override {
    all.push_back({Primitive::kFace, {a, b, c, c}});
    return 0;
  }
  short ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override {
    all.push_back({Primitive::kFace, {a, b, c, d}});
    return 0;
  }

  // Each side of each face is visible when an edge not yet taken by another side runs along it;
  // that edge is then written by the face alone. A side of no length is never visible.
  void MatchEdgesWithSides() {
    std::vector<Primitive*> edges;
    for (Primitive& p : all)
      if (p.kind == Primitive::kEdge) edges.push_back(&p);
    for (Primitive& f : all) {
      if (f.kind != Primitive::kFace) continue;
      f.invisible = 0;
      for (int k = 0; k < 4; ++k) {
        XPoint3 const& a = f.p[k];
        XPoint3 const& b = f.p[(k + 1) % 4];
        auto const along = std::find_if(edges.begin(), edges.end(), [&](Primitive* e) {
          return e->written && a != b && ((e->p[0] == a && e->p[1] == b) || (e->p[0] == b && e->p[1] == a));
        });
        if (along == edges.end()) {
          f.invisible |= 1 << k;
        } else {
          (*along)->written = false;
        }
      }
    }
  }
};

}  // namespace

short ExportMultiFace(ElemBase const& multiface, ProcSaveOd& visitor) {
  MultiFacePrimitives primitives;
  short const answer = multiface.DoExplosion(primitives);
  primitives.MatchEdgesWithSides();
  for (const auto& p : primitives.all) {
    switch (p.kind) {
      case MultiFacePrimitives::Primitive::kPen: visitor.ActionPlume(p.pen[0], p.pen[1], p.pen[2], p.pen[3]); break;
      case MultiFacePrimitives::Primitive::kEdge:
        if (p.written) visitor.ActionSeg(p.p[0], p.p[1]);
        break;
      case MultiFacePrimitives::Primitive::kFace: visitor.WriteFace(p.p[0], p.p[1], p.p[2], p.p[3], p.invisible); break;
    }
  }
  return answer;
}

short ProcSaveOd::ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double,
                            double, char const* text) {
  kit::TextStyleRecord* style = ZunToOdTextStyle(fDb, GetStyleTexteIndex());
  std::string_view line = text != nullptr ? std::string_view(text) : std::string_view();
  // The break that ended the line in its paragraph is no part of it.
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  NewMText(fDb, origin, width, height, style, MTextContents(CUniString_AC::FromMacRoman(line).Utf8()));
  return 0;
}

// ---------------------------------------------------------------- texts and the walk

short CreateOdMText(kit::Database& db, Texte& text) {
  XVecteur3 width, height;
  text.GetVecLargeur(&width);
  text.GetVecHauteur(&height);
  std::string const characters = text.GetTexte().Utf8();
  // The anchor is the top-left corner of the text itself, framed or not.
  short const frame = text.GetEncadrement();
  text.SetEncadrement(1);
  XPoint3 corners[4];
  text.Get4Pt(corners, nullptr);
  text.SetEncadrement(frame);
  kit::TextStyleRecord* style = ZunToOdTextStyle(db, text.GetStyleIndex());
  kit::MText* m = NewMText(db, corners[0], width, height, style, MTextContents(characters));
  if (text.GetLargeurParagraphe() != 0) m->width = text.GetLargeurParagraphe() * gZunToAcadUnits;
  m->attachment = 1;  // top left
  return 0;
}

short ZunToOdBase(kit::Database& db) {
  BaseDD* base = gNewZunBDD;
  if (base == nullptr) return 0;
  ProcSaveOd plain(base, db);
  ProcSaveOdG grouped(base, db);
  short answer = 0;
  uint32_t const count = base->GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* element = base->ElementAt(id);
    if (element == nullptr || element->Is(kElemDead) || !element->Is(kElemDisplayable)) continue;
    gCurOdLayer = ZunToOdLayer(db, element->GetCalque());
    gCurOdColor = ZunToOdColor(element->GetCouleur(1));
    switch (element->GetType()) {
      case kTypeSegment3:
      case kTypeCercle:
      case kTypeCotationL:
        answer = element->DoExplosion(plain);
        break;
      case kTypeMultiFace:
        answer = ExportMultiFace(*element, plain);
        break;
      case kTypeOuv:
        // Written with its wall.
        answer = 0;
        break;
      case kTypeBloc: {
        auto* wall = static_cast<Bloc*>(element);
        grouped.StartGroup("Bloc");
        // The wall's own pen first, so that its edges do not take the line style of the element
        // written before it.
        grouped.ActionPlume(static_cast<uint32_t>(wall->GetTexture()), static_cast<uint32_t>(wall->GetEpaisseur()),
                            wall->GetCouleur(1), wall->GetPattern());
        answer = wall->DoSegFac34(grouped);
        grouped.FinishGroup();
        break;
      }
      case kTypePntB:
        // On screen a point shows as a small cross; the drawing is handed the point itself, which
        // the export does not write: the point's group stays empty.
        grouped.StartGroup("Group");
        answer = grouped.ActionPnt(static_cast<PntB*>(element)->GetPnt());
        grouped.FinishGroup();
        break;
      case kTypeTexte:
        ZunToOdTextStyle(db, static_cast<Texte*>(element)->GetStyleIndex());
        answer = CreateOdMText(db, *static_cast<Texte*>(element));
        break;
      default:
        grouped.StartGroup("Group");
        answer = element->DoExplosion(grouped);
        grouped.FinishGroup();
        break;
    }
  }
  base->Unlock();
  return answer;
}

}  // namespace zun::exchange
