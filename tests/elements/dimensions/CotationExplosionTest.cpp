// Exploding dimensions into lines, end marks and value texts, under each built-in style.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "database/BaseDDDimensions.h"
#include "drawing/Projection.h"
#include "elements/curves/Segment3.h"
#include "elements/texts/Texte.h"
#include "elements/dimensions/Cotation.h"
#include "model/Element3D.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/RecordingVisitor.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"
#include "platform/UniString.h"
#include "support/FixedTextLayout.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;
using zun::test::RecordingVisitor;

// Keeps the vectors of each text as well.
class TextVisitor : public RecordingVisitor {
 public:
  // The text is held as a std::string, so a recorded line stays valid after the explosion has
  // finished with its own buffer.
  struct Line {
    XPoint3 at;
    XVecteur3 height, width;
    std::string text;
  };
  std::vector<Line> lines;
  short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                  double layoutWidth, char const* text) override {
    lines.push_back({origin, height, width, text});
    // The call is passed on to the base class, so its own recording and return code still apply to
    // texts.
    return RecordingVisitor::ActionTxt(origin, height, width, spacing, layoutWidth, text);
  }
  // Compares the primitive's name exactly, such as "seg", "cer" or "arc"; a name that was not
  // recorded gives 0.
  std::size_t Count(std::string const& what) const {
    std::size_t n = 0;
    for (auto const& call : calls) n += call.what == what ? 1 : 0;
    return n;
  }
};

// Calls of one end mark of `kind`, by primitive.
std::size_t MarkCalls(short kind, std::string const& what) {
  TextVisitor v;
  // Draws the mark alone into a fresh visitor. Expected counts are built from this result, so the
  // tests need no table of what each kind is made of.
  ElementPlat::DoExtremite(XPoint3(0, 0, 0), XVecteur3(10, 0, 0), XVecteur3(0, 0, 1), kind, v);
  return v.Count(what);
}

// Both builders return the id of a dimension that has already been replayed and leave the base
// unlocked, so a test can go straight to exploding or copying it.
class CotationExplosionTest : public ElementBase {
 protected:
  // A chain over measured points at x = 0, 100 and 300 on y = -50, its line on y = 0.
  uint32_t AddChain(uint32_t style) {
    std::vector<XPoint3> const points = {{0, -50, 0}, {100, -50, 0}, {300, -50, 0}, {0, 0, 0}};
    // Six entries: two vectors, three measured points and the line's position. This number sizes
    // the storage and the record alike and has to follow any change to the list of points.
    uint32_t const m = 6;
    uint32_t const room = static_cast<uint32_t>(CotationL::TailleFixe(2)) + Historique::Taille(m, 0);
    auto* dimension = new (base.GetNouveau(room)) CotationL;
    dimension->SetTailleMax(room);
    dimension->ICotationL(&base, nullptr, 2);
    dimension->SetStyleIndex(style);
    dimension->SetTexte(0, "^0");
    dimension->SetTaille(room);
    Historique* record = nullptr;
    EXPECT_EQ(dimension->GetNewHistorique(&record, 1502, m, 0), 0);
    PntC point;
    XVecteur3 normal(0, 0, 1), direction(1, 0, 0);
    point.Init(&normal);
    record->SetPntC(point, 1);
    point.Init(&direction);
    record->SetPntC(point, 2);
    for (uint32_t k = 0; k < points.size(); ++k) {
      XPoint3 p = points[k];
      point.Init(&p);
      // Slots 1 and 2 hold the normal and the direction, so the points start at slot 3. One PntC
      // serves for all entries and is initialised again before each use.
      record->SetPntC(point, k + 3);
    }
    EXPECT_EQ(base.AjouterElement(dimension, 0, 0), 0);
    uint32_t const id = dimension->GetID();
    // The replay runs on the pointer while the base is still locked. It gives lengths 100 and 200,
    // and extensions of -50 - 0 = -50 at each measured point.
    EXPECT_EQ(dimension->ExecuteHistos(), 0);
    base.Unlock();
    return id;
  }

  // A quarter-turn angular dimension about the origin, from the x axis to the y axis, its text
  // at (80, 80).
  uint32_t AddQuarterTurn() {
    uint32_t const id = Add<CotationA>([&](CotationA& a) { a.ICotationA(&base, nullptr); }, 1508, 5, 0,
                                       [](Historique& h) {
                                         PntC point;
                                         XVecteur3 normal(0, 0, 1);
                                         point.Init(&normal);
                                         h.SetPntC(point, 1);
                                         std::vector<XPoint3> const points = {
                                             {0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {80, 80, 0}};
                                         for (uint32_t k = 0; k < points.size(); ++k) {
                                           XPoint3 p = points[k];
                                           point.Init(&p);
                                           // The normal fills slot 1, so the centre, P1, P2 and
                                           // the point on the arc go to slots 2 to 5, which makes
                                           // the five entries asked for.
                                           h.SetPntC(point, k + 2);
                                         }
                                       });
    EXPECT_EQ(Get(id)->ExecuteHistos(), 0);
    base.Unlock();
    // The text is set after the replay, so the tests see this template whatever the replay may
    // have put there.
    Get<CotationA>(id)->SetTexte("^0");
    base.Unlock();
    return id;
  }

  // Returns the style by value, because the list is unlocked before the return and a pointer into
  // it should not be kept past that.
  StyleCotation Style(uint32_t index) {
    StyleCotation style = *static_cast<StyleCotation*>(base.GetListeStyleCot()->GetElement(index));
    base.GetListeStyleCot()->Unlock();
    return style;
  }

  // As a member it lasts for the whole test. The expected text widths depend on its fixed width
  // per character.
  zun::test::FixedTextLayout fLayout;
};

TEST_F(CotationExplosionTest, ChainUnderEachBuiltInStyle) {
  // `extensionLines` is either 0 or one for each of the three measured points. `values` lists the
  // numbers written, in order, and is empty when the dimension is simplified.
  struct Case {
    uint32_t style;
    bool simplified;
    std::size_t extensionLines;
    XPoint3 lineFrom, lineTo;
    std::vector<double> values;
  };
  XPoint3 const o(0, 0, 0), end(300, 0, 0), first(100, 0, 0), tip(1000, 0, 0);
  // Plain styles write each sub-dimension's own length, 100 and 200. Cumulative ones write the
  // distance from the origin, 100 and 100 + 200 = 300. The dimension line need not span the
  // measured points: style 8 runs on to x = 1000, and style 6 covers 100 to 1000.
  std::vector<Case> const cases = {
      {1, false, 0, o, end, {100, 200}},     {2, false, 3, o, end, {100, 200}},  {3, false, 0, o, end, {100, 300}},
      {4, false, 3, o, end, {100, 300}},     {5, false, 0, o, end, {100, 300}},  {6, false, 0, first, tip, {100, 300}},
      {7, false, 0, o, end, {100, 200}},     {8, false, 0, o, tip, {100, 200}},  {9, false, 3, o, end, {100, 200}},
      {2, true, 3, o, end, {}},              {6, true, 0, first, tip, {}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << (c.simplified ? " simplified" : ""));
    uint32_t const id = AddChain(c.style);
    StyleCotation const style = Style(c.style);
    auto* dimension = Get<CotationL>(id);
    if (c.simplified) dimension->FlagON(kElemSimplified);
    TextVisitor v;
    EXPECT_EQ(dimension->DoExplosion(v), 0);
    ASSERT_FALSE(v.calls.empty());
    // The pen has to come before any line, or the first primitives would be drawn with whatever
    // pen was set earlier.
    EXPECT_EQ(v.calls.front().what, "pen");

    // Extension lines first, then the dimension line.
    std::vector<zun::test::Primitive> segments;
    for (auto const& call : v.calls) {
      if (call.what == "seg") segments.push_back(call);
    }
    // Extension lines come first, so the dimension line is the segment at index `extensionLines`.
    // The assertion guards the two index accesses that follow.
    ASSERT_GT(segments.size(), c.extensionLines);
    ExpectNear(segments[c.extensionLines].points[0], c.lineFrom);
    ExpectNear(segments[c.extensionLines].points[1], c.lineTo);

    // End marks: the first at the origin; a second one at the start of each sub-dimension unless
    // cumulative, and one at each end point.
    bool const cumulative = style.Is(StyleCotation::kCumulative);
    // Two sub-dimensions give two starts and two ends, so four second marks; a cumulative style
    // leaves out the starts and has two. A simplified dimension draws neither kind of mark.
    std::size_t const seconds = c.simplified ? 0 : (cumulative ? 2 : 4);
    std::size_t const firsts = c.simplified ? 0 : 1;
    for (std::string const what : {"seg", "cer", "arc"}) {
      // Segments may belong to the lines or to the marks, so both are added up. Under style 2 that
      // is 3 extension lines, 1 dimension line, 1 first mark and 4 second marks; circles and arcs
      // come from marks alone.
      std::size_t const expected = (what == "seg" ? c.extensionLines + 1 : 0) +
                                   firsts * MarkCalls(style.GetExt1Type(), what) +
                                   seconds * MarkCalls(style.GetExt2Type(), what);
      EXPECT_EQ(v.Count(what), expected) << what;
    }

    ASSERT_EQ(v.lines.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // The expected text comes from the dimension's own formatting of the expected value, so the
      // test checks which value is written without fixing the unit or the number of decimals.
      EXPECT_EQ(v.lines[i].text, dimension->TraiterTexte(&style, "^0", c.values[i]));
      XVecteur3 const& h = v.lines[i].height;
      // The dimension line runs along x. Text written across it therefore has its height vector
      // along x, and text written along it has its height along y.
      if (style.Is(StyleCotation::kPerpendicular)) {
        // Across the line, starting at the end point of its sub-dimension.
        EXPECT_NEAR(std::fabs(h.x), h.Norme(), 1e-9);
        double const endX = i == 0 ? 100.0 : 300.0;
        // The text may stand a little beside the end point, so its x is accepted within two text
        // heights of 100 or 300.
        EXPECT_NEAR(v.lines[i].at.x, endX, 2.0 * h.Norme());
      } else {
        EXPECT_NEAR(std::fabs(h.y), h.Norme(), 1e-9);
      }
      // Equal norms of width and height mean that the characters are neither stretched nor
      // squeezed.
      EXPECT_NEAR(v.lines[i].width.Norme(), h.Norme(), 1e-9);
    }
    base.Unlock();
  }
}

TEST_F(CotationExplosionTest, CumulativeTextsDifferFromPlainOnes) {
  uint32_t const id = AddChain(3);
  StyleCotation const style = Style(3);
  auto* dimension = Get<CotationL>(id);
  // Different values give different texts, whatever the unit writes.
  EXPECT_NE(dimension->TraiterTexte(&style, "^0", 100), dimension->TraiterTexte(&style, "^0", 300));
  // The value is put in place of "^0" and the characters on both sides stay. A template without
  // "^0" comes back unchanged, whatever the value.
  EXPECT_EQ(dimension->TraiterTexte(&style, "L=^0!", 100), "L=" + dimension->TraiterTexte(&style, "^0", 100) + "!");
  EXPECT_EQ(dimension->TraiterTexte(&style, "none", 100), "none");
  base.Unlock();
}

TEST_F(CotationExplosionTest, QuarterTurnAngularWritesItsDegrees) {
  uint32_t const id = AddQuarterTurn();
  auto* dimension = Get<CotationA>(id);
  TextVisitor v;
  EXPECT_EQ(dimension->DoExplosion(v), 0);
  ASSERT_EQ(v.lines.size(), 1u);
  EXPECT_EQ(v.lines[0].text, "90.00");
  // One arc is the dimension line itself; the rest come from the two end marks of kind 1, if that
  // kind uses arcs at all.
  EXPECT_EQ(v.Count("arc"), 1u + 2u * MarkCalls(1, "arc"));
  // The text stands at its offset from the centre: the point T, which defaults to Q.
  ExpectNear(v.lines[0].at, XPoint3(80, 80, 0), 1e-9);
  base.Unlock();
}

TEST_F(CotationExplosionTest, SplittingAChainGivesOneDimensionPerSubDimension) {
  uint32_t const chain = AddChain(2);
  uint32_t const before = base.GetNbElem();
  zun::ExploseCotationL(base, chain);
  EXPECT_FALSE(base.IsLocked());
  // The source is marked dead but stays in the count, so two pieces raise it by exactly two and
  // take the ids before + 1 and before + 2.
  ASSERT_EQ(base.GetNbElem(), before + 2);
  EXPECT_TRUE(Get(chain)->Is(kElemDead));
  base.Unlock();
  struct Expected {
    XPoint3 from, to;
    double length, firstExtension;
  };
  // The second piece starts at the boundary x = 100. Its first extension is the one the chain kept
  // for that point, -50, the same as elsewhere because all measured points lie on y = -50.
  std::vector<Expected> const expected = {{{0, 0, 0}, {100, 0, 0}, 100, -50}, {{100, 0, 0}, {300, 0, 0}, 200, -50}};
  for (uint32_t k = 0; k < expected.size(); ++k) {
    auto* single = Get<CotationL>(before + 1 + k);
    ASSERT_EQ(single->GetType(), uint32_t{kTypeCotationL});
    EXPECT_EQ(single->GetNbSousCotL(), 1);
    EXPECT_TRUE(single->Is(kElemSelected));
    // The pieces carry no construction record: the chain's record describes three measured points
    // and would not fit a dimension of one sub-dimension.
    EXPECT_FALSE(single->Is(kElemHasHistorique));
    EXPECT_EQ(single->GetStyleIndex(), 2);
    XPoint3 a, b;
    single->GetPt(&a, 0);
    single->GetPt(&b, 1);
    ExpectNear(a, expected[k].from);
    ExpectNear(b, expected[k].to);
    EXPECT_NEAR(single->GetSousCotL(1)->longueur, expected[k].length, 1e-9);
    EXPECT_NEAR(single->GetLRap1F(), expected[k].firstExtension, 1e-9);
    // Each still explodes into its lines and its text.
    TextVisitor v;
    single->DoExplosion(v);
    EXPECT_EQ(v.lines.size(), 1u);
    // Style 2 draws two extension lines and the dimension line, so three segments is the least;
    // end marks may add more.
    EXPECT_GE(v.Count("seg"), 3u);
    base.Unlock();
  }

  // A dimension of one sub-dimension, or an id that names no linear dimension, stays as it is.
  uint32_t const count = base.GetNbElem();
  // The first call names one of the new pieces, which has a single sub-dimension, and the second
  // an id beyond the last element. Neither may add or kill anything.
  zun::ExploseCotationL(base, before + 1);
  zun::ExploseCotationL(base, 9999);
  EXPECT_EQ(base.GetNbElem(), count);
  EXPECT_FALSE(Get(before + 1)->Is(kElemDead));
  base.Unlock();
}

// A second document that receives the copies, as a perspective's results become one.
class ProjectedCopyTest : public CotationExplosionTest {
 protected:
  ProjectedCopyTest() { target.IBaseDD(nullptr, 0, 1); }
  // Releases the target even when a failed ASSERT leaves the test body before its own Unlock.
  ~ProjectedCopyTest() override { target.Unlock(); }

  std::vector<uint32_t> TargetTypes() {
    std::vector<uint32_t> types;
    // Ids in the target run from 1 in creation order, so the list also shows the order in which
    // the pieces were added.
    for (uint32_t id = 1; id <= target.GetNbElem(); ++id) types.push_back(target.ElementAt(id)->GetType());
    target.Unlock();
    return types;
  }
  template <class Kind>
  Kind* TargetGet(uint32_t id) {
    // The cast is not checked, so a test has to establish the element's type first, and it unlocks
    // the target itself when done.
    return static_cast<Kind*>(target.ElementAt(id));
  }

  BaseDD target;
};

TEST_F(ProjectedCopyTest, DimensionSeenFaceOnStaysADimensionMeasuredInTheModel) {
  uint32_t const chainId = AddChain(2);
  uint32_t const angleId = AddQuarterTurn();
  // An explicit colour lets the later comparison show that the colour is carried over, and not
  // merely that two defaults agree.
  Get<CotationL>(chainId)->SetCouleur(6);
  base.Unlock();
  // The projection is along z and the dimensions' normal is (0, 0, 1), so they are seen face on
  // and can remain dimensions.
  ProjZ plan;

  ASSERT_EQ(target.CreerCotaL(Get<CotationL>(chainId), &plan), 0);
  base.Unlock();
  ASSERT_EQ(target.CreerCotaA(Get<CotationA>(angleId), &plan), 0);
  base.Unlock();
  EXPECT_FALSE(target.IsLocked());
  ASSERT_EQ(TargetTypes(), (std::vector<uint32_t>{kTypeCotationL, kTypeCotationA}));

  CotationL const* source = Get<CotationL>(chainId);
  auto* copy = TargetGet<CotationL>(1);
  ASSERT_EQ(copy->GetNbSousCotL(), source->GetNbSousCotL());
  for (uint32_t i = 1; i <= 2; ++i) {
    // Compared exactly, without a tolerance: the lengths are taken over from the source as they
    // are and not measured again from the projected points.
    EXPECT_EQ(copy->GetSousCotL(i)->longueur, source->GetSousCotL(i)->longueur);
    EXPECT_EQ(copy->GetSousCotL(i)->rappel, source->GetSousCotL(i)->rappel);
    EXPECT_STREQ(copy->GetSousCotL(i)->texte, source->GetSousCotL(i)->texte);
  }
  EXPECT_EQ(copy->GetLRap1F(), source->GetLRap1F());
  EXPECT_EQ(copy->GetCouleur(0), source->GetCouleur(0));
  XPoint3 a, b, sourceEnd;
  copy->GetOrigine(&a);
  copy->GetExtremite(&b);
  source->GetExtremite(&sourceEnd);
  ExpectNear(a, XPoint3(0, 0, 0));
  ExpectNear(b, XPoint3(sourceEnd.x, sourceEnd.y, 0));
  EXPECT_EQ(copy->GetNormal(0), XVecteur3(0, 0, 1));
  // Its style is the same style, in the target's own list.
  StyleCotation copied, original;
  copy->GetStyleCotation(&copied);
  source->GetStyleCotation(&original);
  // Each document numbers its own styles, so the two indexes need not agree. A positive index
  // shows that a style was assigned, and the names show that it is the right one.
  EXPECT_GT(copy->GetStyleIndex(), 0);
  char copiedName[StyleCotation::kNameSize] = {}, originalName[StyleCotation::kNameSize] = {};
  EXPECT_STREQ(copied.GetName(copiedName), original.GetName(originalName));
  base.Unlock();

  CotationA const* angle = Get<CotationA>(angleId);
  auto* angleCopy = TargetGet<CotationA>(2);
  EXPECT_EQ(angleCopy->GetAngle().GetAngleRadian(), angle->GetAngle().GetAngleRadian());
  EXPECT_STREQ(angleCopy->GetTexte(), "^0");
  EXPECT_EQ(angleCopy->GetRappel1(), angle->GetRappel1());
  // The text position is an offset from the centre and is copied unchanged, like the angle and the
  // extension.
  EXPECT_EQ(angleCopy->GetTextePos().x, angle->GetTextePos().x);
  XPoint3 centre;
  angleCopy->GetCentre(&centre);
  ExpectNear(centre, XPoint3(0, 0, 0));
  target.Unlock();
  base.Unlock();
}

TEST_F(ProjectedCopyTest, DimensionSeenAtAnAngleBecomesItsLinesAndTexts) {
  uint32_t const chainId = AddChain(2);
  auto* chain = Get<CotationL>(chainId);
  chain->SetCouleur(6);
  TextVisitor v;
  // The source is exploded in the model first; the number of segments and texts it yields is what
  // the projected copy must contain.
  chain->DoExplosion(v);
  base.Unlock();
  ProjectionAxo view;
  // The direction (1, -1, 1) is not parallel to the normal (0, 0, 1), so projected distances would
  // no longer match the values. The result must be separate lines and texts.
  view.Init(XVecteur3(1, -1, 1), XPoint3(0, 0, 0));

  ASSERT_EQ(target.CreerCotaL(Get<CotationL>(chainId), &view), 0);
  base.Unlock();
  EXPECT_FALSE(target.IsLocked());
  std::vector<uint32_t> const types = TargetTypes();
  std::size_t segments = 0, texts = 0, others = 0;
  for (uint32_t type : types) {
    segments += type == kTypeSegment3 ? 1 : 0;
    texts += type == kTypeTexte ? 1 : 0;
    // Circles are not counted as unexpected, since an end mark may be made of them.
    others += type != kTypeSegment3 && type != kTypeTexte && type != kTypeCercle ? 1 : 0;
  }
  EXPECT_EQ(segments, v.Count("seg"));
  EXPECT_EQ(texts, v.lines.size());
  EXPECT_EQ(others, 0u);

  // Every piece lies in the drawing plane, in the source's colour, not selected; the texts in
  // the dimension style's text style, at the size they were drawn.
  StyleCotation style;
  Get<CotationL>(chainId)->GetStyleCotation(&style);
  base.Unlock();
  for (uint32_t id = 1; id <= types.size(); ++id) {
    ElemBase* piece = target.ElementAt(id);
    EXPECT_FALSE(piece->Is(kElemSelected));
    // Colour 6 was set on the chain before the copy, so each piece must have received it from the
    // source.
    EXPECT_EQ(piece->GetCouleur(0), 6u);
    if (piece->GetType() == kTypeSegment3) {
      auto* s = static_cast<Segment3*>(piece);
      EXPECT_EQ(s->GetPt1().z, 0.0);
      EXPECT_EQ(s->GetPt2().z, 0.0);
    } else if (piece->GetType() == kTypeTexte) {
      auto* t = static_cast<Texte*>(piece);
      EXPECT_TRUE(t->Is(Texte::kHauteurPropre));
      EXPECT_EQ(t->GetStyleIndex(), style.GetStyleTexteIndex());
    }
  }
  target.Unlock();
}

TEST_F(ProjectedCopyTest, TextIsCopiedLineByLineThroughTheProjection) {
  uint32_t const id = Add<Texte>([&](Texte& t) {
    t.IElemBase(&base, nullptr);
    XPoint3 const origin(10, 20, 30);
    XVecteur3 const up(0, 100, 0), along(100, 0, 0);
    t.SetOrigine(&origin);
    t.SetVecHauteur(&up);
    t.SetVecLargeur(&along);
    t.SetStyleIndex(1);
    t.FlagON(Texte::kHauteurPropre);
    // The carriage return separates the two lines of the text; the copy has to produce one element
    // for each.
    EXPECT_EQ(t.SetTexte(CUniString_AC::FromMacRoman("one\rtwo")), 0);
  });
  ProjZ plan;
  ASSERT_EQ(target.CreerTexte(Get<Texte>(id), &plan), 0);
  base.Unlock();
  ASSERT_EQ(TargetTypes(), (std::vector<uint32_t>{kTypeTexte, kTypeTexte}));
  std::vector<std::string> lines;
  for (uint32_t k = 1; k <= 2; ++k) {
    auto* line = TargetGet<Texte>(k);
    // The characters are copied into a string of the test's own, since the element is released
    // after the loop.
    lines.emplace_back(line->GetChars());
    XPoint3 o;
    XVecteur3 h;
    line->GetOrigine(&o);
    line->GetVecHauteur(&h);
    // The source lies at z = 30, but the copy belongs to a flat drawing, so z must be exactly 0.
    // The height vector lies in that plane already and keeps its length of 100.
    EXPECT_EQ(o.z, 0.0);
    EXPECT_NEAR((h - XVecteur3(0, 100, 0)).Norme(), 0.0, 1e-9);
    EXPECT_EQ(line->GetStyleIndex(), 1u);
  }
  target.Unlock();
  // Each line is a text of its own, without the break that ended it.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

TEST_F(CotationExplosionTest, TextLengthIsTheLaidOutWidthAtTheDimensionsTextHeight) {
  uint32_t const id = AddChain(2);
  auto* dimension = Get<CotationL>(id);
  StyleCotation style = Style(2);
  StyleTexte textStyle;
  dimension->GetStyleTexteCotation(textStyle);
  double const h = textStyle.GetHauteurTexte();
  // With a height of zero both comparisons below would hold for any text, so the test stops here
  // in that case.
  ASSERT_GT(h, 0.0);
  std::string const text = dimension->TraiterTexte(&style, "^0", 100);
  // Ten points a character at the nominal twenty.
  EXPECT_DOUBLE_EQ(dimension->LongueurTexte(&style, "^0", 100), text.size() * 10.0 / 20.0 * h);
  // An empty template still has a length: one text height instead of zero.
  EXPECT_DOUBLE_EQ(dimension->LongueurTexte(&style, "", 100), h);
  base.Unlock();
}

}  // namespace
