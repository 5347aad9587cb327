/*
 * Exercises a grid, Trame, through its stored record, the snapping of a point, the drawing of its
 * nodes and the loading of a point file. Caler moves a point onto the grid within the working
 * plane of the drawing it is given. DoExplosion sends pens, points and segments to a ProcDessin
 * visitor, which the tests replace with recorders, while Trace draws straight onto a TDessin. The
 * kind in the type field selects the lattice or the point table, and both snapping and node output
 * depend on it. The point table is filled by hand or by LoadPointFile.
 */
#include "prefs/Trame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/TDessin.h"
#include "model/ProcDessin.h"
#include "prefs/PreferenceApp.h"
#include "support/TempFolder.h"

#include "ParamTestBytes.h"
#include "PrefTestSupport.h"

namespace {

constexpr double kM = 100000.0;  // one metre in model units
constexpr double kTol = 1e-6;

// The stored-form test compares bytes, so this must give the very same double as the grid's
// default angle step; another order of operations could round the last bit differently.
double Radians(double degrees) { return degrees * TAngle::kPi / 180.0; }

// What a grid emits: pens and points, and any segment; in the working plane of its own drawing.
class GridRecorder : public ProcDessin {
 public:
  GridRecorder() : ProcDessin(&drawing, kLines) {}

  TDessin drawing;
  struct Pen {
    uint32_t style, width, colour, pattern;
  };
  std::vector<Pen> pens;
  std::vector<XPoint3> points;
  std::vector<std::pair<XPoint3, XPoint3>> segments;
  // The vectors above keep each kind of output apart and lose how they interleave; this one keeps
  // that sequence for the plane mark test.
  std::vector<char> order;  // 'p' pen, 'n' node, 's' segment

  void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) override {
    pens.push_back({style, width, colour, pattern});
    order.push_back('p');
  }
  short ActionPnt(XPoint3 const& p) override {
    points.push_back(p);
    order.push_back('n');
    return 0;
  }
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    segments.emplace_back(a, b);
    order.push_back('s');
    return 0;
  }
};

// The tolerance is absolute and applies to each axis on its own; the label tells which case of a
// table failed.
void ExpectPoint(XPoint3 const& p, double x, double y, double z, const char* what) {
  EXPECT_NEAR(p.x, x, kTol) << what;
  EXPECT_NEAR(p.y, y, kTol) << what;
  EXPECT_NEAR(p.z, z, kTol) << what;
}

TEST(TrameTest, DefaultsAndStoredForm) {
  Trame grid;
  EXPECT_EQ(grid.type, Trame::kRectangulaire);
  EXPECT_EQ(grid.affiche, 0);
  EXPECT_EQ(grid.calage, 0);
  EXPECT_EQ(static_cast<uint32_t>(grid.etendue), 10u);
  EXPECT_EQ(static_cast<uint32_t>(grid.couleur), 5u);
  EXPECT_NEAR(grid.pasAnglePolaire.GetAngleDegres(), 5.0, 1e-9);
  EXPECT_EQ(grid.points.GetNbElem(), 0u);

  // The stored form from its table: offsets 0 to 252, no tag, no padding.
  zun::test::Golden golden;
  // Each Reel call writes a value, a minimum and a maximum, 24 bytes in all. Nine of them make
  // 216, the colour and the extent 12 each, the two switches 2, the kind 4 and the short with its
  // limits 6, which gives 252.
  golden.Reel(0.0, -2e20, 2e20).Reel(0.0, -2e20, 2e20);  // origin X, Y
  golden.U32(5).U32(0).U32(4294967295u);                // colour
  golden.U8(0);                                         // display switch
  golden.U32(10).U32(0).U32(4294967295u);               // extent
  golden.Reel(0.0, -TAngle::kPi, TAngle::kPi);          // angle
  golden.U8(0);                                         // snapping switch
  golden.U32(1);                                        // kind
  for (int i = 0; i < 4; ++i) golden.Reel(kM, 0.0, 2e20);  // steps X, Y, third, triangle side
  golden.Reel(Radians(5.0), -TAngle::kPi, TAngle::kPi);  // polar angle step
  golden.Reel(kM, 0.0, 2e20);                            // polar radius step
  golden.U16(5).U16(0x8000).U16(0x7fff);                 // reserved short
  // Checks the expected bytes themselves first, so that a slip in the table above is not taken for
  // a fault of the grid.
  ASSERT_EQ(golden.size(), 252u);

  int32_t size = 0;
  grid.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 252);
  EXPECT_EQ(zun::test::StoredBytes(grid), golden.str());
}

TEST(TrameTest, ReadGivesBackEveryStoredFieldAndTakesAnyKind) {
  Trame written;
  written.type = 9;  // read as it stands, no check
  written.calage = 1;
  written.affiche = 1;
  written.origineX.Set(1234.5);
  // The limits are stored along with the value, so they must come back too.
  written.pasRayon.SetLimits(10.0, 20.0);
  written.nomFichier = "points.txt";
  const std::string bytes = zun::test::StoredBytes(written);

  Trame read;
  EXPECT_EQ(zun::test::ReadBytes(read, bytes), 0);
  EXPECT_EQ(read.type, 9);
  EXPECT_EQ(read.calage, 1);
  EXPECT_EQ(read.affiche, 1);
  EXPECT_EQ(read.origineX.Get(), 1234.5);
  EXPECT_EQ(read.pasRayon.Min(), 10.0);
  EXPECT_EQ(read.pasRayon.Max(), 20.0);
  EXPECT_EQ(read.nomFichier, "");  // never stored

  // A record cut short answers a nonzero code.
  const std::string cut = bytes.substr(0, 100);
  Trame truncated;
  EXPECT_NE(zun::test::ReadBytes(truncated, cut), 0);
}

TEST(TrameTest, SwapTrameTogglesSnapping) {
  Trame grid;
  grid.SwapTrame();
  EXPECT_EQ(grid.calage, 1);
  grid.SwapTrame();
  EXPECT_EQ(grid.calage, 0);
}

// One grid setup with a point before and after snapping. Steps, side and origin are in model
// units, both angles in degrees.
struct CalerCase {
  const char* name;
  int32_t kind;
  bool snapping;
  double angleDegrees;
  double stepX, stepY, side, radiusStep, angleStepDegrees;
  double originX;
  XPoint3 in;
  XPoint3 out;
};

TEST(TrameTest, CalerOnTheLattices) {
  const double c30 = std::cos(Radians(30.0));
  const double s30 = std::sin(Radians(30.0));
  // Some rows traced: with the origin at 30000, X = 40000 lies 0.1 step away, rounds to 0 and
  // returns to 30000. In the triangular row, 0.8 / 0.866 = 0.92 rounds to row 1, and 0.5 - 0.92 /
  // 2 = 0.04 rounds to column 0, giving (0.5, 0.866). In the polar row, radius 2.3 rounds to 2
  // while -90 degrees is already a multiple of 5. Kind 0 keeps z, whereas an unknown kind or
  // snapping switched off still flattens it.
  const CalerCase cases[] = {
      {"no grid leaves the point off the plane", 0, true, 0, kM, kM, kM, kM, 5, 0,
       {12.5, 34.5, 700.0}, {12.5, 34.5, 700.0}},
      {"snapping off only brings the point into the plane", 1, false, 0, kM, kM, kM, kM, 5, 0,
       {12345.0, 67890.0, 500.0}, {12345.0, 67890.0, 0.0}},
      {"rectangular, halves to the even multiple", 1, true, 0, kM, kM, kM, kM, 5, 0,
       {0.5 * kM, 1.5 * kM, 0.0}, {0.0, 2.0 * kM, 0.0}},
      {"rectangular far beyond the drawn extent", 1, true, 0, kM, kM, kM, kM, 5, 0,
       {123.4 * kM, -56.7 * kM, 9.0}, {123.0 * kM, -57.0 * kM, 0.0}},
      {"rectangular with an origin", 1, true, 0, kM, kM, kM, kM, 5, 30000.0,
       {0.4 * kM, 0.0, 0.0}, {0.3 * kM, 0.0, 0.0}},
      {"rectangular, zero X step leaves X", 1, true, 0, 0.0, kM, kM, kM, 5, 0,
       {12345.0, 0.6 * kM, 0.0}, {12345.0, kM, 0.0}},
      {"rectangular turned by 30 degrees", 1, true, 30, kM, kM, kM, kM, 5, 0,
       {1.2 * kM * c30, 1.2 * kM * s30, 0.0}, {kM * c30, kM * s30, 0.0}},
      {"triangular rounds each skewed coordinate", 2, true, 0, kM, kM, kM, kM, 5, 0,
       {0.5 * kM, 0.8 * kM, 0.0}, {0.5 * kM, 0.8660254037844386 * kM, 0.0}},
      {"triangular, zero side leaves the point", 2, true, 0, kM, kM, 0.0, kM, 5, 0,
       {12345.0, 678.0, 0.0}, {12345.0, 678.0, 0.0}},
      {"polar", 3, true, 0, kM, kM, kM, kM, 5, 0,
       {0.0, -2.3 * kM, 0.0}, {0.0, -2.0 * kM, 0.0}},
      {"polar keeps the origin", 3, true, 0, kM, kM, kM, kM, 5, 0,
       {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
      {"polar, zero steps leave the point", 3, true, 0, kM, kM, kM, 0.0, 0, 0,
       {12345.0, 678.0, 0.0}, {12345.0, 678.0, 0.0}},
      {"unknown kind only brings the point into the plane", 7, true, 0, kM, kM, kM, kM, 5, 0,
       {12.0, 34.0, 56.0}, {12.0, 34.0, 0.0}},
  };
  for (const CalerCase& c : cases) {
    Trame grid;
    grid.type = c.kind;
    grid.calage = c.snapping ? 1 : 0;
    grid.angle.SetAngleDegres(c.angleDegrees);
    grid.pasX = EULBDD(c.stepX);
    grid.pasY = EULBDD(c.stepY);
    grid.coteTriangle = EULBDD(c.side);
    grid.pasRayon = EULBDD(c.radiusStep);
    grid.pasAnglePolaire.SetAngleDegres(c.angleStepDegrees);
    grid.origineX = ELBDD(c.originX);
    TDessin drawing;
    XPoint3 p = c.in;
    // The last argument is the catch radius used with the point file; the lattices snap even
    // though it is 0 here.
    grid.Caler(&p, &drawing, 0.0);
    ExpectPoint(p, c.out.x, c.out.y, c.out.z, c.name);
  }
}

TEST(TrameTest, CalerInATiltedWorkingPlane) {
  // A vertical plane facing -Y through (0, 5 m, 0): points come back onto it, snapped in it.
  TDessin drawing;
  XPoint3 origin(0.0, 5.0 * kM, 0.0);
  XVecteur3 normal(0.0, -1.0, 0.0);
  drawing.SetPlanTravail(origin, normal);
  Trame grid;
  grid.calage = 1;
  // Dropped onto the plane, the point is 1.4 m along X and 2.6 m up, which round to 1 and 3. The
  // checks below take absolute values for these two, so they leave the signs open.
  XPoint3 p(1.4 * kM, 2.0 * kM, 2.6 * kM);
  grid.Caler(&p, &drawing, 0.0);
  EXPECT_NEAR(p.y, 5.0 * kM, kTol);
  EXPECT_NEAR(std::fabs(p.x), 1.0 * kM, kTol);
  EXPECT_NEAR(std::fabs(p.z), 3.0 * kM, kTol);
}

TEST(TrameTest, CalerOnThePointFile) {
  Trame grid;
  grid.type = Trame::kFichierPoints;
  grid.calage = 1;
  TDessin drawing;

  XPoint3 alone(100.0, 200.0, 300.0);
  // With no point to catch it, the input keeps its z of 300; it is not brought into the plane as
  // it is for the lattices.
  grid.Caler(&alone, &drawing, 1000.0);
  ExpectPoint(alone, 100.0, 200.0, 300.0, "empty table");

  const XPoint3 table[] = {{1000.0, 0.0, 7.0}, {0.0, 1000.0, 9.0}, {5000.0, 5000.0, 1.0}};
  for (const XPoint3& t : table) grid.points.Ajouter(&t);

  // The 1000 is 500 + 500, the sum of the X and Y differences. Height must stay out of it: z = 300
  // is nearer to 9 than to 7, so counting it would let the second point win.
  XPoint3 tie(500.0, 500.0, 300.0);  // 1000 from both of the first two: the first wins
  grid.Caler(&tie, &drawing, 1500.0);
  ExpectPoint(tie, 1000.0, 0.0, 7.0, "tie");

  XPoint3 atRadius(4000.0, 5000.0, 300.0);  // exactly at the radius: not caught
  grid.Caler(&atRadius, &drawing, 1000.0);
  ExpectPoint(atRadius, 4000.0, 5000.0, 300.0, "at the radius");

  // The differences to the third point are 200 and 100, well inside the radius.
  XPoint3 near(4800.0, 5100.0, 300.0);
  grid.Caler(&near, &drawing, 1000.0);
  ExpectPoint(near, 5000.0, 5000.0, 1.0, "caught, z from the table");
}

// An extent n gives (2n + 1) squared nodes on the first two lattices: 21 * 21 = 441 for 10, and
// just the origin for 0. The polar grid has no centre node: 360 / 5 = 72 rays times 10 rings make
// 720. A step of 0.001 radian would ask for some 6283 rays, but 2000 nodes on 2 rings mean 1000
// rays. A zero or negative angle step yields none.
TEST(TrameTest, NodesOfTheLattices) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t extent;
    double angleStepDegrees;
    size_t nodes;
  } const cases[] = {
      {"rectangular", 1, 10, 5, 441},
      {"triangular", 2, 10, 5, 441},
      {"polar", 3, 10, 5, 720},
      {"rectangular, extent 0", 1, 0, 5, 1},
      {"polar, extent 0", 3, 0, 5, 0},
      {"polar, rays capped", 3, 2, 0.001 * 180.0 / TAngle::kPi, 2000},
      {"polar, negative angle step", 3, 2, -5, 0},
      {"polar, zero angle step", 3, 2, 0, 0},
      {"no grid", 0, 10, 5, 0},
      {"unknown kind", 5, 10, 5, 0},
  };
  for (const auto& c : cases) {
    Trame grid;
    grid.type = c.kind;
    grid.etendue = EULong(c.extent);
    grid.pasAnglePolaire.SetAngleDegres(c.angleStepDegrees);
    GridRecorder out;
    grid.DoExplosion(out);
    EXPECT_EQ(out.points.size(), c.nodes) << c.name;
    // One pen is selected even when no node follows. The check is fatal because the next line
    // reads the first pen.
    ASSERT_EQ(out.pens.size(), 1u) << c.name;  // without application preferences, no plane mark
    EXPECT_EQ(out.pens[0].colour, 5u) << c.name;
    EXPECT_TRUE(out.segments.empty()) << c.name;
  }
}

// Nodes come with i in the outer loop and j in the inner one, both from -1 to 1, so node (i, j)
// has index 3 * (i + 1) + (j + 1): 4 is the centre, 5 is (0, 1) and 8 is (1, 1).
TEST(TrameTest, NodePositions) {
  Trame grid;
  grid.etendue = EULong(1);
  grid.origineX = ELBDD(1000.0);
  grid.angle.SetAngleDegres(90.0);
  GridRecorder out;
  grid.DoExplosion(out);
  ASSERT_EQ(out.points.size(), 9u);
  // i = -1, j = -1: (-1 m, -1 m) turned by 90 degrees, then moved by the origin.
  ExpectPoint(out.points[0], kM + 1000.0, -kM, 0.0, "first node");
  ExpectPoint(out.points[4], 1000.0, 0.0, 0.0, "origin node");

  Trame triangular;
  triangular.type = Trame::kTriangulaire;
  triangular.etendue = EULong(1);
  GridRecorder tri;
  triangular.DoExplosion(tri);
  ASSERT_EQ(tri.points.size(), 9u);
  ExpectPoint(tri.points[5], 0.5 * kM, 0.8660254037844386 * kM, 0.0, "i = 0, j = 1");

  // The nodes lie in the working plane of the visitor's drawing: here the vertical plane y = 0.
  GridRecorder upright;
  XPoint3 origin;
  XVecteur3 normal(0.0, -1.0, 0.0);
  // The plane has to be set before DoExplosion, which places the nodes in it.
  upright.drawing.SetPlanTravail(origin, normal);
  triangular.type = Trame::kRectangulaire;
  triangular.DoExplosion(upright);
  ASSERT_EQ(upright.points.size(), 9u);
  ExpectPoint(upright.points[8], kM, 0.0, kM, "i = 1, j = 1 upright");
}

TEST(TrameTest, HugeExtentIsCapped) {
  for (int32_t kind : {Trame::kRectangulaire, Trame::kPolaire}) {
    // Only counts the nodes, since a recorder would have to hold every one of them.
    struct Counter : ProcDessin {
      Counter() : ProcDessin(&drawing, kLines) {}
      TDessin drawing;
      int64_t nodes = 0;
      short ActionPnt(XPoint3 const&) override {
        ++nodes;
        return 0;
      }
    } out;
    Trame grid;
    grid.type = kind;
    // Twice this extent plus one no longer fits in 32 bits, so a count computed in that width
    // would wrap.
    grid.etendue = EULong(4294967295u);
    grid.DoExplosion(out);
    EXPECT_LE(out.nodes, Trame::kMaxNoeuds) << kind;
    // The lower bound makes sure the cap trims the grid to nearly the full allowance instead of
    // dropping most of it.
    EXPECT_GT(out.nodes, Trame::kMaxNoeuds * 9 / 10) << kind;
  }
}

TEST(TrameTest, PlaneMarkFollowsTheApplicationSwitch) {
  zun::test::AppPrefsScope prefs;
  gPref->couleurPlanTravail = EULong(33);
  Trame grid;
  grid.type = Trame::kAucune;
  GridRecorder out;
  grid.DoExplosion(out);
  // The first pen and the segment are the plane mark, one metre along the plane's normal; the
  // second pen belongs to the grid, which has no nodes for this kind.
  ASSERT_EQ(out.order, (std::vector<char>{'p', 's', 'p'}));
  EXPECT_EQ(out.pens[0].colour, 33u);
  ExpectPoint(out.segments[0].first, 0.0, 0.0, 0.0, "mark origin");
  ExpectPoint(out.segments[0].second, 0.0, 0.0, kM, "mark end");

  gPref->redessinePlan = 0;
  GridRecorder without;
  grid.DoExplosion(without);
  // With the switch off, the mark's pen goes along with its segment and only the grid's pen
  // remains.
  EXPECT_EQ(without.order, (std::vector<char>{'p'}));
}

TEST(TrameTest, TraceDrawsOnlyWhenShown) {
  Trame grid;
  TDessin drawing;
  // The display switch, off by default, holds back Trace but not DoExplosion: the node tests above
  // never set it and still get their points.
  grid.Trace(&drawing);
  EXPECT_TRUE(drawing.Calls().empty());

  grid.affiche = 1;
  grid.etendue = EULong(2);
  grid.Trace(&drawing);
  size_t markers = 0;
  for (const zun::DrawCall& call : drawing.Calls()) markers += call.op == "DrawMarker";
  // Extent 2 gives 5 * 5 nodes, one marker each.
  EXPECT_EQ(markers, 25u);
  EXPECT_EQ(drawing.Calls().front().op, "SelectPen");
}

TEST(TrameTest, LoadPointFile) {
  zun::test::TempFolder folder;
  const std::string path = folder.File("grid.txt");
  // Binary mode keeps the line ends exactly as written. The unnamed stream closes at the end of
  // this statement, so the file is complete before it is loaded.
  std::ofstream(path, std::ios::binary) << "// survey points\r\n"
                                           "120 -45 7\r\n"
                                           "1 2 /* no third */\r\n"
                                           "x y z\r\n"
                                           "8\r\n"
                                           "2147483647 -2147483648 0 trailing words\r\n"
                                           "99999999999 0 0\r\n"
                                           "\t300   400\t5\n";
  Trame grid;
  grid.type = Trame::kFichierPoints;
  grid.nomFichier = path;
  grid.LoadPointFile();
  // Four of the eight lines count: a line needs at least two integers that fit in 32 bits. The
  // comment line, the letters, the lone 8 and 99999999999 are passed over.
  ASSERT_EQ(grid.points.GetNbElem(), 4u);
  // Elements are numbered from 1, and the pointer to the first one reaches the other three. It is
  // not used after Unlock.
  auto* p = static_cast<XPoint3*>(grid.points.GetElement(1));
  // File integers are multiplied by 10, and the third one is ignored: the 7 on this line still
  // gives z = 0.
  ExpectPoint(p[0], 1200.0, -450.0, 0.0, "first line");
  ExpectPoint(p[1], 10.0, 20.0, 0.0, "two integers");
  // Ten times the 32-bit limits needs a wider type. Doubles of this size lie about 4e-6 apart, so
  // the tolerance accepts only the exact value.
  ExpectPoint(p[2], 21474836470.0, -21474836480.0, 0.0, "extremes, in 64 bits");
  ExpectPoint(p[3], 3000.0, 4000.0, 0.0, "tabs");
  grid.points.Unlock();

  // A file that cannot be read keeps the points.
  grid.nomFichier = folder.File("absent.txt");
  grid.LoadPointFile();
  EXPECT_EQ(grid.points.GetNbElem(), 4u);

  // The points are drawn as stored, without plane, origin or angle.
  grid.origineX = ELBDD(5.0);
  grid.angle.SetAngleDegres(45.0);
  GridRecorder out;
  grid.DoExplosion(out);
  ASSERT_EQ(out.points.size(), 4u);
  ExpectPoint(out.points[0], 1200.0, -450.0, 0.0, "drawn as stored");
}

}  // namespace
