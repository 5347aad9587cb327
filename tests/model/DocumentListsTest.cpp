// The document's lists with their document: new entries start from the document's current
// choices, and saved drawings take and give back the document's view settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ListTestSupport.h"
#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/EnvironnementTrv.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"
#include "model/Unite.h"
#include "model/UniteListe.h"
#include "prefs/CotaParam.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"

namespace {

using zun::test::kCancel;
using zun::test::kNameField;

class DocumentListsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(fDoc.ITZunDoc(), 0); }

  BaseDD& Base() { return *fDoc.GetBase(); }
  PreferenceDoc& Set() { return *fDoc.GetPrefDoc(); }
  std::string ShownName(std::size_t k) { return fDialogs.Asked().at(k).fields.at(kNameField); }

  TZunDoc fDoc;
  zun::test::ScriptedDialogScope fDialogs;
};

TEST_F(DocumentListsTest, NewLayerSettingHoldsTheDocumentsLayers) {
  LCalque& layers = *Base().GetListeCalque();
  ASSERT_EQ(layers.GetNbElem(), 2u);
  static_cast<ECalque*>(layers.GetElement(2))->SetState(ECalque::kCache);
  layers.Unlock();
  LReglageCalque& settings = *Base().GetReglageCalque();
  const uint32_t before = settings.GetNbElem();

  fDialogs.Answer(kCancel);
  EXPECT_EQ(settings.AddNewLCalque(&fDoc), 1);
  EXPECT_EQ(settings.GetNbElem(), before);

  fDialogs.ConfirmName("Hidden second");
  EXPECT_EQ(settings.AddNewLCalque(&fDoc), 1);
  ASSERT_EQ(settings.GetNbElem(), before + 1);
  auto* setting = static_cast<EReglageCalque*>(settings.GetElement(before + 1));
  ASSERT_EQ(setting->GetNbCalques(), 2u);
  EXPECT_EQ(*setting->GetCalquePos(1), ECalque::kActif);
  EXPECT_EQ(*setting->GetCalquePos(2), ECalque::kCache);
  char name[zun::kNameBufferSize];
  EXPECT_STREQ(setting->GetName(name), "Hidden second");
  settings.Unlock();
  EXPECT_FALSE(settings.IsLocked());

  // Without a document there are no layers to take.
  EXPECT_EQ(settings.AddNewLCalque(nullptr), 0);
  EXPECT_EQ(settings.GetNbElem(), before + 1);
}

TEST_F(DocumentListsTest, NewStylesStartFromTheCurrentOnes) {
  STxtListe& texts = *Base().GetListeStyleTxt();
  const uint32_t text = texts.AddStyleTexte(0, "Notes", 3000.0, 900.0, 0.7, 2, 5, 3, "Courier", "Courier New");
  Set().fTexteParam->Style = EULong(text);
  fDialogs.ConfirmName("Notes 2");
  const uint32_t textCopy = texts.DialAdd(&fDoc);
  ASSERT_NE(textCopy, 0u);
  auto* style = static_cast<StyleTexte*>(texts.GetElement(textCopy));
  EXPECT_EQ(style->GetHauteurTexte(), 3000.0);
  EXPECT_EQ(style->GetInterligne(), 900.0);
  EXPECT_EQ(style->GetLargeurSurHauteur(), 0.7);
  EXPECT_EQ(style->GetFace(), 2);
  EXPECT_EQ(style->GetAttachPt(), 5);
  EXPECT_EQ(style->GetTypeEncadrement(), 3);
  EXPECT_STREQ(style->GetPoliceName('M'), "Courier");
  EXPECT_STREQ(style->GetPoliceName('D'), "Courier New");
  texts.Unlock();

  SCotListe& dimensions = *Base().GetListeStyleCot();
  const uint32_t dimension = dimensions.AddStyleCotation(0, "Site", 4, 3, 2, 7000.0, StyleCotation::kCumulative);
  Set().fCotaParam->Style = EULong(dimension);
  fDialogs.ConfirmName("Site 2");
  const uint32_t dimensionCopy = dimensions.DialAdd(&fDoc);
  ASSERT_NE(dimensionCopy, 0u);
  auto* marks = static_cast<StyleCotation*>(dimensions.GetElement(dimensionCopy));
  EXPECT_EQ(marks->GetExt1Type(), 3);
  EXPECT_EQ(marks->GetExt2Type(), 2);
  EXPECT_EQ(marks->GetExtVal(), 7000.0);
  EXPECT_EQ(marks->GetFlag(), StyleCotation::kCumulative);
  EXPECT_EQ(marks->GetStyleTexteIndex(), 4u);
  EXPECT_EQ(marks->GetUnite(), 0);
  dimensions.Unlock();

  // A current style that does not exist: the default one.
  Set().fTexteParam->Style = EULong(0);
  fDialogs.ConfirmName("Plain");
  const uint32_t plain = texts.DialAdd(&fDoc);
  ASSERT_NE(plain, 0u);
  EXPECT_EQ(static_cast<StyleTexte*>(texts.GetElement(plain))->GetHauteurTexte(), 50000.0);
  texts.Unlock();
}

// Adding grows the list's blocks now and then: the name lookup before it must not leave the list
// locked, or the block cannot grow and the style confirmed in its dialog is silently not added.
TEST_F(DocumentListsTest, NewStylesKeepComingAsTheListGrows) {
  STxtListe& texts = *Base().GetListeStyleTxt();
  // Enough styles for the block the list starts with to grow.
  for (int k = 0; k < 200; ++k) {
    std::string const name = "Style " + std::to_string(k);
    fDialogs.ConfirmName(name.c_str());
    ASSERT_NE(texts.DialAdd(&fDoc), 0u) << name;
    EXPECT_FALSE(texts.IsLocked()) << name;
  }
}

TEST_F(DocumentListsTest, NewUnitStartsAsTheDocumentsUnit) {
  Base().GetUniteLongeur()->InitPiedPouce();
  const std::string documentUnit = Base().GetUniteLongeur()->GetNamePtr();
  Unite centimetres;
  ASSERT_NE(documentUnit, std::string(centimetres.GetNamePtr()));

  UniteListe units;
  units.IListe(zun::FourCC("UNIT"), nullptr, 10);
  fDialogs.Answer(kCancel);
  EXPECT_EQ(units.DialAdd(&fDoc), 0u);
  fDialogs.Answer(kCancel);
  EXPECT_EQ(units.DialAdd(nullptr), 0u);
  EXPECT_EQ(ShownName(0), documentUnit);
  EXPECT_EQ(ShownName(1), centimetres.GetNamePtr());
}

TEST_F(DocumentListsTest, NewSectionSetStartsFromTheDocumentsSection) {
  Set().fCoupeParam->nbPlans = EShort(4);
  Set().fPersParam->coupe = EUShort(0);
  CoupeListe& sets = *Base().GetCoupeListe();
  fDialogs.ConfirmName("Mine");
  const uint32_t id = sets.DialAdd(&fDoc);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(ShownName(0), "New cut");
  EXPECT_EQ(static_cast<int16_t>(static_cast<ElemCoupe*>(sets.GetElement(id))->GetParam().nbPlans), 4);
  sets.Unlock();
}

TEST_F(DocumentListsTest, SavedDrawingsTakeAndGiveBackTheDocumentsChoices) {
  Set().fEchelleDen = 200;
  Set().fPersParam->environnement = EUShort(0);
  Set().fPersParam->sensCoupe = 1;
  Set().fPersParam->coupe = EUShort(1);

  ElemD drawing;
  ASSERT_EQ(drawing.IElemD(&fDoc), 0);
  EXPECT_EQ(drawing.GetPhoto().fNumer, 1);
  EXPECT_EQ(drawing.GetPhoto().fDenom, 200);
  EXPECT_EQ(drawing.GetChoice().direction, 1);
  EXPECT_EQ(drawing.GetChoice().sectionSet, 1);

  // A section set of 0 leaves the drawing's own.
  Set().fPersParam->coupe = EUShort(0);
  ASSERT_EQ(drawing.IElemD(&fDoc), 0);
  EXPECT_EQ(drawing.GetChoice().sectionSet, 1);

  // Recalling a drawing puts its choices back into the document and makes it the current one.
  DListe& drawings = *Base().GetDrawingListe();
  ASSERT_EQ(drawings.AddDListe(const_cast<char*>("Plan"), &fDoc), 0);
  const uint32_t id = drawings.GetNbElem();
  Set().fPersParam->sensCoupe = 0;
  Set().fPersParam->coupe = EUShort(3);
  static_cast<ElemD*>(drawings.GetElement(id))->Reset(nullptr, &fDoc);
  drawings.Unlock();
  EXPECT_EQ(Set().fPersParam->sensCoupe, 1);
  EXPECT_EQ(static_cast<uint16_t>(Set().fPersParam->coupe), 1);
  EXPECT_EQ(fDoc.GetCurrentDrawing(), id);
}

}  // namespace
