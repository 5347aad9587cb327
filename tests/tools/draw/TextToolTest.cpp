/*
 * Checks how variables in braces are expanded into text, and how the text commands turn the
 * palette's text into elements with a record. Expand runs the expansion directly, on a date the
 * fixture supplies through a replaced clock. The tool test instead goes through the global
 * gInputTexte, menu commands and clicks. Clock and palette text outlive a single test, so TearDown
 * resets both.
 */
#include "tools/draw/FoncCrTexte.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "base/SystemClock.h"
#include "elements/texts/Texte.h"
#include "model/Historique.h"
#include "model/StyleTexte.h"
#include "prefs/TexteParam.h"
#include "tools/draw/DrawToolFixture.h"

namespace {

// Converts to the offsets of std::tm: 2012, 5, 15 is stored as year 112, month 4, day 15. The
// weekday is not worked out and stays 0, so expectations must not rely on a day name.
std::tm Day(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 10;
  return t;
}

class TextToolTest : public zun::test::DrawToolTest {
 protected:
  void SetUp() override {
    DrawToolTest::SetUp();
    // The lambda reads today at each call, so a test can change the date midway by assigning the
    // member. It holds this, and so has to be removed before the fixture goes away.
    SetLocalNowForTests([this] { return today; });
  }
  void TearDown() override {
    SetLocalNowForTests(nullptr);
    gInputTexte.SetStr(const_cast<char*>(""));
    DrawToolTest::TearDown();
  }
  std::string Expand(TZunDoc* doc, std::string const& source) {
    char result[kTailleTexteVariables];
    TraiterVariables(doc, source.c_str(), result);
    return result;
  }
  // Gives an empty string when the list has no such style, which the caller must rule out before
  // comparing.
  std::string StyleName(uint32_t id) {
    STxtListe* const list = base()->GetListeStyleTxt();
    auto* style = static_cast<StyleTexte*>(list->GetElement(id));
    char name[256] = {};
    if (style != nullptr) style->GetName(name);
    list->Unlock();
    return name;
  }
  std::tm today = Day(2012, 5, 15);
};

TEST_F(TextToolTest, VariablesAreReplacedByTheDayTheFileAndTheCharts) {
  d.doc.SetTitle("Villa");
  struct Case {
    std::tm day;
    bool withDocument;
    const char* source;
    std::string expected;
  };
  std::string const letters = "abcdefghijklmnopqrstuvwxyz\nABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Month and day are padded to two digits, except the month in {mdy}. Names are case-sensitive,
  // and an unknown name is copied with its braces. A name runs from the first opening brace to the
  // next closing one, so "{{0}" asks for "{0" and stays as it is. Without a document the file,
  // style and font names stay unexpanded, while dates still work.
  Case const cases[] = {
      {Day(2012, 5, 15), true, "{dmy}", "15/05/2012"},
      {Day(2012, 1, 5), true, "{ymd}", "2012/01/05"},
      {Day(2012, 1, 5), true, "{mdy}", "1/05/2012"},
      {Day(2012, 1, 5), true, "on {ymd}.", "on 2012/01/05."},
      {Day(2012, 5, 15), true, "{file}", "Villa"},
      {Day(2012, 5, 15), false, "{file} {style} {font}", "{file} {style} {font}"},
      {Day(2012, 5, 15), false, "{ymd}", "2012/05/15"},
      {Day(2012, 5, 15), true, "{FILE} {Ymd} {nothing} {}", "{FILE} {Ymd} {nothing} {}"},
      {Day(2012, 5, 15), true, "{{0}", "{{0}"},
      {Day(2012, 5, 15), true, "a}b{0}", "a}b0123456789"},
      {Day(2012, 5, 15), true, "{a}{0}", letters + "0123456789"},
      {Day(2012, 5, 15), true, "open {0", "open {0"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.source);
    today = c.day;
    EXPECT_EQ(Expand(c.withDocument ? &d.doc : nullptr, c.source), c.expected);
  }
  // 26 letters, a line break, 26 letters and 10 digits.
  EXPECT_EQ((letters + "0123456789").size(), 63u);
  // The clock's own texts come from the same day.
  today = Day(2012, 5, 15);
  EXPECT_NE(Expand(nullptr, "{now}").find("May 15"), std::string::npos);
  EXPECT_NE(Expand(nullptr, "{now}").find("2012"), std::string::npos);
}

TEST_F(TextToolTest, StyleAndFontComeFromTheParametersStyleOrAreAQuestionMark) {
  prefs()->fTexteParam->Style.Set(1);
  std::string const name = StyleName(1);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(Expand(&d.doc, "{style}"), name);
  EXPECT_EQ(Expand(&d.doc, "{font}"), "Times");
  // No style has this id, so each of the two variables gives its own question mark and the slash
  // between them stays.
  prefs()->fTexteParam->Style.Set(999);
  EXPECT_EQ(Expand(&d.doc, "{style}/{font}"), "?/?");
}

TEST_F(TextToolTest, ChartsHoldTheirRunsOnLinesOfTheirOwn) {
  std::string const one = Expand(nullptr, "{alpha1}");
  // Codes 0x21 to 0x9F are 127 characters, and 6 line breaks make 133. The break at index 15
  // leaves room before it for the fifteen codes 0x21 to 0x2F.
  EXPECT_EQ(one.size(), static_cast<size_t>(0x9F - 0x21 + 1 + 6));
  EXPECT_EQ(one.front(), '!');
  EXPECT_EQ(one.substr(15, 1), "\n");
  std::string const two = Expand(nullptr, "{alpha2}");
  // Five rows of sixteen less the code 0xDD are 79 characters, and 4 breaks make 83.
  EXPECT_EQ(two.size(), static_cast<size_t>(16 * 5 - 1 + 4));
  EXPECT_EQ(two.find('\xDD'), std::string::npos);
}

TEST_F(TextToolTest, AnExpansionStaysInsideItsRoomAndDropsAVariableThatDoesNotFitWhole) {
  struct Case {
    std::string source;
    std::string expected;
  };
  // The result holds at most 2047 characters, so this filler leaves 7. A known variable that does
  // not fit ends the expansion, and the "zz" after it is lost too. An unknown one is plain text
  // and is cut at the limit. With 2037 characters before them, the ten digits fit exactly.
  std::string const filler(2040, 'x');
  Case const cases[] = {
      {std::string(3000, 'y'), std::string(2047, 'y')},
      {filler + "{0}", filler},  // 10 digits do not fit in the 7 left
      {filler + "{0}" + "zz", filler},
      {std::string(2037, 'x') + "{0}", std::string(2037, 'x') + "0123456789"},
      {filler + "{unknown}", filler + "{unknow"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.source.size());
    std::string const got = Expand(&d.doc, c.source);
    EXPECT_EQ(got.size(), c.expected.size());
    EXPECT_EQ(got, c.expected);
  }
  // A small room: the guard byte after it stays untouched.
  char small[9];
  std::memset(small, '#', sizeof small);
  // "cd" would still fit after "ab", but the expansion has already stopped at the digits.
  TraiterVariables(nullptr, "ab{0}cd", small, 8);
  EXPECT_STREQ(small, "ab");
  EXPECT_EQ(small[8], '#');
}

TEST_F(TextToolTest, TextsAreMadeFromThePaletteTextWithTheirRecordOrRefusedWithoutOne) {
  // Without a typed text no tool is built: message 163 and the current tool stays.
  gInputTexte.SetStr(const_cast<char*>(""));
  printed.clear();
  Fonction* const before = tool();
  EXPECT_TRUE(d.doc.DoMenuCommand(1400));
  EXPECT_EQ(tool(), before);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), zun::test::FormatMessage(163));

  gInputTexte.SetStr(const_cast<char*>("Villa {0}"));
  prefs()->fTexteParam->Hauteur.Set(20000);
  prefs()->fTexteParam->Decalage.Set(0);
  struct Case {
    short command;
    int clicks;
    uint32_t points, params;
    double paragraph;
  };
  // The two-click commands record one more point and one more parameter. Only 1405 gives the
  // paragraph a width, the distance between its clicks: 210000 - 10000 = 200000.
  Case const cases[] = {{1400, 1, 2, 1, 0}, {1404, 2, 3, 2, 0}, {1405, 2, 3, 2, 200000}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.command);
    base()->Vider();
    Choose(c.command);
    Click(10000, 10000);
    if (c.clicks == 2) Click(210000, 10000);
    auto const ids = Ids(kTypeTexte);
    ASSERT_EQ(ids.size(), 1u);
    auto* text = Get<Texte>(ids[0]);
    EXPECT_EQ(text->GetTexte().ToMacRoman(), "Villa 0123456789");
    EXPECT_NEAR(text->GetLargeurParagraphe(), c.paragraph, 1e-6);
    XPoint3 origin;
    text->GetOrigine(&origin);
    EXPECT_NEAR(origin.x, 10000, 1e-6);
    Historique* record = nullptr;
    ASSERT_EQ(text->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), static_cast<uint32_t>(c.command));
    EXPECT_EQ(record->GetNbPntC(), c.points);
    EXPECT_EQ(record->GetNbParam(), c.params);
    double height = 0;
    record->GetParam(&height, 1);
    EXPECT_DOUBLE_EQ(height, 20000);
    base()->Unlock();
    // The tool is back at its first click, ready for another text.
    EXPECT_EQ(tool()->GetNbClic(), 0);
  }

  // A text emptied after the tool was chosen: nothing is made, message 5.
  gInputTexte.SetStr(const_cast<char*>(""));
  // The tool is still the one for 1405, hence two clicks. The single text counted below is the one
  // left from that last round.
  d.line.texts.clear();
  Click(50000, 50000);
  Click(90000, 50000);
  EXPECT_EQ(Ids(kTypeTexte).size(), 1u);
  EXPECT_TRUE(Refused());
}

}  // namespace
