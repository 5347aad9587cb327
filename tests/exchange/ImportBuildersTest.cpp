#include <gtest/gtest.h>

#include "ImportTestHost.h"
#include "database/BaseDD.h"
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/SystemUtils.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/dimensions/Cotation.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/texts/Texte.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "exchange/ImportBuilders.h"
#include "exchange/ImportRun.h"
#include "model/Groupe.h"

namespace ex = zun::exchange;

namespace {

using ex::test::TestHost;

class ImportBuilders : public testing::Test {
 protected:
  void SetUp() override { ex::DebutConversionACAD(host); }
  void TearDown() override { ex::FinConversionACAD(); }
  TestHost host;
};

}  // namespace

TEST_F(ImportBuilders, DegenerateLinesAndArcsAreDroppedQuietly) {
  XPoint3 const a(0, 0, 0), b(1000, 0, 0), c(500, 500, 0);
  struct Case {
    const char* what;
    short (*build)(const XPoint3&, const XPoint3&, const XPoint3&);
    bool added;
    int counter;
  } const cases[] = {
      {"line", [](const XPoint3& p, const XPoint3& q, const XPoint3&) { return ex::ImportercLine(p, q, 2, 5, 1); }, true, 0},
      {"line of equal ends", [](const XPoint3& p, const XPoint3&, const XPoint3&) { return ex::ImportercLine(p, p, 2, 5, 1); }, false, 0},
      {"arc", [](const XPoint3& p, const XPoint3& q, const XPoint3& m) { return ex::ImportercArc3(p, q, m, 0, 2, 5, 1); }, true, 2},
      {"arc end = middle", [](const XPoint3& p, const XPoint3& q, const XPoint3&) { return ex::ImportercArc3(p, q, q, 0, 2, 5, 1); }, false, 2},
      {"full circle", [](const XPoint3& p, const XPoint3& q, const XPoint3& m) { return ex::ImportercArc3(p, q, m, 1, 2, 5, 1); }, true, 2},
  };
  for (const auto& k : cases) {
    uint32_t const before = host.base.GetNbElem();
    uint32_t const counted = ex::gNbRead[k.counter];
    EXPECT_EQ(k.build(a, b, c), 0) << k.what;
    EXPECT_EQ(host.base.GetNbElem(), before + (k.added ? 1 : 0)) << k.what;
    EXPECT_EQ(ex::gNbRead[k.counter], counted + (k.added ? 1 : 0)) << k.what;
    EXPECT_FALSE(host.base.IsLocked()) << k.what;
    if (!k.added) continue;
    ElemBase* e = host.base.ElementAt(host.base.GetNbElem());
    EXPECT_EQ(e->GetCalque(), 2u) << k.what;
    EXPECT_EQ(e->GetCouleur(1), 5u) << k.what;
    host.base.Unlock();
  }
  // A point element is always added and counted nowhere.
  std::array<uint32_t, 12> const counters = ex::gNbRead;
  EXPECT_EQ(ex::ImportercPoint(c, 3, 7), 0);
  EXPECT_EQ(ex::gNbRead, counters);
  auto* point = dynamic_cast<PntB*>(host.base.ElementAt(host.base.GetNbElem()));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetPnt(), c);
  EXPECT_EQ(point->GetCalque(), 3u);
  host.base.Unlock();
  auto* full = dynamic_cast<Cercle*>(host.base.ElementAt(host.base.GetNbElem() - 1));
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->GetFlags() & Cercle::kCercleEntier);
  host.base.Unlock();
}

TEST_F(ImportBuilders, GroupsAreMadeFromThreeElementsOn) {
  XPoint3 const a(0, 0, 0);
  for (int count : {2, 3}) {
    uint32_t const start = ex::CommencerGroupeOd();
    for (int i = 0; i < count; ++i) ex::ImportercLine(a, XPoint3(100.0 * (i + 1), 0, 0), 1, 0, 0);
    uint32_t const before = host.base.GetNbElem();
    ex::ArreterGroupeOd(start, 4, 9);
    if (count == 2) {
      EXPECT_EQ(host.base.GetNbElem(), before);
      continue;
    }
    ASSERT_EQ(host.base.GetNbElem(), before + 1);
    auto* group = dynamic_cast<Groupe*>(host.base.ElementAt(before + 1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetCalque(), 4u);
    EXPECT_FALSE(group->GetFlags() & kElemSelected);
    host.base.Unlock();
    for (uint32_t id = start; id <= before; ++id) {
      EXPECT_EQ(host.base.ElementAt(id)->GetIDPere(), before + 1) << id;
      host.base.Unlock();
    }
  }
}

TEST_F(ImportBuilders, EcsToWcsFollowsTheTransformOnlyWhileActive) {
  gMat4Acad.SetTranslate(10, 20, 30);
  XPoint3 const in(1, 2, 3);
  XPoint3 out;
  ex::ECSToWCS(in, out);
  EXPECT_EQ(out, in);
  gMatAcadActive = 1;
  ex::ECSToWCS(in, out);
  EXPECT_EQ(out, XPoint3(11, 22, 33));
  EXPECT_EQ(in, XPoint3(1, 2, 3));
}

namespace {

// Gives back the list's lock when the test is done with an element of it.
struct ListLock {
  BaseDD* base;
  template <class T>
  void operator()(T*) const {
    base->Unlock();
  }
};
template <class T>
using Held = std::unique_ptr<T, ListLock>;

// The element the last builder added, or null when it is of another kind. The list stays locked
// while the answer lives, so that the element does not move under the test; builders need it
// unlocked again.
template <class T>
Held<T> Last(BaseDD& base) {
  ElemBase* e = base.ElementAt(base.GetNbElem());
  if (e == nullptr) return Held<T>(nullptr, ListLock{&base});
  T* t = dynamic_cast<T*>(e);
  if (t == nullptr) base.Unlock();
  return Held<T>(t, ListLock{&base});
}

void AddPoints(std::initializer_list<XPoint3> points) {
  for (const XPoint3& p : points) gMFacPts->Ajouter(&p);
}

bool TablesEmpty() {
  return gMFacPts->GetNbElem() + gMFacSseg->GetNbElem() + gMFacSfac3->GetNbElem() + gMFacSfac4->GetNbElem() == 0;
}

}  // namespace

TEST_F(ImportBuilders, CircleFromNormalCentreAndRadiusKeepsNoConstructionRecord) {
  uint32_t const counted = ex::gNbRead[2];
  EXPECT_EQ(ex::ImportercCercle(XPoint3(100, 200, 0), XVecteur3(0, 0, 1), 50, 2, 5, 3), 0);
  auto circle = Last<Cercle>(host.base);
  ASSERT_NE(circle, nullptr);
  XPoint3 centre;
  circle->GetCentre(&centre);
  EXPECT_NEAR((centre - XPoint3(100, 200, 0)).Norme(), 0, 1e-9);
  EXPECT_NEAR(circle->GetRayon(), 50, 1e-9);
  EXPECT_TRUE(circle->GetFlags() & Cercle::kCercleEntier);
  EXPECT_FALSE(circle->GetFlags() & kElemHasHistorique);
  EXPECT_EQ(circle->GetTexture(), 3);
  EXPECT_EQ(ex::gNbRead[2], counted + 1);
  circle.reset();
  EXPECT_FALSE(host.base.IsLocked());
}

TEST_F(ImportBuilders, ContoursAreAddedWhateverTheirPointCountUpToTheRunLimit) {
  XPoint3 const pts[] = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0)};
  struct Case {
    uint32_t count;
    unsigned char closed, fill;
  } const cases[] = {{3, 1, 0}, {3, 0, 1}, {1, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    uint32_t const counted = ex::gNbRead[4];
    EXPECT_EQ(ex::ImportercContour(pts, c.count, c.closed, c.fill, XVecteur3(0, 0, 7), 3, 6), 0);
    auto contour = Last<Contour>(host.base);
    ASSERT_NE(contour, nullptr) << c.count;
    EXPECT_EQ(contour->GetNbPt(), c.count);
    EXPECT_EQ((contour->GetFlags() & Contour::kFerme) != 0, c.closed != 0) << c.count;
    EXPECT_EQ((contour->GetFlags() & Contour::kRempli) != 0, c.fill != 0) << c.count;
    EXPECT_EQ((contour->GetFlags() & Contour::kUni) != 0, c.fill != 0) << c.count;
    EXPECT_TRUE(contour->GetFlags() & Contour::kTrace);
    EXPECT_EQ(contour->GetNormalStockee(), XVecteur3(0, 0, 7));  // stored as given
    EXPECT_EQ(contour->GetCouleurIntStockee(), 6u);
    EXPECT_EQ(ex::gNbRead[4], counted + 1);
    for (uint32_t i = 0; i < c.count; ++i) {
      XPoint3 p;
      contour->GetPt(&p, i);
      EXPECT_EQ(p, pts[i]);
    }
  }
  // An outline longer than a contour's run is refused, not cut.
  std::vector<XPoint3> many(ex::kMaxContourPoints + 1, XPoint3(1, 2, 3));
  uint32_t const before = host.base.GetNbElem();
  EXPECT_EQ(ex::ImportercContour(many.data(), static_cast<uint32_t>(many.size()), 0, 0, XVecteur3(0, 0, 1), 1, 1), 0);
  EXPECT_EQ(host.base.GetNbElem(), before);
  EXPECT_FALSE(host.base.IsLocked());
}

TEST_F(ImportBuilders, MultifacesCopyTheTablesAndAlwaysEmptyThem) {
  XPoint3 const a(0, 0, 0), b(100, 0, 0), c(100, 100, 0), d(0, 100, 0);
  // Two points: a segment of line style 0.
  AddPoints({a, b});
  uint32_t before = host.base.GetNbElem();
  EXPECT_EQ(ex::ImportercMFace(2, 0, 0, 0, 4, 5), 0);
  ASSERT_EQ(host.base.GetNbElem(), before + 1);
  auto segment = Last<Segment3>(host.base);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->GetTexture(), 0);
  segment.reset();
  EXPECT_TRUE(TablesEmpty());
  // One point: a point element.
  AddPoints({c});
  EXPECT_EQ(ex::ImportercMFace(1, 0, 0, 0, 4, 5), 0);
  EXPECT_NE(Last<PntB>(host.base), nullptr);
  EXPECT_TRUE(TablesEmpty());

  // A quadrilateral naming point 4 of four: not coherent, nothing added, tables emptied.
  auto fill = [&](uint32_t last) {
    AddPoints({a, b, c, d});
    for (uint32_t k = 0; k < 4; ++k) {
      ex::MFacSegment const s{k, (k + 1) % 4};
      gMFacSseg->Ajouter(&s);
    }
    ex::MFacQuad const q{0, 1, 2, last, 0};
    gMFacSfac4->Ajouter(&q);
  };
  fill(4);
  before = host.base.GetNbElem();
  uint32_t const counted = ex::gNbRead[9];
  EXPECT_EQ(ex::ImportercMFace(4, 4, 0, 1, 4, 5), 0);
  EXPECT_EQ(host.base.GetNbElem(), before);
  EXPECT_EQ(ex::gNbRead[9], counted);
  EXPECT_TRUE(TablesEmpty());

  fill(3);
  EXPECT_EQ(ex::ImportercMFace(4, 4, 0, 1, 4, 5), 0);
  auto face = Last<MultiFace>(host.base);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetNbPoint(), 4u);
  EXPECT_EQ(face->GetNbSegment(), 4u);
  EXPECT_EQ(face->GetNbFacette4(), 1u);
  EXPECT_EQ(face->GetCalque(), 4u);
  uint32_t s0 = 0, s1 = 0;
  face->GetSegment(0, s0, s1);  // stored from the second index to the first
  EXPECT_EQ(s0, 1u);
  EXPECT_EQ(s1, 0u);
  EXPECT_EQ(face->GetPoint(2), c);
  EXPECT_EQ(ex::gNbRead[9], counted + 1);
  EXPECT_TRUE(TablesEmpty());
  face.reset();
  EXPECT_FALSE(host.base.IsLocked());
}

TEST_F(ImportBuilders, TextsTakeTheirHeightVectorToTheLeftOfTheBaseLine) {
  uint32_t const counted = ex::gNbRead[1];
  XPoint3 const origin(1000, 0, 0), direction(1000, 500, 0);
  EXPECT_EQ(ex::ImportercText(origin, direction, XVecteur3(0, 0, 1), "Plan", 1, 2, 3, 5, 250, 0), 0);
  auto text = Last<Texte>(host.base);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text->GetChars()), "Plan");
  EXPECT_EQ(text->GetAttachPt(), 5);
  EXPECT_EQ(text->GetLargeurParagraphe(), 0);
  EXPECT_TRUE(text->GetFlags() & Texte::kFlagOutil1);
  EXPECT_FALSE(text->GetFlags() & kElemHasHistorique);
  XVecteur3 width, height;
  text->GetVecLargeur(&width);
  text->GetVecHauteur(&height);
  EXPECT_NEAR((width - XVecteur3(0, 500, 0)).Norme(), 0, 1e-9);
  EXPECT_NEAR((height - XVecteur3(-250, 0, 0)).Norme(), 0, 1e-9);
  EXPECT_EQ(ex::gNbRead[1], counted + 1);
  text.reset();

  // An empty text and a base line of length 0 add nothing.
  uint32_t const before = host.base.GetNbElem();
  EXPECT_NE(ex::ImportercText(origin, direction, XVecteur3(0, 0, 1), "", 1, 2, 3, 5, 250, 0), 0);
  ex::ImportercText(origin, origin, XVecteur3(0, 0, 1), "x", 1, 2, 3, 5, 250, 0);
  EXPECT_EQ(host.base.GetNbElem(), before);
  EXPECT_FALSE(host.base.IsLocked());
}

TEST_F(ImportBuilders, DimensionsRunLeftToRightWithTheirExtensionSigned) {
  struct Case {
    XPoint3 p1, p2, p3;
    double angle;
    XPoint3 origin, extremity;
    double extension;
    bool swapped;
  } const cases[] = {
      // p2 left of p1 at angle 0: swapped, the origin is the projection of the left point.
      {XPoint3(100, 0, 0), XPoint3(0, 0, 0), XPoint3(0, 50, 0), 0, XPoint3(0, 50, 0), XPoint3(100, 50, 0), -50, true},
      {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, -30, 0), 0, XPoint3(0, -30, 0), XPoint3(100, -30, 0), 30, false},
      // Nearly vertical: bottom to top.
      {XPoint3(0, 100, 0), XPoint3(0, 0, 0), XPoint3(20, 0, 0), 1.5, XPoint3(20, 0, 0), XPoint3(20, 100, 0), 20, true},
      // p3 on the line: an extension of -0.0.
      {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(50, 0, 0), 0, XPoint3(0, 0, 0), XPoint3(100, 0, 0), -0.0, false},
  };
  for (const auto& c : cases) {
    XPoint3 p1 = c.p1, p2 = c.p2;
    uint32_t const counted = ex::gNbRead[3];
    EXPECT_EQ(ex::ImportercDimension1(p1, p2, c.p3, c.angle, XVecteur3(0, 0, 1), -1, 2, 3), 0);
    EXPECT_EQ(p1 == c.p2, c.swapped);
    auto dimension = Last<CotationL>(host.base);
    ASSERT_NE(dimension, nullptr);
    XPoint3 origin, extremity;
    dimension->GetOrigine(&origin);
    dimension->GetExtremite(&extremity);
    EXPECT_NEAR((origin - c.origin).Norme(), 0, 1e-9);
    EXPECT_NEAR((extremity - c.extremity).Norme(), 0, 1e-9);
    EXPECT_EQ(dimension->GetLRap1F(), c.extension);
    EXPECT_EQ(std::signbit(dimension->GetLRap1F()), std::signbit(c.extension));
    EXPECT_STREQ(dimension->GetSousCotL(1)->texte, GetZunMessage(18));
    EXPECT_EQ(ex::gNbRead[3], counted + 1);
  }
  EXPECT_FALSE(host.base.IsLocked());
}
