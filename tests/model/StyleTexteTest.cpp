/*
 * Checks text styles from the single record up to their use in a document. StoredStyle builds
 * records by hand, which RecordFile passes to Read or compares with the output of Write, including
 * records with odd codes, zero sizes or missing terminators. The list tests start from eight
 * built-in styles and follow the ids given by searching, chunks and the scripted dialog. The final
 * test counts users that reach a text style directly or through a dimension style, so it works on
 * two lists of the same document.
 */
#include "model/StyleTexte.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ElementTestSupport.h"
#include "ListTestSupport.h"
#include "RecordFile.h"
#include "base/FourCC.h"
#include "elements/dimensions/Cotation.h"
#include "elements/texts/Texte.h"
#include "model/StyleCotation.h"

namespace {

using zun::test::ChunkBody;
using zun::test::Field;
using zun::test::LeBytes;

// A stored text style built from the record table.
std::string StoredStyle(const std::string& name, double height, double spacing, double ratio, int face, int attach,
                        int frame, const std::string& mac, const std::string& dos) {
  // The record is 32 for the name, 24 for three doubles, 6 for three short codes and 64 for each
  // font, 190 bytes in all. The style's current platform has no place in it.
  LeBytes b;
  b.Raw(Field(name, 32)).D(height).D(spacing).D(ratio).I16(face).I16(attach).I16(frame);
  b.Raw(Field(mac, 64)).Raw(Field(dos, 64));
  return b.Str();
}

std::string NameOf(StyleTexte& style) {
  char name[zun::kNameBufferSize];
  return style.GetName(name);
}

class TextStyleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fList.IListe(zun::FourCC("TEXT"), nullptr, 10);
    zun::AddBuiltInTextStyles(&fList);
  }
  // Goes through GetElement, so the caller has to unlock the list when it has finished with the
  // style.
  StyleTexte* At(uint32_t id) { return static_cast<StyleTexte*>(fList.GetElement(id)); }

  STxtListe fList;
  zun::test::RecordFile fFile;
};

TEST(StyleTexteTest, StoredFormIsTheTableLayout) {
  StyleTexte style;
  style.IStyleTexte("Plan", 2540.0, 3175.0, 0.8, 5, 4, 2, "Helvetica", "Arial");
  zun::test::RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return style.Write(&f); });
  EXPECT_EQ(bytes, StoredStyle("Plan", 2540.0, 3175.0, 0.8, 5, 4, 2, "Helvetica", "Arial"));
  int32_t size = 0;
  style.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 190);

  // Attachment point and frame come back as stored (they used to be reset to 1 on every read).
  StyleTexte back;
  EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return back.Read(&f); }), 0);
  EXPECT_EQ(file.LastMark(), 190);
  // Equality takes in the DOS font too, as the tests on adding styles rely on.
  EXPECT_TRUE(back == style);
  EXPECT_EQ(back.GetAttachPt(), 4);
  EXPECT_EQ(back.GetTypeEncadrement(), 2);
  EXPECT_EQ(back.GetPlateForme(), 'M');
}

TEST(StyleTexteTest, CodesOutOfRangeReadAsOne) {
  // Attachment points 0 to 9 and frames 0 to 3 are kept, and values outside fall back to 1. Zero
  // is within range, so it stays 0 and is not turned into the default.
  const struct {
    int attach, frame, wantAttach, wantFrame;
  } cases[] = {{5, 2, 5, 2}, {0, 0, 0, 0}, {9, 3, 9, 3}, {10, 4, 1, 1}, {-1, -7, 1, 1}, {32767, 99, 1, 1}};
  zun::test::RecordFile file;
  for (const auto& c : cases) {
    StyleTexte back;
    file.ReadFrom(StoredStyle("x", 1, 1, 1, 0, c.attach, c.frame, "Times", "Arial"),
                  [&](TZunFile& f) { return back.Read(&f); });
    EXPECT_EQ(back.GetAttachPt(), c.wantAttach) << c.attach;
    EXPECT_EQ(back.GetTypeEncadrement(), c.wantFrame) << c.frame;
  }
}

TEST(StyleTexteTest, DeletedStylesAreStoredWithZeroSizes) {
  zun::test::RecordFile file;
  StyleTexte style;
  style.Effacer();
  const std::string bytes = file.Write([&](TZunFile& f) { return style.Write(&f); });
  // Height and spacing follow the 32-byte name, so bytes 32 to 47 hold them. The record has no
  // deleted mark of its own; the two zeros stand for it.
  EXPECT_EQ(bytes.substr(32, 16), LeBytes().D(0.0).D(0.0).Str());
  StyleTexte back;
  file.ReadFrom(bytes, [&](TZunFile& f) { return back.Read(&f); });
  EXPECT_TRUE(back.EstEffacable());

  StyleTexte zero;
  // This style was never marked as deleted, yet its zero sizes make it so on reading. A live style
  // stored with both sizes at 0 would therefore come back deleted.
  file.ReadFrom(StoredStyle("z", 0.0, 0.0, 1, 0, 1, 1, "Times", "Arial"), [&](TZunFile& f) { return zero.Read(&f); });
  EXPECT_TRUE(zero.EstEffacable());
}

TEST(StyleTexteTest, UnterminatedFieldsAreCutInsideTheirRoom) {
  zun::test::RecordFile file;
  std::string bytes = std::string(32, 'N') + LeBytes().D(1).D(1).D(1).I16(0).I16(1).I16(1).Str() +
                      std::string(64, 'M') + std::string(64, 'D');
  StyleTexte back;
  EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return back.Read(&f); }), 0);
  // Each field loses its last character to the terminator, 31 of 32 here and 63 of 64 for the
  // fonts, so that no text runs on into the next field.
  EXPECT_EQ(NameOf(back), std::string(31, 'N'));
  EXPECT_EQ(std::string(back.GetPoliceName('M')), std::string(63, 'M'));
  EXPECT_EQ(std::string(back.GetPoliceName('D')), std::string(63, 'D'));
  // A record cut short fails.
  EXPECT_NE(file.ReadFrom(bytes.substr(0, 100), [&](TZunFile& f) { return back.Read(&f); }), 0);
}

TEST(StyleTexteTest, GeneratedNames) {
  StyleTexte style;
  // A null name asks for a generated one: font, faces, attachment point, frame, height and
  // spacing, the last two divided by 100.
  style.SetName(nullptr);
  EXPECT_EQ(NameOf(style), "[Times,-,TL,  ,200,50]");
  style.IStyleTexte("", 1234567, 1234567, 1.0, 127, 9, 3, "Helvetica Neue", "Arial");
  // The font is cut to ten characters, which leaves the space after "Helvetica". The whole is then
  // cut to 31, which ends it after the height: 1234567 / 100 gives 12345, and the spacing is lost.
  EXPECT_EQ(NameOf(style), "[Helvetica ,BIUOSCE,BR,(),12345");
  // A leading bracket marks a generated name, so the given text is ignored and the name is built
  // again from the settings.
  style.SetName("[anything");
  EXPECT_EQ(NameOf(style), "[Helvetica ,BIUOSCE,BR,(),12345");
  style.SetName("A name that is much longer than thirty-one characters");
  EXPECT_EQ(NameOf(style), "A name that is much longer than");
  // The generated name uses the style's own platform's font.
  ASSERT_EQ(style.SetPlateForme('D'), 0);
  style.SetName(nullptr);
  // The shorter font name leaves room for four digits of the spacing, 12345 cut to 1234.
  EXPECT_EQ(NameOf(style), "[Arial,BIUOSCE,BR,(),12345,1234");
}

TEST(StyleTexteTest, FacesPlatformsAndFonts) {
  // Seven face letters and the terminator fill this buffer exactly.
  char text[8];
  EXPECT_STREQ(FaceToStr(0, text), "-");
  // Each bit from the lowest adds a letter in the order BIUOSCE, so 5 = 1 + 4 gives B and U. No
  // bit gives "-", and bits beyond the seventh add nothing, as -1 shows.
  EXPECT_STREQ(FaceToStr(5, text), "BU");
  EXPECT_STREQ(FaceToStr(127, text), "BIUOSCE");
  EXPECT_STREQ(FaceToStr(-1, text), "BIUOSCE");

  StyleTexte style;
  EXPECT_EQ(style.SetPlateForme('X'), -1);
  EXPECT_EQ(style.GetPlateForme(), 'M');
  // Sixty-four characters leave no room for the terminator in a 64-byte field. Unlike an overlong
  // style name, an overlong font is refused and the old one stays.
  EXPECT_EQ(style.SetPoliceName(std::string(64, 'f').c_str(), 'M'), -1);
  EXPECT_STREQ(style.GetPoliceName('M'), "Times");
  EXPECT_EQ(style.SetPoliceName(std::string(63, 'f').c_str(), 'D'), 0);
  EXPECT_EQ(std::string(style.GetPoliceName('D')), std::string(63, 'f'));
  // Platform 0 means the style's own, still 'M' after the refused change.
  EXPECT_STREQ(style.GetPoliceName(0), "Times");
}

TEST_F(TextStyleListTest, BuiltInStyles) {
  ASSERT_EQ(fList.GetNbElem(), 8u);
  // In each row the height is 2540 times the size in the name and the spacing 1.25 times the
  // height: 5 gives 12700 and 15875.
  const struct {
    uint32_t id;
    const char* name;
    double height, spacing;
  } expected[] = {{1, "Times  1\"", 2540, 3175},   {4, "Times  5\"", 12700, 15875}, {5, "Times  8\"", 20320, 25400},
                  {6, "Times 10\"", 25400, 31750}, {8, "Times 20\"", 50800, 63500}};
  for (const auto& e : expected) {
    StyleTexte* s = At(e.id);
    EXPECT_EQ(NameOf(*s), e.name);
    EXPECT_EQ(s->GetHauteurTexte(), e.height);
    EXPECT_EQ(s->GetInterligne(), e.spacing);
    EXPECT_STREQ(s->GetPoliceName('D'), "Times New Roman");
  }
  fList.Unlock();
}

TEST_F(TextStyleListTest, FindOrAddRules) {
  // Found whatever the name: built-in 6.
  EXPECT_EQ(fList.AddStyleTexte(1, "other", 25400.0, 31750.0, 1.0, 0, 1, 1, "Times", "Times New Roman"), 6u);
  EXPECT_FALSE(fList.IsLocked());
  // Without `find`, always appended.
  EXPECT_EQ(fList.AddStyleTexte(0, "other", 25400.0, 31750.0, 1.0, 0, 1, 1, "Times", "Times New Roman"), 9u);

  // Same name and numbers, another DOS font: a second style of that name; the given one unchanged.
  StyleTexte given;
  given.IStyleTexte("Times 10\"", 25400.0, 31750.0, 1.0, 0, 1, 1, "Times", "Courier");
  // AddElem compares the whole style here, not the name alone as the dimension and fill style
  // lists do. The changed font makes a new style the first time, and the second call finds that
  // one.
  EXPECT_EQ(fList.AddElem(&given), 10u);
  EXPECT_STREQ(given.GetPoliceName('D'), "Courier");
  EXPECT_EQ(fList.AddElem(&given), 10u);
  // With the font restored, the style equals built-in 6 again and is found there.
  given.SetPoliceName("Times New Roman", 'D');
  EXPECT_EQ(fList.AddElem(&given), 6u);
  EXPECT_EQ(fList.AddElem(nullptr), 0u);

  // A style of the list given to its own list.
  StyleTexte* inList = At(3);
  // The argument was obtained with the list locked, and AddElem has to cope with that: it finds
  // the style itself and leaves the list unlocked.
  EXPECT_EQ(fList.AddElem(inList), 3u);
  EXPECT_FALSE(fList.IsLocked());
}

TEST_F(TextStyleListTest, ChunkWithNoStyleLeavesTheList) {
  EXPECT_EQ(fFile.ReadFrom(ChunkBody(0, ""), [&](TZunFile& f) { return fList.ReadListe(&f); }), 0);
  EXPECT_EQ(fList.GetNbElem(), 8u);

  const std::string chunk = fFile.Write([&](TZunFile& f) { return fList.WriteListe(&f, zun::FourCC("STX1")); });
  // The header takes 12 bytes and the eight records 1520.
  EXPECT_EQ(chunk.size(), 12u + 8 * 190);
  STxtListe back;
  back.IListe(zun::FourCC("TEXT"), nullptr, 10);
  EXPECT_EQ(fFile.ReadFrom(chunk.substr(4), [&](TZunFile& f) { return back.ReadListe(&f); }), 0);
  ASSERT_EQ(back.GetNbElem(), 8u);
  for (uint32_t id = 1; id <= 8; ++id) {
    // Both lists are borrowed from in this loop, so both are unlocked after it.
    EXPECT_TRUE(*static_cast<StyleTexte*>(back.GetElement(id)) == *At(id)) << id;
  }
  back.Unlock();
  fList.Unlock();

  // A chunk with records replaces the list.
  const std::string one = StoredStyle("only", 100, 100, 1, 0, 1, 1, "Times", "Arial");
  EXPECT_EQ(fFile.ReadFrom(ChunkBody(1, one), [&](TZunFile& f) { return fList.ReadListe(&f); }), 0);
  EXPECT_EQ(fList.GetNbElem(), 1u);
}

TEST_F(TextStyleListTest, DialAddReusesDeletedPlacesAndRefusesUsedNames) {
  zun::test::ScriptedDialogScope dialogs;
  dialogs.ConfirmName("Times  3\"");
  EXPECT_EQ(fList.DialAdd(nullptr), 0u);
  // The first question is the name dialog, the second the alert that refuses the name.
  ASSERT_EQ(dialogs.Asked().size(), 2u);
  EXPECT_EQ(dialogs.Asked()[1].kind, 'q');  // alert 222 through the one-button question

  At(2)->Effacer();
  fList.Unlock();
  dialogs.ConfirmName("Titles");
  EXPECT_EQ(fList.DialAdd(nullptr), 2u);
  // The place keeps its id, but its settings come from the dialog: the height is 50000 and the
  // deleted mark is gone.
  StyleTexte* reused = At(2);
  EXPECT_EQ(NameOf(*reused), "Titles");
  EXPECT_FALSE(reused->EstEffacable());
  EXPECT_EQ(reused->GetID(), 2u);
  EXPECT_EQ(reused->GetHauteurTexte(), 50000.0);
  fList.Unlock();

  dialogs.ConfirmName("");
  EXPECT_EQ(fList.DialAdd(nullptr), 9u);
  // An empty name is replaced by a generated one, in which the height 50000 shows as 500. With no
  // deleted place left, the style is appended.
  EXPECT_EQ(NameOf(*At(9)), "[Times,-,TL,  ,500,125]");
  fList.Unlock();

  // Cancelling answers 0, the same as a refused name, so the caller cannot tell the two apart by
  // the result.
  dialogs.Answer(zun::test::kCancel);
  EXPECT_EQ(fList.DialAdd(nullptr), 0u);
  EXPECT_FALSE(fList.IsLocked());
}

}  // namespace

namespace {

class TextStyleUseTest : public zun::test::ElementBase {};

// Texts name their style, dimensions theirs through their dimension style, and dimension styles
// name one too: each is a user. Unused styles may be deleted.
TEST_F(TextStyleUseTest, TextsDimensionsAndDimensionStylesAreUsers) {
  STxtListe* styles = base.GetListeStyleTxt();
  SCotListe* dimensionStyles = base.GetListeStyleCot();
  // Moves dimension style 2 from text style 6 to 4, so that the indirect users are spread over two
  // text styles.
  static_cast<StyleCotation*>(dimensionStyles->GetElement(2))->SetStyleTexteIndex(4);
  dimensionStyles->Unlock();
  for (uint32_t style : {2u, 2u, 3u}) AddStyled<Texte>(style);
  AddStyled<CotationL>(1);   // built-in dimension style 1 writes in text style 6
  AddStyled<CotationA>(2);   // dimension style 2 now writes in text style 4
  AddStyled<CotationL>(40);  // no such dimension style: no text style used

  // Style 4 gets 2, one from dimension style 2 and one from the dimension that uses it. Style 6
  // gets 9, eight dimension styles and one dimension. Styles 2 and 3 are used by texts alone.
  styles->MAJNbUsed();
  // Eight of the nine built-in dimension styles write in text style 6.
  const int32_t expected[] = {0, 2, 1, 2, 0, 9, 0, 0};
  for (uint32_t id = 1; id <= 8; ++id) {
    auto* style = static_cast<StyleTexte*>(styles->GetElement(id));
    EXPECT_EQ(style->GetNbUsed(), expected[id - 1]) << id;
    // IsUsed answers 1 for an unused style, the one that may be deleted, and 0 for a used one.
    EXPECT_EQ(style->IsUsed(&base), expected[id - 1] == 0 ? 1 : 0) << id;
  }
  styles->Unlock();
  EXPECT_FALSE(base.IsLocked());
  // Counting goes through the dimension styles as well, and must release that list too.
  EXPECT_FALSE(dimensionStyles->IsLocked());
}

}  // namespace
