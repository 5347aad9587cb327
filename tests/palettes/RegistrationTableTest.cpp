// The registration table of the control classes: its rows in order, each class answering the
// signature it is registered under.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FourCC.h"
#include "palettes/PalZuN.h"
#include "prefs/dialogs/BControls.h"
#include "support/CoreApplication.h"

namespace {

uint32_t Code(const char* s) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

TEST(RegistrationTable, TwentyEightRowsInOrderEachAnsweringItsSignature) {
  zun::test::EnsureGuiApplication();
  zun::palettes::InitUPalZuN();
  struct Row {
    const char* name;
    const char* signature;
  };
  const Row rows[] = {
      {"TBeveledTargetBorderView", "btbv"}, {"BEditVal", "bevl"},       {"BUpDownControl", "budc"},
      {"BChangeStaticText", "bcst"},        {"BButton", "bbut"},        {"BRadio", "brad"},
      {"BRadio1", "bra1"},                  {"BSlider", "bsli"},        {"BCheckBox", "bchk"},
      {"BCheckBoxField", "bckf"},           {"BColor", "bcol"},         {"BSelBr", "bbro"},
      {"BSelEp", "bepa"},                   {"BSelTx", "btex"},         {"BInsertPt", "bipt"},
      {"BExtCot", "bect"},                  {"BPopMenu", "bpop"},       {"BPopMenuAttach", "bpoa"},
      {"BCmdPopMenu", "bcpo"},              {"BListElemListe", "blel"}, {"TZuNListPrefView", "lprf"},
      {"TZuNCalqueList", "layl"},           {"TZuNDrawingFlagList", "drfl"}, {"TZuNDrawingFlagList0", "drf0"},
      {"TZuNDrawingFlagList2", "drf2"},     {"TZuNDrawingFlagList3", "drf3"}, {"TZuNDisclosureTriangle", "bdit"},
      {"TPdfView", "vpdf"},
  };
  const std::vector<UBItemClass>& table = UBItemTable();
  ASSERT_EQ(table.size(), std::size(rows));
  for (std::size_t k = 0; k < table.size(); ++k) {
    SCOPED_TRACE(rows[k].name);
    EXPECT_EQ(std::string(table[k].name), rows[k].name);
    EXPECT_EQ(table[k].signature, Code(rows[k].signature));
    // The layer list comes with the layer page.
    if (std::string(rows[k].signature) == "layl" && !table[k].make) continue;
    ASSERT_TRUE(table[k].make);
    std::unique_ptr<TDialogView> const made = table[k].make();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetStandardSignature(), Code(rows[k].signature));
  }
  // A template naming the PDF view's signature builds one.
  std::unique_ptr<TDialogWindow> w =
      zun::framework::BuildTemplateWindow(1, nullptr, "window 1 \"t\" 10 10\n'vpdf' 'pdff' 0 0 10 10\n");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->FindSubView(zun::FourCC("pdff"))->GetStandardSignature(), zun::FourCC("vpdf"));
}

}  // namespace
