#include "app/system/TextStyleFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "model/StyleTexte.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileDocument.h"
#include "support/TempFolder.h"

namespace {

// A list of the given number of styles, each distinct in every field.
void Fill(STxtListe& list, int count) {
  for (int k = 1; k <= count; ++k) {
    std::string const name = "Style " + std::to_string(k);
    std::string const font = "Font" + std::to_string(k);
    list.AddStyleTexte(0, name.c_str(), 1000.0 * k + 0.25, 500.0 * k, 0.5 + k, static_cast<short>(k),
                       static_cast<short>(k), static_cast<short>(k % 4), font.c_str(), (font + "D").c_str());
  }
}

std::string Written(STxtListe& list) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  EXPECT_TRUE(zun::WriteTextStyles(out, list, "Fri Dec 18 08:00:00 2026"));
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

uint32_t Read(STxtListe& list, std::string text) {
  std::FILE* in = fmemopen(text.data(), text.size(), "r");
  uint32_t const names = zun::ReadTextStyles(in, list);
  std::fclose(in);
  return names;
}

class TextStyleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.IListe(zun::FourCC("TEXT"), nullptr, 10);
    Fill(list, 1);
  }
  StyleTexte At(uint32_t id) {
    StyleTexte copy(*static_cast<StyleTexte*>(list.GetElement(id)));
    list.Unlock();
    return copy;
  }
  std::string Name(uint32_t id) {
    char name[256];
    At(id).GetName(name);
    return name;
  }
  STxtListe list;
};

TEST_F(TextStyleFileTest, TheFileIsTheKeywordLayoutWithTabsThreeDecimalsAndFin) {
  list.AddStyleTexte(0, "Two\nLines", 2540.0, 3175.0, 0.8, 5, 4, 2, "Helvetica", "Arial");
  std::string const expected =
      "//Session : Fri Dec 18 08:00:00 2026\n\n"
      "//\tSTYLE[]: number\n"
      "STYLE[]: 1\n"
      "\tName:\t\t\t\t\t\tStyle 1\n"
      "\tPlateForme:\t\t\t\tM\n"
      "\tVersion:\t\t\t\t\t1\n"
      "\tHauteurTexte:\t\t\t1000.250\n"
      "\tInterligne:\t\t\t\t500.000\n"
      "\tLargeurSurHauteur:\t1.500\n"
      "\tFace:\t\t\t\t\t\t1\n"
      "\tAttachPt:\t\t\t\t1\n"
      "\tTypeEncadrement:\t\t1\n"
      "\tMacPoliceName:\t\t\tFont1\n"
      "\tDosPoliceName:\t\t\tFont1D\n"
      "STYLE[]: 2\n"
      // A line feed in a name would start a line of its own: it is written as a blank.
      "\tName:\t\t\t\t\t\tTwo Lines\n"
      "\tPlateForme:\t\t\t\tM\n"
      "\tVersion:\t\t\t\t\t1\n"
      "\tHauteurTexte:\t\t\t2540.000\n"
      "\tInterligne:\t\t\t\t3175.000\n"
      "\tLargeurSurHauteur:\t0.800\n"
      "\tFace:\t\t\t\t\t\t5\n"
      "\tAttachPt:\t\t\t\t4\n"
      "\tTypeEncadrement:\t\t2\n"
      "\tMacPoliceName:\t\t\tHelvetica\n"
      "\tDosPoliceName:\t\t\tArial\n"
      "\nFIN\n";
  EXPECT_EQ(Written(list), expected);
}

TEST_F(TextStyleFileTest, ReadingOverwritesByPositionAndAppendsTheRest) {
  STxtListe three;
  three.IListe(zun::FourCC("TEXT"), nullptr, 10);
  Fill(three, 3);
  static_cast<StyleTexte*>(three.GetElement(1))->SetName("Plan de masse");
  three.Unlock();
  std::string const file = Written(three);
  STxtListe one;
  one.IListe(zun::FourCC("TEXT"), nullptr, 10);
  one.AddStyleTexte(0, "Only", 1.0, 1.0, 1.0, 0, 0, 0, "A", "B");
  EXPECT_EQ(Read(one, file), 3u);
  ASSERT_EQ(one.GetNbElem(), 3u);
  for (uint32_t id = 1; id <= 3; ++id) {
    SCOPED_TRACE(id);
    StyleTexte const& back = *static_cast<StyleTexte*>(one.GetElement(id));
    StyleTexte const& front = *static_cast<StyleTexte*>(three.GetElement(id));
    EXPECT_TRUE(back == front);
    one.Unlock();
    three.Unlock();
  }
}

TEST_F(TextStyleFileTest, ReaderCases) {
  StyleTexte const before = At(1);
  std::string const forty(40, 'n');
  struct Case {
    const char* what;
    std::string text;
    uint32_t styles;
    std::string name1, name2;
    double height;
    short face, attach;
  };
  Case const cases[] = {
      {"three-word name", "\tName:\t\t\tPlan de masse\n", 1, "Plan de masse", "", 1000.25, 1, 1},
      // Read cut to 32 characters, kept to what the style's name holds.
      {"long name", "\tName:\t" + forty + "\n", 1, forty.substr(0, StyleTexte::kNameSize - 1), "", 1000.25, 1, 1},
      {"abbreviated keys", "\tNa: Short\n\tFa: 3\n\tHa: 12.5\n", 1, "Short", "", 12.5, 3, 1},
      {"blocks out of order", "STYLE[]: 2\n\tName: B\nSTYLE[]: 1\n\tName: A\n", 2, "B", "A", 1000.25, 1, 1},
      {"early end", "\tName: A\nFIN\n\tName: B\n", 1, "A", "", 1000.25, 1, 1},
      {"comments and short lines", "// Name: X\n\nNa\n\tName: A\n", 1, "A", "", 1000.25, 1, 1},
      {"values before any name", "\tHauteurTexte: 5\n\tFace: 7\n\tName: A\n", 1, "A", "", 1000.25, 1, 1},
      {"values that are not numbers", "\tName: A\n\tHauteurTexte: tall\n\tFace: x\n\tInterligne: nan\n", 1, "A",
       "", 1000.25, 1, 1},
      {"codes out of range", "\tName: A\n\tAttachPt: 12\n\tFace: 99999\n", 1, "A", "", 1000.25, 1, 1},
      {"in range", "\tName: A\n\tAttachPt: 7\n\tFace: -3\n", 1, "A", "", 1000.25, -3, 7},
      {"carriage returns", "\tName: A\r\n\tHauteurTexte: 20.5\r\n", 1, "A", "", 20.5, 1, 1},
      // A line longer than a piece: its rest is a line of its own, and not a keyword.
      {"long line", "\tName: " + std::string(300, 'x') + "\n", 1, std::string(31, 'x'), "", 1000.25, 1, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    list.Vider();
    Fill(list, 1);
    Read(list, c.text);
    ASSERT_EQ(list.GetNbElem(), c.styles);
    EXPECT_EQ(Name(1), c.name1);
    if (c.styles > 1) {
      EXPECT_EQ(Name(2), c.name2);
    }
    StyleTexte const style = At(1);
    EXPECT_DOUBLE_EQ(style.GetHauteurTexte(), c.height);
    EXPECT_EQ(style.GetFace(), c.face);
    EXPECT_EQ(style.GetAttachPt(), c.attach);
    EXPECT_DOUBLE_EQ(style.GetInterligne(), before.GetInterligne());
  }
}

TEST_F(TextStyleFileTest, TheDocumentCommandsWriteAndReadThroughTheFileDialogs) {
  zun::test::TempFolder folder;
  std::string const path = folder.Path() + "/styles.txt";
  TZunDoc from;
  ASSERT_EQ(from.ITZunDoc(), 0);
  STxtListe& fromList = *from.GetBase()->GetListeStyleTxt();
  fromList.Vider();
  Fill(fromList, 3);
  std::string shown;
  zun::platform::SetSaveDialog([&](const SaveDialogParams& params, std::string& chosen) {
    shown = params.message + "|" + params.fileName;
    chosen = path;
    return true;
  });
  EXPECT_TRUE(from.DoMenuCommand(TZunDoc::kCmdExportStyles));
  zun::platform::SetSaveDialog(nullptr);
  std::string const prompt = GetZunMessage(TZunDoc::kMsgExportStyles);
  EXPECT_EQ(shown, prompt + "|" + GetZunMessage(TZunDoc::kMsgExportStylesName));

  TZunDoc into;
  ASSERT_EQ(into.ITZunDoc(), 0);
  STxtListe& intoList = *into.GetBase()->GetListeStyleTxt();
  intoList.Vider();
  Fill(intoList, 1);
  zun::framework::SetOpenDialog([&](const zun::framework::OpenDialogParams&, std::string& chosen) {
    chosen = path;
    return true;
  });
  EXPECT_TRUE(into.DoMenuCommand(TZunDoc::kCmdImportStyles));
  zun::framework::SetOpenDialog(nullptr);
  EXPECT_EQ(intoList.GetNbElem(), 3u);
  // A cancelled dialog leaves the styles as they are.
  EXPECT_TRUE(into.DoMenuCommand(TZunDoc::kCmdImportStyles));
  EXPECT_EQ(intoList.GetNbElem(), 3u);
}

}  // namespace
