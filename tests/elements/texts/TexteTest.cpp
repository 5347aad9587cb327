// Text elements: their record, setters and transform, and their layout with fixed metrics (every
// character 10 points wide at the nominal 20 points): lines, frame, characteristic points,
// drawing and picking.
#include "elements/texts/Texte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/TAngle.h"
#include "drawing/TDessin.h"
#include "geometry/TMatrice4.h"
#include "model/ElementTestSupport.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"
#include "model/RecordingVisitor.h"
#include "model/StyleTexte.h"
#include "model/Table.h"
#include "support/FixedTextLayout.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;
using zun::test::LeBytes;
using zun::test::RecordFile;
using zun::test::RecordingVisitor;

// Bytes of the element part before a text's own fields: header and common part, then Element3D.
constexpr std::size_t kElementPart = ElemBase::kDiskSize + Element3D::kDiskSize;

class TexteTest : public ElementBase {
 protected:
  // Character height 100, line spacing 150 (so the frame's margin is 50), width ratio 1.
  TexteTest() {
    fStyle = base.GetListeStyleTxt()->AddStyleTexte(0, "essai", 100.0, 150.0, 1.0, 0, 1, 1, "Times", "Arial");
    base.GetListeStyleTxt()->Unlock();
  }

  // A text at the origin reading along x, upright along y, in the test style.
  uint32_t AddText(std::string const& chars, short attach = 0, double paragraph = 0.0, uint32_t flags = 0) {
    return Add<Texte>([&](Texte& t) {
      t.IElemBase(&base, nullptr);
      XPoint3 const origin(0, 0, 0);
      XVecteur3 const up(0, 100, 0), along(100, 0, 0);
      t.SetOrigine(&origin);
      t.SetVecHauteur(&up);
      t.SetVecLargeur(&along);
      t.SetStyleIndex(fStyle);
      if (!chars.empty()) {
        EXPECT_EQ(t.SetTexte(CUniString_AC::FromMacRoman(chars)), 0);
      }
      t.SetAttachPt(attach);
      t.SetLargeurParagraphe(paragraph);
      t.FlagON(flags | kElemDrawnOnScreen);
    });
  }

  Texte* Text(uint32_t id) { return Get<Texte>(id); }

  StyleTexte* Style() { return static_cast<StyleTexte*>(base.GetListeStyleTxt()->GetElement(fStyle)); }

  zun::test::FixedTextLayout fLayout;
  uint32_t fStyle = 0;
};

TEST_F(TexteTest, NewTextAndItsSetters) {
  Texte fresh;
  EXPECT_TRUE(fresh.IsEmpty());
  EXPECT_EQ(fresh.GetStyleIndex(), 0u);
  EXPECT_EQ(fresh.GetAttachPt(), 0);
  EXPECT_EQ(fresh.GetEncadrement(), 1);
  EXPECT_EQ(fresh.GetVersion(), 3);
  XPoint3 origin;
  fresh.GetOrigine(&origin);
  EXPECT_EQ(origin, XPoint3(666, 666, 666));
  char name[16];
  EXPECT_STREQ(fresh.GetName(name), "Texte");
  EXPECT_EQ(fresh.GetType(), 0x1000000Du);

  // Up to 2047 characters are stored; more, or none, are refused and the text stays.
  Texte text;
  std::string const longest(2047, 'x');
  EXPECT_EQ(text.SetTexte(CUniString_AC(longest)), 0);
  EXPECT_EQ(text.Length(), 2047);
  EXPECT_TRUE(text.IsCoherent());
  EXPECT_EQ(text.SetTexte(CUniString_AC(std::string(2048, 'y'))), -1);
  EXPECT_EQ(text.SetTexte(CUniString_AC()), -1);
  EXPECT_EQ(text.GetTexte().Utf8(), longest);
  // Characters of the system's 8-bit encoding go through whole.
  EXPECT_EQ(text.SetTexte(CUniString_AC("d\xC3\xA9j\xC3\xA0")), 0);
  EXPECT_EQ(text.Length(), 4);
  EXPECT_EQ(text.GetTexte().Utf8(), "d\xC3\xA9j\xC3\xA0");

  // Attach code and paragraph width mark the text modified; the other setters leave it to callers.
  text.FlagOFF(kElemExtentStale);
  text.SetEncadrement(2);
  EXPECT_FALSE(text.Is(kElemExtentStale));
  text.SetAttachPt(5);
  EXPECT_TRUE(text.Is(kElemExtentStale));
  text.FlagOFF(kElemExtentStale);
  text.SetLargeurParagraphe(10.0);
  EXPECT_TRUE(text.Is(kElemExtentStale));
}

TEST_F(TexteTest, RecordRoundTripsInTheStoredLayout) {
  uint32_t const id = AddText("Hello", 4, 350.0);
  Texte* text = Text(id);
  text->SetEncadrement(2);
  text->FlagON(Texte::kHauteurPropre);
  RecordFile file;
  std::string const bytes = file.Write([&](TZunFile& f) { return text->Write(&f); });
  int32_t size = 0;
  text->DoNeedDiskSpace(size);
  EXPECT_EQ(static_cast<std::size_t>(size), bytes.size());
  EXPECT_EQ(static_cast<std::size_t>(size), kElementPart + 115 + 5);
  base.Unlock();
  LeBytes own;
  own.U8(3).U8(1).I16(4).I16(2).P3(0, 0, 0).P3(0, 100, 0).P3(100, 0, 0).U32(fStyle).D(350).D(0).D(0).I32(0);
  own.I16(0).I16(6).Raw(std::string("Hello\0", 6));
  ASSERT_GE(bytes.size(), kElementPart);
  EXPECT_EQ(bytes.substr(kElementPart), own.Str());

  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  ElemBase* read = nullptr;
  ASSERT_EQ(zun::test::ReadElementRecord(file, other, bytes, 0, &read), 0);
  EXPECT_EQ(file.LastMark(), static_cast<int32_t>(bytes.size()));
  auto* back = static_cast<Texte*>(read);
  EXPECT_EQ(back->GetTexte().Utf8(), "Hello");
  EXPECT_EQ(back->GetAttachPt(), 4);
  EXPECT_EQ(back->GetEncadrement(), 2);
  EXPECT_EQ(back->GetLargeurParagraphe(), 350.0);
  EXPECT_EQ(back->GetStyleIndex(), fStyle);
  EXPECT_TRUE(back->Is(Texte::kHauteurPropre));
  EXPECT_EQ(file.Write([&](TZunFile& f) { return back->Write(&f); }), bytes);
  other.Unlock();
}

TEST_F(TexteTest, OlderRecordsAndDamagedCounts) {
  uint32_t const id = AddText("x");
  RecordFile file;
  std::string const current = file.Write([&](TZunFile& f) { return Text(id)->Write(&f); });
  base.Unlock();
  std::string olderHead = current.substr(0, kElementPart);
  olderHead[0] = 13;
  olderHead[3] = 0;
  std::string currentHead = current.substr(0, kElementPart);
  auto fixed = [](LeBytes& b) -> LeBytes& { return b.P3(1, 2, 3).P3(0, 7, 0).P3(7, 0, 0).U32(2); };
  LeBytes v1, v2, countZero, countBeyond, countFull;
  fixed(v1.Raw(olderHead).U8(1).U8(9)).I16(3).Raw(std::string("ab\0", 3));
  fixed(v2.Raw(olderHead).U8(2).U8(9).I16(6).I16(2)).I16(2).Raw(std::string("c\0", 2));
  fixed(countZero.Raw(olderHead).U8(1).U8(9)).I16(0);
  fixed(countBeyond.Raw(currentHead).U8(3).U8(1).I16(0).I16(1)).D(0).D(0).D(0).I32(0).I16(0).I16(2049).Raw(
      std::string(2049, 'z'));
  fixed(countFull.Raw(currentHead).U8(3).U8(1).I16(0).I16(1)).D(0).D(0).D(0).I32(0).I16(0).I16(2048).Raw(
      std::string(2047, 'z') + std::string(1, '\0'));
  struct Case {
    char const* what;
    std::string bytes;
    short code;
    std::string text;
    short attach;
    short frame;
  } const cases[] = {
      {"version 1", v1.Str(), 0, "ab", 0, 1},
      {"version 2", v2.Str(), 0, "c", 6, 2},
      {"a count of 0", countZero.Str(), -1, "", 0, 0},
      {"a count beyond the field", countBeyond.Str(), -1, "", 0, 0},
      {"a count filling the field", countFull.Str(), 0, std::string(2047, 'z'), 0, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    BaseDD other;
    other.IBaseDD(nullptr, 0, 1);
    ElemBase* read = nullptr;
    short const code = zun::test::ReadElementRecord(file, other, c.bytes, 0, &read);
    EXPECT_EQ(code, c.code);
    if (code == 0) {
      auto* text = static_cast<Texte*>(read);
      EXPECT_EQ(file.LastMark(), static_cast<int32_t>(c.bytes.size()));
      EXPECT_EQ(text->GetTexte().Utf8(), c.text);
      EXPECT_EQ(text->GetVersion(), 3);
      EXPECT_EQ(text->GetAttachPt(), c.attach);
      EXPECT_EQ(text->GetEncadrement(), c.frame);
      EXPECT_EQ(text->GetLargeurParagraphe(), 0.0);
      EXPECT_EQ(text->GetType(), kTypeTexte);
    }
    other.Unlock();
  }
}

TEST_F(TexteTest, LinesBreakAtReturnsAndAtTheParagraphWidth) {
  struct Case {
    char const* what;
    std::string text;
    double paragraph;
    uint32_t flags;
    uint32_t lines;
    double width;
    std::vector<uint32_t> starts;
    std::vector<double> widths;
  } const cases[] = {
      {"one line", "ABC", 0, 0, 1, 150, {0}, {30}},
      {"CR", "AB\rC", 0, 0, 2, 100, {0, 3}, {20, 10}},
      {"CR LF is one line end", "AB\r\nC", 0, 0, 2, 100, {0, 4}, {20, 10}},
      {"LF LF leaves an empty line", "A\n\nBCD", 0, 0, 3, 150, {0, 2, 3}, {10, 0, 30}},
      {"a closing CR opens a last empty line", "AB\r", 0, 0, 2, 100, {0, 3}, {20, 0}},
      // 350 model units at height 100 are 70 points: 7 characters of 10.
      {"wrapped lines count the paragraph width", "aaa bbb ccc", 350, 0, 2, 350, {0, 4}, {70, 70}},
      {"a short word gets the whole width", "a", 350, 0, 1, 350, {0}, {70}},
      {"lines ended by CR count their own width", "ab\rcd\r", 350, 0, 3, 100, {0, 3, 6}, {20, 20, 0}},
      {"a line after CR still counts the width", "ab\rcd", 350, 0, 2, 350, {0, 3}, {20, 70}},
      // At height 200 the paragraph is 35 points: three characters; the width stays at the
      // style's height.
      {"a free height wraps at its own height", "aa bb", 350, Texte::kHauteurPropre, 2, 175, {0, 3}, {35, 35}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t const id = AddText(c.text, 0, c.paragraph, c.flags);
    if (c.flags != 0) {
      XVecteur3 const up(0, 200, 0);
      Text(id)->SetVecHauteur(&up);
      base.Unlock();
    }
    Table widths, starts;
    widths.ITable(sizeof(double));
    starts.ITable(sizeof(uint32_t));
    double width = 0;
    uint32_t lines = 0;
    Text(id)->LargeurTexteNBLigne(&width, &lines, &widths, 1);
    Text(id)->LargeurTexteNBLigne(&width, &lines, &starts, 2);
    base.Unlock();
    EXPECT_EQ(lines, c.lines);
    EXPECT_DOUBLE_EQ(width, c.width);
    ASSERT_EQ(widths.GetNbElem(), c.widths.size());
    ASSERT_EQ(starts.GetNbElem(), c.starts.size());
    for (uint32_t k = 0; k < c.widths.size(); ++k) {
      EXPECT_DOUBLE_EQ(*static_cast<double*>(widths.GetElement(k + 1)), c.widths[k]) << k;
      widths.Unlock();
      EXPECT_EQ(*static_cast<uint32_t*>(starts.GetElement(k + 1)), c.starts[k]) << k;
      starts.Unlock();
    }
  }
  // The style's font and face reach the layout.
  EXPECT_EQ(fLayout.lastFont.family, "Times");
}

TEST_F(TexteTest, FrameCornersCharacteristicPointsAndAttachCodes) {
  // "AB": 100 wide, one line of height 100; margin |100 - 150| = 50 all round and a quarter
  // height more below for descenders.
  uint32_t const id = AddText("AB");
  XPoint3 corners[4], points[Texte::kNbPoints];
  Text(id)->Get4Pt(corners, points);
  ExpectNear(corners[0], {-50, 150, 0});
  ExpectNear(corners[1], {-50, -75, 0});
  ExpectNear(corners[2], {150, -75, 0});
  ExpectNear(corners[3], {150, 150, 0});
  ExpectNear(points[0], {0, 0, 0});
  ExpectNear(points[5], {50, 37.5, 0});
  ExpectNear(points[10], {-50, 50, 0});
  ExpectNear(points[12], {-50, 50, 0});
  ExpectNear(Text(id)->GetOrigineTrace(), {0, 0, 0});
  base.Unlock();

  // Every code puts its own point on the origin; the drawing origin moves with the frame.
  for (short code = 0; code <= 13; ++code) {
    SCOPED_TRACE(code);
    uint32_t const placed = AddText("A\rB\rC", code);
    Text(placed)->Get4Pt(corners, points);
    ExpectNear(points[code], {0, 0, 0});
    base.Unlock();
  }
  // Code 5: the frame's centre; code 11 on three lines: the right edge at the first line's
  // mid-height.
  uint32_t const centred = AddText("AB", 5);
  Text(centred)->Get4Pt(corners, points);
  ExpectNear(corners[0] + (corners[2] - corners[0]) * 0.5, {0, 0, 0});
  base.Unlock();
  uint32_t const right = AddText("A\rB\rC", 11);
  Text(right)->Get4Pt(corners, points);
  ExpectNear(Text(right)->GetOrigineTrace(), {-100, -50, 0});
  ExpectNear(corners[3], {0, 100, 0});
  base.Unlock();
  // Codes outside 1 to 13 anchor like 0.
  for (short code : {-3, 14, 200}) {
    uint32_t const other = AddText("AB", code);
    Text(other)->Get4Pt(corners, points);
    ExpectNear(corners[1], {-50, -75, 0});
    base.Unlock();
  }

  // Code 7: the origin and the bottom left corner coincide, and the lower code wins.
  uint32_t const bottomLeft = AddText("AB", 7);
  XPoint3 at(0, 0, 0);
  EXPECT_EQ(Text(bottomLeft)->CoinProche(&at), 0);
  XPoint3 p(7, 7, 7);
  EXPECT_EQ(Text(bottomLeft)->GetPt(&p, 14), -1);
  EXPECT_EQ(p, XPoint3(7, 7, 7));
  EXPECT_EQ(Text(bottomLeft)->GetPt(&p, 7), 0);
  ExpectNear(p, {0, 0, 0});
  base.Unlock();
}

TEST_F(TexteTest, TheStyleHeightRulesTheStoredVectors) {
  uint32_t const id = AddText("AB");
  XVecteur3 const small(0, 50, 0), narrow(30, 0, 0);
  Text(id)->SetVecHauteur(&small);
  Text(id)->SetVecLargeur(&narrow);
  XPoint3 corners[4];
  Text(id)->Get4Pt(corners, nullptr);
  XVecteur3 up, along;
  Text(id)->GetVecHauteur(&up);
  Text(id)->GetVecLargeur(&along);
  EXPECT_EQ(up, XVecteur3(0, 100, 0));
  EXPECT_EQ(along, XVecteur3(60, 0, 0));
  base.Unlock();
  Style()->SetHauteurTexte(200.0);
  base.GetListeStyleTxt()->Unlock();
  Text(id)->Get4Pt(corners, nullptr);
  Text(id)->GetVecHauteur(&up);
  Text(id)->GetVecLargeur(&along);
  EXPECT_EQ(up, XVecteur3(0, 200, 0));
  EXPECT_EQ(along, XVecteur3(120, 0, 0));

  // A free height keeps its own vectors; a zero height vector gives no ratio and stays.
  XVecteur3 const zero(0, 0, 0);
  Text(id)->SetVecHauteur(&zero);
  Text(id)->Get4Pt(corners, nullptr);
  Text(id)->GetVecHauteur(&up);
  EXPECT_EQ(up, zero);
  for (XPoint3 const& c : corners) EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
  Text(id)->FlagON(Texte::kHauteurPropre);
  XVecteur3 const own(0, 40, 0);
  Text(id)->SetVecHauteur(&own);
  Text(id)->Get4Pt(corners, nullptr);
  Text(id)->GetVecHauteur(&up);
  EXPECT_EQ(up, own);
  base.Unlock();
}

TEST_F(TexteTest, ExplosionSkeletonAndDrawing) {
  // An empty text: one upright stroke of the character height.
  uint32_t const empty = AddText("");
  RecordingVisitor visitor;
  Text(empty)->DoExplosion(visitor);
  std::vector<zun::test::Primitive> segments;
  for (auto const& call : visitor.calls) {
    if (call.what == "seg") segments.push_back(call);
  }
  ASSERT_EQ(segments.size(), 1u);
  ExpectNear(segments[0].points[0], {0, 0, 0});
  ExpectNear(segments[0].points[1], {0, 100, 0});
  base.Unlock();

  // Simplified: each line's base line, then the left side from the last line to the top.
  uint32_t const simple = AddText("AB\rC", 0, 0.0, kElemSimplified);
  RecordingVisitor skeleton;
  Text(simple)->DoExplosion(skeleton);
  segments.clear();
  for (auto const& call : skeleton.calls) {
    if (call.what == "seg") segments.push_back(call);
  }
  ASSERT_EQ(segments.size(), 3u);
  ExpectNear(segments[0].points[0], {100, 0, 0});
  ExpectNear(segments[1].points[0], {50, -150, 0});
  ExpectNear(segments[1].points[1], {0, -150, 0});
  ExpectNear(segments[2].points[0], {0, -150, 0});
  ExpectNear(segments[2].points[1], {0, 100, 0});
  base.Unlock();

  // Lines as texts, one step of line spacing apart; a frame of type 2 first.
  uint32_t const framed = AddText("AB\rC");
  Text(framed)->SetEncadrement(2);
  RecordingVisitor lines;
  Text(framed)->DoExplosion(lines);
  std::vector<std::string> texts;
  std::vector<XPoint3> origins;
  int frameSegments = 0;
  for (auto const& call : lines.calls) {
    if (call.what == "txt") {
      texts.push_back(call.text);
      origins.push_back(call.points[0]);
    }
    frameSegments += call.what == "seg" ? 1 : 0;
  }
  EXPECT_EQ(frameSegments, 4);
  EXPECT_EQ(texts, (std::vector<std::string>{"AB\r", "C"}));
  ASSERT_EQ(origins.size(), 2u);
  ExpectNear(origins[1], {0, -150, 0});

  // Drawn facing the view: the lines as texts and the frame as one closed stroke.
  TDessin d;
  Text(framed)->Trace(&d);
  std::vector<std::string> drawn;
  int strokes = 0;
  for (zun::DrawCall const& call : d.Calls()) {
    if (call.op == "DrawText") drawn.push_back(call.text);
    strokes += call.op == "DrawSeg" ? 1 : 0;
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"AB\r", "C"}));
  EXPECT_EQ(strokes, 4);
  // Seen edge-on: the skeleton instead of characters.
  XVecteur3 const standing(0, 0, 100);
  Text(framed)->SetVecHauteur(&standing);
  Text(framed)->SetEncadrement(1);
  d.ClearCalls();
  Text(framed)->Trace(&d);
  int texts2 = 0, segs2 = 0;
  for (zun::DrawCall const& call : d.Calls()) {
    texts2 += call.op == "DrawText" ? 1 : 0;
    segs2 += call.op == "DrawSeg" ? 1 : 0;
  }
  EXPECT_EQ(texts2, 0);
  EXPECT_EQ(segs2, 3);
  // Not shown: nothing drawn.
  Text(framed)->FlagOFF(kElemLayerVisible);
  d.ClearCalls();
  Text(framed)->Trace(&d);
  EXPECT_TRUE(d.Calls().empty());
  base.Unlock();
}

TEST_F(TexteTest, InsideTestPickingAndSnapping) {
  // The frame of "AB" runs from (-50, -75) to (150, 150).
  uint32_t const id = AddText("AB");
  Texte* text = Text(id);
  struct Case {
    char const* what;
    XPoint3 p;
    bool inside;
    double distance;
    XPoint3 snapped;
  } const cases[] = {
      {"centre", {50, 37.5, 0}, true, 0.0, {50, 37.5, 0}},
      {"inside, above the plane", {0, 0, 30}, true, 0.0, {0, 0, 30}},
      // Snapping goes to the nearest edge's unbounded line: here the left edge's.
      {"above the top edge", {50, 400, 0}, false, 250.0, {-50, 400, 0}},
      // Far along the bottom edge's line: the bounded frame is far, the edge's line is not.
      {"far along the bottom edge's line", {10150, -75, 0}, false, 10000.0, {10150, -75, 0}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    XPoint3 p = c.p;
    if (c.p.z == 0) {
      EXPECT_EQ(text->Contient(&p), c.inside);
    }
    EXPECT_NEAR(text->DistPtElem(&p), c.distance, 1e-9);
    EXPECT_EQ(p, c.p);
    text->PointProche(&p);
    ExpectNear(p, c.snapped);
  }
  base.Unlock();
}

TEST_F(TexteTest, OrientationTransformAndCopies) {
  uint32_t const id = AddText("AB");
  Texte* text = Text(id);
  TAngle angle;
  text->GetOrientation(angle);
  EXPECT_NEAR(angle.GetAngleRadian(), 0.0, 1e-12);
  TAngle quarter;
  quarter.SetAngleDegres(90.0);
  text->SetOrientation(quarter);
  XVecteur3 up, along;
  text->GetVecHauteur(&up);
  text->GetVecLargeur(&along);
  EXPECT_NEAR(along.x, 0.0, 1e-9);
  EXPECT_NEAR(along.y, 100.0, 1e-9);
  EXPECT_NEAR(up.x, -100.0, 1e-9);
  EXPECT_NEAR(up.y, 0.0, 1e-9);

  // Mode 1 transforms the text itself even with a construction record.
  TMatrice4 m;
  m.InitTranslate(10, 20, 30);
  EXPECT_EQ(text->ModifierElem(&m, 1), 1);
  XPoint3 origin;
  text->GetOrigine(&origin);
  EXPECT_EQ(origin, XPoint3(10, 20, 30));
  text->GetVecLargeur(&along);
  ExpectNear(XPoint3(along.x, along.y, along.z), {0, 100, 0});
  base.Unlock();

  // Copied into a database whose list lacks the style, the text takes a copy of it; a style the
  // source does not have gives 1.
  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  Texte copy(*Text(id));
  base.Unlock();
  copy.SetBase(&other);
  copy.MajListeAnnexe(&base);
  StyleTexte got;
  copy.GetStyleTexte(got);
  EXPECT_EQ(got.GetHauteurTexte(), 100.0);
  copy.SetStyleIndex(900);
  copy.MajListeAnnexe(&base);
  EXPECT_EQ(copy.GetStyleIndex(), 1u);
  other.Unlock();
}

TEST(SystemTextLayoutTest, RealFontsMeasureAndWrap) {
  zun::platform::TextLayoutEngine& engine = zun::platform::SystemTextLayout();
  zun::platform::TextFont const font{"DejaVu Sans", 0};
  std::u16string const text = u"Hello wide world\rsecond";
  double const one = engine.Width(text, font, 0, 5);
  EXPECT_GT(one, 10.0);
  EXPECT_LT(one, 200.0);
  EXPECT_GT(engine.Width(text, font, 0, 11), one);
  // The CR ends the first line whatever the width; a narrow width wraps at the spaces.
  EXPECT_EQ(engine.BreakLines(text, font, zun::platform::TextLayoutEngine::kNoWrap), std::vector<uint32_t>{17});
  std::vector<uint32_t> const narrow = engine.BreakLines(text, font, one * 1.5);
  ASSERT_GE(narrow.size(), 3u);
  EXPECT_EQ(narrow.front(), 6u);
  EXPECT_EQ(narrow.back(), 17u);
  // Bold is wider.
  EXPECT_GT(engine.Width(text, {"DejaVu Sans", 1}, 0, 5), one);
}

}  // namespace
