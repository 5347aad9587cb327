#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/FourCC.h"
#include "platform/TFile.h"
#include "support/TempFolder.h"

using zun::FourCC;

namespace {

struct FileInFolder {
  FileInFolder() { file.Specify(folder.File("data")); }
  zun::test::TempFolder folder;
  TFile file{FourCC("TEXT"), FourCC("ZUN1"), true, kNoResources, false, false};
};

}  // namespace

TEST(TFile, CodesOfTheFileSystem) {
  FileInFolder f;
  char data[16] = {};
  int32_t count = 4;
  EXPECT_FALSE(f.file.Exists());
  EXPECT_EQ(f.file.OpenDataFork(kReadPermission), kFnfErr);
  EXPECT_EQ(f.file.ReadData(data, count), kRfNumErr);
  EXPECT_EQ(f.file.DeleteFile(), kFnfErr);

  EXPECT_EQ(f.file.CreateFile(), 0);
  EXPECT_EQ(f.file.CreateFile(), 0);  // an existing file is kept
  EXPECT_EQ(f.file.OpenFile(), 0);
  EXPECT_EQ(f.file.OpenDataFork(kReadPermission), kOpWrErr);
  count = 5;
  EXPECT_EQ(f.file.WriteData("hello", count), 0);
  int32_t length = 0;
  EXPECT_EQ(f.file.GetDataLength(length), 0);
  EXPECT_EQ(length, 5);

  EXPECT_EQ(f.file.SetDataMark(-1, kFromStart), kPosErr);
  // Past the end the mark stops at the end, as the Mac did.
  EXPECT_EQ(f.file.SetDataMark(9, kFromStart), kEofErr);
  int32_t mark = 0;
  EXPECT_EQ(f.file.GetDataMark(mark), 0);
  EXPECT_EQ(mark, 5);
  EXPECT_EQ(f.file.SetDataMark(-3, kFromEnd), 0);
  count = 8;
  EXPECT_EQ(f.file.ReadData(data, count), kEofErr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::string(data, 3), "llo");
  EXPECT_EQ(f.file.SetDataMark(0, 7), kParamErr);

  EXPECT_EQ(f.file.SetDataLength(2), 0);
  EXPECT_EQ(f.file.GetDataLength(length), 0);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(f.file.CloseFile(), 0);
  EXPECT_EQ(f.file.CloseDataFork(), kRfNumErr);

  // A fork opened for reading refuses writes with the system's code.
  EXPECT_EQ(f.file.OpenDataFork(kReadPermission), 0);
  count = 1;
  EXPECT_NE(f.file.WriteData("x", count), 0);
  EXPECT_EQ(f.file.CloseDataFork(), 0);
  EXPECT_EQ(f.file.DeleteFile(), 0);
  EXPECT_FALSE(f.file.Exists());
}

TEST(TFile, AFolderIsNotAFile) {
  zun::test::TempFolder folder;
  TFile file(FourCC("TEXT"), FourCC("ZUN1"), true, kNoResources, false, false);
  file.Specify(folder.Path());
  EXPECT_FALSE(file.Exists());
  EXPECT_NE(file.OpenDataFork(kReadPermission), 0);
  EXPECT_FALSE(file.IsDataForkOpen());
}

TEST(TFile, ReplacingKeepsTheTargetsPermissions) {
  FileInFolder f;
  ASSERT_EQ(f.file.CreateFile(), 0);
  ASSERT_EQ(::chmod(f.file.GetPath().c_str(), 0640), 0);
  ASSERT_EQ(f.file.OpenDataFork(kReplacePermission), 0);
  int32_t count = 3;
  EXPECT_EQ(f.file.WriteData("new", count), 0);
  EXPECT_EQ(f.file.CloseDataFork(), 0);
  struct stat st {};
  ASSERT_EQ(::stat(f.file.GetPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(zun::test::ReadWholeFile(f.file.GetPath()), "new");
}
