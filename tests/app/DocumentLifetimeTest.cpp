#include <gtest/gtest.h>

#include <memory>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "base/FourCC.h"
#include "platform/TFile.h"

namespace {

using zun::FourCC;

TEST(DocumentLifetimeTest, ALayoutDocumentPrintsAtFullSizeAndDrawingsAt1To100) {
  TZunDoc drawing;
  ASSERT_EQ(drawing.ITZunDoc(), 0);
  TZunDocLayout layout;
  ASSERT_EQ(layout.ITZunDoc(), 0);
  EXPECT_FALSE(drawing.IsLayout());
  EXPECT_TRUE(layout.IsLayout());
  EXPECT_EQ(drawing.GetBase()->Annex().factor.Get(), 100.0);
  EXPECT_EQ(layout.GetBase()->Annex().factor.Get(), 1.0);
  // The layout document starts with the plain tool as well.
  EXPECT_NE(layout.FonctionActive(), nullptr);
}

TEST(DocumentLifetimeTest, LayoutFilesAreZFLYButAnHpgl2ExportIsText) {
  TZunDocLayout layout;
  ASSERT_EQ(layout.ITZunDoc(), 0);
  struct Case {
    short command;
    uint16_t format;
    uint32_t type;
    uint32_t creator;
  };
  const Case cases[] = {
      {kCmdSaveCopy, 7, FourCC("TEXT"), FourCC("CWIE")},
      {kCmdSaveCopy, 3, FourCC("ZFLY"), FourCC("ZUN1")},
      {kCmdSave, 7, FourCC("ZFLY"), FourCC("ZUN1")},
      {kCmdSaveAs, 1, FourCC("ZFLY"), FourCC("ZUN1")},
  };
  for (const Case& c : cases) {
    gOutputFormat = c.format;
    std::unique_ptr<TFile> file = layout.DoMakeFile(c.command);
    EXPECT_EQ(file->GetFileType(), c.type) << c.command << " " << c.format;
    EXPECT_EQ(file->GetCreator(), c.creator) << c.command << " " << c.format;
  }
  gOutputFormat = 1;
}

TEST(DocumentLifetimeTest, AnExtractedDatabaseIsNoLongerTheDocuments) {
  BaseDD* base = nullptr;
  {
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    doc.SetBackGroundColor(17);
    ASSERT_NE(doc.GetBackGroundColorRef(), nullptr);
    EXPECT_EQ(*doc.GetBackGroundColorRef(), 17u);
    base = doc.ExtraireBase();
    EXPECT_EQ(doc.GetBase(), nullptr);
    EXPECT_EQ(doc.GetBackGroundColorRef(), nullptr);
    doc.DocumentModified(1);  // no database: nothing to mark
  }
  // Still ours to use and delete (a double deletion would show under the sanitizers).
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->Annex().backgroundColour, 17u);
  delete base;
}

}  // namespace

#include "base/SystemUtils.h"
#include "model/Table.h"
#include "platform/framework/Environment.h"
#include "prefs/PreferenceApp.h"

namespace {

TEST(DocumentLayerLaunchTest, LaunchAndExitWithAndWithoutOpenGL) {
  struct Case {
    bool openGL;
    int depth;
    uint32_t bitmapRecords;
    unsigned char framedButtons;
  };
  const Case cases[] = {{false, 32, 0, 1}, {true, 8, 32767, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openGL ? "OpenGL" : "no OpenGL");
    zun::framework::SetHasOpenGL(c.openGL);
    zun::framework::SetScreenDepth(c.depth);
    ASSERT_EQ(gPref, nullptr);
    ASSERT_EQ(TZunDoc_AtLaunch(), 0);
    ASSERT_NE(gPref, nullptr);
    EXPECT_EQ(gPref->boutonsEncadres, c.framedButtons);
    EXPECT_STREQ(gNewAsFirtsItem, GetZunMessage(403));
    EXPECT_STREQ(gCurrentAsFirtsItem, GetZunMessage(422));
    if (c.bitmapRecords == 0) {
      EXPECT_EQ(gBMPTable, nullptr);
    } else {
      ASSERT_NE(gBMPTable, nullptr);
      EXPECT_EQ(gBMPTable->GetNbElem(), c.bitmapRecords);
      EXPECT_GE(gBMPTable->GetCapacite(), 32768u);
      auto* last = static_cast<uint32_t*>(gBMPTable->GetElement(c.bitmapRecords));
      ASSERT_NE(last, nullptr);
      EXPECT_EQ(*last, 0u);
      gBMPTable->Unlock();
    }
    EXPECT_EQ(TZunDoc_AtExit(), 0);
    EXPECT_EQ(gPref, nullptr);
    EXPECT_EQ(gBMPTable, nullptr);
  }
  zun::framework::SetHasOpenGL(false);
  zun::framework::SetScreenDepth(32);
}

}  // namespace
