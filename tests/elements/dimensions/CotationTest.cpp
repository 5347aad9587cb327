// Linear and angular dimensions: records (the older angular one included), sub-dimensions,
// geometry, picking, transform and styles.
#include "elements/dimensions/Cotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "geometry/TMatrice4.h"
#include "geometry/XPlan.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"
#include "model/RecordingVisitor.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;
using zun::test::LeBytes;
using zun::test::RecordFile;

constexpr std::size_t kElementPart = ElemBase::kDiskSize + Element3D::kDiskSize;

std::string Field32(std::string const& text) {
  std::string field(32, '\0');
  std::memcpy(field.data(), text.data(), std::min<std::size_t>(text.size(), 31));
  return field;
}

class CotationTest : public ElementBase {
 protected:
  // A linear dimension from (0, 0, 0) towards (1000, 0, 0) (the extremity only gives the
  // direction) of sub-dimensions of lengths 100, 200 and 300.
  uint32_t AddLinear(XVecteur3 normal = XVecteur3(0, 0, 1), uint32_t n = 3) {
    uint32_t const room = static_cast<uint32_t>(CotationL::TailleFixe(n)) + Historique::Taille(2, 2);
    void* place = base.GetNouveau(room);
    auto* dimension = new (place) CotationL;
    dimension->SetTailleMax(room);
    dimension->ICotationL(&base, nullptr, n);
    dimension->SetCotation(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), normal, 2);
    dimension->Init1(-40, 100, 50, nullptr);
    for (uint32_t i = 2; i <= n; ++i) {
      XVecteur2 offset(i, -1.0 * i);
      char text[] = "^0 mm";
      dimension->Init3(i, 100.0 * i, 10.0 * i, &offset, text);
    }
    dimension->SetTaille(static_cast<uint32_t>(CotationL::TailleFixe(n)));
    EXPECT_EQ(base.AjouterElement(dimension, 0, 0), 0);
    uint32_t const id = dimension->GetID();
    base.Unlock();
    return id;
  }

  uint32_t AddAngular() {
    return Add<CotationA>([&](CotationA& a) {
      a.ICotationA(&base, nullptr);
      a.SetCotation(XPoint3(100, 0, 0), XPoint3(0, 100, 0), XVecteur3(0, 0, 0), 3);
      TAngle quarter;
      quarter.SetAngleDegres(90.0);
      a.Init(20, quarter, -30, XPoint3(0, 0, 0), XVecteur2(5, 6), 15.0);
      a.SetTexte("^0 deg");
    });
  }
};

TEST_F(CotationTest, LinearRecordRoundTripsWithItsSubDimensions) {
  uint32_t const id = AddLinear();
  auto* dimension = Get<CotationL>(id);
  RecordFile file;
  std::string const bytes = file.Write([&](TZunFile& f) { return dimension->Write(&f); });
  int32_t size = 0;
  dimension->DoNeedDiskSpace(size);
  EXPECT_EQ(static_cast<std::size_t>(size), kElementPart + 74 + 12 + 192);
  EXPECT_EQ(static_cast<std::size_t>(size), bytes.size());
  base.Unlock();
  LeBytes own;
  own.P3(0, 0, 0).P3(1000, 0, 0).P3(0, 0, 1).I16(2).U32(3).D(-40);
  own.D(100).D(50).D(0).D(0).Raw(Field32(""));
  own.D(200).D(20).D(2).D(-2).Raw(Field32("^0 mm"));
  own.D(300).D(30).D(3).D(-3).Raw(Field32("^0 mm"));
  ASSERT_GE(bytes.size(), kElementPart);
  EXPECT_EQ(bytes.substr(kElementPart), own.Str());

  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  ElemBase* read = nullptr;
  ASSERT_EQ(zun::test::ReadElementRecord(file, other, bytes, 0, &read), 0);
  auto* back = static_cast<CotationL*>(read);
  ASSERT_EQ(back->GetNbSousCotL(), 3);
  EXPECT_EQ(back->GetStyleIndex(), 2);
  EXPECT_EQ(back->GetLRap1F(), -40.0);
  EXPECT_EQ(back->GetSousCotL(3)->longueur, 300.0);
  EXPECT_STREQ(back->GetSousCotL(2)->texte, "^0 mm");
  EXPECT_EQ(back->GetSousCotL(0), nullptr);
  EXPECT_EQ(back->GetSousCotL(4), nullptr);
  // The same record again, but for the memory size of the header, which the element reader
  // sets once the whole record is read.
  EXPECT_EQ(file.Write([&](TZunFile& f) { return back->Write(&f); }).substr(12), bytes.substr(12));
  other.Unlock();

  // A count the reserved room cannot hold is refused, whatever the file holds after it.
  std::string huge = bytes;
  huge[kElementPart + 74] = '\xFF';
  huge[kElementPart + 75] = '\xFF';
  BaseDD third;
  third.IBaseDD(nullptr, 0, 1);
  EXPECT_EQ(zun::test::ReadElementRecord(file, third, huge, 0, &read), -1);
  third.Unlock();
}

TEST_F(CotationTest, AngularRecordsCurrentAndOlder) {
  uint32_t const id = AddAngular();
  auto* dimension = Get<CotationA>(id);
  RecordFile file;
  std::string const bytes = file.Write([&](TZunFile& f) { return dimension->Write(&f); });
  int32_t size = 0;
  dimension->DoNeedDiskSpace(size);
  EXPECT_EQ(static_cast<std::size_t>(size), kElementPart + 74 + 112);
  EXPECT_EQ(static_cast<std::size_t>(size), bytes.size());
  base.Unlock();
  LeBytes own;
  own.P3(100, 0, 0).P3(0, 100, 0).P3(0, 0, 0).I16(3);
  own.D(M_PI / 2).D(0).D(20).D(-30).D(5).D(6).D(15).P3(0, 0, 0).Raw(Field32("^0 deg"));
  EXPECT_EQ(bytes.substr(kElementPart), own.Str());

  // The older layout: the angle as radians only (brought into [0, 2 pi)), no rotation.
  std::string head = bytes.substr(0, kElementPart);
  head[0] = '\x0C';
  head[1] = '\x02';
  head[2] = head[3] = 0;
  LeBytes older;
  older.Raw(head).P3(100, 0, 0).P3(0, 100, 0).P3(0, 0, 0).I16(3);
  older.D(-M_PI / 2).D(20).D(-30).D(5).D(6).P3(0, 0, 0).Raw(std::string(32, 'q'));
  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  ElemBase* read = nullptr;
  ASSERT_EQ(zun::test::ReadElementRecord(file, other, older.Str(), 0, &read), 0);
  EXPECT_EQ(file.LastMark(), static_cast<int32_t>(older.Size()));
  auto* back = static_cast<CotationA*>(read);
  EXPECT_EQ(back->GetType(), kTypeCotationA);
  EXPECT_NEAR(back->GetAngle().GetAngleRadian(), 1.5 * M_PI, 1e-12);
  EXPECT_EQ(back->GetRappel2(), -30.0);
  EXPECT_EQ(back->GetRotation(), 0.0);
  // The text ends inside its field.
  EXPECT_EQ(std::string(back->GetTexte()), std::string(31, 'q'));
  other.Unlock();
}

TEST_F(CotationTest, TextsAreCutTo31Characters) {
  uint32_t const id = AddLinear();
  auto* dimension = Get<CotationL>(id);
  struct Case {
    std::string given;
    std::string kept;
  } const cases[] = {{std::string(31, 'a'), std::string(31, 'a')},
                     {std::string(32, 'b'), std::string(31, 'b')},
                     {std::string(40, 'c'), std::string(31, 'c')},
                     {"", ""}};
  for (Case const& c : cases) {
    dimension->SetTexte(2, c.given.c_str());
    EXPECT_EQ(std::string(dimension->GetSousCotL(2)->texte), c.kept);
  }
  dimension->SetTexte(0, "all");
  for (uint32_t i = 1; i <= 3; ++i) EXPECT_STREQ(dimension->GetSousCotL(i)->texte, "all");
  dimension->SetTexte(0, nullptr);
  EXPECT_STREQ(dimension->GetSousCotL(1)->texte, "all");
  base.Unlock();
  CotationA angular;
  angular.SetTexte(std::string(40, 'd').c_str());
  EXPECT_EQ(std::string(angular.GetTexte()), std::string(31, 'd'));
}

TEST_F(CotationTest, LinearGeometryPickingAndTransform) {
  uint32_t const id = AddLinear(XVecteur3(0, 0, 0));
  auto* dimension = Get<CotationL>(id);
  // The boundaries lie at the sums of the lengths, not at the extremity.
  XPoint3 p(9, 9, 9);
  EXPECT_EQ(dimension->GetPt(&p, 3), 0);
  EXPECT_EQ(p, XPoint3(600, 0, 0));
  XPoint3 untouched(9, 9, 9);
  EXPECT_EQ(dimension->GetPt(&untouched, 4), -1);
  EXPECT_EQ(untouched, XPoint3(9, 9, 9));
  // A zero normal is (0, 0, 1).
  EXPECT_EQ(dimension->GetNormal(0), XVecteur3(0, 0, 1));
  XPlan plane;
  dimension->GetPlan(plane, 0);
  EXPECT_EQ(plane.Sens(XPoint3(0, 0, 5)), 1);
  XVecteur3 u, v, w;
  dimension->GetPlan(u, v, w);
  EXPECT_EQ(v, XVecteur3(0, 1, 0));
  EXPECT_TRUE(dimension->IsCoherent());

  // Ties go to the lower boundary; snapping runs along the unbounded line, picking stops at its
  // ends.
  XPoint3 between(200, 50, 0);
  EXPECT_EQ(dimension->CoinProche(&between), 1);
  XPoint3 far(5600, 30, 0);
  EXPECT_NEAR(dimension->DistPtElem(&far), std::hypot(5000.0, 30.0), 1e-9);
  dimension->PointProche(&far);
  EXPECT_EQ(far, XPoint3(5600, 0, 0));
  XPoint3 above(300, 40, 0);
  EXPECT_EQ(dimension->DistPtElem(&above), 40.0);

  // A uniform scale of 2 doubles the lengths and keeps extension lengths and offsets.
  TMatrice4 m;
  m.InitScale(2, 2, 2);
  EXPECT_EQ(dimension->ModifierElem(&m, 1), 1);
  EXPECT_TRUE(dimension->Is(kElemExtentStale));
  for (uint32_t i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(dimension->GetSousCotL(i)->longueur, 200.0 * i);
  }
  EXPECT_EQ(dimension->GetSousCotL(2)->rappel, 20.0);
  EXPECT_EQ(dimension->GetSousCotL(3)->position.x, 3.0);
  EXPECT_EQ(dimension->GetLRap1F(), -40.0);

  // The extension lines stand on the boundaries: from the extension value beyond the dimension
  // line, away from the measured point, to that value short of it; the dimension line runs from
  // the first to the last boundary. A simplified dimension stops after its lines.
  auto* style = static_cast<StyleCotation*>(base.GetListeStyleCot()->GetElement(2));
  style->SetExtVal(10.0);
  base.GetListeStyleCot()->Unlock();
  dimension->FlagON(kElemSimplified);
  zun::test::RecordingVisitor visitor;
  dimension->DoExplosion(visitor);
  std::vector<zun::test::Primitive> segments;
  for (auto const& call : visitor.calls) {
    if (call.what == "seg") segments.push_back(call);
  }
  ASSERT_EQ(segments.size(), 5u);
  ExpectNear(segments[0].points[0], {0, 10, 0});
  ExpectNear(segments[0].points[1], {0, -30, 0});
  ExpectNear(segments[1].points[0], {200, -10, 0});
  ExpectNear(segments[1].points[1], {200, 40, 0});
  ExpectNear(segments[4].points[0], {0, 0, 0});
  ExpectNear(segments[4].points[1], {1200, 0, 0});
  dimension->CalculEncombrement();
  XPoint3 min, max;
  dimension->GetEncombrement(&min, &max);
  ExpectNear(min, {0, -30, 0});
  ExpectNear(max, {1200, 40, 0});
  dimension->FlagOFF(kElemSimplified);

  // Along the normal the direction gives no plane.
  dimension->SetCotation(XPoint3(0, 0, 0), XPoint3(0, 0, 10), XVecteur3(0, 0, 0), -1);
  EXPECT_FALSE(dimension->IsCoherent());
  EXPECT_EQ(dimension->GetStyleIndex(), 2);
  base.Unlock();
}

TEST_F(CotationTest, AngularGeometryAndPicking) {
  uint32_t const id = AddAngular();
  auto* dimension = Get<CotationA>(id);
  EXPECT_TRUE(dimension->IsCoherent());
  EXPECT_EQ(dimension->GetNormal(0), XVecteur3(0, 0, 1));
  // Equally near both ends: 0.
  XPoint3 middle(50, 50, 0);
  EXPECT_EQ(dimension->CoinProche(&middle), 0);
  XPoint3 nearEnd(0, 90, 0);
  EXPECT_EQ(dimension->CoinProche(&nearEnd), 1);
  XPoint3 p(300, 400, 0);
  EXPECT_NEAR(dimension->DistPtElem(&p), 400.0, 1e-9);
  dimension->PointProche(&p);
  ExpectNear(p, {60, 80, 0});
  XPoint3 q;
  EXPECT_EQ(dimension->GetPt(&q, 2), -1);
  // Centre, origin and extremity on one line span no plane.
  dimension->SetCotation(XPoint3(100, 0, 0), XPoint3(-100, 0, 0), XVecteur3(0, 0, 1), -1);
  EXPECT_FALSE(dimension->IsCoherent());
  base.Unlock();
}

TEST_F(CotationTest, StylesOfTheDimensionAndItsText) {
  // A new dimension names no style.
  CotationL fresh;
  EXPECT_EQ(fresh.GetStyleIndex(), -1);
  uint32_t const id = AddLinear();
  auto* dimension = Get<CotationL>(id);
  StyleCotation style;
  style.SetStyleTexteIndex(77);
  dimension->GetStyleCotation(&style);
  uint32_t const textIndex = style.GetStyleTexteIndex();
  EXPECT_NE(textIndex, 77u);
  StyleTexte text;
  text.SetHauteurTexte(1.5);
  dimension->GetStyleTexteCotation(text);
  EXPECT_NE(text.GetHauteurTexte(), 1.5);
  // An index that names no style leaves both untouched.
  dimension->SetStyleIndex(900);
  StyleCotation untouched;
  untouched.SetStyleTexteIndex(77);
  dimension->GetStyleCotation(&untouched);
  EXPECT_EQ(untouched.GetStyleTexteIndex(), 77u);
  StyleTexte same;
  same.SetHauteurTexte(1.5);
  dimension->GetStyleTexteCotation(same);
  EXPECT_EQ(same.GetHauteurTexte(), 1.5);
  base.Unlock();

  // Copied into another document, the dimension names that document's copy of its style, and a
  // style the source does not have becomes style 1.
  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  CotationA copy(*Get<CotationA>(AddAngular()));
  base.Unlock();
  copy.SetBase(&other);
  copy.MajListeAnnexe(&base);
  EXPECT_EQ(copy.GetStyleIndex(), 3);
  StyleCotation copied;
  copy.GetStyleCotation(&copied);
  char name[64], expected[64];
  StyleCotation original;
  Get<Cotation>(id)->SetStyleIndex(3);
  Get<Cotation>(id)->GetStyleCotation(&original);
  base.Unlock();
  EXPECT_STREQ(copied.GetName(name), original.GetName(expected));
  copy.SetStyleIndex(900);
  copy.MajListeAnnexe(&base);
  EXPECT_EQ(copy.GetStyleIndex(), 1);
  other.Unlock();
}

}  // namespace
