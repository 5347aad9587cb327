/*
 * Checks the drawing element, its list and its exchange of settings with a view. Expected records
 * are built byte by byte for the layouts that can still be read, and the tests compare both the
 * values and the position where reading stopped. The list tests add drawings through scripted
 * dialogs, which need a registered document with a database behind it. The last test takes a view
 * into a drawing and applies it to another view together with a numbered environment.
 */
#include "model/ElemD.h"

#include <gtest/gtest.h>

#include <string>

#include "ListTestSupport.h"
#include "RecordFile.h"
#include "drawing/TDessin.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "model/EnvironnementTrv.h"
#include "prefs/Messages.h"
#include "prefs/StandardColours.h"
#include "prefs/dialogs/EditDialog.h"

namespace {

using zun::test::Field;
using zun::test::LeBytes;

// The default further angle in radians, the last double of a new record.
constexpr double kHalfPi = 1.5707963267948966;

std::string NameOf(ElemD& drawing) {
  char name[zun::kNameBufferSize];
  return drawing.GetName(name);
}

// The first 163 bytes of a record (versions 1 to 3): the camera and plane of a new drawing.
LeBytes Head(int version, const std::string& name) {
  // The sum is 34 bytes for flag, version and name, 72 for the camera, 48 for the plane and 9 for
  // the choices, 163 in all. A field of another width here shifts whatever a test appends behind
  // it.
  LeBytes b;
  b.U8(0).U8(version).Raw(Field(name, 32));
  b.P3(0, 0, 0).P3(0, 0, 1).I32(1).I32(1).D(0).D(0);  // camera
  b.P3(0, 0, 0).P3(0, 0, 1);                         // working plane
  b.U32(0).U16(0).U8(0).U16(1);                      // view kind, environment, switch, section set
  return b;
}

// A whole new record of the current layout, from the record table.
std::string NewRecord(const std::string& name) {
  // The mode brings the 163 bytes to 167 and the perspective settings add 58, which gives 225.
  LeBytes b = Head(3, name);
  b.I32(0);                                                                  // mode
  b.I32(1).U8(1).U8(0).U32(zun::StandardColourIndex(0)).U32(zun::StandardColourIndex(4));
  b.U8(0).U8(0).U8(1).U8(1).I16(14).I16(7).I16(2000).I16(15).I16(1).D(45.0);
  b.U16(75).U16(0).D(0.0).D(kHalfPi).U8(0).U8(0);
  return b.Str();
}

TEST(ElemDTest, NewRecordIsTheTableLayout) {
  ElemD drawing;
  zun::test::RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return drawing.Write(&f); });
  EXPECT_EQ(bytes, NewRecord(""));
  EXPECT_EQ(bytes.size(), 225u);
  int32_t size = 0;
  drawing.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 225);

  drawing.SetName(std::string(40, 'd').c_str());
  EXPECT_EQ(NameOf(drawing), std::string(31, 'd'));
}

TEST(ElemDTest, ReadsEveryLayout) {
  zun::test::RecordFile file;
  // Version 1: a section with the default perspective settings, written back as version 3.
  {
    ElemD back;
    // The file ends at byte 163 with no mode in it, so kSection and the perspective values must
    // come from the reader.
    EXPECT_EQ(file.ReadFrom(Head(1, "v1").Str(), [&](TZunFile& f) { return back.Read(&f); }), 0);
    EXPECT_EQ(file.LastMark(), 163);
    EXPECT_EQ(back.GetMode(), ElemD::kSection);
    EXPECT_EQ(back.GetVersion(), 3);
    EXPECT_EQ(back.GetPerspective().shadowAttenuation, 75);
    const std::string rewritten = file.Write([&](TZunFile& f) { return back.Write(&f); });
    EXPECT_EQ(rewritten.size(), 225u);
    // Byte 1 is the version, right behind the deleted flag. An old record is written back in the
    // current layout, not in its own.
    EXPECT_EQ(rewritten[1], 3);
  }
  // Version 2: the mode from the file.
  {
    ElemD back;
    // Four bytes of mode follow the head, 163 + 4 = 167, and the stored 1 means kPerspective.
    EXPECT_EQ(file.ReadFrom(Head(2, "v2").I32(1).Str(), [&](TZunFile& f) { return back.Read(&f); }), 0);
    EXPECT_EQ(file.LastMark(), 167);
    EXPECT_EQ(back.GetMode(), ElemD::kPerspective);
  }
  // Version 3 round trip.
  {
    ElemD back;
    std::string bytes = NewRecord("v3");
    EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return back.Read(&f); }), 0);
    EXPECT_EQ(file.LastMark(), 225);
    // The year is the third of the 16-bit values 14, 7, 2000 in the record, hence index 2.
    EXPECT_EQ(back.GetPerspective().sunDate[2], 2000);
    EXPECT_EQ(back.GetPerspective().furtherAngle, kHalfPi);
  }
  // The layout dated 2005-04-22 reads versions 1 and 2 the same way.
  {
    ElemD back;
    EXPECT_EQ(file.ReadFrom(Head(2, "d4").I32(0).Str(), [&](TZunFile& f) { return back.Read220405(&f); }), 0);
    EXPECT_EQ(file.LastMark(), 167);
    EXPECT_EQ(back.GetMode(), ElemD::kPlain);
    // Version 3 is unknown to this older reader, which refuses it although Read accepts the same
    // bytes.
    EXPECT_EQ(file.ReadFrom(NewRecord("d4"), [&](TZunFile& f) { return back.Read220405(&f); }),
              ElemD::kUnknownVersion);
  }
  // The layout dated 2000-03-26: 264 bytes, only the deleted flag and the name are kept.
  {
    ElemD back;
    // A mode other than kPlain is set first, so the later check proves that the reader resets it
    // and does not just leave it alone.
    back.SetMode(ElemD::kSection);
    LeBytes old;
    // 2 + 32 + 230 = 264 bytes. The version byte 9 is not examined by this layout, and the 0x7f
    // filling would show up in the mode or the section set if the reader took it over.
    old.U8(1).U8(9).Raw(Field("Old drawing", 32)).Raw(std::string(230, '\x7f'));
    EXPECT_EQ(file.ReadFrom(old.Str(), [&](TZunFile& f) { return back.Read260300(&f); }), 0);
    EXPECT_EQ(file.LastMark(), 264);
    EXPECT_TRUE(back.EstEffacable());
    EXPECT_EQ(NameOf(back), "Old drawing");
    EXPECT_EQ(back.GetMode(), ElemD::kPlain);
    EXPECT_EQ(back.GetVersion(), 3);
    EXPECT_EQ(back.GetChoice().sectionSet, 1);
  }
  // An unknown version.
  {
    ElemD back;
    EXPECT_EQ(file.ReadFrom(Head(9, "v9").Str(), [&](TZunFile& f) { return back.Read(&f); }), ElemD::kUnknownVersion);
  }
}

// A document as far as the add dialogs see one: a database and nothing else.
class DatabaseOnly : public zun::dialogs::DocumentAccess {
 public:
  DatabaseOnly() { zun::dialogs::SetDocumentAccess(this); }
  ~DatabaseOnly() override { zun::dialogs::SetDocumentAccess(nullptr); }
  DatabaseOnly(const DatabaseOnly&) = delete;
  DatabaseOnly& operator=(const DatabaseOnly&) = delete;
  // The address of a private int serves as a distinct, non-null handle. It points to no real
  // TZunDoc, so it must only be passed around; the methods here ignore it.
  TZunDoc* Doc() { return reinterpret_cast<TZunDoc*>(&fToken); }
  BaseDD* GetBase(TZunDoc*) override { return base; }
  PreferenceDoc* GetParams(TZunDoc*) override { return nullptr; }
  void PostCommand(TZunDoc*, int32_t) override {}
  bool UsesOpenGL(TZunDoc*) override { return false; }
  bool InvalidateDrawing(TZunDoc*) override { return false; }
  // Not owned. The fixture points it at its own database.
  BaseDD* base = nullptr;

 private:
  int fToken = 0;
};

class DrawingListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fList.IListe(zun::FourCC("DRAW"), nullptr, 10);
    // The add dialogs edit the drawing for a document with a database.
    fBase.IBaseDD(nullptr, 0, 1);
    fBase.Unlock();
    fDocument.base = &fBase;
  }
  TZunDoc* Doc() { return fDocument.Doc(); }
  ElemD* At(uint32_t id) { return static_cast<ElemD*>(fList.GetElement(id)); }
  // Names run from D1 to Dn and start again at D1 on the next call.
  void Add(int n) {
    for (int i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "D%d", i + 1);
      ASSERT_EQ(fList.AddDListe(name, nullptr), 0);
    }
  }

  DListe fList;
  zun::test::RecordFile fFile;
  // Declared before fDocument, so the document is destroyed and unregistered first, while the
  // database it points to still exists.
  BaseDD fBase;
  DatabaseOnly fDocument;
};

TEST_F(DrawingListTest, UnknownVersionEndsTheListAndSkipsTheChunk) {
  // The middle record has only 163 bytes. With its version unknown its length is unknown too, so
  // the reader cannot find where "three" begins and keeps only "one".
  const std::string records = NewRecord("one") + Head(9, "nine").Str() + NewRecord("three");
  const std::string chunk = zun::test::ChunkBody(3, records) + "NEXT";
  EXPECT_EQ(fFile.ReadFrom(chunk, [&](TZunFile& f) {
    const short code = fList.ReadListe(&f);
    char next[5] = {};
    int32_t count = 4;
    // ReadListe must leave the file at the end of the chunk, worked out from the chunk's length,
    // or the following chunk would be read from the wrong place. The fifth byte of next stays zero
    // and ends the string.
    f.Read(next, &count);
    EXPECT_STREQ(next, "NEXT");
    return code;
  }),
            0);
  ASSERT_EQ(fList.GetNbElem(), 1u);
  EXPECT_EQ(NameOf(*At(1)), "one");
  fList.Unlock();
}

TEST_F(DrawingListTest, ChunksOfEveryLayout) {
  // Current layout, version 1 and 3 records mixed.
  const std::string current = zun::test::ChunkBody(2, Head(1, "a").Str() + NewRecord("b"));
  EXPECT_EQ(fFile.ReadFrom(current, [&](TZunFile& f) { return fList.ReadListe(&f); }), 0);
  ASSERT_EQ(fList.GetNbElem(), 2u);
  EXPECT_EQ(At(1)->GetMode(), ElemD::kSection);
  EXPECT_EQ(At(2)->GetID(), 2u);
  fList.Unlock();

  LeBytes old;
  old.U8(0).U8(0).Raw(Field("c", 32)).Raw(std::string(230, '\0'));
  EXPECT_EQ(fFile.ReadFrom(zun::test::ChunkBody(2, old.Str() + old.Str()),
                           [&](TZunFile& f) { return fList.ReadListe260300(&f); }),
            0);
  // Still 2 and not 4: reading replaces the previous content, in the older layouts too.
  EXPECT_EQ(fList.GetNbElem(), 2u);
  EXPECT_EQ(fFile.ReadFrom(zun::test::ChunkBody(1, Head(2, "d").I32(1).Str()),
                           [&](TZunFile& f) { return fList.ReadListe220405(&f); }),
            0);
  EXPECT_EQ(fList.GetNbElem(), 1u);

  // A count the chunk cannot hold, and a record cut short.
  EXPECT_NE(fFile.ReadFrom(zun::test::ChunkBody(1000, NewRecord("x")), [&](TZunFile& f) { return fList.ReadListe(&f); }),
            0);
  // The drawing from the previous read is gone as well, although the new chunk gave nothing.
  EXPECT_EQ(fList.GetNbElem(), 0u);
  // The length promises 4 + 450 bytes, but the second record stops after 100 of its 225. The first
  // one is complete and stays.
  const std::string cut = LeBytes().U32(4 + 2 * 225).U32(2).Raw(NewRecord("x") + NewRecord("y").substr(0, 100)).Str();
  EXPECT_NE(fFile.ReadFrom(cut, [&](TZunFile& f) { return fList.ReadListe(&f); }), 0);
  EXPECT_EQ(fList.GetNbElem(), 1u);
  EXPECT_FALSE(fList.IsLocked());

  Add(2);
  const std::string written = fFile.Write([&](TZunFile& f) { return fList.WriteListe(&f, zun::FourCC("DLS5")); });
  // The 12 bytes are tag, length and count. The three records are "x", left from the damaged
  // chunk, and the two just added.
  EXPECT_EQ(written.size(), 12u + 3 * 225);
}

TEST_F(DrawingListTest, DialAddNamesAndReusesDeletedDrawings) {
  zun::test::ScriptedDialogScope dialogs;
  Add(2);
  At(1)->Effacer();
  fList.Unlock();
  dialogs.Answer(zun::test::kOK);
  // The deleted drawing 1 is taken over instead of adding a record, and the proposed name carries
  // the number of the place it will fill.
  EXPECT_EQ(fList.DialAdd(Doc()), 1u);
  EXPECT_EQ(dialogs.Asked()[0].fields.at(zun::test::kNameField), "Drawing 1");
  EXPECT_EQ(NameOf(*At(1)), "Drawing 1");
  EXPECT_FALSE(At(1)->EstEffacable());
  fList.Unlock();

  dialogs.Answer(zun::test::kOK);
  // No deleted drawing is left, so this one goes to the end as number 3.
  EXPECT_EQ(fList.DialAdd(Doc()), 3u);
  EXPECT_EQ(NameOf(*At(3)), "Drawing 3");
  fList.Unlock();

  // D2 is in use by drawing 2. The call answers 0 with no question about replacing it, unlike the
  // list of section sets.
  dialogs.ConfirmName("D2");
  EXPECT_EQ(fList.DialAdd(Doc()), 0u);
  dialogs.Answer(zun::test::kCancel);
  EXPECT_EQ(fList.DialAdd(Doc()), 0u);

  // The short dialog adds a copy of its source under the proposed name.
  At(2)->SetMode(ElemD::kPerspective);
  // The source lies in the same list that receives the copy, and the list is unlocked only after
  // the call.
  ElemD* source = At(2);
  dialogs.Answer(zun::test::kOK);
  EXPECT_EQ(fList.DialAdd2(Doc(), source), 4u);
  EXPECT_EQ(At(4)->GetMode(), ElemD::kPerspective);
  EXPECT_EQ(NameOf(*At(4)), "Drawing 4");
  EXPECT_EQ(dialogs.Asked().back().number, 1063);
  fList.Unlock();
  EXPECT_EQ(fList.GetNbElem(), 4u);
}

TEST_F(DrawingListTest, FullListAddsNothing) {
  zun::test::ScriptedDialogScope dialogs;
  Add(128);
  EXPECT_EQ(fList.DialAdd(Doc()), 0u);
  // The alert is posted during DialAdd and shown only when RunPostedAlerts runs, which answers how
  // many it showed.
  EXPECT_EQ(zun::RunPostedAlerts(), 1);
  EXPECT_TRUE(dialogs.Asked().back().text.find("full") != std::string::npos);

  // 127 displayed and one deleted among 128 records: nothing added, no alert, no dialog.
  At(5)->Effacer();
  fList.Unlock();
  const std::size_t asked = dialogs.Asked().size();
  EXPECT_EQ(fList.DialAdd(Doc()), 0u);
  EXPECT_EQ(zun::RunPostedAlerts(), 0);
  EXPECT_EQ(dialogs.Asked().size(), asked);
  EXPECT_TRUE(At(5)->EstEffacable());
  fList.Unlock();

  // Only deleted drawings at the end go.
  At(128)->Effacer();
  fList.Unlock();
  // Drawing 128 goes because nothing follows it. Removing number 5 would move D6 to another id, so
  // a deleted drawing in the middle stays.
  fList.Compacter();
  EXPECT_EQ(fList.GetNbElem(), 127u);
  EXPECT_TRUE(At(5)->EstEffacable());
  EXPECT_EQ(NameOf(*At(6)), "D6");
  fList.Unlock();
}

TEST(ElemDViewTest, TakesAndAppliesAView) {
  TDessin view;
  XPoint3 target(1, 2, 3);
  XPoint3 observer(10, 20, 30);
  XPoint2 origin(5, 6);
  view.SelectPhoto(2, Photo(target, observer, 3, 400, origin));
  ElemD drawing;
  zun::SectionChoice current;
  current.environment = 2;
  current.direction = 1;
  current.sectionSet = 0;
  drawing.TakeView(&view, 1, 5000, current);
  // The view had photo 2 selected, so the drawing takes over that number together with the photo.
  EXPECT_EQ(drawing.GetTypeVue(), 2u);
  EXPECT_EQ(drawing.GetPhoto().fObservateur, observer);
  EXPECT_EQ(drawing.GetChoice().environment, 2);
  EXPECT_EQ(drawing.GetChoice().sectionSet, 1);  // a set of 0 leaves the drawing's own

  ElemD plain;
  plain.IElemD(static_cast<TZunDoc*>(nullptr));
  // IElemD places the observer at height 1000 with a denominator of 5000, whereas a drawing that
  // is only constructed has 1 for both, as its new record shows.
  EXPECT_EQ(plain.GetPhoto().fObservateur, XPoint3(0, 0, 1000));
  EXPECT_EQ(plain.GetPhoto().fDenom, 5000);

  // Applied to another view, with environment 2 giving the working plane.
  EnvListe environments;
  environments.IListe(zun::FourCC("ENVI"), nullptr, 10);
  TDessin source;
  XPoint3 o(0, 0, 250);
  XVecteur3 n(0, 1000, 0);
  source.SetPlanTravail(o, n);
  for (const char* name : {"first", "second"}) {
    // GetNouveau gives the room inside the list, the object is built in it, and AjouterNouveau
    // makes it an element. The pointer must not be deleted.
    auto* env = new (environments.GetNouveau(sizeof(EnvironnementTrv))) EnvironnementTrv;
    env->IEnvironnementTrv(&source, name);
    environments.AjouterNouveau();
  }
  environments.Unlock();
  TDessin target2;
  zun::SectionChoice applied;
  drawing.ApplyTo(&target2, &environments, &applied);
  XPoint3 planeOrigin;
  XVecteur3 planeNormal;
  target2.GetPlanTravail(planeOrigin, planeNormal);
  EXPECT_EQ(planeOrigin.z, 250.0);
  // Only the sign is checked, since the length of 1000 given to the source need not survive.
  EXPECT_GT(planeNormal.y, 0.0);
  XPoint2 centre;
  int32_t numer = 0;
  int32_t denom = 0;
  target2.GetScale(&centre, &numer, &denom);
  EXPECT_EQ(denom, 400);
  EXPECT_EQ(centre.x, 5.0);
  Photo slot2;
  target2.GetPhoto(2, &slot2);
  EXPECT_EQ(slot2.fCible, target);
  EXPECT_EQ(applied.environment, 2);
  EXPECT_EQ(applied.direction, 1);
  // This must be the last call on the view, after the changes to camera and plane.
  EXPECT_EQ(target2.Calls().back().op, "MiseAJourClipVol");
  EXPECT_FALSE(environments.IsLocked());
}

}  // namespace
