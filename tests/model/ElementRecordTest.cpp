// Element records on file, checked against bytes built from the record tables.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "elements/curves/Segment3.h"
#include "model/ElemRecord.h"
#include "model/ElemRelation.h"
#include "model/ElementTestSupport.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"
#include "prefs/ElemParam.h"

namespace {

using zun::test::ElementBase;
using zun::test::LeBytes;
using zun::test::RecordFile;

// The ElemBase part from the layer to the drawing membership, as the tables give it.
struct BaseFields {
  // The defaults describe an untouched element, including membership in the first drawing word, so
  // a test sets only what it changes.
  uint32_t layer = 0, plane = 0, father = 0, brotherP = 0, mother = 0, brotherM = 0, child = 0, uses = 0;
  uint32_t flags = 0, birth = 0, death = 0, option1 = 0, option2 = 0;
  int32_t reference = 0;
  uint32_t drawings[4] = {1, 0, 0, 0};

  // Appends 66 bytes. With the three header words, type, length and memory size, the part common
  // to all elements ends at byte 78.
  void Append(LeBytes& out) const {
    out.U16(layer).U32(plane).U32(father).U32(brotherP).U32(mother).U32(brotherM).U32(child).U32(uses);
    out.U16(0).U32(flags).U32(birth).U32(death).U8(option1).U8(option2).I32(reference);
    for (uint32_t w : drawings) out.U32(w);
  }
  // Brings a live element to the values that Append writes. The death field and the drawing words
  // are not applied, so a test that changes them would compare against an element that lacks them.
  void ApplyTo(ElemBase& e) const {
    ElemParam param;
    param.Calque.Set(static_cast<uint16_t>(layer));
    param.NumPlan.Set(plane);
    param.Reference.Set(reference);
    param.Octet1 = static_cast<unsigned char>(option1);
    param.Octet2 = static_cast<unsigned char>(option2);
    e.SetElemParam(&param);
    e.SetIDPere(father);
    e.SetIDFrereP(brotherP);
    e.SetIDMere(mother);
    e.SetIDFrereM(brotherM);
    e.SetIDFils(child);
    for (uint32_t k = 0; k < uses; ++k) e.IncNbUtilisation();
    // The flags are stored after the links and uses are set, so nothing done by those setters can
    // alter the word afterwards.
    e.SetFlags(flags);
    e.SetNaissance(birth);
  }
};

class ElementRecordTest : public ElementBase {
 protected:
  // Get locks the base, so it is unlocked again before the bytes are returned. Pointers into the
  // base should not be kept across this call.
  std::string Written(uint32_t id) {
    std::string const bytes = file.Write([&](TZunFile& f) { return Get(id)->WriteElemBase(&f); });
    EXPECT_EQ(file.LastCode(), 0);
    base.Unlock();
    return bytes;
  }

  // Reads one element record the way the element chunk reader does: the header, then the element
  // built in place by its type code. Answers the reader's code; the element is left in `read`
  // (the list locked), sized as the chunk reader sizes it, its record committed.
  short ReadBack(std::string const& bytes, ElemBase** read) {
    short const code = zun::test::ReadElementRecord(file, base, bytes, 0, read);
    ElemBase* element = *read;
    Historique* position = element->GetHistoriquePos();
    // A construction record lies inside the element's own memory, behind its fixed part. The
    // distance from the start of the element to the record is then the fixed size; without a
    // record it is the element's whole size.
    uint32_t const fixed = position == nullptr ? element->GetTaille()
                                               : static_cast<uint32_t>(reinterpret_cast<unsigned char*>(position) -
                                                                       reinterpret_cast<unsigned char*>(element));
    uint32_t const size = fixed + element->GetTailleHistorique();
    element->SetTailleMax(size);
    element->SetTaille(size);
    // Committing gives the element its id, and the pointer is then fetched again by that id. This
    // also happens after a failed read, so callers can examine what was built.
    uint32_t const id = base.AjouterNouveau();
    *read = base.ElementAt(id);
    return code;
  }

  RecordFile file;
};

// Fields copied as one run must lie side by side in the file's order: a gap or a field out of
// place gives the field-by-field way instead of a copy that would shift or swap them on file.
TEST(FileRunTest, OnlyFieldsSideBySideInTheOrderGivenMakeARun) {
  struct Layout {
    uint32_t a = 0;
    uint32_t b = 0;
    uint16_t c = 0;
    uint32_t d = 0;  // after two bytes of padding
    unsigned char e = 0;
    unsigned char f = 0;
  } layout;
  // The answer is the offset of the run's first field, or -1. On a machine that is not
  // little-endian the bytes in memory differ from those on file, so no run is possible there.
  bool const little = std::endian::native == std::endian::little;
  EXPECT_EQ(zun::FileRunAt(&layout, &layout.a, &layout.b, &layout.c), little ? 0 : -1);
  EXPECT_EQ(zun::FileRunAt(&layout, &layout.b, &layout.c), little ? 4 : -1);
  // Field d starts at 12 because two bytes of padding follow c, which ends at 10. From there d, e
  // and f touch: 12 to 15, 16 and 17.
  EXPECT_EQ(zun::FileRunAt(&layout, &layout.d, &layout.e, &layout.f), little ? 12 : -1);
  EXPECT_EQ(zun::FileRunAt(&layout, &layout.c, &layout.d), -1);  // the padding
  EXPECT_EQ(zun::FileRunAt(&layout, &layout.b, &layout.a), -1);  // out of order
  EXPECT_EQ(zun::FileRunAt(&layout, &layout.a, &layout.c), -1);  // a field left out
}

TEST_F(ElementRecordTest, GroupRecordIsTheElementPartThenReservedFieldAndColour) {
  BaseFields fields;
  fields.layer = 3;
  fields.plane = 0x01020304;
  fields.father = 9;
  fields.brotherP = 10;
  fields.mother = 11;
  fields.brotherM = 12;
  fields.child = 13;
  fields.uses = 2;
  fields.flags = 0x000087F2;
  fields.birth = 21;
  fields.option1 = 0xAB;
  fields.option2 = 0x01;
  fields.reference = -2;
  uint32_t const id = Add<Groupe>([&](Groupe& g) {
    g.IElemBase(&base, nullptr);
    g.SetCouleur(0x00C0FFEE);
  });
  fields.ApplyTo(*Get(id));
  // The size in memory depends on the platform, so it is taken from the live element and not
  // written as a number.
  uint32_t const memory = Get(id)->GetTaille();
  base.Unlock();

  LeBytes expected;
  // The length leaves out the type and itself: 84 bytes in all minus 8 gives 76.
  expected.U32(7).U32(76).U32(memory);
  fields.Append(expected);
  expected.I16(0).U32(0x00C0FFEE);
  ASSERT_EQ(expected.Size(), 84u);
  std::string const bytes = Written(id);
  EXPECT_EQ(bytes, expected.Str());

  ElemBase* read = nullptr;
  EXPECT_EQ(ReadBack(bytes, &read), 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetType(), 7u);
  EXPECT_EQ(read->GetCouleur(1), 0x00C0FFEEu);
  EXPECT_TRUE(read->Is(kElemExtentStale));  // reading marks the element modified
  // Puts back the flags as stored, because the mark set by reading would otherwise appear in the
  // second writing and the bytes would differ.
  read->SetFlags(fields.flags);
  uint32_t const readId = read->GetID();
  base.Unlock();
  EXPECT_EQ(Written(readId), bytes);
}

TEST_F(ElementRecordTest, JunctionRecordHoldsNoExtentNorColourButItsTwoFaces) {
  // Add needs its class at compile time, so each case carries a function that adds its own kind of
  // junction.
  struct Case {
    uint32_t type;
    std::function<uint32_t()> add;
  };
  auto init = [&](auto& junction) {
    junction.IElemBase(&base, nullptr);
    // The two different bytes of 0x0102 reveal a wrong byte order, and -3 reveals a lost sign.
    junction.SetFaces(static_cast<short>(0x0102), -3);
    junction.SetFlags(0x80000000u | 0x8000u);
  };
  for (Case const& c : std::vector<Case>{
           {15, [&] { return Add<RaccordL>([&](RaccordL& r) { init(r); }); }},
           {16, [&] { return Add<RaccordT>([&](RaccordT& r) { init(r); }); }},
           {18, [&] { return Add<Raccord0>([&](Raccord0& r) { init(r); }); }},
       }) {
    SCOPED_TRACE(c.type);
    uint32_t const id = c.add();
    uint32_t const memory = Get(id)->GetTaille();
    base.Unlock();
    BaseFields fields;
    fields.flags = 0x80008000u;
    LeBytes expected;
    // The common 78 bytes and two 16-bit faces make 82, less the 8 that the length does not count.
    // An extent or colour written by mistake would make the record longer.
    expected.U32(c.type).U32(74).U32(memory);
    fields.Append(expected);
    expected.I16(0x0102).I16(-3);
    ASSERT_EQ(expected.Size(), 82u);
    std::string const bytes = Written(id);
    EXPECT_EQ(bytes, expected.Str());

    ElemBase* read = nullptr;
    EXPECT_EQ(ReadBack(bytes, &read), 0);
    EXPECT_EQ(read->GetType(), c.type);
    auto* junction = static_cast<ElemRelation*>(read);
    EXPECT_EQ(junction->GetFace1(), 0x0102);
    EXPECT_EQ(junction->GetFace2(), -3);
    base.Unlock();
  }
}

TEST_F(ElementRecordTest, ConstructionRecordFollowsTheFieldsAndCountsInTheLength) {
  XPoint3 a(1, 2, 3), b(4, 5, 6);
  XPoint3 given(7.5, -8, 9);
  XVecteur3 normal(0, 0.5, -1);
  uint32_t const id =
      Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); }, 1205, 2, 1, [&](Historique& h) {
        PntC point;
        point.Init(ePntCVertex, &given, 12, 3, 0, 0, &normal, 1, 0);
        h.SetPntC(point, 1);
        point.Init(ePntCIntersection, &given, 5, -1, 6, 2, nullptr, 0, 1);
        // Points are numbered from 1. The same object is used for both, so SetPntC has to store
        // the values it holds at that moment.
        h.SetPntC(point, 2);
        h.SetParam(2500.25, 1);
      });
  ElemBase* e = Get(id);
  uint32_t const memory = e->GetTaille();
  e->SetFlags(kElemHasHistorique);
  base.Unlock();

  BaseFields fields;
  fields.flags = kElemHasHistorique;
  LeBytes expected;
  // 136 bytes of fields plus 156 of construction record, less type and length, is 284.
  expected.U32(3).U32(136 + 156 - 8).U32(memory);
  fields.Append(expected);
  expected.I16(0).U32(0);                          // Element3D
  expected.I16(0).I16(0);                          // ElementTE
  expected.P3(1, 2, 3).P3(4, 5, 6);                // Segment3
  std::size_t const recordStart = expected.Size();
  // Number of points, tool and number of parameters. The tool stands between the two counts on
  // file, while Add takes it first.
  expected.U32(2).U32(1205).U32(1);
  expected.I16(4).U16(1).P3(7.5, -8, 9).P3(0, 0.5, -1).U32(12).I32(3).U32(0).I32(0);
  // The second point was made from the first: Init without a vector keeps the one it had.
  expected.I16(3).U16(2).P3(7.5, -8, 9).P3(0, 0.5, -1).U32(5).I32(-1).U32(6).I32(2);
  expected.D(2500.25);
  // 12 bytes of counts and tool, two points of 68 bytes and one parameter of 8.
  ASSERT_EQ(expected.Size() - recordStart, 156u);
  std::string const bytes = Written(id);
  ASSERT_EQ(bytes, expected.Str());
  // Type 4 on element 12, sub-index 3: 12 at offset 52 and 3 at offset 56 of the point.
  std::size_t const point = recordStart + 12;
  // Inside a point the type and options take 4 bytes and the two vectors 48, so the element number
  // is at 52 and its sub-index at 56.
  EXPECT_EQ(bytes.substr(point + 52, 4), LeBytes().U32(12).Str());
  EXPECT_EQ(bytes.substr(point + 56, 4), LeBytes().U32(3).Str());

  ElemBase* read = nullptr;
  EXPECT_EQ(ReadBack(bytes, &read), 0);
  Historique* record = nullptr;
  ASSERT_EQ(read->GetHistorique(&record), 0);
  EXPECT_EQ(record->GetNumFonction(), 1205u);
  PntC* second = nullptr;
  ASSERT_EQ(record->GetPntCPtr(&second, 2), 0);
  EXPECT_EQ(second->GetId2(), 6u);
  EXPECT_EQ(second->GetOptions(), PntC::kProjectVertically);
  // ReadBack worked the size out anew as fixed part plus construction record. It must equal the
  // original, since the size is also written in the header and would change the bytes.
  EXPECT_EQ(read->GetTaille(), memory);
  read->SetFlags(kElemHasHistorique);
  uint32_t const readId = read->GetID();
  base.Unlock();
  EXPECT_EQ(Written(readId), bytes);
}

TEST_F(ElementRecordTest, WithoutTheRecordFlagNothingOfTheRecordIsWritten) {
  XPoint3 a(0, 0, 0), b(1, 0, 0);
  uint32_t const id = Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); }, 1200, 2, 0);
  // The element still has its two points in memory. The flag alone decides whether they are
  // written, and the length then drops to 136 - 8 = 128.
  Get(id)->FlagOFF(kElemHasHistorique);
  base.Unlock();
  std::string const bytes = Written(id);
  ASSERT_EQ(bytes.size(), 136u);
  EXPECT_EQ(bytes.substr(4, 4), LeBytes().U32(128).Str());
}

TEST_F(ElementRecordTest, DamagedConstructionRecordsAreRefused) {
  struct Case {
    uint32_t n, tool, p;
  };
  // Each case spoils one value: the number of points, the tool, or the number of parameters.
  for (Case const& c : std::vector<Case>{{101, 1200, 0}, {1, 32769, 0}, {0, 1200, 9}}) {
    // Folds the three values into one number for the failure message; the first case shows as
    // 10112000.
    SCOPED_TRACE(c.n * 100000 + c.tool * 10 + c.p);
    BaseFields fields;
    fields.flags = kElemHasHistorique;
    LeBytes bytes;
    bytes.U32(3).U32(0).U32(0);
    fields.Append(bytes);
    bytes.I16(0).U32(0).I16(0).I16(0).P3(0, 0, 0).P3(1, 0, 0);
    bytes.U32(c.n).U32(c.tool).U32(c.p);
    // These 800 bytes hold the 68 bytes of one point in the second case and the 72 of nine
    // parameters in the third, so there the refusal comes from the values and not from the end of
    // the file.
    for (int k = 0; k < 200; ++k) bytes.U32(0);
    ElemBase* read = nullptr;
    EXPECT_EQ(ReadBack(bytes.Str(), &read), -1);
    // The element is still built, but it must not claim a record that was refused.
    EXPECT_FALSE(read->HasHistorique());
    base.Unlock();
  }
}

TEST_F(ElementRecordTest, TypeCodesChooseTheKindThatReadsTheRecord) {
  struct Case {
    uint32_t stored;
    uint32_t built;
    short code;
  };
  // Type 17 is refused and comes back as 0x20000011, its own number 0x11 with a high bit added.
  // Type 9 is refused too and built as 7, the type of a group. Type 0x1000 is accepted and keeps
  // its number.
  for (Case const& c : std::vector<Case>{{16, 16, 0}, {18, 18, 0}, {15, 15, 0}, {17, 0x20000011, -1},
                                         {9, 7, -1}, {0x1000, 0x1000, 0}}) {
    SCOPED_TRACE(c.stored);
    LeBytes bytes;
    // Length and memory size are left at 0, and the accepted types still answer 0, so the result
    // depends on the type code alone.
    bytes.U32(c.stored).U32(0).U32(0);
    BaseFields().Append(bytes);
    bytes.I16(1).I16(2);
    ElemBase* read = nullptr;
    EXPECT_EQ(ReadBack(bytes.Str(), &read), c.code);
    EXPECT_EQ(read->GetType(), c.built);
    // Refused types also give an element attached to the base, which ReadBack relies on when it
    // uses the pointer without testing it.
    EXPECT_EQ(read->GetBase(), &base);
    base.Unlock();
  }
}

}  // namespace
