// The font list: look-ups by index, name and number, and the installed families.
#include <gtest/gtest.h>

#include <string>

#include "drawing/Fontes.h"
#include "platform/graphics/Fonts.h"

namespace {

// Builds the list in the order it needs: InitEmpty, then the entries, then GenerateNamesListe. An
// entry is a name, a carriage return, the number in parentheses and the kind in brackets, so
// "Times\r(20)[0]" reads back as name Times, number 20, kind 0.
Fontes TwoFonts() {
  Fontes fonts;
  fonts.InitEmpty();
  EXPECT_EQ(fonts.AddInfos(std::string("Geneva\r(3)[0]")), 0);
  EXPECT_EQ(fonts.AddInfos(std::string("Times\r(20)[0]")), 0);
  EXPECT_EQ(fonts.GenerateNamesListe(), 0);
  return fonts;
}

TEST(FontesTest, LookUpsByIndexNameAndNumber) {
  Fontes const fonts = TwoFonts();
  EShort index;
  EXPECT_EQ(fonts.NameToInd("Times", index), 0);
  EXPECT_EQ(index.Get(), 2);
  std::string name;
  EXPECT_EQ(fonts.IndToName(2, name), 0);
  EXPECT_EQ(name, "Times");
  int32_t ref = -1;
  // Index 3 is past the two entries, yet the call returns 0 and only the zeroed number tells.
  // Index 0 does the same with an empty name, while Get reports index 3 as an error.
  EXPECT_EQ(fonts.IndToRef(3, &ref), 0);
  EXPECT_EQ(ref, 0);
  EXPECT_EQ(fonts.IndToName(0, name), 0);
  EXPECT_EQ(name, "");
  EXPECT_EQ(fonts.NameToRef("Times", &ref), 0);
  EXPECT_EQ(ref, 20);
  // Names are compared exactly.
  EXPECT_EQ(fonts.NameToRef("times", &ref), 1);
  // A failed look-up overwrites the 20 left by the call before it, so no stale number survives.
  EXPECT_EQ(ref, 0);
  EXPECT_EQ(fonts.NameToInd("times", index), 1);
  EXPECT_EQ(index.Get(), 0);
  EXPECT_EQ(fonts.RefToInd(3, index), 0);
  EXPECT_EQ(index.Get(), 1);
  EXPECT_EQ(fonts.RefToInd(0, index), 1);
  int32_t kind = -1;
  EXPECT_EQ(fonts.Get(1, &ref, &kind, &name), 0);
  EXPECT_EQ(ref, 3);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(name, "Geneva");
  EXPECT_EQ(fonts.Get(3, &ref, &kind, &name), 1);
}

TEST(FontesTest, LongAndMarkedNamesAndAListNotReady) {
  Fontes fonts;
  // Before Init nothing is known, and nothing can be added.
  int32_t ref = -1;
  EXPECT_EQ(fonts.IndToRef(1, &ref), 1);
  EXPECT_EQ(fonts.AddInfos("A\r(1)[0]"), 1);
  EXPECT_EQ(fonts.GenerateNamesListe(), 1);
  fonts.InitEmpty();
  // A list that is initialised but still empty also reports 1.
  EXPECT_EQ(fonts.GenerateNamesListe(), 1);
  std::string const longName(70, 'x');
  fonts.AddInfos(longName + "\r(7)[0]");
  // The leading "<3" is dropped from the stored name, and look-ups use the bare "Hidden".
  fonts.AddInfos("<3Hidden\r(8)[0]");
  // An entry without its markers.
  fonts.AddInfos("Broken");
  fonts.GenerateNamesListe();
  std::string name;
  fonts.IndToName(1, name);
  EXPECT_EQ(name, longName.substr(0, 63));
  fonts.IndToName(2, name);
  EXPECT_EQ(name, "Hidden");
  EXPECT_EQ(fonts.NameToRef("Hidden", &ref), 0);
  EXPECT_EQ(ref, 8);
  // These two return 1 for index 3, where IndToRef above returned 0 for an index past the end.
  EXPECT_EQ(fonts.GetReference(3, &ref), 1);
  EXPECT_EQ(fonts.GetIndName(3, name), 1);
}

TEST(FontesTest, InstalledFamiliesGetStableNumbers) {
  Fontes fonts;
  EXPECT_EQ(fonts.Init(), 0);
  ASSERT_TRUE(fonts.IsReady());
  ASSERT_GT(fonts.GetCount(), 0);
  EShort index;
  // Needs DejaVu Sans installed on the machine that runs the test.
  ASSERT_EQ(fonts.NameToInd("DejaVu Sans", index), 0);
  int32_t ref = 0;
  EXPECT_EQ(fonts.NameToRef("DejaVu Sans", &ref), 0);
  EXPECT_GT(ref, 0);
  std::string name;
  fonts.IndToName(index.Get(), name);
  EXPECT_EQ(name, "DejaVu Sans");
  // The same numbers on a second listing.
  Fontes again;
  again.Init();
  int32_t second = 0;
  again.NameToRef("DejaVu Sans", &second);
  EXPECT_EQ(second, ref);
  // A family that is not installed draws with its metric twin.
  EXPECT_EQ(zun::platform::ResolveFontFamily("Times New Roman"), "Liberation Serif");
  // The list knows installed names only; the twin is not applied here.
  EXPECT_EQ(fonts.NameToRef("Times New Roman", &ref), 1);
}

}  // namespace
