#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "base/SystemUtils.h"
#include "prefs/Acc2Param.h"
#include "prefs/Acc3Param.h"
#include "prefs/BlocParam.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/ElemParam.h"
#include "prefs/HuiParam.h"
#include "prefs/MltFaceParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PntBParam.h"
#include "prefs/ParamTestBytes.h"
#include "prefs/RaccordParam.h"
#include "prefs/SegParam.h"
#include "prefs/TexteParam.h"

using zun::test::At;
using zun::test::ByteAt;
using zun::test::ReadBytes;
using zun::test::StoredBytes;

namespace {

// Moves every stored field of a record away from what it holds: other values, other limits.
struct Disturb {
  template <class Field>
  void operator()(Field& field) {
    if constexpr (std::is_arithmetic_v<Field>) {
      field = static_cast<Field>(field + 7);
    } else if constexpr (std::is_same_v<Field, DFlag>) {
      field.SetOFF(1);
      field.SetON(77);
    } else {
      EXPECT_EQ(field.SetLimits(1.0, 9.0), 0);
      char text[] = "5";
      field.SetStr(text);
    }
  }
};

// A fresh record writes exactly its size, which DoNeedDiskSpace also gives; read back into a
// record whose values and limits all differ, it stores the same bytes again, and the fields that
// are not stored keep what the reading record held.
template <class Record>
void CheckRoundTrip(int32_t partSize, const std::function<void(Record&)>& setUnstored = nullptr,
                    const std::function<void(Record&)>& checkUnstored = nullptr) {
  Record fresh;
  int32_t size = 0;
  fresh.DoNeedDiskSpace(size);
  EXPECT_EQ(size, partSize);
  const std::string bytes = StoredBytes(fresh);
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), partSize);

  Record other;
  Disturb disturb;
  other.StoredFields(disturb);
  other.NumMessTitre = 1;
  if (setUnstored) setUnstored(other);
  ASSERT_NE(StoredBytes(other), bytes);

  EXPECT_EQ(ReadBytes(other, bytes), 0);
  EXPECT_EQ(StoredBytes(other), bytes);
  EXPECT_EQ(other.NumMessTitre, 1);  // not stored
  if (checkUnstored) checkUnstored(other);
}

}  // namespace

TEST(ParamRecords, EveryRecordRoundTripsItsStoredFormOnly) {
  {
    SCOPED_TRACE("ElemParam");
    CheckRoundTrip<ElemParam>(48);
  }
  {
    SCOPED_TRACE("BlocParam");
    CheckRoundTrip<BlocParam>(
        229, [](BlocParam& r) { r.PtReference.Set(3); },
        [](BlocParam& r) { EXPECT_EQ(short(r.PtReference), 3); });
  }
  {
    SCOPED_TRACE("OuvParam");
    CheckRoundTrip<OuvParam>(
        178,
        [](OuvParam& r) {
          r.DepuisPlanTravail = 1;
          r.Vertical = 1;
        },
        [](OuvParam& r) {
          EXPECT_EQ(r.DepuisPlanTravail, 1);
          EXPECT_EQ(r.Vertical, 1);
        });
  }
  {
    SCOPED_TRACE("PntBParam");
    CheckRoundTrip<PntBParam>(144);
  }
  {
    SCOPED_TRACE("Acc3Param");
    CheckRoundTrip<Acc3Param>(214);
  }
  {
    SCOPED_TRACE("Acc2Param");
    CheckRoundTrip<Acc2Param>(
        114,
        [](Acc2Param& r) {
          r.IndexAux.Set(41);
          r.ReglageCalque.Set(42);
        },
        [](Acc2Param& r) {
          EXPECT_EQ(uint32_t(r.IndexAux), 41u);
          EXPECT_EQ(uint32_t(r.ReglageCalque), 42u);
        });
  }
  {
    SCOPED_TRACE("HuiParam");
    CheckRoundTrip<HuiParam>(118);
  }
  {
    SCOPED_TRACE("MltFaceParam");
    CheckRoundTrip<MltFaceParam>(48);
  }
  {
    SCOPED_TRACE("SegParam");
    CheckRoundTrip<SegParam>(164);
  }
  {
    SCOPED_TRACE("CercleParam");
    CheckRoundTrip<CercleParam>(144);
  }
  {
    SCOPED_TRACE("ContourParam");
    CheckRoundTrip<ContourParam>(
        2224, [](ContourParam& r) { r.Uni = 1; }, [](ContourParam& r) { EXPECT_EQ(r.Uni, 1); });
  }
  {
    SCOPED_TRACE("TexteParam");
    CheckRoundTrip<TexteParam>(175);
  }
  {
    SCOPED_TRACE("CotaParam");
    CheckRoundTrip<CotaParam>(169);
  }
  {
    SCOPED_TRACE("RaccordParam");
    CheckRoundTrip<RaccordParam>(73);
  }
}

TEST(ParamRecords, FreshRecordsHoldTheirDefaults) {
  ElemParam head;
  EXPECT_EQ(uint16_t(head.Calque), 1);
  EXPECT_EQ(int32_t(head.Reference), 0);
  EXPECT_TRUE(head.Dessins.IsOn(1));
  EXPECT_FALSE(head.Dessins.IsOn(2));
  EXPECT_EQ(uint32_t(head.NumPlan), 0u);
  EXPECT_EQ(head.Octet1 + head.Octet2, 0);
  EXPECT_EQ(head.NumMessTitre, 100);

  RaccordParam junction;
  EXPECT_EQ(uint16_t(junction.Calque), 2);  // unlike every other record
  EXPECT_EQ(double(junction.Coupe), 10000.0);

  BlocParam wall;
  EXPECT_EQ(double(wall.Hauteur), 250000.0);
  EXPECT_EQ(wall.Hauteur.Min(), 1.0);
  EXPECT_EQ(wall.Hauteur.Max(), 2e20);
  EXPECT_EQ(wall.Base.Min(), -2e20);
  EXPECT_NEAR(wall.Angle.GetAngleDegres(), 45.0, 1e-12);
  EXPECT_EQ(wall.Justification, 2);
  EXPECT_EQ(short(wall.PtReference), 20);

  OuvParam opening;
  EXPECT_EQ(double(opening.Allege) + double(opening.Hauteur), double(opening.Linteau));
  EXPECT_EQ(opening.ModeCalcul, 2);
  EXPECT_EQ(opening.Option4, 1);

  HuiParam frame;
  EXPECT_EQ(short(frame.PtInsertion), 8);
  EXPECT_EQ(frame.AutoX + frame.AutoY + frame.AutoZ, 3);

  Acc2Param drawing;
  EXPECT_EQ(uint32_t(drawing.BibID), 1u);
  EXPECT_EQ(short(drawing.NumDessin), 1);

  PntBParam point;
  EXPECT_EQ(point.Position.Min(), std::ldexp(1.0, -63));
  EXPECT_EQ(point.Position.Max(), HUGE_VAL);

  ContourParam contour;
  EXPECT_STREQ(static_cast<char*>(contour.Texte), GetZunMessage(305));
  EXPECT_EQ(contour.Ferme + contour.Option2 + contour.Option3 + contour.Trace, 4);
  EXPECT_EQ(contour.Uni, 0);
  EXPECT_EQ(uint32_t(contour.NbCotes), 6u);

  const struct {
    uint16_t title;
    uint16_t expected;
  } titles[] = {{BlocParam().NumMessTitre, 101},  {OuvParam().NumMessTitre, 102},
                {SegParam().NumMessTitre, 103},   {CercleParam().NumMessTitre, 104},
                {TexteParam().NumMessTitre, 105}, {CotaParam().NumMessTitre, 106},
                {Acc3Param().NumMessTitre, 107},  {HuiParam().NumMessTitre, 108},
                {Acc2Param().NumMessTitre, 109},  {ContourParam().NumMessTitre, 110},
                {PntBParam().NumMessTitre, 111},  {MltFaceParam().NumMessTitre, 112},
                {RaccordParam().NumMessTitre, 113}};
  for (const auto& t : titles) EXPECT_EQ(t.title, t.expected);

  // Assignment copies every field, the title included.
  BlocParam copy;
  copy = wall;
  copy.NumMessTitre = 0;
  copy = wall;
  EXPECT_EQ(copy.NumMessTitre, 101);
  EXPECT_EQ(StoredBytes(copy), StoredBytes(wall));
}

TEST(ParamRecords, HeadFieldsAtTheirOffsets) {
  ElemParam head;
  head.Calque.Set(0x1234);
  head.Reference.Set(-5);
  head.Dessins.SetON(33);
  head.NumPlan.Set(0xA0B0C0D0);
  head.Octet1 = 0x61;
  head.Octet2 = 0x62;
  const std::string b = StoredBytes(head);
  EXPECT_EQ(At<uint16_t>(b, 0), 0x1234);
  EXPECT_EQ(At<uint16_t>(b, 4), 65535);
  EXPECT_EQ(At<int32_t>(b, 6), -5);
  EXPECT_EQ(At<int32_t>(b, 10), INT32_MIN);
  EXPECT_EQ(At<uint32_t>(b, 18), 1u);  // drawing 1
  EXPECT_EQ(At<uint32_t>(b, 22), 1u);  // drawing 33
  EXPECT_EQ(At<uint32_t>(b, 34), 0xA0B0C0D0u);
  EXPECT_EQ(ByteAt(b, 46), 0x61);
  EXPECT_EQ(ByteAt(b, 47), 0x62);
}

// Records whose stored order is not their declaration order: a distinctive value per field, found
// at the stored offset (value, then minimum and maximum).
TEST(ParamRecords, FrameRecordStoresTheEntryBeforeTheAngle) {
  HuiParam r;
  r.Dilatation.Set(2.5);
  r.BibID.Set(0x11223344);
  r.Angle.Set(33.25);
  r.PtInsertion.Set(0x5566);
  r.AutoX = 0xA1;
  r.AutoY = 0xA2;
  r.AutoZ = 0xA3;
  r.CouleurBloc = 0xA4;
  const std::string b = StoredBytes(r);
  EXPECT_EQ(At<double>(b, 48), 2.5);
  EXPECT_EQ(At<double>(b, 56), -HUGE_VAL);
  EXPECT_EQ(At<uint32_t>(b, 72), 0x11223344u);
  EXPECT_EQ(At<uint32_t>(b, 80), 0xFFFFFFFFu);
  EXPECT_EQ(At<double>(b, 84), 33.25);
  EXPECT_EQ(At<int16_t>(b, 108), 0x5566);
  EXPECT_EQ(At<int16_t>(b, 112), 32767);
  EXPECT_EQ(ByteAt(b, 114), 0xA1);
  EXPECT_EQ(ByteAt(b, 115), 0xA2);
  EXPECT_EQ(ByteAt(b, 116), 0xA3);
  EXPECT_EQ(ByteAt(b, 117), 0xA4);
}

TEST(ParamRecords, ObjectRecordStoresTheEntryAfterTheScales) {
  Acc3Param r;
  r.DilatationX.Set(1.5);
  r.DilatationY.Set(2.5);
  r.DilatationZ.Set(3.5);
  r.BibID.Set(77);
  r.PasX.Set(1111.0);
  r.PasY.Set(2222.0);
  r.Angle.Set(-12.0);
  r.PtInsertion.Set(9);
  r.Vertical = 0xB1;
  r.Option1 = 0xB2;
  r.Option2 = 0xB3;
  r.Option3 = 0xB4;
  const std::string b = StoredBytes(r);
  EXPECT_EQ(At<double>(b, 48), 1.5);
  EXPECT_EQ(At<double>(b, 72), 2.5);
  EXPECT_EQ(At<double>(b, 96), 3.5);
  EXPECT_EQ(At<uint32_t>(b, 120), 77u);
  EXPECT_EQ(At<double>(b, 132), 1111.0);
  EXPECT_EQ(At<double>(b, 140), -2e20);
  EXPECT_EQ(At<double>(b, 156), 2222.0);
  EXPECT_EQ(At<double>(b, 180), -12.0);
  EXPECT_EQ(At<int16_t>(b, 204), 9);
  EXPECT_EQ(ByteAt(b, 210), 0xB1);
  EXPECT_EQ(ByteAt(b, 211), 0xB2);
  EXPECT_EQ(ByteAt(b, 212), 0xB3);
  EXPECT_EQ(ByteAt(b, 213), 0xB4);
}

TEST(ParamRecords, ContourRecordStoresTheSidesBeforeTheLabel) {
  ContourParam r;
  r.Texture.Set(3);
  r.Epaisseur.Set(4);
  r.Brosse.Set(5);
  r.Couleur.Set(6);
  r.Ferme = 0xC1;
  r.Option2 = 0xC2;
  r.Option3 = 0xC3;
  r.Trace = 0xC4;
  r.Option5.Set(7);
  r.Rayon.Set(8.5);
  r.Hauteur.Set(9.5);
  r.NbCotes.Set(10);
  char label[] = "Room ^S";
  r.Texte.SetStr(label);
  r.CouleurInt.Set(11);
  const std::string b = StoredBytes(r);
  EXPECT_EQ(At<int16_t>(b, 48), 3);
  EXPECT_EQ(At<int16_t>(b, 54), 4);
  EXPECT_EQ(At<uint32_t>(b, 60), 5u);
  EXPECT_EQ(At<uint32_t>(b, 72), 6u);
  EXPECT_EQ(ByteAt(b, 84), 0xC1);
  EXPECT_EQ(ByteAt(b, 85), 0xC2);
  EXPECT_EQ(ByteAt(b, 86), 0xC3);
  EXPECT_EQ(ByteAt(b, 87), 0xC4);
  EXPECT_EQ(At<uint32_t>(b, 88), 7u);
  EXPECT_EQ(At<double>(b, 100), 8.5);
  EXPECT_EQ(At<double>(b, 124), 9.5);
  EXPECT_EQ(At<uint32_t>(b, 148), 10u);
  EXPECT_EQ(b.substr(160, 8), std::string("Room ^S\0", 8));
  EXPECT_EQ(b.substr(168, 2040), std::string(2040, '\0'));
  EXPECT_EQ(At<uint16_t>(b, 2208), 0);    // minimum length
  EXPECT_EQ(At<uint16_t>(b, 2210), 2047);  // maximum length: a text value's own
  EXPECT_EQ(At<uint32_t>(b, 2212), 11u);
}

// The record keeps the label and its limits as typed or stored; a room takes at most the 255
// characters of its label field.
TEST(ParamRecords, RoomLabelIsCutWhereARoomTakesIt) {
  ContourParam r;
  std::string typed(300, 'a');
  r.Texte.SetStr(typed.data());
  EXPECT_EQ(std::strlen(r.Texte), 300u);
  char label[ContourParam::kRoomLabelMax + 1];
  EXPECT_EQ(std::string(r.GetRoomLabel(label)), std::string(255, 'a'));
  char label2[] = "Room ^S";
  r.Texte.SetStr(label2);
  EXPECT_EQ(std::string(r.GetRoomLabel(label)), "Room ^S");

  const struct {
    uint16_t min, max;
  } limits[] = {{0, 2047}, {0, 100}, {3, 1000}};
  for (const auto& l : limits) {
    std::string bytes = StoredBytes(r);
    std::memset(bytes.data() + 160, 'b', 2048);
    bytes[160 + l.max] = '\0';
    std::memcpy(bytes.data() + 2208, &l.min, 2);
    std::memcpy(bytes.data() + 2210, &l.max, 2);
    ContourParam read;
    ReadBytes(read, bytes);
    EXPECT_EQ(read.Texte.Max(), l.max) << l.max;
    EXPECT_EQ(read.Texte.Min(), l.min) << l.max;
    EXPECT_EQ(std::strlen(read.Texte), l.max) << l.max;
    EXPECT_EQ(StoredBytes(read), bytes) << l.max;
    EXPECT_EQ(std::strlen(read.GetRoomLabel(label)), std::min<std::size_t>(l.max, 255)) << l.max;
  }
}

TEST(ParamRecords, SettersClampToTheRecordsLimits) {
  const struct Case {
    const char* what;
    std::function<double()> set;
    double expected;
  } cases[] = {
      {"segment step 5", [] { SegParam r; r.Pas.Set(5.0); return double(r.Pas); }, 10.0},
      {"segment count 500", [] { SegParam r; r.Nombre.Set(500); return double(uint32_t(r.Nombre)); }, 100.0},
      {"segment length 0", [] { SegParam r; r.Longueur.Set(0.0); return double(r.Longueur); }, 10.0},
      {"point count 1", [] { PntBParam r; r.Nombre.Set(1); return double(uint32_t(r.Nombre)); }, 2.0},
      {"point count 500", [] { PntBParam r; r.Nombre.Set(500); return double(uint32_t(r.Nombre)); }, 100.0},
      {"point spacing 0", [] { PntBParam r; r.Position.Set(0.0); return double(r.Position); },
       std::ldexp(1.0, -63)},
      {"wall height 0", [] { BlocParam r; r.Hauteur.Set(0.0); return double(r.Hauteur); }, 1.0},
      {"wall base 3e20", [] { BlocParam r; r.Base.Set(3e20); return double(r.Base); }, 2e20},
      {"opening width -4", [] { OuvParam r; r.Largeur.Set(-4.0); return double(r.Largeur); }, 1.0},
      {"opening free length -4", [] { OuvParam r; r.LongueurLibre.Set(-4.0); return double(r.LongueurLibre); },
       0.0},
      {"circle radius -5", [] { CercleParam r; r.Rayon.Set(-5.0); return double(r.Rayon); }, 0.0},
      {"layer 70000 typed", [] { ElemParam r; char t[] = "70000"; r.Calque.SetStr(t); return double(uint16_t(r.Calque)); },
       65535.0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.set(), c.expected) << c.what;
}

