/*
 * Checks how the database numbers, stores and places elements. Commit builds a group in the room
 * the database hands out, ties it to that database and commits it, so a test can compare return
 * code, birth and operation counter after each step. The placement test sets a matrix first and
 * switches its use on afterwards, because points stay unchanged until then. The last test compares
 * room sizes by kind number.
 */
#include "database/BaseDD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "elements/curves/Segment3.h"
#include "geometry/TMatrice4.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/LCalque.h"

namespace {

// Builds a group at the end of the list and commits it with the given flags.
short Commit(BaseDD& base, unsigned char withSnapshot, unsigned char hold, uint32_t* birth) {
  void* room = base.GetNouveau(sizeof(Groupe));
  auto* group = new (room) Groupe;
  group->IElemBase(&base, nullptr);
  short const code = base.AjouterElement(group, withSnapshot, hold);
  *birth = group->GetNaissance();
  base.Unlock();
  return code;
}

TEST(BaseDDTest, NewDatabaseHasItsTwoLayersAndCountsOperationsFromOne) {
  BaseDD base;
  EXPECT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
  EXPECT_EQ(base.GetNOFonc(), 1u);
  EXPECT_EQ(base.GetNbElem(), 0u);
  LCalque* layers = base.GetListeCalque();
  ASSERT_NE(layers, nullptr);
  ASSERT_EQ(layers->GetNbElem(), 2u);
  char name[zun::kNameBufferSize];
  EXPECT_STREQ(layers->GetElement(1)->GetName(name), "Layer 1");
  EXPECT_STREQ(layers->GetElement(2)->GetName(name), "Layer 2");
  layers->Unlock();

  // With a last argument of 0 instead of 1, no layer list exists and its accessor answers null.
  BaseDD bare;
  bare.IBaseDD(nullptr, 0, 0);
  EXPECT_EQ(bare.GetListeCalque(), nullptr);
}

TEST(BaseDDTest, CommittingStampsTheBirthFromTheOperationCounter) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  uint32_t birth = 0;
  // Without an undo ring the snapshot cannot be taken; the element is committed all the same.
  EXPECT_EQ(Commit(base, 1, 0, &birth), -1);
  EXPECT_EQ(birth, 1u);
  EXPECT_EQ(base.GetNOFonc(), 2u);
  EXPECT_EQ(Commit(base, 0, 0, &birth), 0);
  // A commit without a snapshot shares the number of the operation before it: birth 1 while the
  // counter stays at 2.
  EXPECT_EQ(birth, 1u);
  EXPECT_EQ(base.GetNOFonc(), 2u);
  // Holding snapshots: the next ones answer 0 without being taken.
  EXPECT_EQ(Commit(base, 1, 1, &birth), -1);
  EXPECT_EQ(Commit(base, 1, 1, &birth), 0);
  EXPECT_EQ(birth, 3u);
  EXPECT_EQ(base.GetNbElem(), 4u);
  EXPECT_TRUE(base.IsChangedSinceGL());
}

TEST(BaseDDTest, PlacementTransformsPointsVectorsAndLengths) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 0);
  TMatrice4 matrix;
  matrix.InitScale(2, 2, 2);
  matrix.SetTranslate(5, 0, 0);
  XVecteur3 offset(1, 2, 3);
  base.SetMatrice(&matrix, &offset);
  XPoint3 p(1, 1, 1);
  XVecteur3 v(1, 0, 0);
  double length = -3.0;
  base.TransformePt(&p);
  EXPECT_EQ(p, XPoint3(1, 1, 1));  // the placement is not used yet
  base.SetUseMatrice(1);
  base.TransformePt(&p);
  base.TransformeVec(&v);
  base.TransformeLongueur(&length);
  // x is (1 + 5) * 2 = 12, so the translation is scaled too; y and z are just doubled, and the
  // offset (1, 2, 3) does not enter.
  EXPECT_EQ(p, XPoint3(12, 2, 2));
  EXPECT_EQ(v, XVecteur3(2, 0, 0));
  EXPECT_DOUBLE_EQ(length, -6.0);
  double zero = 0.0;
  base.TransformeLongueur(&zero);
  EXPECT_EQ(zero, 0.0);
  TMatrice4 back;
  XVecteur3 offsetBack;
  base.GetMatrice(&back, &offsetBack);
  EXPECT_EQ(offsetBack, offset);
}

TEST(BaseDDTest, ElementRoomHoldsTheKindAndTheLargestRecord) {
  EXPECT_GE(zun::ElementRoom(3), sizeof(Segment3) + Historique::kTailleMax);
  EXPECT_EQ(zun::ElementRoom(16), zun::ElementRoom(18));
  EXPECT_EQ(zun::ElementRoom(9), zun::ElementRoom(7));
  // The two kinds differ in bit 28 alone, which must not change the room.
  EXPECT_EQ(zun::ElementRoom(4), zun::ElementRoom(0x10000004));
  EXPECT_EQ(zun::ElementRoom(3) % 8, 0u);
}

}  // namespace
