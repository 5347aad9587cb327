#include "database/BddListe.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "database/BaseDD.h"
#include "base/FileHead.h"
#include "base/ZunFileFixture.h"
#include "elements/objects/Accessoire.h"
#include "model/Groupe.h"
#include "support/TempFolder.h"

namespace {

using zun::FourCC;
using zun::test::Le32;

// A path as a stored full name in the colon form.
std::string FullName(std::string path) {
  path.erase(0, 1);
  for (char& c : path) c = c == '/' ? ':' : c;
  return path;
}

TEST(BddListeTest, EntriesAreStoredAsCounterModeWordAndPaddedName) {
  BddListe list;
  list.IListe(FourCC("ACC3"), nullptr, 10);
  EXPECT_EQ(list.AddAcc(":Objects:Door"), 1u);
  EXPECT_EQ(list.AddAcc(":Objects:Door"), 1u);
  EXPECT_EQ(list.AddAcc(":Objects:Window"), 2u);
  EXPECT_EQ(list.AddAcc(""), 0u);
  auto* door = static_cast<ElemBddListe*>(list.GetElement(1));
  door->SetFileNameRef("/somewhere/doc");
  door->SetCompteur(5);
  char name[zun::kNameBufferSize];
  EXPECT_STREQ(door->GetName(name), "{File}:Objects:Door");
  EXPECT_STREQ(door->GetShortName(name), " Door");
  EXPECT_EQ(door->Effacer(), 0);
  auto* window = static_cast<ElemBddListe*>(list.GetElement(2));
  EXPECT_EQ(window->Effacer(), 1);
  EXPECT_STREQ(window->GetName(name), "Unused");
  EXPECT_TRUE(window->EstEffacable());
  list.Unlock();

  zun::test::ZunFileFixture fixture;
  std::string const bytes =
      fixture.Written([&](TZunFile& file) { EXPECT_EQ(list.WriteListe(&file, FourCC("ACC1")), 0); });
  auto padded = [](std::string text) { return text + std::string(256 - text.size(), '\0'); };
  EXPECT_EQ(bytes, Le32(FourCC("ACC1")) + Le32(4 + 2 * 260) + Le32(2) + Le32(0x01000005) +
                       padded(":Objects:Door") + Le32(0x00FFFFFF) + padded("zzzzzzzzzzzz"));
}

TEST(BddListeTest, StoredNamesResolveOnlyThroughPlainComponents) {
  EXPECT_EQ(zun::MacNameToPath("/lib", ":Objects:Door"), "/lib/Objects/Door");
  EXPECT_EQ(zun::MacNameToPath("/lib", "Door"), "/lib/Door");
  for (const char* refused : {"::Door", ":..:Door", ":.:Door", ":a/b:Door", "", ":Door:"}) {
    EXPECT_EQ(zun::MacNameToPath("/lib", refused), "") << refused;
  }
  EXPECT_EQ(zun::MacNameToPath("", ":Door"), "");
}

// Places an object of class Kind using library entry `entry`; `flags` are added to its own.
template <class Kind>
uint32_t Place(BaseDD& base, uint32_t entry, uint32_t flags = 0) {
  void* room = base.GetNouveau(sizeof(Kind));
  auto* object = new (room) Kind;
  object->IElemBase(&base, nullptr);
  object->SetBibID(entry);
  object->FlagON(flags);
  base.AjouterElement(object, 0, 0);
  uint32_t const id = object->GetID();
  base.Unlock();
  return id;
}

TEST(BddListeTest, PlacedObjectsAreCountedAndVisitedByTheListTheyName) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  uint32_t const object = Place<Accessoire3D>(base, 2);
  uint32_t const frame = Place<Accessoire3D>(base, 2, Accessoire3D::kHuisserie);
  uint32_t const drawing = Place<Accessoire2D>(base, 2);
  Place<Accessoire3D>(base, 3);
  EXPECT_EQ(base.GetNbUseAcc(2), 1u);
  EXPECT_EQ(base.GetNbUseHui(2), 1u);
  EXPECT_EQ(base.GetNbUseAcc2D(2), 1u);
  EXPECT_EQ(base.GetNbUseAcc(3), 1u);
  EXPECT_EQ(base.GetNbUseHui(3), 0u);
  EXPECT_FALSE(base.IsLocked());

  for (uint32_t id = 1; id <= base.GetNbElem(); ++id) base.ElementAt(id)->FlagOFF(0x60000);
  uint32_t entry = 2;
  base.DoToAll(UpdateDLHui, &entry);
  base.DoToAll(RemoveAllAcc2D, &entry);
  EXPECT_FALSE(base.ElementAt(object)->Is(0x60000));
  EXPECT_TRUE(base.ElementAt(frame)->Is(0x60000));
  EXPECT_TRUE(base.ElementAt(drawing)->Is(0x8));
  EXPECT_FALSE(base.ElementAt(frame)->Is(0x8));
  base.Unlock();
}

class LibraryChainTest : public ::testing::Test {
 protected:
  // Writes document `path`: one element and a 3D-object library naming each of `libraries`.
  static void WriteDocument(const std::string& path, std::initializer_list<std::string> libraries) {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    void* room = base.GetNouveau(sizeof(Groupe));
    auto* group = new (room) Groupe;
    group->IElemBase(&base, nullptr);
    base.AjouterElement(group, 0, 0);
    base.Unlock();
    for (const std::string& library : libraries) {
      void* place = base.GetAcc3Liste()->GetNouveau(sizeof(ElemBddListe));
      auto* entry = new (place) ElemBddListe;
      entry->IElemBddListe(FullName(library).c_str(), 2);
      base.GetAcc3Liste()->AjouterNouveau();
      base.GetAcc3Liste()->Unlock();
    }
    TZunFile file(FourCC("ZF01"), FourCC("ZUN1"));
    file.Specify(path);
    file.CreateFile();
    ASSERT_EQ(file.OpenDataFork(kReadWritePermission), 0);
    EXPECT_EQ(gPrefDataHead.Write(&file), 0);
    EXPECT_EQ(base.WriteZuNFile(&file), 0);
    file.CloseDataFork();
  }

  zun::test::TempFolder folder;
};

TEST_F(LibraryChainTest, LibrariesLoadFourLevelsDeepAndMissingOnesAreCountedPerLevel) {
  // doc -> L1 -> L2 -> L3 -> L4 -> L5, and a missing library at the first two levels.
  std::string const missing = folder.File("gone");
  WriteDocument(folder.File("L5"), {});
  WriteDocument(folder.File("L4"), {folder.File("L5")});
  WriteDocument(folder.File("L3"), {folder.File("L4")});
  WriteDocument(folder.File("L2"), {folder.File("L3"), missing});
  WriteDocument(folder.File("L1"), {folder.File("L2"), missing});
  WriteDocument(folder.File("doc"), {folder.File("L1"), missing});

  zun::ResetLibraryCounts();
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  TZunFile file(FourCC("ZF01"), FourCC("ZUN1"));
  file.Specify(folder.File("doc"));
  ASSERT_EQ(file.OpenDataFork(kReadPermission), 0);
  FileHead head;
  ASSERT_EQ(head.Read(&file), 0);
  ASSERT_EQ(base.ReadZuNFile(&file, nullptr), 0);
  file.CloseDataFork();

  // Reading loads four levels; the fifth waits for its first use.
  int depth = 0;
  BaseDD* level = &base;
  for (;;) {
    EXPECT_EQ(level->GetNbElem(), 1u);
    ++depth;
    auto* entry = static_cast<ElemBddListe*>(level->GetAcc3Liste()->GetElement(1));
    BaseDD* next = entry != nullptr && entry->IsLoaded() ? entry->GetBase() : nullptr;
    level->GetAcc3Liste()->Unlock();  // the entry may move from here on
    if (next == nullptr) break;
    level = next;
  }
  EXPECT_EQ(depth, 1 + ElemBddListe::kMaxDepth);
  BaseDD* deepest = level->GetAcc3Liste()->GetAccBase(1);
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->GetNbElem(), 1u);
  EXPECT_EQ(zun::gAccessoireNotFound[0], 1);
  // The missing ones inside L1 and L2, and L5 which is too deep.
  EXPECT_EQ(zun::gAccessoireNotFound[1], 3);
  EXPECT_EQ(zun::gHuisserieNotFound[0] + zun::gHuisserieNotFound[1], 0);
  EXPECT_EQ(zun::gNiveau, 0);
  EXPECT_EQ(zun::gNiveauMax, 1 + ElemBddListe::kMaxDepth);
}

}  // namespace
