/*
 * Checks fill styles as stored records, as members of their list and as the brushes of contours.
 * StoredStyle builds the expected bytes independently of the class, so the same helper serves to
 * compare what Write leaves and to feed Read with old, damaged or oversized records. The list
 * tests begin with three built-in styles and follow the ids that searching, adding, reading and
 * deleting give. The last test counts users among the elements of a document, which needs
 * MAJNbUsed to run before the counts are read.
 */
#include "model/StyleHachure.h"

#include <gtest/gtest.h>

#include <string>

#include "ElementTestSupport.h"
#include "ListTestSupport.h"
#include "RecordFile.h"
#include "RecordingVisitor.h"
#include "elements/contours/Contour.h"
#include "base/FourCC.h"
#include "prefs/StandardColours.h"

namespace {

using zun::test::Field;
using zun::test::LeBytes;

// A stored fill style from the record table; version 1 has no fill-type byte.
std::string StoredStyle(int version, int type, const std::string& name, double step, double angle, uint32_t count,
                        const std::string& text = "A") {
  // Without segments the record takes 159 bytes in version 2 and 158 in version 1. The name starts
  // at byte 3 and the text at byte 71 in version 2, offsets that the damaged-record test relies
  // on. The step comes before the angle here, while IHachure takes the angle first.
  LeBytes b;
  b.U8(0).U8(version);
  if (version != 1) b.U8(type);
  b.Raw(Field(name, 32)).D(step).D(angle).D(0.0).I16(1).I16(2).U32(7).U32(3).Raw(Field(text, 32)).U32(1);
  b.D(50000).D(50000).D(0).D(0).D(50000).D(50000).U32(count);
  // Each segment is two points of three doubles, 48 bytes, although the style is given flat
  // points; the third coordinate is stored as 0.
  for (uint32_t i = 0; i < count; ++i) b.P3(i, 0, 0).P3(i, 100, 0);
  return b.Str();
}

std::string NameOf(StyleHachure& style) {
  char name[zun::kNameBufferSize];
  return style.GetName(name);
}

class FillStyleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fList.IListe(zun::FourCC("HACH"), nullptr, 10);
    zun::AddBuiltInFillStyles(&fList);
  }
  StyleHachure* At(uint32_t id) { return static_cast<StyleHachure*>(fList.GetElement(id)); }

  SHachureListe fList;
  zun::test::RecordFile fFile;
};

TEST(StyleHachureTest, StoredFormWithSegments) {
  const XPoint2 points[] = {{0, 0}, {0, 100}, {1, 0}, {1, 100}, {2, 0}, {2, 100}};
  StyleHachure style;
  style.IHachure("Tiles", 0.5, 1000.0, 0.0, 1, 2, 7);
  style.IPattern(nullptr, 3);
  // A null name leaves the one already set, so the record still says "Tiles". The count is in
  // segments, which is why three of them need six points.
  ASSERT_EQ(style.IPatternVectorielle(nullptr, 3, points), 0);
  // Set after the other calls, so that the stored type is kTile whatever they chose.
  style.SetTypeRemplissage(StyleHachure::kTile);
  zun::test::RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return style.Write(&f); });
  EXPECT_EQ(bytes, StoredStyle(2, 3, "Tiles", 1000.0, 0.5, 3));
  // The size is 159 + 3 * 48 = 303.
  EXPECT_EQ(bytes.size(), 303u);
  int32_t size = 0;
  style.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 303);

  zun::test::RecordingVisitor visitor;
  // Do replays the segments to the visitor as space primitives. Only() picks out the "seg"
  // entries, so a pen sent along with them would not disturb the count.
  style.Do(&visitor);
  const auto segments = visitor.Only("seg");
  ASSERT_EQ(segments.size(), 3u);
  for (const auto& s : segments) {
    EXPECT_EQ(s.points[0].z, 0.0);
    EXPECT_EQ(s.points[1].z, 0.0);
  }
  EXPECT_EQ(segments[2].points[1].y, 100.0);

  StyleHachure back;
  EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return back.Read(&f); }), 0);
  EXPECT_EQ(file.LastMark(), 303);
  EXPECT_EQ(back.GetNbSegments(), 3u);
  // Writing the style just read gives the same bytes, which also covers the fields that have no
  // check of their own here.
  EXPECT_EQ(file.Write([&](TZunFile& f) { return back.Write(&f); }), bytes);
}

TEST(StyleHachureTest, VersionOneReadsAsHatchOfVersionTwo) {
  zun::test::RecordFile file;
  StyleHachure back;
  // Starting from another type shows that kHatch below is set by the read itself and is not merely
  // left over from construction.
  back.SetTypeRemplissage(StyleHachure::kPattern);
  const std::string old = StoredStyle(1, 0, "Old", 20000.0, 0.25, 0);
  EXPECT_EQ(file.ReadFrom(old, [&](TZunFile& f) { return back.Read(&f); }), 0);
  EXPECT_EQ(file.LastMark(), 158);
  // The version is raised on reading, so the next write produces a version 2 record, one byte
  // longer, with the hatch type filled in.
  EXPECT_EQ(back.GetVersion(), 2);
  EXPECT_EQ(back.GetTypeRemplissage(), StyleHachure::kHatch);
  EXPECT_EQ(back.GetAngle(), 0.25);
  EXPECT_EQ(back.GetTexture(), 1);
  const std::string rewritten = file.Write([&](TZunFile& f) { return back.Write(&f); });
  EXPECT_EQ(rewritten, StoredStyle(2, 1, "Old", 20000.0, 0.25, 0));
}

TEST(StyleHachureTest, DamagedRecordsAreRefused) {
  zun::test::RecordFile file;
  StyleHachure back;
  // Eleven segments do not fit the record.
  EXPECT_EQ(file.ReadFrom(StoredStyle(2, 3, "Many", 1, 1, 11), [&](TZunFile& f) { return back.Read(&f); }), -1);
  // The refused count must not stay in the style, or later loops over its segments would run past
  // the ten it can hold.
  EXPECT_EQ(back.GetNbSegments(), 0u);
  // An unknown version cannot be placed.
  EXPECT_EQ(file.ReadFrom(StoredStyle(7, 3, "Future", 1, 1, 0), [&](TZunFile& f) { return back.Read(&f); }), -1);
  // Unterminated texts are cut inside their fields.
  std::string bytes = StoredStyle(2, 1, "", 1, 1, 0);
  // Both fields are filled to their last byte; the 32nd character gives way to the terminator.
  bytes.replace(3, 32, std::string(32, 'n'));
  bytes.replace(71, 32, std::string(32, 't'));
  EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return back.Read(&f); }), 0);
  EXPECT_EQ(NameOf(back), std::string(31, 'n'));
  EXPECT_EQ(std::string(back.GetChar()), std::string(31, 't'));
  EXPECT_NE(file.ReadFrom(bytes.substr(0, 120), [&](TZunFile& f) { return back.Read(&f); }), 0);
}

TEST(StyleHachureTest, OversizedCallsAreRefusedOrCut) {
  // Room for eleven segments at two points each, one segment more than a style accepts.
  XPoint2 points[22];
  StyleHachure style;
  EXPECT_EQ(style.IPatternVectorielle("x", 11, points), -1);
  EXPECT_EQ(style.GetNbSegments(), 0u);
  // The refusal comes before anything is changed, so the type is still that of a new style.
  EXPECT_EQ(style.GetTypeRemplissage(), StyleHachure::kHatch);
  // Two segments would fit, but a count without points is refused as well.
  EXPECT_EQ(style.IPatternVectorielle("x", 2, nullptr), -1);
  // Ten segments is the largest count accepted.
  EXPECT_EQ(style.IPatternVectorielle("x", 10, points), 0);
  style.ITexte(nullptr, std::string(40, 'T').c_str(), 2, 1, 1, 0, 0, 1, 1);
  EXPECT_EQ(std::string(style.GetChar()), std::string(31, 'T'));
  style.SetName(std::string(40, 'N').c_str());
  EXPECT_EQ(NameOf(style), std::string(31, 'N'));
}

TEST_F(FillStyleListTest, BuiltInStyles) {
  ASSERT_EQ(fList.GetNbElem(), 3u);
  EXPECT_EQ(NameOf(*At(1)), "H45-100");
  EXPECT_EQ(NameOf(*At(2)), "Solid Fill 1");
  EXPECT_EQ(At(2)->GetTypeRemplissage(), StyleHachure::kPattern);
  EXPECT_EQ(NameOf(*At(3)), "H45-200");
  EXPECT_EQ(At(3)->GetPas(), 20000.0);
  EXPECT_EQ(At(3)->GetCouleur(nullptr, 1), zun::StandardColourIndex(6));
  EXPECT_STREQ(At(3)->GetChar(), "C");
  fList.Unlock();
}

TEST_F(FillStyleListTest, FindOrAddRules) {
  const uint32_t colour = zun::StandardColourIndex(6);
  EXPECT_EQ(fList.AddStyleHachure(1, 1, "whatever", 0.7853981633974483, 20000.0, 0.0, 0, 0, colour, 0, "C", 1,
                                  50000.0, 50000.0, 0.0, 0.0, 50000.0, 50000.0, 0, nullptr),
            3u);
  EXPECT_FALSE(fList.IsLocked());
  // Only the text differs from the call above, "D" for "C", and that is enough to make a new
  // style. The name plays no part in the search.
  EXPECT_EQ(fList.AddStyleHachure(1, 1, "whatever", 0.7853981633974483, 20000.0, 0.0, 0, 0, colour, 0, "D", 1,
                                  50000.0, 50000.0, 0.0, 0.0, 50000.0, 50000.0, 0, nullptr),
            4u);
  XPoint2 points[22];
  // Eleven segments are refused before a place is taken: the answer is 0 and the list keeps its
  // four styles.
  EXPECT_EQ(fList.AddStyleHachure(0, 3, "big", 0, 1, 0, 0, 0, 0, 0, "", 1, 1, 1, 0, 0, 1, 1, 11, points), 0u);
  EXPECT_EQ(fList.GetNbElem(), 4u);

  StyleHachure copy;
  copy.SetName("H45-100");
  // AddElem compares names alone: the copy has none of the other settings of built-in style 1 and
  // is still taken for it.
  EXPECT_EQ(fList.AddElem(&copy), 1u);
  copy.SetName("H45-300");
  EXPECT_EQ(fList.AddElem(&copy), 5u);
  EXPECT_FALSE(fList.IsLocked());
}

TEST_F(FillStyleListTest, ChunkWithNoStyleLeavesTheList) {
  EXPECT_EQ(fFile.ReadFrom(zun::test::ChunkBody(0, ""), [&](TZunFile& f) { return fList.ReadListe(&f); }), 0);
  EXPECT_EQ(fList.GetNbElem(), 3u);

  const std::string chunk = fFile.Write([&](TZunFile& f) { return fList.WriteListe(&f, zun::FourCC("HAC1")); });
  // A 12-byte header and three records without segments, 12 + 3 * 159 = 489 bytes.
  EXPECT_EQ(chunk.size(), 12u + 3 * 159);
  // A chunk whose second record claims eleven segments keeps the first record only.
  const std::string records = StoredStyle(2, 1, "one", 1, 1, 0) + StoredStyle(2, 3, "two", 1, 1, 11);
  EXPECT_EQ(fFile.ReadFrom(zun::test::ChunkBody(2, records), [&](TZunFile& f) { return fList.ReadListe(&f); }), -1);
  // The built-in styles are already gone when the bad record is met, so a failed read leaves the
  // list with what was read up to then, not with its former content.
  ASSERT_EQ(fList.GetNbElem(), 1u);
  EXPECT_EQ(NameOf(*At(1)), "one");
  fList.Unlock();

  SHachureListe back;
  back.IListe(zun::FourCC("HACH"), nullptr, 10);
  EXPECT_EQ(fFile.ReadFrom(chunk.substr(4), [&](TZunFile& f) { return back.ReadListe(&f); }), 0);
  EXPECT_EQ(back.GetNbElem(), 3u);
}

TEST_F(FillStyleListTest, DialAddReusesDeletedPlace) {
  zun::test::ScriptedDialogScope dialogs;
  // Deleting only marks the style, so its place stays in the list and the count remains 3 to the
  // end of this test.
  At(1)->Effacer();
  fList.Unlock();
  dialogs.ConfirmName("Brick");
  EXPECT_EQ(fList.DialAdd(nullptr), 1u);
  EXPECT_EQ(NameOf(*At(1)), "Brick");
  EXPECT_FALSE(At(1)->EstEffacable());
  fList.Unlock();
  // A name held by a live style is refused with 0, and nothing is added.
  dialogs.ConfirmName("H45-200");
  EXPECT_EQ(fList.DialAdd(nullptr), 0u);
  EXPECT_EQ(fList.GetNbElem(), 3u);
}

}  // namespace

namespace {

class FillStyleUseTest : public zun::test::ElementBase {};

TEST_F(FillStyleUseTest, ContoursFilledWithTheStyleAreItsUsers) {
  SHachureListe styles;
  // The list is tied to the document through its second argument, so that MAJNbUsed has elements
  // to count.
  styles.IListe(zun::FourCC("HACH"), &base, 10);
  zun::AddBuiltInFillStyles(&styles);
  for (uint32_t brush : {2u, 3u, 2u}) {
    Add<Contour>([&](Contour& c) {
      c.IElemBase(&base, nullptr);
      c.SetBrosse(brush);
    });
  }
  // A room piece is another kind: it does not count.
  Add<ContourPiece>([&](ContourPiece& c) {
    c.IElemBase(&base, nullptr);
    c.SetBrosse(1);
  });
  styles.MAJNbUsed();
  const int32_t expected[] = {0, 2, 1};
  for (uint32_t id = 1; id <= 3; ++id) {
    auto* style = static_cast<StyleHachure*>(styles.GetElement(id));
    EXPECT_EQ(style->GetNbUsed(), expected[id - 1]) << id;
    // IsUsed is 1 when no element uses the style and 0 otherwise.
    EXPECT_EQ(style->IsUsed(&base), expected[id - 1] == 0 ? 1 : 0) << id;
  }
  auto* third = static_cast<StyleHachure*>(styles.GetElement(3));
  base.SetColourOverride(true, 200);
  // With the override on, a second argument of 0 gets the document's colour 200, while 1 still
  // gets the style's own. Turning the override off restores the style's colour for both.
  EXPECT_EQ(third->GetCouleur(&base, 0), 200u);
  EXPECT_EQ(third->GetCouleur(&base, 1), zun::StandardColourIndex(6));
  base.SetColourOverride(false, 200);
  EXPECT_EQ(third->GetCouleur(&base, 0), zun::StandardColourIndex(6));
  styles.Unlock();
  EXPECT_FALSE(base.IsLocked());
}

}  // namespace
