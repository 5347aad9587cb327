// The reticle, the coordinate palette, the prompts, the lasso box and the working-box tool.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "model/Unite.h"
#include "prefs/GreenParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/TestDocument.h"
#include "tools/base/FoncDefBoite.h"
#include "tools/base/Fonction.h"

namespace {

using zun::FourCC;
using zun::test::DocumentWithView;

constexpr double kPi = 3.141592653589793;

class RecordingPalette : public CoordPalette {
 public:
  bool IsAbsolute() const override { return absolute; }
  void SetFieldText(uint32_t field, const char* text) override { fields[field] = text; }
  std::string operator[](const char (&key)[5]) { return fields[FourCC(key)]; }
  bool absolute = true;
  std::map<uint32_t, std::string> fields;
};

// A tool of two clicks whose last click a case sets.
class ClickTool : public FonctionT {
 public:
  void SetLastClick(XPoint3 p) {
    PntC c;
    c.Init(&p);
    fPntCDernierClic = c;
  }
};

template <typename Doc = TZunDoc>
struct Feedback {
  Feedback() {
    EXPECT_EQ(d.initCode, 0);
    EXPECT_EQ(tool.IFonction(&d.doc, 1200), 0);
    SetCoordPalette(&d.doc, &palette);
  }
  ~Feedback() { SetCoordPalette(&d.doc, nullptr); }
  // A length as the document's unit writes it.
  std::string Length(double value) {
    char text[Unite::kTextSize];
    d.doc.GetBase()->GetUniteLongeur()->NumToPouce(value, text);
    return text;
  }
  void SetGridAngle(double degrees) { d.doc.GetPrefDoc()->fTrame->angle.Set(degrees * kPi / 180); }
  DocumentWithView<Doc> d;
  ClickTool tool;
  RecordingPalette palette;
};

TEST(ShowCoordTest, RelativeToTheLastClickEveryFieldIsZeroAndTheAngleIsZero) {
  Feedback<> f;
  f.palette.absolute = false;
  XPoint3 p(30000, 40000, 0);
  f.tool.SetLastClick(p);
  f.tool.ShowCoord(&p);
  std::string const zero = f.Length(0);
  EXPECT_EQ(f.palette["3xxx"], zero);
  EXPECT_EQ(f.palette["3yyy"], zero);
  EXPECT_EQ(f.palette["3zzz"], zero);
  EXPECT_EQ(f.palette["2xxx"], zero);
  EXPECT_EQ(f.palette["2yyy"], zero);
  EXPECT_EQ(f.palette["2zzz"], zero);
  EXPECT_EQ(f.palette["dddd"], zero);
  EXPECT_EQ(f.palette["aaaa"], "0");
  // From the model origin instead: the offsets, the distance and the angle of the point.
  f.palette.absolute = true;
  f.tool.ShowCoord(&p);
  EXPECT_EQ(f.palette["3xxx"], f.Length(30000));
  EXPECT_EQ(f.palette["dddd"], f.Length(50000));
  EXPECT_EQ(f.palette["aaaa"], "53.1");
}

TEST(ShowCoordTest, WithTheGridTurnedAQuarterTheGridAxesTakeTheOffsetButTheAngleDoesNot) {
  Feedback<> f;
  f.SetGridAngle(90);
  XPoint3 p(10, 0, 0);
  f.tool.ShowCoord(&p);
  EXPECT_EQ(f.palette["2xxx"], f.Length(0));
  EXPECT_EQ(f.palette["2yyy"], f.Length(-10));
  EXPECT_EQ(f.palette["aaaa"], "0");
  EXPECT_EQ(f.palette["3xxx"], f.Length(10));
}

TEST(ShowCoordTest, NoLengthShowsStarsAndALayoutLeavesThePlaneFieldsBlank) {
  Feedback<> f;
  XPoint3 far(3e20, 0, 0);
  f.tool.ShowCoord(&far);
  EXPECT_EQ(f.palette["3xxx"], "********");
  EXPECT_EQ(f.palette["dddd"], "********");
  EXPECT_EQ(f.palette["3yyy"], f.Length(0));

  Feedback<TZunDocLayout> layout;
  XPoint3 p(1000, 2000, 0);
  layout.tool.ShowCoord(&p);
  EXPECT_EQ(layout.palette["2xxx"], " ");
  EXPECT_EQ(layout.palette["2yyy"], " ");
  EXPECT_EQ(layout.palette["2zzz"], " ");
  EXPECT_EQ(layout.palette["3yyy"], layout.Length(2000));
}

TEST(ShowCoordTest, WithoutAPaletteNothingIsWritten) {
  Feedback<> f;
  SetCoordPalette(&f.d.doc, nullptr);
  XPoint3 p(1, 2, 3);
  f.tool.ShowCoord(&p);
  EXPECT_TRUE(f.palette.fields.empty());
}

TEST(PromptTest, ALineMatchesItsCommandAndStepAsAFormattedReadWould) {
  struct Case {
    const char* line;
    uint32_t command;
    int32_t step;
    const char* expected;  // null: the line is not the step's
  };
  const Case cases[] = {
      {"1200 : 1 : Click the end", 1200, 1, " Click the end"},
      {"1200:1:Click", 1200, 1, "Click"},
      {"1200 \t:  1 :\tClick", 1200, 1, "\tClick"},
      {"1200 : 1 :   ", 1200, 1, nullptr},
      {"1200 : 1 : Click", 120, 1, nullptr},
      {"1200 : 10 : Click", 1200, 1, nullptr},
      {"1200 : 1 : Click", 1200, 10, nullptr},
      {" 1200 : 1 : Click", 1200, 1, nullptr},
  };
  for (const Case& c : cases) {
    const char* const got = Fonction::PromptOfLine(c.line, c.command, c.step);
    if (c.expected == nullptr) {
      EXPECT_EQ(got, nullptr) << c.line << " / " << c.command << ":" << c.step;
    } else {
      ASSERT_NE(got, nullptr) << c.line;
      EXPECT_STREQ(got, c.expected) << c.line;
    }
  }
}

TEST(LassoTest, TheBoxRunsFromTheBaseToBasePlusHeightAlongTheNormal) {
  Feedback<> f;
  XPoint3 a(0, 0, 0);
  XPoint3 b(10000, 5000, 0);
  XPoint3 bas[4];
  XPoint3 haut[4];
  f.tool.InitLasso(a, b, bas, haut);
  // Default selection parameters: 1 m below to 3 m above the working plane.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(bas[i].z, -100000, 1e-6) << i;
    EXPECT_NEAR(haut[i].z, 300000, 1e-6) << i;
    EXPECT_NEAR(haut[i].x, bas[i].x, 1e-6) << i;
  }
  EXPECT_NEAR(bas[0].x, 0, 1e-6);
  EXPECT_NEAR(bas[2].x, 10000, 1e-6);
  EXPECT_NEAR(bas[2].y, 5000, 1e-6);
  // The other two corners are the rectangle's, along the grid's axes.
  for (int i : {1, 3}) {
    bool const onA = std::fabs(bas[i].x) < 1e-6 && std::fabs(bas[i].y - 5000) < 1e-6;
    bool const onB = std::fabs(bas[i].x - 10000) < 1e-6 && std::fabs(bas[i].y) < 1e-6;
    EXPECT_TRUE(onA || onB) << i << ": " << bas[i].x << "," << bas[i].y;
  }
  EXPECT_FALSE(std::fabs(bas[1].x - bas[3].x) < 1e-6);
}

TEST(ReticleTest, TheCrossIsDrawnThroughThePointAtTheGridAngle) {
  Feedback<> f;
  f.d.drawing.ClearCalls();
  XPoint3 p(1000, 2000, 0);
  f.tool.Reticule(p);
  ASSERT_FALSE(f.d.drawing.Calls().empty());
  EXPECT_EQ(f.d.drawing.Calls().front().op, "LineVH");
  EXPECT_EQ(f.d.drawing.Calls().front().points.at(0).y, 2000);
}

TEST(WorkingBoxTest, TwoCornersMakeTheBoxAndEqualCornersKeepTheOldOne) {
  DocumentWithView<> d;
  ASSERT_EQ(d.initCode, 0);
  FoncDefBoite tool(32208);
  ASSERT_EQ(tool.IFonction(&d.doc, 0), 0);
  auto click = [&](double x, double y, double z, int pixel) {
    XPoint3 p(x, y, z);
    tool.SetCapturePixel(CLongPoint_AC{pixel, pixel});
    tool.SetLastPntS(XPoint2(pixel, pixel), p, d.doc.GetBase(), nullptr);
    return tool.DoMouseDown();
  };
  click(5000, 0, 100, 1);
  EXPECT_EQ(click(-5000, 8000, 0, 2), 0);
  BaseDD::AnnexState& annex = d.doc.GetBase()->Annex();
  EXPECT_EQ(annex.workBox[0], XPoint3(-5000, 0, 0));
  EXPECT_EQ(annex.workBox[1], XPoint3(5000, 8000, 100));
  EXPECT_DOUBLE_EQ(d.doc.GetPrefDoc()->fBaseParam->xMin.Get(), -5000);
  EXPECT_DOUBLE_EQ(d.doc.GetPrefDoc()->fBaseParam->zMax.Get(), 100);
  d.line.texts.clear();
  click(1, 1, 1, 3);
  EXPECT_EQ(click(1, 1, 1, 4), -1);
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), zun::test::FormatMessage(Fonction::kMsgActionFailed));
  EXPECT_EQ(annex.workBox[1], XPoint3(5000, 8000, 100));
}

}  // namespace
