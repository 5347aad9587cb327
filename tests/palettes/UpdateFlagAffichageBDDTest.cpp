#include "palettes/UpdateFlagAffichageBDD.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/ElementTestSupport.h"

namespace {

// An element that answers the type code it is given.
class KindElement : public ElemBase {
 public:
  uint32_t GetType() const override { return fType; }
  uint32_t fType = 0;
};

class UpdateFlagAffichageBDDTest : public zun::test::ElementBase {
 protected:
  uint32_t AddKind(uint32_t type) {
    return Add<KindElement>([&](KindElement& e) {
      e.IElemBase(&base, nullptr);
      e.fType = type;
      e.FlagOFF(kElemDisplayListStale);
    });
  }
  uint32_t FlagsOf(uint32_t id) {
    const uint32_t flags = Get(id)->GetFlags();
    base.Unlock();
    return flags;
  }
};

TEST_F(UpdateFlagAffichageBDDTest, ModesGiveEveryElementOfTheKindItsDisplay) {
  // Contours, rooms and contour pieces share the low byte 0x0B; a segment does not.
  const std::vector<uint32_t> types = {0x2000000B, 0x1000010B, 3, 0x0B};
  struct Case {
    int32_t mode;
    bool shown;
    bool simplified;
  };
  for (const Case& c : {Case{3, false, false}, Case{2, true, true}, Case{1, true, false}}) {
    SCOPED_TRACE(c.mode);
    base.Vider();
    for (uint32_t type : types) AddKind(type);
    base.Modified(0);
    EXPECT_EQ(UpdateFlagAffichageBDD(&base, 0x2000000B, c.mode), 0);
    EXPECT_TRUE(base.IsModified());
    EXPECT_FALSE(base.IsLocked());
    for (uint32_t id : {1u, 2u, 4u}) {
      SCOPED_TRACE(id);
      const uint32_t flags = FlagsOf(id);
      EXPECT_EQ((flags & kElemKindShown) != 0, c.shown);
      EXPECT_EQ((flags & kElemSimplified) != 0, c.simplified);
      EXPECT_NE(flags & kElemDisplayListStale, 0u);
    }
    // The segment is left as it was.
    EXPECT_EQ(FlagsOf(3) & (kElemKindShown | kElemSimplified | kElemDisplayListStale), kElemKindShown);
  }
}

TEST_F(UpdateFlagAffichageBDDTest, NoElementOfTheKindOrAnUnknownMode) {
  AddKind(3);
  const uint32_t before = FlagsOf(1);
  base.Modified(0);
  EXPECT_EQ(UpdateFlagAffichageBDD(&base, 0x0C, 3), 1);
  EXPECT_TRUE(base.IsModified());
  EXPECT_EQ(FlagsOf(1), before);
  base.Modified(0);
  for (int32_t mode : {0, 4, -1}) EXPECT_EQ(UpdateFlagAffichageBDD(&base, 3, mode), 1);
  EXPECT_EQ(FlagsOf(1), before);
  EXPECT_FALSE(base.IsModified());
  // A walk inside one that holds the list leaves it locked for its caller.
  Get(1);
  EXPECT_EQ(UpdateFlagAffichageBDD(&base, 3, 3), 0);
  EXPECT_TRUE(base.IsLocked());
  base.Unlock();
}

}  // namespace
