// The saved drawing dialogs: what confirming gives back to the entry, what the buttons exchange
// with the view and the perspective record at once (kept on cancel), the section controls shown
// with the section mode and the question asked when the document has no section set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/EnvironnementTrv.h"
#include "prefs/Messages.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/dialogs/DialogScript.h"

extern zun::DialogLocation gElemDEditLocation;

namespace zun::test {
namespace {

class SavedDrawingDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(owner.ITZunDoc(), 0);
    document.base = owner.GetBase();
    document.params = owner.GetPrefDoc();
    document.drawing = &view;
    gElemDEditLocation = {};
    char name[] = "Front";
    entry.IElemD(name);
    XPoint2 origin(0, 0);
    XPoint3 target(0, 0, 0), eye(0, -8000, 1500), elsewhere(100, 200, 0), high(5000, 5000, 5000);
    entry.SetCamera(1, Photo(target, eye, 1, 100, origin));
    entry.SetPlan(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)));
    // The view looks elsewhere from slot 2, on a tilted working plane.
    view.SelectPhoto(2, Photo(elsewhere, high, 1, 50, origin));
    XPoint3 o(10, 20, 30);
    XVecteur3 n(0, 1, 0);
    view.SetPlanTravail(o, n);
  }
  uint32_t AddEnvironment(const char* name) {
    EnvironnementTrv environment;
    environment.IEnvironnementTrv(nullptr, name);
    uint32_t const id = owner.GetBase()->GetListeEnvTrv()->Ajouter(&environment);
    owner.GetBase()->GetListeEnvTrv()->Unlock();
    return id;
  }
  void AddSectionSets() {
    CoupeListe* const sets = owner.GetBase()->GetCoupeListe();
    ASSERT_EQ(sets->AddCoupeListe("North", nullptr), 0);
    ASSERT_EQ(sets->AddCoupeListe("South", nullptr), 0);
    sets->Unlock();
  }
  static bool Shown(TDialogWindow& w, uint32_t id) { return View(w, id).IsShown(); }
  static std::vector<bool> SectionControlsShown(TDialogWindow& w) {
    std::vector<bool> shown;
    for (uint32_t id : {FourCC("spln"), FourCC("mpln"), FourCC("sctp"), FourCC("mctp"), FourCC("sens")}) {
      shown.push_back(Shown(w, id));
    }
    return shown;
  }
  std::vector<zun::platform::ScriptedDialogs::Asked> Questions() const {
    std::vector<zun::platform::ScriptedDialogs::Asked> asked;
    for (auto const& a : user.GetAsked()) {
      if (a.kind == 'q') asked.push_back(a);
    }
    return asked;
  }

  TZunDoc owner;
  TDessin view;
  FakeDocument document;
  DialogScript user;
  ElemD entry;
};

// Confirmed, the name, the section mode, the environment, its direction and the section set go
// back to the entry; the plane and section controls show only in the section mode.
TEST_F(SavedDrawingDialogTest, ConfirmedChoicesGoBackToTheEntry) {
  AddSectionSets();
  AddEnvironment("Ground");
  uint32_t const upper = AddEnvironment("Upper");
  std::vector<bool> before, after;
  user.Then(
      [&](TDialogWindow& w) {
        before = SectionControlsShown(w);
        View(w, FourCC("name")).UserType("Section A");
        View(w, FourCC("cutp")).UserClick();
        // "None", "New environment...", a separator, then the environments.
        View(w, FourCC("mpln")).UserChoose(5);
        View(w, FourCC("sens")).UserClick();
        View(w, FourCC("mctp")).UserChoose(2);
        after = SectionControlsShown(w);
      },
      kOk);
  ASSERT_EQ(entry.Edit(document.Doc()), 1);
  EXPECT_EQ(before, (std::vector<bool>{false, false, false, false, false}));
  EXPECT_EQ(after, (std::vector<bool>{true, true, true, true, true}));
  char name[64] = {};
  EXPECT_EQ(std::string(entry.GetName(name)), "Section A");
  EXPECT_EQ(entry.GetMode(), ElemD::kSection);
  EXPECT_EQ(entry.GetChoice().environment, upper);
  EXPECT_EQ(entry.GetChoice().direction, 1);
  EXPECT_EQ(entry.GetChoice().sectionSet, 2);
  EXPECT_TRUE(Questions().empty());

  // "None" takes the environment back to 0 and hides the direction.
  bool directionShown = true;
  user.Then(
      [&](TDialogWindow& w) {
        View(w, FourCC("mpln")).UserChoose(1);
        directionShown = Shown(w, FourCC("sens"));
      },
      kOk);
  ASSERT_EQ(entry.Edit(document.Doc()), 1);
  EXPECT_EQ(entry.GetChoice().environment, 0);
  EXPECT_FALSE(directionShown);
}

// 'iprj' applies the entry's camera and working plane to the view and the section switch to the
// perspective record at once: cancelling keeps them there and leaves the entry as it was.
TEST_F(SavedDrawingDialogTest, ApplyingToTheViewStaysWhenCancelled) {
  AddSectionSets();
  entry.SetMode(ElemD::kSection);
  PersParam* const P = owner.GetPrefDoc()->fPersParam;
  P->modeCoupe = 0;
  ElemD const kept = entry;
  user.Then([](TDialogWindow& w) { View(w, FourCC("iprj")).UserClick(); }, kCancel);
  EXPECT_EQ(entry.Edit(document.Doc()), 0);
  EXPECT_EQ(entry.GetPhoto(), kept.GetPhoto());
  EXPECT_EQ(entry.GetTypeVue(), 1u);
  EXPECT_EQ(view.GetIndexPhoto(), 1u);
  Photo shown;
  view.GetCurrentPhoto(&shown);
  EXPECT_EQ(shown.fObservateur, entry.GetPhoto().fObservateur);
  XPoint3 origin;
  XVecteur3 normal;
  view.GetPlanTravail(origin, normal);
  EXPECT_EQ(origin, XPoint3(0, 0, 0));
  EXPECT_EQ(normal.x, 0.0);
  EXPECT_EQ(normal.y, 0.0);
  EXPECT_GT(normal.z, 0.0);
  EXPECT_EQ(P->modeCoupe, 1);
  EXPECT_EQ(document.redraws, std::vector<short>{3});
}

// 'bprj' takes the view's slot, camera and working plane into the working copy: kept on OK,
// dropped on cancel.
TEST_F(SavedDrawingDialogTest, TakingTheViewIsKeptOnlyWhenConfirmed) {
  for (uint32_t button : {kCancel, kOk}) {
    user.Then([](TDialogWindow& w) { View(w, FourCC("bprj")).UserClick(); }, button);
    entry.Edit(document.Doc());
  }
  EXPECT_EQ(entry.GetTypeVue(), 2u);
  EXPECT_EQ(entry.GetPhoto().fObservateur, XPoint3(5000, 5000, 5000));
  EXPECT_EQ(entry.GetPlan().GetOrigine(), XPoint3(10, 20, 30));
  EXPECT_EQ(entry.GetPlan().GetNormal().x, 0.0);
  EXPECT_GT(entry.GetPlan().GetNormal().y, 0.0);
}

// 'gprs' takes the perspective record's settings into the copy, 'sprs' gives the copy's back.
TEST_F(SavedDrawingDialogTest, SettingsAreExchangedWithThePerspectiveRecord) {
  PersParam* const P = owner.GetPrefDoc()->fPersParam;
  P->jour.Set(3);
  P->latitude.SetAngleDegres(12.0);
  user.Then([](TDialogWindow& w) { View(w, FourCC("gprs")).UserClick(); }, kOk);
  ASSERT_EQ(entry.Edit(document.Doc()), 1);
  EXPECT_EQ(entry.GetPerspective().sunDate[0], 3);
  EXPECT_NEAR(entry.GetPerspective().latitude, 12.0, 1e-9);

  entry.Perspective().sunDate[1] = 11;
  user.Then([](TDialogWindow& w) { View(w, FourCC("sprs")).UserClick(); }, kCancel);
  EXPECT_EQ(entry.Edit(document.Doc()), 0);
  EXPECT_EQ(P->mois.Get(), 11);
}

// Choosing the section mode in a document without section sets asks question 240 and still takes
// the mode; a document without a database gets no dialog.
TEST_F(SavedDrawingDialogTest, SectionModeWithoutSetsAsksAndKeepsTheMode) {
  // A new document has its standard set: deleted here.
  CoupeListe* const sets = owner.GetBase()->GetCoupeListe();
  ASSERT_GE(sets->GetNbElem(), 1u);
  for (uint32_t id = 1; id <= sets->GetNbElem(); ++id) static_cast<ElemListe*>(sets->GetElement(id))->Effacer();
  sets->Unlock();
  user.Then([](TDialogWindow& w) { View(w, FourCC("cutp")).UserClick(); }, kOk);
  user.Press(kOk);
  ASSERT_EQ(entry.Edit(document.Doc()), 1);
  ASSERT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Questions()[0].text, std::string(GetZunMessage(240)));
  EXPECT_EQ(entry.GetMode(), ElemD::kSection);

  document.base = nullptr;
  std::size_t const asked = user.GetAsked().size();
  EXPECT_EQ(entry.Edit(document.Doc()), 0);
  EXPECT_EQ(entry.Edit2(document.Doc()), 0);
  EXPECT_EQ(user.GetAsked().size(), asked);
}

// The short dialog: name and mode only.
TEST_F(SavedDrawingDialogTest, ShortDialogNamesAndChoosesTheMode) {
  user.Then(
      [](TDialogWindow& w) {
        View(w, FourCC("name")).UserType(std::string(40, 'x'));
        View(w, FourCC("pers")).UserClick();
      },
      kOk);
  ASSERT_EQ(entry.Edit2(document.Doc()), 1);
  char name[64] = {};
  EXPECT_EQ(std::string(entry.GetName(name)), std::string(31, 'x'));
  EXPECT_EQ(entry.GetMode(), ElemD::kPerspective);
  EXPECT_EQ(user.GetAsked().back().number, 1063);
  user.Then([](TDialogWindow& w) { View(w, FourCC("nono")).UserClick(); }, kCancel);
  EXPECT_EQ(entry.Edit2(document.Doc()), 0);
  EXPECT_EQ(entry.GetMode(), ElemD::kPerspective);
}

}  // namespace
}  // namespace zun::test
