// The perspective dialog: the camera of slot 2 shown in the model's frame or the working plane's,
// what confirming applies and asks for, and what cancelling keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/EValue.h"
#include "base/FourCC.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/DialogScript.h"
#include "prefs/dialogs/PersDialog.h"

namespace zun::test {
namespace {

constexpr uint32_t kFields[6] = {FourCC("cibx"), FourCC("ciby"), FourCC("cibz"),
                                 FourCC("obsx"), FourCC("obsy"), FourCC("obsz")};

bool Near(XPoint3 const& a, XPoint3 const& b, double eps = 1e-6) {
  return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}

class PersDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(owner.ITZunDoc(), 0);
    document.params = owner.GetPrefDoc();
    P = owner.GetPrefDoc()->fPersParam;
    Photo camera;
    drawing.GetPhoto(2, &camera);
    camera.fCible = XPoint3(120000, 340000, 168000);
    camera.fObservateur = XPoint3(-500000, 80000, 168000);
    drawing.SetPhoto(2, camera);
    // A working plane that is neither at the origin nor level.
    XPoint3 o(25000, -40000, 10000);
    XVecteur3 n(0.3, -0.2, 1);
    drawing.SetPlanTravail(o, n);
    gPersEditLocation = {};
  }
  Photo Camera() {
    Photo p;
    drawing.GetPhoto(2, &p);
    return p;
  }
  static std::vector<double> Shown(TDialogWindow& window) {
    std::vector<double> values;
    for (uint32_t id : kFields) {
      auto* const field = dynamic_cast<BEditVal*>(window.FindSubView(id));
      EXPECT_NE(field, nullptr);
      if (field == nullptr) return values;
      field->StoreValue();
      values.push_back(static_cast<EReel*>(field->GetValue())->Get());
    }
    return values;
  }

  TZunDoc owner;
  FakeDocument document;
  DialogScript user;
  TDessin drawing;
  PersParam* P = nullptr;
};

// Cancelling keeps the camera, the record and the display switch, and asks for nothing; the next
// opening is where the window was left.
TEST_F(PersDialogTest, CancelKeepsEverythingButThePlace) {
  Photo const before = Camera();
  P->selectionSeule = 0;
  user.Then([](TDialogWindow& w) { View(w, FourCC("selc")).UserClick(); }, kCancel, 140, 90);
  EXPECT_EQ(zun::dialogs::EditPers(document.Doc(), &drawing), kCancel);
  EXPECT_TRUE(Camera() == before);
  EXPECT_EQ(P->selectionSeule, 0);
  EXPECT_TRUE(document.posted.empty());
  CLongPoint_AC opened;
  user.Then([&](TDialogWindow& w) { opened = w.GetLocation(); }, kCancel);
  zun::dialogs::EditPers(document.Doc(), &drawing);
  EXPECT_EQ(opened, (CLongPoint_AC{140, 90}));
}

// Working-plane coordinates: confirming without a change puts target and observer back; switching
// to absolute and back shows the same six values; in absolute form they are the camera's own.
TEST_F(PersDialogTest, RelativeValuesGoBackWhereTheyWere) {
  P->switchDialogue = 0;
  P->affichePerspective = 1;
  Photo const before = Camera();
  std::vector<double> relative, absolute, again;
  user.Then(
      [&](TDialogWindow& w) {
        relative = Shown(w);
        View(w, FourCC("abso")).UserClick();
        absolute = Shown(w);
        View(w, FourCC("abso")).UserClick();
        again = Shown(w);
      },
      kOk);
  EXPECT_EQ(zun::dialogs::EditPers(document.Doc(), &drawing), kOk);
  ASSERT_EQ(absolute.size(), 6u);
  EXPECT_NEAR(absolute[0], before.fCible.x, 1e-6);
  EXPECT_NEAR(absolute[4], before.fObservateur.y, 1e-6);
  EXPECT_GT(std::abs(relative[2] - absolute[2]), 1);
  ASSERT_EQ(again.size(), 6u);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(again[k], relative[k], 1e-6) << k;
  EXPECT_TRUE(Near(Camera().fCible, before.fCible));
  EXPECT_TRUE(Near(Camera().fObservateur, before.fObservateur));
  // The display was on: no computation is asked for.
  EXPECT_EQ(document.posted, (std::vector<int32_t>{32219, 32202}));
}

// Ticking the display switch and confirming turns the display on; no computation is asked for.
// With the display off, one is.
TEST_F(PersDialogTest, DisplaySwitchAndTheComputation) {
  P->affichePerspective = 0;
  user.Then([](TDialogWindow& w) { View(w, FourCC("ared")).UserClick(); }, kOk);
  EXPECT_EQ(zun::dialogs::EditPers(document.Doc(), &drawing), kOk);
  EXPECT_EQ(P->affichePerspective, 1);
  EXPECT_EQ(document.posted, (std::vector<int32_t>{31042, 32219, 32202}));

  document.posted.clear();
  user.Then([](TDialogWindow& w) { View(w, FourCC("ared")).UserClick(); }, kOk);
  zun::dialogs::EditPers(document.Doc(), &drawing);
  EXPECT_EQ(P->affichePerspective, 0);
  EXPECT_EQ(document.posted, (std::vector<int32_t>{31041, 32219, 32202, 27002}));
}

}  // namespace
}  // namespace zun::test
