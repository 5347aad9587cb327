// A drawing holding every table kind and every entity kind the export writes or the import reads,
// with two groups entered under one key, for the writer's tests.
#pragma once

#include <memory>

#include "exchange/kit/Database.h"

namespace kit_test {

inline std::unique_ptr<kit::Database> MakeTestDrawing() {
  using namespace kit;
  auto db = Database::NewDrawing();
  db->setHeaderInt("$LUNITS", 70, 2);
  db->setHeaderReal("$TDUCREATE", 2461000.5);
  db->setHeaderReal("$TDUUPDATE", 2461001.25);
  db->summaryComments = "Exported for the consultant";
  LinetypeRecord* dashed = db->addLinetype("HIDDEN");
  dashed->description = "Hidden __ __ __";
  dashed->patternLength = 9.525;
  dashed->dashes = {6.35, -3.175};
  LayerRecord* walls = db->addLayer("WALLS");
  walls->color = Color::FromIndex(1);
  walls->linetype = "HIDDEN";
  db->addLayer("FROZEN")->flags = 1;
  TextStyleRecord* arial = db->addTextStyle("ARIAL");
  arial->fileName = "arial.ttf";
  DimStyleRecord* arch = db->addDimStyle("ARCH");
  arch->values[41] = "2.5";
  arch->values[140] = "3.5";
  arch->values[173] = "1";

  BlockRecord* door = db->addBlock("DOOR");
  door->origin = {1, 2, 0};
  auto line = std::make_unique<Line>();
  line->kind = Kind::kLine;
  line->dxfName = "LINE";
  line->end = {0.9, 0, 0};
  db->addEntity(*door, std::move(line));
  arch->dimblk1 = "DOOR";
  arch->dimblk2 = "DOOR";

  BlockRecord& ms = *db->modelSpace();
  auto add = [&](auto entity, Kind kind, const char* name) {
    entity->kind = kind;
    entity->dxfName = name;
    return db->addEntity(ms, std::move(entity));
  };
  auto* l = add(std::make_unique<Line>(), Kind::kLine, "LINE");
  l->start = {0, 0, 0};
  l->end = {10.5, 3.25, 1};
  l->layer = "WALLS";
  l->color = Color::FromIndex(3);
  auto unnamed = std::make_unique<Line>();
  unnamed->layer = "";  // a null layer lands on "0"
  auto* lt = add(std::move(unnamed), Kind::kLine, "LINE");
  lt->end = {1, 1, 0};
  lt->thickness = 2;
  lt->linetype = "HIDDEN";
  auto* c = add(std::make_unique<Circle>(), Kind::kCircle, "CIRCLE");
  c->ocsCenter = {1, 2, 0};
  c->radius = 3.5;
  auto* a = add(std::make_unique<Arc>(), Kind::kArc, "ARC");
  a->ocsCenter = {4, 4, 0};
  a->radius = 2;
  a->startAngle = 0.5;
  a->endAngle = 5.0;
  a->normal = {0, -0.6, 0.8};
  auto* f = add(std::make_unique<Face>(), Kind::kFace, "3DFACE");
  f->corners[1] = {1, 0, 0};
  f->corners[2] = {1, 1, 1};
  f->corners[3] = {0, 1, 1};
  f->invisibleEdges = 2;
  auto* m = add(std::make_unique<MText>(), Kind::kMText, "MTEXT");
  m->contents = "Room \xC3\xA9t\xC3\xA9\\Psecond line";
  m->location = {5, 6, 0};
  m->height = 2.5;
  m->attachment = 5;
  m->width = 20;
  m->style = "ARIAL";
  auto* t = add(std::make_unique<Text>(), Kind::kText, "TEXT");
  t->text = "Plan 1:100";
  t->ocsPosition = {2, 3, 0};
  t->height = 2.5;
  t->rotation = 0.25;
  auto* p = add(std::make_unique<PointEntity>(), Kind::kPoint, "POINT");
  p->position = {7, 8, 9};
  auto* lw = add(std::make_unique<LwPolyline>(), Kind::kLwPolyline, "LWPOLYLINE");
  lw->vertices = {{0, 0, 0, 0, 0.5}, {5, 0, 0.2, 0.4, 0}, {5, 5, 0, 0, -1}, {0, 5, 0, 0, 0}};
  lw->flags = 1;
  auto* p3 = add(std::make_unique<Polyline>(), Kind::kPolyline3d, "POLYLINE");
  p3->flags = 8;
  for (Point3 q : {Point3{0, 0, 0}, Point3{1, 2, 3}, Point3{4, 5, 6.5}}) {
    auto v = std::make_unique<Vertex>();
    v->kind = Kind::kVertex;
    v->location = q;
    v->flags = 32;
    db->index(*v);
    p3->vertices.push_back(std::move(v));
  }
  auto* pf = add(std::make_unique<Polyline>(), Kind::kPolyfaceMesh, "POLYLINE");
  pf->flags = 64;
  pf->mCount = 3;  // vertices
  pf->nCount = 1;  // faces
  for (Point3 q : {Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{1, 1, 0}}) {
    auto v = std::make_unique<Vertex>();
    v->kind = Kind::kVertex;
    v->location = q;
    v->flags = 192;
    db->index(*v);
    pf->vertices.push_back(std::move(v));
  }
  auto face = std::make_unique<Vertex>();
  face->kind = Kind::kVertex;
  face->flags = 128;
  face->faceIndex[0] = 1;
  face->faceIndex[1] = 2;
  face->faceIndex[2] = -3;
  db->index(*face);
  pf->vertices.push_back(std::move(face));
  auto* el = add(std::make_unique<Ellipse>(), Kind::kEllipse, "ELLIPSE");
  el->center = {3, 3, 0};
  el->majorAxis = {4, 1, 0};
  el->radiusRatio = 0.5;
  el->startParam = 5.5;
  el->endParam = 0.7;
  auto* sp = add(std::make_unique<Spline>(), Kind::kSpline, "SPLINE");
  sp->degree = 3;
  sp->knots = {0, 0, 0, 0, 1, 1, 1, 1};
  sp->controlPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}};
  auto* so = add(std::make_unique<Solid>(), Kind::kSolid, "SOLID");
  so->ocsCorners[1] = {1, 0, 0};
  so->ocsCorners[2] = {0, 1, 0};
  so->ocsCorners[3] = {1, 1, 0};
  auto* ins = add(std::make_unique<BlockReference>(), Kind::kBlockReference, "INSERT");
  ins->blockName = "DOOR";
  ins->ocsPosition = {10, 20, 0};
  ins->rotation = 1.5707963267948966;
  ins->scaleX = ins->scaleY = 2;
  auto attribute = std::make_unique<Attribute>();
  attribute->kind = Kind::kAttribute;
  attribute->dxfName = "ATTRIB";
  attribute->tag = "NUMBER";
  attribute->text = "D-12";
  attribute->height = 0.5;
  db->index(*attribute);
  ins->attributes.push_back(std::move(attribute));
  // A dimension draws through its own anonymous block.
  BlockRecord* picture = db->addBlock("*D1");
  auto dimLine = std::make_unique<Line>();
  dimLine->kind = Kind::kLine;
  dimLine->dxfName = "LINE";
  dimLine->start = {0, 5, 0};
  dimLine->end = {8, 5, 0};
  db->addEntity(*picture, std::move(dimLine));
  auto* dim = add(std::make_unique<Dimension>(), Kind::kRotatedDimension, "DIMENSION");
  dim->blockName = "*D1";
  dim->styleName = "ARCH";
  dim->defPoint = {0, 5, 0};
  dim->defPoints[0] = {0, 0, 0};
  dim->defPoints[1] = {8, 0, 0};
  dim->ocsTextMid = {4, 5.5, 0};

  // Two groups entered under one key, as the export does for every wall.
  Group* first = db->addGroup("Bloc");
  first->entities = {l->handle, c->handle};
  Group* second = db->addGroup("Bloc");
  second->entities = {a->handle, f->handle};
  return db;
}

}  // namespace kit_test
