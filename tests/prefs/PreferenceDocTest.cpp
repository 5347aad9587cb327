/*
 * Checks the preference set of a document: its defaults, its file, a copy into another set and the
 * block it forms in a document file. The records are written in a fixed order as a body of 6221
 * bytes; a preference file puts a 32-byte head before it and the style lists of the document's
 * database after it. Most tests alter a set with Change, pass it through one of these routes and
 * judge the result with ExpectChanged or ExpectDefaults. The fixture makes a drawing and a layout
 * document for each test, after removing the files a new document would draw on.
 */
#include "prefs/PreferenceDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "prefs/Acc2Param.h"
#include "prefs/Acc3Param.h"
#include "prefs/BlocParam.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/ElemParam.h"
#include "prefs/GreenParam.h"
#include "prefs/HuiParam.h"
#include "prefs/MltFaceParam.h"
#include "prefs/OpenGLParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PersParam.h"
#include "prefs/PntBParam.h"
#include "prefs/PrefAff.h"
#include "prefs/PrefSnap.h"
#include "prefs/PrintingParam.h"
#include "prefs/RaccordParam.h"
#include "prefs/SegParam.h"
#include "prefs/SelectParam.h"
#include "prefs/TexteParam.h"
#include "prefs/Trame.h"
#include "prefs/WindowParam.h"

#include "ParamTestBytes.h"
#include "PrefTestSupport.h"

namespace {

using zun::test::Golden;
using zun::test::StoredBytes;

constexpr const char* kFile = "ZuNUserDoc.prf";
// The path as the program is given it; its last part is the plain name under which the file is
// found in the preferences folder.
constexpr const char* kName = ":ZuN:ZuNUserDoc.prf";
constexpr const char* kLayoutFile = "ZuNUserDocLY.prf";
// Sum of the sizes of the stored records, listed one by one in
// DocumentPreferenceFileAgainstItsTables. A record that grows or shrinks changes this number and
// the offsets derived from it.
constexpr int32_t kBody = 6221;
// Styles a new document has.
constexpr uint32_t kBuiltInTextStyles = 8;
constexpr uint32_t kBuiltInDimensionStyles = 9;

// A drawing and a layout document, made as the program makes them, for the length of a test.
std::unique_ptr<TZunDoc> gDrawing;
std::unique_ptr<TZunDoc> gLayout;
// Borrowed pointers: the fixture owns the documents, and outside SetUp and TearDown these answer
// null.
TZunDoc* DrawingDoc() { return gDrawing.get(); }
TZunDoc* LayoutDoc() { return gLayout.get(); }

// Construction alone gives no database; ITZunDoc completes the document and also takes up the
// saved preference file if there is one. A test that wants only the built-in styles must therefore
// call this before it saves.
std::unique_ptr<TZunDoc> NewDocument(std::unique_ptr<TZunDoc> doc = std::make_unique<TZunDoc>()) {
  EXPECT_EQ(doc->ITZunDoc(), 0);
  return doc;
}

// Whether the document's database has a live style of that name in the list.
bool HasStyle(ListeTrier* list, const char* name) {
  // Indexes count from one and 0 means not found. The answer is kept first, because the list has
  // to be unlocked before returning.
  const bool found = list->GetNamedElementIndex(name, 1) != 0;
  list->Unlock();
  return found;
}
bool HasTextStyle(TZunDoc& doc, const char* name) { return HasStyle(doc.GetBase()->GetListeStyleTxt(), name); }
bool HasDimensionStyle(TZunDoc& doc, const char* name) { return HasStyle(doc.GetBase()->GetListeStyleCot(), name); }
uint32_t TextStyleCount(TZunDoc& doc) { return doc.GetBase()->GetListeStyleTxt()->GetNbElem(); }

// Styles the built-in lists do not have.
void AddStyles(TZunDoc& doc) {
  // A failed ASSERT leaves only this helper: the calling test goes on, with the failure recorded.
  BaseDD& base = *doc.GetBase();
  ASSERT_NE(base.GetListeStyleTxt()->AddStyleTexte(0, "Saved text", 30000.0, 7000.0, 0.8, 2, 4, 2, "Helvetica", "Arial"),
            0u);
  ASSERT_NE(base.GetListeStyleCot()->AddStyleCotation(0, "Saved dimension", 9, 2, 3, 5000.0, 0), 0u);
}

class PreferenceDocTest : public testing::Test {
 protected:
  void SetUp() override {
    // The files go before the documents are made, since a new document would otherwise take its
    // styles from what an earlier test saved.
    std::filesystem::remove_all(zun::test::PrefPath(kFile));
    std::filesystem::remove_all(zun::test::PrefPath(kLayoutFile));
    zun::test::ClearRunLog();
    gDrawing = NewDocument();
    gLayout = NewDocument(std::make_unique<TZunDocLayout>());
  }
  void TearDown() override {
    gDrawing.reset();
    gLayout.reset();
    std::filesystem::remove_all(zun::test::PrefPath(kFile));
    std::filesystem::remove_all(zun::test::PrefPath(kLayoutFile));
  }

  // The caller owns the set and deletes it. The default argument is evaluated at each call, so it
  // gives the document of the running test.
  static PreferenceDoc* NewSet(TZunDoc* doc = DrawingDoc()) {
    auto* set = new PreferenceDoc;
    EXPECT_EQ(set->InitPreference(doc), 0);
    return set;
  }

  // A set that differs from the defaults in stored fields of records all along the body.
  static void Change(PreferenceDoc& set) {
    // The fields run from the first stored record to the last, so a shift or an early stop in the
    // body reaches at least one of them.
    set.fElemParam->Calque = EUShort(4);
    set.fTexteParam->Hauteur = ELBDD(12345.0);
    set.fContourParam->Texte.SetStr(const_cast<char*>("Room ^S"));
    set.fTrame->calage = 1;
    set.fTrame->type = Trame::kPolaire;
    set.fPrefSnap->Snap = 1;
    set.fSelectParam->rayonCalage = EShort(33);
    set.fPersParam->modeOmbre = 1;
    set.fCoupeParam->coupes[3].profondeur = ELBDD(-1.0);
    set.fPrintingParam->pagesH = EShort(3);
    set.fWindowParam->palettes[5].pleineTaille = 1;
    set.fTriParam->ordreCoupes = 2;
  }
  static void ExpectChanged(PreferenceDoc& set) {
    EXPECT_EQ(static_cast<uint16_t>(set.fElemParam->Calque), 4);
    EXPECT_EQ(set.fTexteParam->Hauteur.Get(), 12345.0);
    EXPECT_STREQ(static_cast<char*>(set.fContourParam->Texte), "Room ^S");
    EXPECT_EQ(set.fTrame->calage, 1);
    EXPECT_EQ(set.fTrame->type, Trame::kPolaire);
    EXPECT_EQ(set.fPrefSnap->Snap, 1);
    EXPECT_EQ(static_cast<int16_t>(set.fSelectParam->rayonCalage), 33);
    EXPECT_EQ(set.fPersParam->modeOmbre, 1);
    // Change does not set this item; reading derives it as the mode plus one. The check thus holds
    // for a set that was read, not for the one that was altered by hand.
    EXPECT_EQ(static_cast<uint16_t>(set.fPersParam->itemOmbre), 2);
    EXPECT_EQ(set.fCoupeParam->coupes[3].profondeur.Get(), -1.0);
    EXPECT_EQ(static_cast<int16_t>(set.fPrintingParam->pagesH), 3);
    EXPECT_EQ(set.fWindowParam->palettes[5].pleineTaille, 1);
    EXPECT_EQ(set.fTriParam->ordreCoupes, 2);
  }
  static void ExpectDefaults(PreferenceDoc& set) {
    // Compares the whole stored body with that of a new set for the same document, because a
    // layout has other defaults than a drawing. Fields that are not stored, such as those of
    // fOpenGLParam, go unnoticed here.
    PreferenceDoc fresh;
    ASSERT_EQ(fresh.InitPreference(set.fDoc), 0);
    std::string mine = zun::test::ZunFileFixture().Written([&](TZunFile& f) { set.WriteParam(&f); });
    std::string defaults = zun::test::ZunFileFixture().Written([&](TZunFile& f) { fresh.WriteParam(&f); });
    EXPECT_EQ(mine, defaults);
  }
};

TEST_F(PreferenceDocTest, BodySizeIsWhatIsWritten) {
  PreferenceDoc set;
  int32_t size = 0;
  set.DoNeedDiskSpaceParam(size);
  // The call has nothing to add yet and must leave the number as it was.
  EXPECT_EQ(size, 0);  // no records before InitPreference
  ASSERT_EQ(set.InitPreference(DrawingDoc()), 0);
  set.DoNeedDiskSpaceParam(size);
  EXPECT_EQ(size, kBody);
  const std::string body = zun::test::ZunFileFixture().Written([&](TZunFile& f) { EXPECT_EQ(set.WriteParam(&f), 0); });
  EXPECT_EQ(body.size(), static_cast<size_t>(kBody));
}

TEST_F(PreferenceDocTest, DocumentPreferenceFileAgainstItsTables) {
  // Made without ITZunDoc, so there is no database and no style list, and the end of the file is
  // fixed: three tags, 12 bytes.
  TZunDoc withoutDatabase;
  PreferenceDoc set;
  ASSERT_EQ(set.InitPreference(&withoutDatabase), 0);
  ASSERT_EQ(set.SaveDocumentPrefs(kName), 0);
  const std::string file = zun::test::ReadWholeFile(zun::test::PrefPath(kFile));

  Golden head;
  head.Tag("pref").Tag("ZUN1").Tag("USRD").Tag("0001").Tag("2001").Tag("0007").Tag("0018").U32(0);
  // 32 + 6221 + 12 = 6265 bytes.
  ASSERT_EQ(file.size(), 32u + kBody + 12u);
  EXPECT_EQ(file.substr(0, 32), head.str());
  EXPECT_EQ(file.substr(0, 4), "ferp");
  EXPECT_EQ(file.substr(32 + kBody), "PTSLINIFINIF");  // 'LSTP', no style list, 'FINI', 'FINI'

  // The body: each record's stored form at the offset its size gives, in the stored order.
  struct Stored {
    const char* name;
    int32_t size;
    std::string bytes;
  } const records[] = {
      {"ElemParam", 48, StoredBytes(*set.fElemParam)},     {"BlocParam", 229, StoredBytes(*set.fBlocParam)},
      {"OuvParam", 178, StoredBytes(*set.fOuvParam)},      {"PntBParam", 144, StoredBytes(*set.fPntBParam)},
      {"Acc3Param", 214, StoredBytes(*set.fAcc3Param)},    {"Acc2Param", 114, StoredBytes(*set.fAcc2Param)},
      {"HuiParam", 118, StoredBytes(*set.fHuiParam)},      {"MltFaceParam", 48, StoredBytes(*set.fMltFaceParam)},
      {"SegParam", 164, StoredBytes(*set.fSegParam)},      {"CercleParam", 144, StoredBytes(*set.fCercleParam)},
      {"ContourParam", 2224, StoredBytes(*set.fContourParam)}, {"TexteParam", 175, StoredBytes(*set.fTexteParam)},
      {"CotaParam", 169, StoredBytes(*set.fCotaParam)},    {"RaccordParam", 73, StoredBytes(*set.fRaccordParam)},
      {"Trame", 252, StoredBytes(*set.fTrame)},            {"ProjParam", 52, StoredBytes(*set.fProjParam)},
      {"GreenParam", 55, StoredBytes(*set.fGreenParam)},   {"PrefSnap", 10, StoredBytes(*set.fPrefSnap)},
      {"PrefAff", 62, StoredBytes(*set.fPrefAff)},         {"ElargirBlocParam", 48, StoredBytes(*set.fElargirBlocParam)},
      {"SelectParam", 187, StoredBytes(*set.fSelectParam)}, {"PersParam", 184, StoredBytes(*set.fPersParam)},
      {"CoupeParam", 421, StoredBytes(*set.fCoupeParam)},  {"PrintingParam", 207, StoredBytes(*set.fPrintingParam)},
      {"RotParam", 84, StoredBytes(*set.fRotParam)},       {"DepParam", 108, StoredBytes(*set.fDepParam)},
      {"BaseParam", 1, StoredBytes(*set.fBaseParam)},      {"WindowParam", 502, StoredBytes(*set.fWindowParam)},
      {"TriParam", 6, StoredBytes(*set.fTriParam)},
  };
  // Starts behind the head and moves on by each listed size, so the first record out of place is
  // named, and the end must fall exactly where the body ends.
  size_t offset = 32;
  for (const Stored& r : records) {
    EXPECT_EQ(r.bytes.size(), static_cast<size_t>(r.size)) << r.name;
    EXPECT_EQ(file.substr(offset, r.size), r.bytes) << r.name;
    offset += r.size;
  }
  EXPECT_EQ(offset, 32u + kBody);

  // A few fields at the place the tables give them.
  const size_t trame = 32 + 4042;
  // 4042 is the sum of the fourteen records before Trame, ElemParam to RaccordParam.
  EXPECT_EQ(zun::test::At<int32_t>(file, trame + 98), Trame::kRectangulaire);
  EXPECT_EQ(zun::test::At<double>(file, trame + 102), 100000.0);
  // Trame, ProjParam and GreenParam lie between: 4042 + 252 + 52 + 55 = 4401.
  EXPECT_EQ(zun::test::ByteAt(file, 32 + 4401 + 4), 1);       // PrefSnap: extremity snap on
  // 4401 + 10 + 62 + 48 = 4521 for the record; within it the radius follows 12 + 72 + 48 = 132
  // bytes.
  EXPECT_EQ(zun::test::At<int16_t>(file, 32 + 4521 + 132), 20);  // SelectParam: snap radius
  // 4521 + 187 = 4708 for the record; the day follows four switches, two colours and four more
  // bytes, 4 + 24 + 4 = 32.
  EXPECT_EQ(zun::test::At<int16_t>(file, 32 + 4708 + 32), 14);   // PersParam: sun day
}

TEST_F(PreferenceDocTest, NewDocumentsWithoutAFile) {
  PreferenceDoc* drawing = PreferenceDoc::InitDocumentPrefs(DrawingDoc(), kName);
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->fEchelleNum, 1);
  EXPECT_EQ(drawing->fEchelleDen, 5000);
  EXPECT_STREQ(static_cast<char*>(drawing->fFiltre), "M");
  EXPECT_EQ(drawing->fRedessinCalques, 1);
  EXPECT_EQ(drawing->fAppliqueMode, 1);
  EXPECT_EQ(drawing->fTrame->pasX.Get(), 100000.0);
  EXPECT_EQ(drawing->fPrintingParam->cadreVisible, 0);
  ExpectDefaults(*drawing);
  // A missing file is the normal case of a first start, so nothing is noted.
  EXPECT_EQ(zun::test::RunLogText(), "");
  PreferenceDoc::ReleaseDocumentPrefs(drawing);
  // Releasing no set at all has to be accepted too.
  PreferenceDoc::ReleaseDocumentPrefs(nullptr);

  PreferenceDoc* layout = PreferenceDoc::InitDocumentPrefs(LayoutDoc(), ":ZuN:ZuNUserDocLY.prf");
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->fEchelleDen, 50);
  EXPECT_EQ(layout->fPrintingParam->cadreVisible, 1);
  // A layout has a grid step of 1000 on the three axes, against 100000 for a drawing; the triangle
  // side and the radius step are 100000 here.
  EXPECT_EQ(layout->fTrame->pasX.Get(), 1000.0);
  EXPECT_EQ(layout->fTrame->pasY.Get(), 1000.0);
  EXPECT_EQ(layout->fTrame->pasZ.Get(), 1000.0);
  EXPECT_EQ(layout->fTrame->coteTriangle.Get(), 100000.0);
  EXPECT_EQ(layout->fTrame->pasRayon.Get(), 100000.0);
  PreferenceDoc::ReleaseDocumentPrefs(layout);
}

TEST_F(PreferenceDocTest, SaveThenRestoreAndSeedNewDocuments) {
  PreferenceDoc* saved = NewSet();
  Change(*saved);
  ASSERT_EQ(saved->SaveDocumentPrefs(kName), 0);

  // The second way to the file: a new set is made for the document and filled from it, where a
  // restore below fills a set that exists.
  PreferenceDoc* seeded = PreferenceDoc::InitDocumentPrefs(DrawingDoc(), kName);
  ASSERT_NE(seeded, nullptr);
  ExpectChanged(*seeded);

  // Restoring overwrites what is stored and leaves what is not.
  PreferenceDoc* restored = NewSet();
  // These five fields are not stored. Some sit in records that are, such as VSnap beside Snap, so
  // a restore that replaced whole records instead of their stored fields would lose them.
  restored->fOpenGLParam->ambiante = EReel(3.0);
  restored->fPrefSnap->VSnap = 1;
  restored->fPersParam->affichePerspective = 1;
  restored->fFiltre.SetStr(const_cast<char*>("Z"));
  restored->fTrame->nomFichier = "points.txt";
  ASSERT_EQ(restored->RestoreDocumentPrefs(kName), 0);
  ExpectChanged(*restored);
  EXPECT_EQ(restored->fOpenGLParam->ambiante.Get(), 3.0);
  EXPECT_EQ(restored->fPrefSnap->VSnap, 1);
  EXPECT_EQ(restored->fPersParam->affichePerspective, 1);
  EXPECT_STREQ(static_cast<char*>(restored->fFiltre), "Z");
  EXPECT_EQ(restored->fTrame->nomFichier, "points.txt");

  delete saved;
  delete seeded;
  delete restored;
}

TEST_F(PreferenceDocTest, DamagedFilesAreNeverHalfRead) {
  {
    // The source lives in its own scope and is gone before any file is read back; what the good
    // file carries is then known from its bytes alone.
    std::unique_ptr<TZunDoc> source = NewDocument();
    Change(*source->GetPrefDoc());
    AddStyles(*source);
    ASSERT_EQ(source->GetPrefDoc()->SaveDocumentPrefs(kName), 0);
  }
  const std::string good = zun::test::ReadWholeFile(zun::test::PrefPath(kFile));
  std::string version = good;
  // The word occupies bytes 20 to 23 and is stored backwards, so its last digit is at 20.
  version[20] = '8';  // the sixth head word '0007' becomes '0008'
  std::string listTag = good;
  // Byte 6253, the first one behind the body, where the tag 'LSTP' opens the style lists.
  listTag[32 + kBody] = 'X';
  std::string endTag = good;  // every style list whole, the last tag damaged
  endTag[endTag.size() - 1] = 'X';
  // Head, body and the opening tag of the lists, to which the cases below add chunks of their own.
  const std::string lists = good.substr(0, 32 + kBody + 4);
  // A chunk length of 65535 with 8 bytes behind it.
  const std::string tooLong = std::string("\xff\xff\x00\x00", 4) + "INIFINIF";

  struct Case {
    const char* name;
    std::string bytes;
    // False for the missing file alone; it also decides below whether a file is written, so an
    // empty case stays without one.
    bool logged;
  } const cases[] = {
      {"missing", "", false},
      {"foreign version", version, true},
      {"cut inside the body", good.substr(0, 32 + 3000), true},
      {"cut in the last record", good.substr(0, 32 + kBody - 2), true},
      {"damaged list tag", listTag, true},
      {"damaged end tag", endTag, true},
      {"cut inside the style lists", good.substr(0, good.size() - 40), true},
      {"style chunk longer than the file", lists + "1CAH" + tooLong, true},
      {"unknown chunk longer than the file", lists + "ZZZZ" + tooLong, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(zun::test::PrefPath(kFile));
    if (c.logged) zun::test::WriteFileBytes(zun::test::PrefPath(kFile), c.bytes);

    zun::test::ClearRunLog();
    PreferenceDoc* seeded = PreferenceDoc::InitDocumentPrefs(DrawingDoc(), kName);
    ASSERT_NE(seeded, nullptr) << c.name;
    // Though the body of several cases is whole, nothing of it may be in the set: the file counts
    // only once it has been read to its last tag.
    ExpectDefaults(*seeded);
    EXPECT_EQ(zun::test::RunLogText().find("ZuNUserDoc.prf") != std::string::npos, c.logged) << c.name;
    delete seeded;

    PreferenceDoc* restored = NewSet();
    // One field from the last stored record and one from the first, both unlike the defaults and
    // unlike the file, so a partial restore would show at either end.
    restored->fTriParam->ordreCalques = 5;
    restored->fElemParam->Calque = EUShort(9);
    // Unlike the start of a new document, a restore answers an error, also when the file is
    // missing.
    EXPECT_NE(restored->RestoreDocumentPrefs(kName), 0) << c.name;
    EXPECT_EQ(restored->fTriParam->ordreCalques, 5) << c.name;
    EXPECT_EQ(static_cast<uint16_t>(restored->fElemParam->Calque), 9) << c.name;
    delete restored;

    // Nor are the style lists taken from them, even those read whole before the damage.
    EXPECT_FALSE(HasTextStyle(*DrawingDoc(), "Saved text")) << c.name;
    EXPECT_FALSE(HasDimensionStyle(*DrawingDoc(), "Saved dimension")) << c.name;
    // The count would also catch a style added under another name. The drawing serves each case in
    // turn, so a style let in once would fail those that follow.
    EXPECT_EQ(TextStyleCount(*DrawingDoc()), kBuiltInTextStyles) << c.name;
  }

  // A chunk of a kind the file does not carry is skipped.
  const std::string skipped = lists + "ZZZZ" + std::string("\x02\x00\x00\x00", 4) + "ab" + "INIFINIF";
  // The chunk announces two bytes and has them, so the reader can step over it to the closing
  // tags.
  zun::test::WriteFileBytes(zun::test::PrefPath(kFile), skipped);
  PreferenceDoc* seeded = PreferenceDoc::InitDocumentPrefs(DrawingDoc(), kName);
  ExpectChanged(*seeded);
  delete seeded;
}

TEST_F(PreferenceDocTest, ReadParamStopsAtTheFirstFailingRecord) {
  PreferenceDoc* written = NewSet();
  Change(*written);
  const std::string body = zun::test::ZunFileFixture().Written([&](TZunFile& f) { written->WriteParam(&f); });
  delete written;

  PreferenceDoc* read = NewSet();
  // Neither the default nor the 2 that the body holds for this field, so it shows whether the last
  // record was reached.
  read->fTriParam->ordreCoupes = 7;
  zun::test::ZunFileFixture f;
  // ElemParam takes 48 bytes, which leaves 52 of the 229 that BlocParam needs.
  ASSERT_EQ(f.OpenOver(body.substr(0, 100)), 0);  // inside BlocParam
  // ReadParam works directly on the set and keeps what it read before the error.
  // RestoreDocumentPrefs must not pass this on, as the damaged files above show.
  EXPECT_NE(read->ReadParam(&f.File()), 0);
  EXPECT_EQ(static_cast<uint16_t>(read->fElemParam->Calque), 4);  // read before the failure
  EXPECT_EQ(read->fTriParam->ordreCoupes, 7);                      // not reached
  delete read;
}

TEST_F(PreferenceDocTest, StyleListsTravelWithTheDefaults) {
  // All three are made before the file exists, so they begin with the built-in styles alone.
  std::unique_ptr<TZunDoc> source = NewDocument();
  std::unique_ptr<TZunDoc> restored = NewDocument();
  std::unique_ptr<TZunDoc> copied = NewDocument();
  AddStyles(*source);
  ASSERT_EQ(source->GetPrefDoc()->SaveDocumentPrefs(kName), 0);
  const std::string file = zun::test::ReadWholeFile(zun::test::PrefPath(kFile));
  // The database's text, dimension and fill style chunks, each as the document file stores it.
  EXPECT_EQ(file.substr(32 + kBody, 8), "PTSL1XTS");
  // The search starts behind the body, so that bytes of a record cannot be taken for the tag.
  EXPECT_NE(file.find("1OCS", 32 + kBody), std::string::npos);
  EXPECT_NE(file.find("1CAH", 32 + kBody), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 8), "INIFINIF");

  // A new document, a restore and a copy all come with the saved styles.
  std::unique_ptr<TZunDoc> seeded = NewDocument();
  ASSERT_EQ(restored->GetPrefDoc()->RestoreDocumentPrefs(kName), 0);
  // The copy takes the styles from the source document's lists as well as the parameters from its
  // set.
  copied->GetPrefDoc()->CopyParam(*source->GetPrefDoc());
  for (TZunDoc* doc : {seeded.get(), restored.get(), copied.get()}) {
    EXPECT_TRUE(HasTextStyle(*doc, "Saved text"));
    EXPECT_TRUE(HasDimensionStyle(*doc, "Saved dimension"));
    EXPECT_EQ(TextStyleCount(*doc), kBuiltInTextStyles + 1);
    EXPECT_EQ(doc->GetBase()->GetListeStyleCot()->GetNbElem(), kBuiltInDimensionStyles + 1);
    // No fill style was added, so the count is compared with the source instead of a number of its
    // own; lists appended twice would differ.
    EXPECT_EQ(doc->GetBase()->GetListeHachure()->GetNbElem(), source->GetBase()->GetListeHachure()->GetNbElem());
    // Indexes count from one, so the added style comes right after the eight built-in ones, at 9.
    auto* style = static_cast<StyleTexte*>(doc->GetBase()->GetListeStyleTxt()->GetElement(kBuiltInTextStyles + 1));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetHauteurTexte(), 30000.0);
    EXPECT_STREQ(style->GetPoliceName('D'), "Arial");
    // Unlocked after the last use of the style, which points into the list.
    doc->GetBase()->GetListeStyleTxt()->Unlock();
  }
  // The source keeps its own lists.
  EXPECT_EQ(TextStyleCount(*source), kBuiltInTextStyles + 1);
}

TEST_F(PreferenceDocTest, CopyBetweenDocumentsWritesNoFile) {
  // The source is made before the application preferences exist, so the window frame checked below
  // cannot have been in it from the start.
  PreferenceDoc* source = NewSet();
  Change(*source);
  zun::test::AppPrefsScope prefs;
  gPref->cadreFenetre = {5, 6, 7, 8};
  PreferenceDoc* target = NewSet(LayoutDoc());
  // Not stored, like the snap switch after it, so the copy must leave both as they are in the
  // target.
  target->fOpenGLParam->diffuse = EReel(9.0);
  target->fPrefSnap->Green1Snap = 1;
  target->CopyParam(*source);
  ExpectChanged(*target);
  EXPECT_EQ(target->fEchelleDen, 50);  // the set's own fields are not stored
  EXPECT_EQ(target->fOpenGLParam->diffuse.Get(), 9.0);
  EXPECT_EQ(target->fPrefSnap->Green1Snap, 1);
  // The copy passes through the stored form, in which this frame carries the application's window:
  // right is the fourth number, 8.
  EXPECT_EQ(target->fWindowParam->cadres[WindowParam::kPreferencesApp].right, 8);
  EXPECT_EQ(zun::test::StoredBytes(*target->fSelectParam), zun::test::StoredBytes(*source->fSelectParam));
  // The copy must not go through a file, neither a temporary one nor the document preferences.
  EXPECT_FALSE(std::filesystem::exists(zun::test::PrefPath("tempPref")));
  EXPECT_FALSE(std::filesystem::exists(zun::test::PrefPath(kFile)));
  delete source;
  delete target;
}

TEST_F(PreferenceDocTest, ParameterBlockOfADocumentFile) {
  PreferenceDoc* written = NewSet();
  Change(*written);
  const std::string block = zun::test::ZunFileFixture().Written([&](TZunFile& f) {
    EXPECT_EQ(zun::WriteParamBlock(*written, &f), 0);
    // Stands for the data that follows the block in a document file. Finding it after a read
    // proves that the reader stopped exactly at the end of the block.
    const uint32_t after = zun::FourCC("NEXT");
    f.Write(&after);
  });
  delete written;
  ASSERT_EQ(block.size(), 4u + kBody + 4u);
  // The count covers the body without its own four bytes.
  EXPECT_EQ(zun::test::At<uint32_t>(block, 0), static_cast<uint32_t>(kBody));

  // Reads the block over a set of defaults; what the set holds and where the file stands after.
  auto readBlock = [](const std::string& bytes, short* code, uint32_t* next) {
    // The caller owns the returned set and deletes it, because each call makes a new one.
    PreferenceDoc* set = NewSet();
    zun::test::ZunFileFixture f;
    EXPECT_EQ(f.OpenOver(bytes), 0);
    *code = zun::ReadParamBlock(*set, &f.File());
    *next = 0;
    f.File().Read(next);
    return set;
  };
  short code = 0;
  uint32_t next = 0;
  PreferenceDoc* read = readBlock(block, &code, &next);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(next, zun::FourCC("NEXT"));
  ExpectChanged(*read);
  delete read;

  // A block one byte larger than this program's is skipped whole, without a complaint.
  std::string larger = block;
  larger.replace(0, 4, zun::test::Le32(kBody + 1));
  // The extra byte goes to 4 + 6221, behind the body and before the marker, so the count of 6222
  // is true.
  larger.insert(4 + kBody, "x");
  read = readBlock(larger, &code, &next);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(next, zun::FourCC("NEXT"));
  // Even the 6221 bytes that look familiar are not taken: a block of another size leaves the set
  // as it was.
  ExpectDefaults(*read);
  delete read;

  // The right count over a body that ends early is reported; so is a count beyond the file.
  read = readBlock(block.substr(0, 4 + 3000), &code, &next);
  // The set is not compared here, since records before the cut may already have been read into it.
  EXPECT_NE(code, 0);
  delete read;
  std::string beyond = block;
  // The block still has its whole body, but the count of 100000 reaches past the end of the file,
  // so the size is refused before any record is read.
  beyond.replace(0, 4, zun::test::Le32(100000));
  read = readBlock(beyond, &code, &next);
  EXPECT_NE(code, 0);
  ExpectDefaults(*read);
  delete read;
}

TEST_F(PreferenceDocTest, UseCalque) {
  PreferenceDoc* set = NewSet();
  // A new set already uses layer 1 through its defaults.
  EXPECT_TRUE(set->UseCalque(1));
  EXPECT_FALSE(set->UseCalque(6));
  // One record naming the layer is enough, whichever it is; here it is the text record, with 7
  // still named by none.
  set->fTexteParam->Calque = EUShort(6);
  EXPECT_TRUE(set->UseCalque(6));
  EXPECT_FALSE(set->UseCalque(7));
  delete set;
}

}  // namespace
