// Rebuilding dimensions from their construction records, editing sub-dimensions, and the value
// texts.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/curves/Cercle.h"
#include "elements/dimensions/Cotation.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;

// A point of a record: a free point, or a vector when `vector` is set.
struct RecordPoint {
  // Holds the coordinates in both cases: Fill copies them into an XVecteur3 when the entry is a
  // vector, so one list can describe a whole record in slot order.
  XPoint3 p;
  bool vector = false;
  uint32_t element = 0;  // a point on that element when not 0
};

RecordPoint Vec(double x, double y, double z) { return {XPoint3(x, y, z), true}; }
RecordPoint Pt(double x, double y, double z = 0.0) { return {XPoint3(x, y, z), false}; }

// Slots of a record are numbered from 1, so points[0] lands in slot 1. An element reference is
// tested first: an entry with a non-zero `element` becomes a point on that element even if
// `vector` is set.
void Fill(Historique& h, std::vector<RecordPoint> const& points) {
  for (uint32_t k = 0; k < points.size(); ++k) {
    PntC point;
    XPoint3 p = points[k].p;
    if (points[k].element != 0) {
      point.Init(ePntCOnElement, &p, points[k].element, 0, 0, 0, nullptr, 0, 0);
    } else if (points[k].vector) {
      XVecteur3 v(p.x, p.y, p.z);
      point.Init(&v);
    } else {
      point.Init(&p);
    }
    h.SetPntC(point, k + 1);
  }
}

// The helpers below work by element id. Each fetches the element, copies out what it needs and
// unlocks the base before returning, so a test has to fetch the element again to look further.
class CotationConstructionTest : public ElementBase {
 protected:
  // A linear dimension of n sub-dimensions carrying a record of `tool` with `points`.
  // With `spare`, room for that many more sub-dimensions.
  uint32_t AddLinear(uint32_t n, uint32_t tool, std::vector<RecordPoint> const& points, uint32_t spare = 0) {
    uint32_t const m = static_cast<uint32_t>(points.size());
    // The element and its record share one block: the fixed part sized for n + spare
    // sub-dimensions, then the record of m points. Both sizes have to be known here because the
    // object is built in place in storage of exactly this size.
    uint32_t const room = static_cast<uint32_t>(CotationL::TailleFixe(n + spare)) + Historique::Taille(m, 0);
    auto* dimension = new (base.GetNouveau(room)) CotationL;
    dimension->SetTailleMax(room);
    // The element starts with n sub-dimensions; the spare ones exist as storage and are not
    // counted until a replay needs them.
    dimension->ICotationL(&base, nullptr, n);
    dimension->SetTaille(room);
    Historique* record = nullptr;
    EXPECT_EQ(dimension->GetNewHistorique(&record, tool, m, 0), 0);
    Fill(*record, points);
    EXPECT_EQ(base.AjouterElement(dimension, 0, 0), 0);
    // The id is read while the base is still locked, after the element was added. Past the Unlock
    // the pointer is no longer used and the id stands for the element.
    uint32_t const id = dimension->GetID();
    base.Unlock();
    return id;
  }

  // Returns the code of ExecuteHistos unchanged. The tests expect 0 for a rebuilt dimension and -1
  // for a refused record.
  short Replay(uint32_t id) {
    short const code = Get(id)->ExecuteHistos();
    base.Unlock();
    return code;
  }

  std::vector<double> Lengths(uint32_t id) {
    auto* dimension = Get<CotationL>(id);
    std::vector<double> lengths;
    // Sub-dimensions are numbered from 1 to GetNbSousCotL() inclusive. The lengths are copied into
    // the vector so that the result outlives the Unlock.
    for (int32_t i = 1; i <= dimension->GetNbSousCotL(); ++i) lengths.push_back(dimension->GetSousCotL(i)->longueur);
    base.Unlock();
    return lengths;
  }
};

TEST_F(CotationConstructionTest, ChainRoundsEachSubDimensionToWholeUnits) {
  // Record order for 1502: normal, direction, the measured points, then a point on the dimension
  // line. Along x the gaps are 100.4, 150.2 and 149.4, giving 100, 150 and 149. Each gap is
  // rounded by itself: rounding the positions first would give 251 - 100 = 151 in the middle, and
  // the rounded lengths add up to 399, not 400.
  uint32_t const id = AddLinear(3, 1502,
                                {Vec(0, 0, 1), Vec(1, 0, 0), Pt(0, 0), Pt(100.4, 30), Pt(250.6, -10), Pt(400, 5),
                                 Pt(77, 200)});
  ASSERT_EQ(Replay(id), 0);
  EXPECT_EQ(Lengths(id), (std::vector<double>{100, 150, 149}));
  auto* dimension = Get<CotationL>(id);
  XPoint3 origin;
  dimension->GetOrigine(&origin);
  // The origin takes its x from the first measured point and its y from the last point of the
  // record; the 77 of that last point has no effect.
  ExpectNear(origin, XPoint3(0, 200, 0));
  // Extension lengths from the dimension line back to each measured point, measured along
  // d ^ n: negative for a line on the left of the direction.
  EXPECT_NEAR(dimension->GetLRap1F(), -200.0, 1e-9);
  // A sub-dimension stores the extension of its end point, while the first measured point has its
  // own in GetLRap1F. Sub-dimension 1 ends at y = 30, so 30 - 200 = -170; sub-dimension 3 ends at
  // y = 5, so 5 - 200 = -195.
  EXPECT_NEAR(dimension->GetSousCotL(1)->rappel, -170.0, 1e-9);
  EXPECT_NEAR(dimension->GetSousCotL(3)->rappel, -195.0, 1e-9);
  base.Unlock();

  // Measured points given right to left: the direction turns round, the lengths stay positive.
  uint32_t const back =
      AddLinear(2, 1503, {Vec(0, 0, 1), Vec(1, 0, 0), Pt(300, 0), Pt(100, 0), Pt(0, 0), Pt(0, -50)});
  ASSERT_EQ(Replay(back), 0);
  EXPECT_EQ(Lengths(back), (std::vector<double>{200, 100}));
}

TEST_F(CotationConstructionTest, ChainWhoseRecordDoesNotMatchItsSubDimensionsIsRefused) {
  struct Case {
    uint32_t subDimensions;
    std::vector<RecordPoint> points;
  };
  // A chain of n sub-dimensions needs n + 1 measured points, plus two vectors and the line's
  // position, so n + 4 entries. The cases give 7 where 6 are needed, 5 where 7 are needed, and 4
  // where 5 are needed.
  std::vector<Case> const cases = {
      // Four measured points for two sub-dimensions: one more than the element holds.
      {2, {Vec(0, 0, 1), Vec(1, 0, 0), Pt(0, 0), Pt(100, 0), Pt(200, 0), Pt(300, 0), Pt(0, 50)}},
      // Two measured points for three sub-dimensions.
      {3, {Vec(0, 0, 1), Vec(1, 0, 0), Pt(0, 0), Pt(100, 0), Pt(0, 50)}},
      // No measured pair at all.
      {1, {Vec(0, 0, 1), Vec(1, 0, 0), Pt(0, 0), Pt(0, 50)}},
  };
  for (auto const& c : cases) {
    uint32_t const id = AddLinear(c.subDimensions, 1502, c.points);
    EXPECT_EQ(Replay(id), -1) << c.points.size();
    // A refusal must come before anything is written: the lengths are still the zeros the element
    // was created with, not a partly filled chain.
    EXPECT_EQ(Lengths(id), std::vector<double>(c.subDimensions, 0.0));
  }
}

TEST_F(CotationConstructionTest, SingleDimensionTable) {
  struct Case {
    char const* name;
    XPoint3 a, b, c;
    double length, extension;
    XPoint3 origin;
    short code;
  };
  // Record order for 1500: normal, measured points a and b, then c on the dimension line. The line
  // runs through c parallel to a-b, so c.x = 200 does not matter. With c at y = 80 the origin is
  // (0, 80) and the extension 0 - 80 = -80. Equal points give no direction and are refused.
  std::vector<Case> const cases = {
      {"on the line", XPoint3(0, 0, 0), XPoint3(500, 0, 0), XPoint3(200, 0, 0), 500, 0, XPoint3(0, 0, 0), 0},
      {"above", XPoint3(0, 0, 0), XPoint3(500, 0, 0), XPoint3(200, 80, 0), 500, -80, XPoint3(0, 80, 0), 0},
      {"mirrored", XPoint3(0, 0, 0), XPoint3(500, 0, 0), XPoint3(200, -80, 0), 500, 80, XPoint3(0, -80, 0), 0},
      {"same points", XPoint3(10, 10, 0), XPoint3(10, 10, 0), XPoint3(0, 0, 0), 0, 0, XPoint3(0, 0, 0), -1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t const id =
        AddLinear(1, 1500, {Vec(0, 0, 1), Pt(c.a.x, c.a.y), Pt(c.b.x, c.b.y), Pt(c.c.x, c.c.y)});
    EXPECT_EQ(Replay(id), c.code);
    // Skipping here leaves nothing locked, since Replay has already released the base.
    if (c.code != 0) continue;
    auto* dimension = Get<CotationL>(id);
    EXPECT_NEAR(dimension->GetSousCotL(1)->longueur, c.length, 1e-9);
    EXPECT_NEAR(dimension->GetLRap1F(), c.extension, 1e-9);
    // Both measured points lie on y = 0, at the same distance from the line, so the two ends share
    // one expected extension.
    EXPECT_NEAR(dimension->GetSousCotL(1)->rappel, c.extension, 1e-9);
    XPoint3 origin;
    dimension->GetOrigine(&origin);
    ExpectNear(origin, c.origin);
    base.Unlock();
  }
}

TEST_F(CotationConstructionTest, AutomaticDimensionAcrossWalls) {
  zun::test::EngineTolerances tolerances;
  // Two walls 20000 thick run along y, 100000 apart. A line along x meets four faces, which gives
  // wall, gap and wall: 20000, 100000 - 20000 = 80000, and 20000.
  for (double x : {0.0, 100000.0}) {
    zun::BlockCorners c = zun::test::WallCorners(XPoint3(x, -100000, 0), XPoint3(x, 100000, 0), 20000, 250000);
    Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  struct Case {
    uint32_t tool;
    std::vector<double> lengths;
  };
  std::vector<Case> const cases = {
      {1501, {20000, 80000, 20000}},
      // The overall dimension keeps the first and the last crossing.
      {1513, {120000}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.tool);
    // The element begins with one sub-dimension, but 1501 has to produce three, so the storage
    // must already have room for more. The two measured points lie beyond the walls on either
    // side, at x = -50000 and 250000.
    uint32_t const id = AddLinear(
        1, c.tool, {Vec(0, 0, 1), Pt(-50000, 0, 1000), Pt(250000, 0, 1000), Pt(0, 30000, 1000)}, 8);
    ASSERT_EQ(Replay(id), 0);
    EXPECT_EQ(Lengths(id), c.lengths);
    auto* dimension = Get<CotationL>(id);
    // The default text on every sub-dimension, and the record kept behind them.
    EXPECT_STRNE(dimension->GetSousCotL(1)->texte, "");
    // Growing from one sub-dimension to three must not overwrite the record; its tool number and
    // its four points are read back to show that it survived.
    Historique* record = nullptr;
    ASSERT_EQ(dimension->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), c.tool);
    EXPECT_EQ(record->GetNbPntC(), 4u);
    base.Unlock();
  }
  // A line that crosses nothing.
  uint32_t const none = AddLinear(1, 1501, {Vec(0, 0, 1), Pt(-50000, 500000), Pt(250000, 500000), Pt(0, 0)}, 8);
  EXPECT_EQ(Replay(none), -1);
}

TEST_F(CotationConstructionTest, RadiusAndDiameterTable) {
  // The three points define a circle of radius 100 about the origin; the flag makes it a whole
  // circle instead of an arc.
  uint32_t const circle = Add<Cercle>([&](Cercle& c) {
    XPoint3 a(100, 0, 0), b(-100, 0, 0), m(0, 100, 0);
    c.ICercle(&a, &b, &m, &base, nullptr);
    c.FlagON(Cercle::kCercleEntier);
  });
  uint32_t const notCircle = Add<CotationA>([&](CotationA& a) { a.ICotationA(&base, nullptr); });
  struct Case {
    uint32_t tool;
    uint32_t reference;
    XPoint3 a, b;
    short code;
    XPoint3 origin;
    double length;
    double offset;
  };
  // 1505 and 1504 measure from the centre, length 100; 1507 and 1506 from the point opposite a,
  // length 200. The offset of 1505 and 1507 equals b's distance from the origin less half the
  // length: 300 - 50 = 250 and 400 - 100 = 300. The refused cases refer to no element, to an
  // unknown id, and to an element that is not a circle.
  std::vector<Case> const cases = {
      {1505, circle, {100, 0, 0}, {300, 0, 0}, 0, {0, 0, 0}, 100, 250},
      {1504, circle, {0, 100, 0}, {300, 0, 0}, 0, {0, 0, 0}, 100, 0},
      {1507, circle, {100, 0, 0}, {300, 0, 0}, 0, {-100, 0, 0}, 200, 300},
      {1506, circle, {0, 100, 0}, {0, 300, 0}, 0, {0, -100, 0}, 200, 0},
      {1505, 0, {100, 0, 0}, {300, 0, 0}, -1, {}, 0, 0},
      {1505, 999, {100, 0, 0}, {300, 0, 0}, -1, {}, 0, 0},
      {1505, notCircle, {100, 0, 0}, {300, 0, 0}, -1, {}, 0, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tool << " ref " << c.reference);
    RecordPoint a = Pt(c.a.x, c.a.y);
    a.element = c.reference;
    uint32_t const id = AddLinear(1, c.tool, {Vec(0, 0, 1), a, Pt(c.b.x, c.b.y)});
    EXPECT_EQ(Replay(id), c.code);
    if (c.code != 0) continue;
    auto* dimension = Get<CotationL>(id);
    XPoint3 origin;
    dimension->GetOrigine(&origin);
    ExpectNear(origin, c.origin, 1e-6);
    EXPECT_NEAR(dimension->GetSousCotL(1)->longueur, c.length, 1e-6);
    EXPECT_NEAR(dimension->GetSousCotL(1)->position.x, c.offset, 1e-6);
    EXPECT_EQ(dimension->GetLRap1F(), 1.0);
    base.Unlock();
  }
}

TEST_F(CotationConstructionTest, OtherToolNumbersAreRefused) {
  // The record has the form that 1500 accepts, so the tool number alone causes the refusal. 1508
  // builds angular dimensions and is refused on a linear one; 1499 and 1514 lie just outside the
  // numbers used in these tests.
  for (uint32_t tool : {1508u, 1509u, 1510u, 1512u, 1499u, 1514u}) {
    uint32_t const id = AddLinear(1, tool, {Vec(0, 0, 1), Pt(0, 0), Pt(100, 0), Pt(0, 10)});
    EXPECT_EQ(Replay(id), -1) << tool;
  }
}

TEST_F(CotationConstructionTest, InserTabKeepsOrderAndRefusesNearDuplicates) {
  struct Case {
    std::vector<double> inserted;
    std::vector<double> table;
  };
  // The value already in the table wins: 100.5 and 99.2 are dropped beside 100, and 201.5 beside
  // 200.9. Insertion order therefore decides which of two close values stays.
  std::vector<Case> const cases = {
      {{300, 100, 200}, {100, 200, 300}},
      {{100, 100.5, 99.2, 150}, {100, 150}},
      {{100, 300, 200.9, 201.5}, {100, 200.9, 300}},
      {{5}, {5}},
  };
  for (auto const& c : cases) {
    double table[8] = {};
    // InserTab advances n for each value it accepts, so n tells how much of the table is
    // meaningful. The caller provides the capacity; the longest case inserts four values into
    // eight places.
    int32_t n = 0;
    for (double v : c.inserted) InserTab(v, table, n);
    EXPECT_EQ(std::vector<double>(table, table + n), c.table);
  }
}

TEST_F(CotationConstructionTest, RemovingBoundaries) {
  struct Case {
    uint32_t k;
    short answer;
    std::vector<double> lengths;
    double originX;
  };
  // Boundaries are numbered from 0, here at x = 0, 100, 300 and 600. Removing an outer one drops
  // its sub-dimension, and removing 0 also moves the origin to 100. Removing an inner one merges
  // its neighbours: without 1 the lengths are 100 + 200 = 300 and 300. Number 4 does not exist, so
  // the answer is 0.
  std::vector<Case> const cases = {
      {0, 1, {200, 300}, 100},     {1, 1, {300, 300}, 0}, {2, 1, {100, 500}, 0},
      {3, 1, {100, 200}, 0},       {4, 0, {100, 200, 300}, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.k);
    uint32_t const id = AddLinear(3, 1502,
                                  {Vec(0, 0, 1), Vec(1, 0, 0), Pt(0, 0), Pt(100, 10), Pt(300, 20), Pt(600, 30),
                                   Pt(0, -50)});
    ASSERT_EQ(Replay(id), 0);
    auto* dimension = Get<CotationL>(id);
    EXPECT_EQ(dimension->SuppressionSousCot(c.k), c.answer);
    XPoint3 origin;
    dimension->GetOrigine(&origin);
    EXPECT_NEAR(origin.x, c.originX, 1e-9);
    base.Unlock();
    EXPECT_EQ(Lengths(id), c.lengths);
    if (c.k == 1) {
      // The merged sub-dimension takes the extension length of the one it absorbed.
      EXPECT_NEAR(Get<CotationL>(id)->GetSousCotL(1)->rappel, 70.0, 1e-9);
      base.Unlock();
    }
  }
  // A dimension of one sub-dimension keeps it.
  uint32_t const single = AddLinear(1, 1500, {Vec(0, 0, 1), Pt(0, 0), Pt(100, 0), Pt(0, 10)});
  ASSERT_EQ(Replay(single), 0);
  EXPECT_EQ(Get<CotationL>(single)->SuppressionSousCot(0), 0);
  base.Unlock();
}

TEST_F(CotationConstructionTest, NearestSubDimensionByMiddle) {
  uint32_t const id = AddLinear(
      3, 1502, {Vec(0, 0, 1), Vec(1, 0, 0), Pt(0, 0), Pt(100, 0), Pt(300, 0), Pt(600, 0), Pt(0, -50)});
  ASSERT_EQ(Replay(id), 0);
  auto* dimension = Get<CotationL>(id);
  // With mode 2 the middles count: x = 50, 200 and 450 on y = -50. There is no distance limit, so
  // a point far past the end still finds the last sub-dimension.
  EXPECT_EQ(dimension->ChercherSousCotLIndex(XPoint3(40, -50, 0), 2), 1u);
  EXPECT_EQ(dimension->ChercherSousCotLIndex(XPoint3(210, -40, 0), 2), 2u);
  EXPECT_EQ(dimension->ChercherSousCotLIndex(XPoint3(5000, 0, 0), 2), 3u);
  // Text positions lie at the start of each sub-dimension when no offset is set.
  EXPECT_EQ(dimension->ChercherSousCotLIndex(XPoint3(290, -50, 0), 1), 3u);
  base.Unlock();
}

TEST_F(CotationConstructionTest, AngularTable) {
  struct Case {
    char const* name;
    std::vector<RecordPoint> points;
    short code;
    double degrees;
    double ext1, ext2;
  };
  // Record order for 1508: normal, centre, P1, P2, then a point on the arc. Angles run
  // counter-clockwise about the normal from P1 to P2, so P2 at (0, -100) gives 270. Each extension
  // is the point's distance from the centre less the arc radius: 100 - 70.71 or 100 - 200 = -100.
  std::vector<Case> const cases = {
      {"quarter turn", {Vec(0, 0, 1), Pt(0, 0), Pt(100, 0), Pt(0, 100), Pt(50, 50)}, 0, 90, 100 - 70.710678, 100 - 70.710678},
      {"P2 clockwise", {Vec(0, 0, 1), Pt(0, 0), Pt(100, 0), Pt(0, -100), Pt(200, 0)}, 0, 270, -100, -100},
      {"centre on P1", {Vec(0, 0, 1), Pt(0, 0), Pt(0, 0), Pt(0, 100), Pt(50, 50)}, -1, 0, 0, 0},
      {"P1 on P2", {Vec(0, 0, 1), Pt(0, 0), Pt(100, 0), Pt(100, 0), Pt(50, 50)}, -1, 0, 0, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t const id = Add<CotationA>([&](CotationA& a) { a.ICotationA(&base, nullptr); }, 1508,
                                       static_cast<uint32_t>(c.points.size()), 0,
                                       [&](Historique& h) { Fill(h, c.points); });
    EXPECT_EQ(Replay(id), c.code);
    if (c.code != 0) continue;
    auto* dimension = Get<CotationA>(id);
    EXPECT_NEAR(dimension->GetAngle().GetAngleDegres(), c.degrees, 1e-9);
    EXPECT_NEAR(dimension->GetRappel1(), c.ext1, 1e-6);
    EXPECT_NEAR(dimension->GetRappel2(), c.ext2, 1e-6);
    EXPECT_EQ(dimension->GetStyleIndex(), 9);
    base.Unlock();
  }
}

TEST_F(CotationConstructionTest, ValueTexts) {
  uint32_t const angular = Add<CotationA>([&](CotationA& a) { a.ICotationA(&base, nullptr); }, 1508, 5, 0,
                                          [&](Historique& h) {
                                            Fill(h, {Vec(0, 0, 1), Pt(0, 0), Pt(100, 0), Pt(0, 100), Pt(50, 50)});
                                          });
  ASSERT_EQ(Replay(angular), 0);
  auto* a = Get<CotationA>(angular);
  double const degrees = a->GetAngle().GetAngleDegres();
  // "^0" is replaced by the value with two decimals, and the text around it is kept. A "^" without
  // the 0 is ordinary text.
  EXPECT_EQ(a->TraiterTexte(nullptr, "^0", degrees), "90.00");
  EXPECT_EQ(a->TraiterTexte(nullptr, "a=^0 deg", degrees), "a=90.00 deg");
  EXPECT_EQ(a->TraiterTexte(nullptr, "no value", degrees), "no value");
  EXPECT_EQ(a->TraiterTexte(nullptr, "^", degrees), "^");
  // Many "^0" with a huge value: every one is written in full, nothing is cut or overrun.
  std::string const many = a->TraiterTexte(nullptr, "^0^0^0^0^0^0^0^0^0^0^0^0^0^0^0", 1e300);
  EXPECT_EQ(many.size(), 15 * std::string(a->TraiterTexte(nullptr, "^0", 1e300)).size());
  // 1e300 has 301 digits before the decimal point, so fifteen copies must exceed 4500 characters.
  // This also rules out the size check above passing on equally shortened texts.
  EXPECT_GT(many.size(), 15u * 300u);
  base.Unlock();
}

}  // namespace
