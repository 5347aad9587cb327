// What the export visitor writes of each element: displayed elements only, walls and other kinds
// in groups under unique keys, lines with the linetype of their style, arcs in their own plane,
// texts as multi-line texts placed, sized and escaped.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <string>

#include "ExportTestModel.h"
#include "elements/multifaces/MultiFace.h"
#include "support/TempFolder.h"

namespace ex = zun::exchange;

namespace zun::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

const kit::Group* GroupAt(const kit::Database& db, const char* key) {
  kit::Handle const h = const_cast<kit::Database&>(db).groupDictionary()->find(key);
  return h != 0 ? db.objectAs<kit::Group>(h) : nullptr;
}

class ExportVisitor : public ExportModel {};

TEST_F(ExportVisitor, OnlyWhatTheDrawingShowsIsWritten) {
  struct Case {
    const char* what;
    uint32_t flag;  // cleared (or, for kElemDead, set)
  } const cases[] = {{"hidden", kElemNotHidden},
                     {"on a hidden layer", kElemLayerVisible},
                     {"not in the drawing shown", kElemInShownDrawing},
                     {"kind not shown", kElemKindShown},
                     {"killed", kElemDead}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    base.Vider();
    uint32_t const shown = AddSegment({0, 0, 0}, {1000, 0, 0});
    uint32_t const other = AddSegment({0, 0, 0}, {0, 1000, 0});
    ASSERT_TRUE(Get(shown)->Is(kElemDisplayable));
    base.Unlock();
    Change(other, c.flag, c.flag == kElemDead);
    auto db = Export();
    auto lines = All<kit::Line>(*db, kit::Kind::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]->end.x, 10.0, 1e-12);
  }
}

TEST_F(ExportVisitor, APointGivesAnEmptyGroupAndNoEntity) {
  uint32_t const point = AddPoint({100, 200, 300});
  // Drawn on screen it shows as a cross; the drawing gets no cross.
  Change(point, kElemOnScreen, true);
  auto db = Export();
  EXPECT_TRUE(db->modelSpace()->entities.empty());
  const kit::Group* g = GroupAt(*db, "Group");
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->entities.empty());
}

// A multiface's edges along its faces' sides are drawn by those sides, each edge once: a side is
// visible when an edge runs along it, the edge is then no line of its own; an edge along no side
// stays a line. Written as lines beside faces with every side visible, each edge came back twice.
TEST_F(ExportVisitor, AMultifacesEdgesAreWrittenOnceByItsFacesSides) {
  XPoint3 const p[] = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 0, 1000}};
  void* place = base.GetNouveau(4000);
  ASSERT_NE(place, nullptr);
  auto* mesh = new (place) MultiFace;
  mesh->SetTailleMax(4000);
  mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
  mesh->AjouterFacette4(p[0], p[1], p[2], p[3]);
  mesh->AjouterFacette3(p[0], p[2], p[4]);
  for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {3, 2}, {3, 0}, {2, 0}, {4, 0}, {1, 4}}) mesh->AjouterSegment(p[a], p[b]);
  ASSERT_EQ(base.AjouterElement(mesh, 0, 0), 0);
  base.Unlock();
  auto db = Export();
  auto lines = All<kit::Line>(*db, kit::Kind::kLine);
  ASSERT_EQ(lines.size(), 1u) << "only the edge along no side";
  EXPECT_NEAR(lines[0]->start.x + lines[0]->end.x, 10.0, 1e-12);
  EXPECT_NEAR(lines[0]->start.z + lines[0]->end.z, 10.0, 1e-12);
  auto faces = All<kit::Face>(*db, kit::Kind::kFace);
  ASSERT_EQ(faces.size(), 2u);
  std::map<std::size_t, int> invisible;  // by corner count
  for (const kit::Face* f : faces) invisible[f->corners[3] == f->corners[2] ? 3 : 4] = f->invisibleEdges;
  EXPECT_EQ(invisible[4], 0) << "the four sides are edges";
  // The triangle (0, 2, 4, 4): its side 0-2 and the side 4-0 are edges; 2-4 is none, and the
  // repeated corner's side has no length.
  EXPECT_EQ(invisible[3], 2 | 4);
}

TEST_F(ExportVisitor, AWallWithOpeningsIsOneGroupAndEveryWallHasItsOwnKey) {
  uint32_t const wall = AddWall(StandardWall());
  AddOpening(wall, 20000, 40000, 0, 200000);
  AddOpening(wall, 60000, 80000, 90000, 200000);
  AddWall(WallCorners(XPoint3(0, 50000, 0), XPoint3(kL, 50000, 0), kW, kH));
  auto db = Export();
  const kit::Group* first = GroupAt(*db, "Bloc");
  const kit::Group* second = GroupAt(*db, "Bloc_2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GroupAt(*db, "Bloc_3"), nullptr) << "openings give nothing more";
  // Every line and face of the model space is in one of the two groups.
  std::size_t inGroups = first->entities.size() + second->entities.size();
  std::size_t faces = 0, lines = 0;
  for (const auto& e : db->modelSpace()->entities) {
    faces += e->kind == kit::Kind::kFace;
    lines += e->kind == kit::Kind::kLine;
  }
  EXPECT_EQ(inGroups, faces + lines);
  // The plain wall: its 12 edges and 6 faces.
  EXPECT_EQ(second->entities.size(), 18u);
  // The wall with openings: its edges are cut where they pass an opening, and the openings'
  // reveals come with it.
  EXPECT_GT(first->entities.size(), 18u);
  for (kit::Handle h : first->entities) {
    auto* line = db->objectAs<kit::Line>(h);
    if (line == nullptr) continue;
    EXPECT_EQ(line->linetype, "CONTINUOUS");
    EXPECT_LE(std::max(line->start.z, line->end.z), kH / 100 + 1e-9);
  }
}

// Whether the convex face f, lying in a plane of constant y, holds (x, z) strictly inside: on the
// same side of each of its edges, whichever way round its corners run.
bool Covers(const kit::Face& f, double x, double z) {
  int left = 0, right = 0, edges = 0;
  for (int k = 0; k < 4; ++k) {
    kit::Point3 const& a = f.corners[k];
    kit::Point3 const& b = f.corners[(k + 1) % 4];
    if (a == b) continue;
    ++edges;
    double const cross = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
    left += cross > 0;
    right += cross < 0;
  }
  return edges >= 3 && (left == edges || right == edges);
}

// The faces written for a wall are what its explosion gives: on each side, the side's area less
// the openings through it, and no face over an opening's middle.
TEST_F(ExportVisitor, AWallsFacesLeaveItsOpeningsHoles) {
  uint32_t const wall = AddWall(StandardWall());
  AddOpening(wall, 20000, 40000, 0, 200000);
  AddOpening(wall, 60000, 80000, 90000, 200000);
  auto db = Export();
  auto area = [](kit::Point3 const& a, kit::Point3 const& b, kit::Point3 const& c) {
    double const ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    double const vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double const cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
  };
  // In drawing units (1/100): the openings' middles on the sides' plane.
  struct Hole {
    double x, z;
  } const middles[] = {{300, 1000}, {700, 1450}};
  for (double const side : {kW / 200, -kW / 200}) {
    SCOPED_TRACE(side);
    double covered = 0;
    for (const kit::Face* f : All<kit::Face>(*db, kit::Kind::kFace)) {
      bool onSide = true;
      for (const kit::Point3& p : f->corners) onSide = onSide && std::fabs(p.y - side) < 1e-9;
      if (!onSide) continue;
      covered += area(f->corners[0], f->corners[1], f->corners[2]) + area(f->corners[0], f->corners[2], f->corners[3]);
      for (const Hole& h : middles) EXPECT_FALSE(Covers(*f, h.x, h.z)) << "a face covers the opening at x " << h.x;
    }
    double const whole = kL * kH / 1e4;
    double const holes = (20000.0 * 200000 + 20000.0 * 110000) / 1e4;
    // The engine may move a hole's side by up to a unit (1/100 here) either way.
    double const outlines = (420000.0 + 260000.0) / 100;
    EXPECT_NEAR(covered, whole - holes, outlines * 0.01);
  }
}

TEST_F(ExportVisitor, LinesTakeTheirStylesLinetypeAndCirclesAndArcsKeepTheDefault) {
  AddSegment({0, 0, 0}, {1000, 0, 0}, 5);
  AddSegment({0, 0, 0}, {1000, 0, 0}, 3);
  AddSegment({0, 0, 0}, {1000, 0, 0}, 0);
  AddArc({1000, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, true, 5);
  auto db = Export();
  auto lines = All<kit::Line>(*db, kit::Kind::kLine);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->linetype, "HIDDENX2");
  EXPECT_EQ(lines[1]->linetype, "ACAD_ISO10W100");
  EXPECT_EQ(lines[2]->linetype, "CONTINUOUS");
  auto circles = All<kit::Circle>(*db, kit::Kind::kCircle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0]->linetype, "BYLAYER");
}

TEST_F(ExportVisitor, ArcsLieInTheirOwnPlaneWhicheverWayTheyRun) {
  struct Case {
    XPoint3 start, end;
    double normalZ;
  } const cases[] = {{{1000, 0, 0}, {-1000, 0, 0}, 1.0}, {{-1000, 0, 0}, {1000, 0, 0}, -1.0}};
  for (const Case& c : cases) {
    base.Vider();
    AddArc(c.start, c.end, {0, 1000, 0});
    auto db = Export();
    auto arcs = All<kit::Arc>(*db, kit::Kind::kArc);
    ASSERT_EQ(arcs.size(), 1u);
    const kit::Arc& a = *arcs[0];
    EXPECT_NEAR(a.normal.z, c.normalZ, 1e-12);
    EXPECT_NEAR(a.radius, 10.0, 1e-9);
    kit::Point3 const centre = a.center();
    EXPECT_NEAR(centre.x, 0, 1e-9);
    EXPECT_NEAR(centre.y, 0, 1e-9);
    // Counter-clockwise about the normal from the start angle to the end angle.
    double span = a.endAngle - a.startAngle;
    if (span < 0) span += 2 * kPi;
    EXPECT_NEAR(span, kPi, 1e-9);
    kit::Point3 const middle = a.pointAtParam(a.startAngle + span / 2);
    EXPECT_NEAR(middle.x, 0, 1e-9);
    EXPECT_NEAR(middle.y, 10, 1e-9);
    kit::Point3 const start = a.startPoint();
    EXPECT_NEAR(start.x, c.start.x / 100, 1e-9);
  }
  base.Vider();
  AddArc({1000, 0, 0}, {1000, 0, 0}, {0, 1000, 0});
  EXPECT_TRUE(All<kit::Arc>(*Export(), kit::Kind::kArc).empty()) << "start and end coincide: nothing written";
}

TEST_F(ExportVisitor, FacetsAreThreeDFacesTheThirdCornerRepeatedBehindAnInvisibleEdge) {
  auto db = kit::Database::NewDrawing();
  ex::DebutConversionACAD(host);
  gZunToAcadUnits = 0.01;
  // No layer: every entity goes on layer "0".
  ex::gCurOdLayer = nullptr;
  ex::ProcSaveOdG visitor(&base, *db);
  visitor.StartGroup("Group");
  visitor.ActionSeg({0, 0, 0}, {100, 0, 0});
  visitor.ActionFac3({0, 0, 0}, {100, 0, 0}, {0, 100, 0});
  visitor.ActionFac4({0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0});
  visitor.ActionArc({100, 0, 0}, {-100, 0, 0}, {0, 100, 0});
  visitor.ActionTxt({0, 0, 0}, {0, 100, 0}, {100, 0, 0}, 0, 0, "label\r");
  ex::FinConversionACAD();
  auto faces = All<kit::Face>(*db, kit::Kind::kFace);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0]->corners[3], faces[0]->corners[2]);
  EXPECT_EQ(faces[0]->invisibleEdges, 8);
  EXPECT_EQ(faces[1]->invisibleEdges, 0);
  EXPECT_NEAR(faces[1]->corners[2].x, 1.0, 1e-12);
  // The line and the faces join the group; the arc and the text do not.
  EXPECT_EQ(visitor.GetGroup()->entities.size(), 3u);
  for (const auto& e : db->modelSpace()->entities) EXPECT_EQ(e->layer, "0") << e->dxfName;
  auto texts = All<kit::MText>(*db, kit::Kind::kMText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->contents, "label");
  EXPECT_EQ(texts[0]->style, "Standard") << "no style announced: the drawing's default";
  EXPECT_EQ(texts[0]->layer, "0");
}

TEST_F(ExportVisitor, TextsArePlacedSizedAndTurnedAsTheyRead) {
  AddText("along X", {20000, 0, 0}, {0, 2000, 0});
  AddText("along Y", {0, 20000, 0}, {-2000, 0, 0});
  AddText("mirrored", {20000, 0, 0}, {0, -2000, 0});
  AddText("wrapped", {20000, 0, 0}, {0, 2000, 0}, {}, 1, 50000);
  struct Case {
    double normalZ, rotation;
  } const cases[] = {{1, 0}, {1, 90}, {-1, 180}, {1, 0}};
  auto db = Export();
  auto texts = All<kit::MText>(*db, kit::Kind::kMText);
  ASSERT_EQ(texts.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(texts[i]->contents);
    EXPECT_NEAR(texts[i]->normal.z, cases[i].normalZ, 1e-12);
    EXPECT_NEAR(texts[i]->rotationDegrees, cases[i].rotation, 1e-9);
    EXPECT_NEAR(texts[i]->height, 15.0, 1e-12);
    EXPECT_EQ(texts[i]->attachment, 1);
    // The written text runs along the width vector, seen in the text's own plane.
    EXPECT_NEAR(std::cos(texts[i]->rotation()), cases[i].rotation == 90 ? 0.0 : (cases[i].rotation == 0 ? 1 : -1),
                1e-9);
  }
  EXPECT_EQ(texts[0]->width, 0);
  EXPECT_NEAR(texts[3]->width, 500.0, 1e-9);
  auto imperial = Export(1.0 / 2540.0);
  EXPECT_NEAR(All<kit::MText>(*imperial, kit::Kind::kMText)[0]->height, 2000.0 / 2540.0 * 0.75, 1e-12);
}

TEST_F(ExportVisitor, TextContentsKeepTheirLinesAndNoCharacterReadsAsAFormatCode) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {{"two\rlines", "two\\Plines"},      {"a\r\nb\nc", "a\\Pb\\Pc"},
                     {"C:\\plans {old}", "C:\\\\plans \\{old\\}"}, {"été", "été"}};
  for (const Case& c : cases) EXPECT_EQ(ex::MTextContents(c.in), c.out) << c.in;
  AddText("Salle\rde bain", {20000, 0, 0}, {0, 2000, 0});
  auto db = Export();
  auto texts = All<kit::MText>(*db, kit::Kind::kMText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->contents, "Salle\\Pde bain");
}

TEST_F(ExportVisitor, AFramedTextIsAnchoredAtItsOwnTopLeftCornerAndKeepsItsFrame) {
  uint32_t const plain = AddText("frame", {20000, 0, 0}, {0, 2000, 0}, {1000, 1000, 0});
  uint32_t const framed = AddText("frame", {20000, 0, 0}, {0, 2000, 0}, {1000, 1000, 0});
  Get<Texte>(framed)->SetEncadrement(Texte::kEncadre);
  base.Unlock();
  auto db = Export();
  auto texts = All<kit::MText>(*db, kit::Kind::kMText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->location, texts[1]->location);
  EXPECT_EQ(Get<Texte>(framed)->GetEncadrement(), Texte::kEncadre);
  base.Unlock();
  (void)plain;
}

}  // namespace
}  // namespace zun::test

// ------------------------------------------------------------------ library objects

namespace zun::test {
namespace {

class ExportLibraryObject : public ExportModel {
 protected:
  ExportLibraryObject() { UseLibrary(folder.File("Object")); }
  TempFolder folder;
};

TEST_F(ExportLibraryObject, ItsLinesAndFacesJoinItsOneGroupAndItsArcsDoNot) {
  AddLibraryObject({10000, 0, 0});
  auto db = Export();
  const kit::Group* g = GroupAt(*db, "Group");
  ASSERT_NE(g, nullptr);
  std::size_t lines = 0, faces = 0, arcs = 0;
  for (const auto& e : db->modelSpace()->entities) {
    lines += e->kind == kit::Kind::kLine;
    faces += e->kind == kit::Kind::kFace;
    arcs += e->kind == kit::Kind::kArc;
  }
  EXPECT_EQ(lines, 13u) << "the block's 12 edges and the segment";
  EXPECT_EQ(faces, 6u);
  EXPECT_EQ(arcs, 1u);
  EXPECT_EQ(g->entities.size(), lines + faces);
  for (kit::Handle h : g->entities) EXPECT_EQ(db->objectAs<kit::Arc>(h), nullptr);
  // Placed where the object stands: the segment from the library's origin starts at x = 100.
  bool placed = false;
  for (const kit::Line* l : All<kit::Line>(*db, kit::Kind::kLine))
    placed |= std::fabs(l->start.x - 100) < 1e-9 && std::fabs(l->end.x - 150) < 1e-9;
  EXPECT_TRUE(placed);
}

}  // namespace
}  // namespace zun::test
