// The section set dialog: both arrays of the set's parameters round trip through their controls,
// the name is cut to 31 characters, and cancel keeps everything.
#include <gtest/gtest.h>

#include <string>

#include "base/FourCC.h"
#include "model/ELBDD.h"
#include "model/ElemCoupe.h"
#include "model/ElementTestSupport.h"
#include "prefs/PersParam.h"
#include "prefs/dialogs/DialogScript.h"

namespace zun::test {
namespace {

class SectionSetDialogTest : public ElementBase {
 protected:
  SectionSetDialogTest() { document.base = &base; }
  FakeDocument document;
  DialogScript user;
};

// A length as the user types it in the current unit.
double Typed(const std::string& text) {
  ELBDD v;
  std::string copy(text);
  v.SetStr(copy.data());
  return v.Get();
}

uint32_t Id(const char (&stem)[4], int i) {
  char id[5] = {stem[0], stem[1], stem[2], static_cast<char>('0' + i), '\0'};
  return FourCC(id);
}

// Each control writes its own group's field: the 'ofs', 'cop', 'hid' rows the cut planes (the
// 65-byte groups), the 'coi' row and the numbered radios the domains (the 31-byte groups).
TEST_F(SectionSetDialogTest, PlanesAndDomainsRoundTrip) {
  ElemCoupe set;
  set.IElemCoupe("Facade", nullptr);
  CoupeParam const before = set.GetParam();
  user.Then(
      [](TDialogWindow& w) {
        View(w, FourCC("name")).UserType(std::string(40, 'n'));
        for (int i = 0; i < 3; ++i) {
          View(w, Id("ofs", i)).UserType(std::to_string(1000 * (i + 1)));
          View(w, Id("cop", i)).DoPick(static_cast<short>(20 + i));
        }
        View(w, Id("hid", 2)).UserClick();
        for (int i = 0; i < 4; ++i) View(w, Id("coi", i)).DoPick(static_cast<short>(30 + i));
        // Domain 2 drawn (value 2), domain 3 opaque (value 3): radios 21 and 32.
        for (TDialogView* radio : {w.FindSubView(21), w.FindSubView(32)}) {
          ASSERT_NE(radio, nullptr);
          radio->UserClick();
        }
        View(w, FourCC("nbpl")).UserChoose(3);
      },
      kOk);
  EXPECT_EQ(set.Edit(document.Doc()), 1);
  char name[64] = {};
  EXPECT_EQ(std::string(set.GetName(name)), std::string(31, 'n'));
  CoupeParam const& after = set.GetParam();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(after.coupes[i].profondeur.Get(), Typed(std::to_string(1000 * (i + 1))));
    EXPECT_EQ(after.coupes[i].couleur.Get(), static_cast<uint32_t>(20 + i));
  }
  EXPECT_EQ(after.coupes[2].switch5, before.coupes[2].switch5 == 0 ? 1 : 0);
  EXPECT_EQ(after.coupes[0].switch5, before.coupes[0].switch5);
  // The fourth cut plane has no controls.
  EXPECT_DOUBLE_EQ(after.coupes[3].profondeur.Get(), before.coupes[3].profondeur.Get());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after.plans[i].couleur.Get(), static_cast<uint32_t>(30 + i));
  EXPECT_EQ(after.plans[2].mode, 2);
  EXPECT_EQ(after.plans[3].mode, 3);
  EXPECT_EQ(after.plans[0].mode, before.plans[0].mode);
  EXPECT_EQ(after.plans[4].couleur.Get(), before.plans[4].couleur.Get());
  EXPECT_EQ(static_cast<int16_t>(after.nbPlans.Get()), 3);

  // Cancel keeps the set as it is.
  user.Then([](TDialogWindow& w) { View(w, Id("ofs", 0)).UserType("9"); }, kCancel);
  EXPECT_EQ(set.Edit(document.Doc()), 0);
  EXPECT_DOUBLE_EQ(set.GetParam().coupes[0].profondeur.Get(), Typed("1000"));
}

}  // namespace
}  // namespace zun::test
