// A document's parameter set as the program makes it: seeded from the user's saved defaults of
// the document's kind, with the layout document's own values and file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "base/ZunFileFixture.h"
#include "model/ElemD.h"
#include "model/LCalque.h"
#include "model/StyleTexte.h"
#include "prefs/PrefAff.h"
#include "prefs/PrefSnap.h"
#include "prefs/PrefTestSupport.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/PrintingParam.h"
#include "prefs/SegParam.h"
#include "prefs/TexteParam.h"
#include "prefs/Trame.h"

namespace {

constexpr const char* kDrawingFile = "ZuNUserDoc.prf";
constexpr const char* kLayoutFile = "ZuNUserDocLY.prf";

bool Exists(const char* name) { return std::filesystem::exists(zun::test::PrefPath(name)); }

class DocumentPrefsTest : public testing::Test {
 protected:
  void SetUp() override { RemoveDefaults(); }
  void TearDown() override { RemoveDefaults(); }
  static void RemoveDefaults() {
    std::filesystem::remove(zun::test::PrefPath(kDrawingFile));
    std::filesystem::remove(zun::test::PrefPath(kLayoutFile));
  }

  template <class Document = TZunDoc>
  static std::unique_ptr<TZunDoc> Make() {
    auto doc = std::make_unique<Document>();
    EXPECT_EQ(doc->ITZunDoc(), 0);
    return doc;
  }
};

TEST_F(DocumentPrefsTest, EachKindHasItsOwnValuesAndDefaultsFile) {
  struct Case {
    const char* name;
    std::unique_ptr<TZunDoc> doc;
    int32_t denominator;
    unsigned char printFrame;
    double gridStep;
    const char* headKind;  // the first head word as stored
    const char* defaultsFile;
    const char* otherFile;
  } cases[] = {
      {"drawing", Make(), 5000, 0, 100000.0, "10FZ", kDrawingFile, kLayoutFile},
      {"layout", Make<TZunDocLayout>(), 50, 1, 1000.0, "YLFZ", kLayoutFile, kDrawingFile},
  };
  for (Case& c : cases) {
    TZunDoc& doc = *c.doc;
    PreferenceDoc& set = *doc.GetPrefDoc();
    EXPECT_EQ(set.fDoc, &doc) << c.name;
    EXPECT_EQ(set.fEchelleNum, 1) << c.name;
    EXPECT_EQ(set.fEchelleDen, c.denominator) << c.name;
    EXPECT_EQ(set.fPrintingParam->cadreVisible, c.printFrame) << c.name;
    EXPECT_EQ(set.fTrame->pasX.Get(), c.gridStep) << c.name;
    EXPECT_EQ(set.fTrame->pasZ.Get(), c.gridStep) << c.name;
    EXPECT_FALSE(doc.IsDocumentModified()) << c.name;

    const std::string head = zun::test::ZunFileFixture().Written([&](TZunFile& f) { EXPECT_EQ(doc.WriteHeader(&f), 0); });
    EXPECT_EQ(head.substr(0, 4), c.headKind) << c.name;

    // The first saved drawing of a new document shows it at the document's scale.
    doc.GetBase()->DoPostCreate();
    auto* first = static_cast<ElemD*>(doc.GetBase()->GetDrawingListe()->GetElement(1));
    ASSERT_NE(first, nullptr) << c.name;
    EXPECT_EQ(first->GetPhoto().fNumer, 1) << c.name;
    EXPECT_EQ(first->GetPhoto().fDenom, c.denominator) << c.name;
    doc.GetBase()->GetDrawingListe()->Unlock();

    ASSERT_EQ(doc.SaveDocumentPrefs(), 0) << c.name;
    EXPECT_TRUE(Exists(c.defaultsFile)) << c.name;
    EXPECT_FALSE(Exists(c.otherFile)) << c.name;
    RemoveDefaults();
  }
}

TEST_F(DocumentPrefsTest, NewDocumentsStartFromTheUserDefaults) {
  std::unique_ptr<TZunDoc> older = Make();  // open before the defaults change
  {
    std::unique_ptr<TZunDoc> source = Make();
    PreferenceDoc& set = *source->GetPrefDoc();
    set.fTrame->pasX = EULBDD(5000.0);
    set.fPrefSnap->Snap = 1;
    set.fElemParam->Calque = EUShort(2);
    set.fSegParam->Calque = EUShort(7);  // a layer only the source document has
    const uint32_t style = source->GetBase()->GetListeStyleTxt()->AddStyleTexte(0, "Titles", 30000.0, 7000.0, 1.0, 0,
                                                                                1, 1, "Helvetica", "Arial");
    ASSERT_EQ(style, 9u);
    set.fTexteParam->Style = EULong(style);
    set.fPrefAff->ForceColour = 1;
    set.fPrefAff->ForcedColour = EULong(5);
    ASSERT_EQ(source->SaveDocumentPrefs(), 0);
  }

  std::unique_ptr<TZunDoc> fresh = Make();
  ASSERT_EQ(older->RestoreDocumentPrefs(), 0);
  for (TZunDoc* doc : {fresh.get(), older.get()}) {
    PreferenceDoc& set = *doc->GetPrefDoc();
    EXPECT_EQ(set.fTrame->pasX.Get(), 5000.0);
    EXPECT_EQ(set.fPrefSnap->Snap, 1);
    EXPECT_EQ(static_cast<uint16_t>(set.fElemParam->Calque), 2);
    // A layer the document lacks is brought back to the first one.
    EXPECT_EQ(static_cast<uint16_t>(set.fSegParam->Calque), 1);
    // The current text style came along with its list.
    EXPECT_EQ(static_cast<uint32_t>(set.fTexteParam->Style), 9u);
    STxtListe& styles = *doc->GetBase()->GetListeStyleTxt();
    EXPECT_EQ(styles.GetNamedElementIndex("Titles", 1), 9u);
    styles.Unlock();
  }
  // The forced colour reaches the database of a new document, which has nothing to save yet.
  EXPECT_EQ(fresh->GetBase()->Annex().displayFlag, 1);
  EXPECT_EQ(fresh->GetBase()->Annex().displayColour, 5u);
  EXPECT_FALSE(fresh->IsDocumentModified());

  // A layout document keeps to its own defaults.
  std::unique_ptr<TZunDoc> layout = Make<TZunDocLayout>();
  EXPECT_EQ(layout->GetPrefDoc()->fTrame->pasX.Get(), 1000.0);
  EXPECT_EQ(layout->GetPrefDoc()->fPrefSnap->Snap, 0);
}

TEST_F(DocumentPrefsTest, DamagedDefaultsGiveTheBuiltInValues) {
  ASSERT_TRUE(zun::test::WriteWholeFile(zun::test::PrefPath(kDrawingFile), "ferpdamaged"));
  std::unique_ptr<TZunDoc> doc = Make();
  EXPECT_EQ(doc->GetPrefDoc()->fTrame->pasX.Get(), 100000.0);
  EXPECT_EQ(doc->GetBase()->GetListeStyleTxt()->GetNbElem(), 8u);
  // A restore from it changes nothing.
  doc->GetPrefDoc()->fTrame->pasX = EULBDD(2000.0);
  EXPECT_NE(doc->RestoreDocumentPrefs(), 0);
  EXPECT_EQ(doc->GetPrefDoc()->fTrame->pasX.Get(), 2000.0);
}

}  // namespace
