/*
 * Checks dimension styles alone, in their list and in use by a document. The first tests write a
 * style through RecordFile, compare the bytes with a record built by hand and read them back. The
 * list tests start from the nine built-in styles that SetUp adds, then search, add, replace by
 * chunk and add by dialog. A test that takes a pointer from a list calls Unlock when it is done
 * with it, and IsLocked checks that the list's own operations leave no lock behind.
 */
#include "model/StyleCotation.h"

#include <gtest/gtest.h>

#include <string>

#include "ElementTestSupport.h"
#include "ListTestSupport.h"
#include "RecordFile.h"
#include "base/FourCC.h"
#include "elements/dimensions/Cotation.h"
#include "elements/texts/Texte.h"

namespace {

using zun::test::Field;
using zun::test::LeBytes;

std::string NameOf(StyleCotation& style) {
  char name[zun::kNameBufferSize];
  return style.GetName(name);
}

class DimensionStyleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fList.IListe(zun::FourCC("COTA"), nullptr, 10);
    zun::AddBuiltInDimensionStyles(&fList);
  }
  StyleCotation* At(uint32_t id) { return static_cast<StyleCotation*>(fList.GetElement(id)); }

  SCotListe fList;
  zun::test::RecordFile fFile;
};

TEST(StyleCotationTest, StoredFormLeavesOutUnitAndDeletedByte) {
  StyleCotation style;
  style.IStyleCotation("Plan", 6, 2, 12500.0, 0x1103, 4);
  style.SetUnite(3);
  style.Effacer();
  zun::test::RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return style.Write(&f); });
  // The record is 32 + 2 + 2 + 8 + 2 + 2 = 48 bytes. The text style index is stored before the
  // flags, although IStyleCotation takes the flags first.
  EXPECT_EQ(bytes, LeBytes().Raw(Field("Plan", 32)).I16(6).I16(2).D(12500.0).U16(4).U16(0x1103).Str());
  int32_t size = 0;
  style.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 48);

  StyleCotation back;
  EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return back.Read(&f); }), 0);
  EXPECT_EQ(file.LastMark(), 48);
  EXPECT_EQ(back.GetUnite(), 0);
  EXPECT_FALSE(back.EstEffacable());
  EXPECT_EQ(back.GetExt1Type(), 6);
  EXPECT_EQ(back.GetStyleTexteIndex(), 4u);
  EXPECT_EQ(back.GetFlag(), 0x1103);

  std::string unterminated = bytes;
  // A name that fills all 32 bytes has no terminator, so reading keeps 31 characters and leaves
  // the last byte to end the string.
  unterminated.replace(0, 32, std::string(32, 'n'));
  file.ReadFrom(unterminated, [&](TZunFile& f) { return back.Read(&f); });
  EXPECT_EQ(NameOf(back), std::string(31, 'n'));
  EXPECT_NE(file.ReadFrom(bytes.substr(0, 40), [&](TZunFile& f) { return back.Read(&f); }), 0);
}

TEST(StyleCotationTest, GeneratedNamesAndTextDirection) {
  StyleCotation style;
  style.SetName(nullptr);
  // A generated name lists the first end, the extension value divided by 100, the second end, the
  // flags and the text style index.
  EXPECT_EQ(NameOf(style), "[60<-,150,->60,0,1]");
  style.IStyleCotation("", 6, 6, 2000000000.0, 0xFFFF, 32767);
  // The 32-character name loses its last character only.
  EXPECT_EQ(NameOf(style), "[(l)-,20000000,-(l),65535,32767");
  style.IStyleCotation(nullptr, 3, 4, 100.0, 0, 2);
  EXPECT_EQ(NameOf(style), "[45<-,1,->45,0,2]");
  // The division drops the fraction toward zero, so -150 gives -1. End types without a symbol,
  // such as 42 and -1 below, leave their field empty.
  style.IStyleCotation(nullptr, 8, 8, -150.0, 0, 1);
  EXPECT_EQ(NameOf(style), "[\\l-,-1,-l\\,0,1]");
  style.IStyleCotation(nullptr, 42, -1, 0.0, 0, 1);
  EXPECT_EQ(NameOf(style), "[,0,,0,1]");

  // An extension value of 0 still yields a direction with a length, (0, -1). The 15000 set further
  // down becomes the x component as it is, without being scaled to a unit vector.
  style.SetExtVal(0.0);
  style.FlagON(StyleCotation::kPerpendicular);
  EXPECT_EQ(style.GetAttachPt(), 7);
  EXPECT_EQ(style.GetDirTexte().x, 0.0);
  EXPECT_EQ(style.GetDirTexte().y, -1.0);
  style.SetExtVal(15000.0);
  style.SetFlag(StyleCotation::kPerpendicular, 0);
  EXPECT_EQ(style.GetAttachPt(), 8);
  EXPECT_EQ(style.GetDirTexte().x, 15000.0);
  EXPECT_EQ(style.GetDirTexte().y, 0.0);
}

TEST_F(DimensionStyleListTest, BuiltInStylesAndFlags) {
  ASSERT_EQ(fList.GetNbElem(), 9u);
  EXPECT_EQ(NameOf(*At(2)), "Standard w/ Ext");
  EXPECT_EQ(NameOf(*At(9)), "Angle");
  EXPECT_EQ(At(6)->GetFlag(), 0x1700);
  EXPECT_EQ(At(6)->GetExt2Type(), 2);
  EXPECT_EQ(At(1)->GetStyleTexteIndex(), 6u);
  // Style 4 has flags 0x0103, so both bits of 0x0003 are set.
  EXPECT_TRUE(At(4)->Is(0x0003));
  EXPECT_FALSE(At(3)->Is(0x0003));
  fList.Unlock();
}

TEST_F(DimensionStyleListTest, FindOrAddRules) {
  EXPECT_EQ(fList.AddStyleCotation(1, "any name", 6, 6, 1, 15000.0, 0x0102), 3u);
  EXPECT_FALSE(fList.IsLocked());
  // Values are compared exactly: half a unit more makes a new style.
  EXPECT_EQ(fList.AddStyleCotation(1, "any name", 6, 6, 1, 15000.5, 0x0102), 10u);
  EXPECT_FALSE(fList.IsLocked());

  // AddElem goes by the name alone.
  StyleCotation other;
  other.IStyleCotation("Angle", 0, 0, 1.0, 0, 1);
  EXPECT_EQ(fList.AddElem(&other), 9u);
  other.SetName("Angle 2");
  EXPECT_EQ(fList.AddElem(&other), 11u);
  EXPECT_EQ(NameOf(*At(11)), "Angle 2");
  fList.Unlock();
  // A deleted style no longer answers to its name, and AddElem appends a new one at 12 rather than
  // reuse place 9.
  At(9)->Effacer();
  fList.Unlock();
  other.SetName("Angle");
  EXPECT_EQ(fList.AddElem(&other), 12u);
  EXPECT_EQ(fList.AddElem(nullptr), 0u);
  EXPECT_FALSE(fList.IsLocked());
}

TEST_F(DimensionStyleListTest, ChunkReplacesTheList) {
  const std::string chunk = fFile.Write([&](TZunFile& f) { return fList.WriteListe(&f, zun::FourCC("SCO1")); });
  EXPECT_EQ(chunk.size(), 12u + 9 * 48);
  SCotListe back;
  back.IListe(zun::FourCC("COTA"), nullptr, 10);
  // ReadListe starts after the chunk's four-byte code, so the code is cut off first.
  EXPECT_EQ(fFile.ReadFrom(chunk.substr(4), [&](TZunFile& f) { return back.ReadListe(&f); }), 0);
  EXPECT_EQ(back.GetNbElem(), 9u);
  auto* cumulative = static_cast<StyleCotation*>(back.GetElement(4));
  EXPECT_EQ(NameOf(*cumulative), "Cumulative w/Ext");
  EXPECT_EQ(cumulative->GetFlag(), 0x0103);
  back.Unlock();

  // A count of zero empties this list, whereas the fill and text style lists keep their styles.
  EXPECT_EQ(fFile.ReadFrom(zun::test::ChunkBody(0, ""), [&](TZunFile& f) { return back.ReadListe(&f); }), 0);
  EXPECT_EQ(back.GetNbElem(), 0u);
}

TEST_F(DimensionStyleListTest, DialAdd) {
  zun::test::ScriptedDialogScope dialogs;
  dialogs.ConfirmName("");
  EXPECT_EQ(fList.DialAdd(nullptr), 10u);
  EXPECT_EQ(NameOf(*At(10)), "[60<-,100,->60,0,1]");
  fList.Unlock();
  dialogs.ConfirmName("Angle");
  EXPECT_EQ(fList.DialAdd(nullptr), 0u);
  EXPECT_EQ(fList.GetNbElem(), 10u);
  EXPECT_FALSE(fList.IsLocked());
}

}  // namespace

namespace {

class DimensionStyleUseTest : public zun::test::ElementBase {};

// Dimensions of both kinds name their style; a text's style index is a text style, not one of these.
TEST_F(DimensionStyleUseTest, DimensionsAreTheUsers) {
  SCotListe* styles = base.GetListeStyleCot();
  AddStyled<CotationL>(3);
  AddStyled<CotationA>(3);
  AddStyled<CotationL>(5);
  AddStyled<Texte>(1);
  styles->MAJNbUsed();
  for (uint32_t id = 1; id <= styles->GetNbElem(); ++id) {
    const int32_t expected = id == 3 ? 2 : id == 5 ? 1 : 0;
    auto* style = static_cast<StyleCotation*>(styles->GetElement(id));
    EXPECT_EQ(style->GetNbUsed(), expected) << id;
    // IsUsed answers 1 for a style without users and 0 for one in use, the reverse of what a
    // caller may expect from its name.
    EXPECT_EQ(style->IsUsed(&base), expected == 0 ? 1 : 0) << id;
  }
  styles->Unlock();
  EXPECT_FALSE(base.IsLocked());
}

}  // namespace
