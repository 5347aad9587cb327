// The sun of a date, hour and latitude against the solar laws it rests on, and the shadow a pole
// casts on the ground against the sweep of its footprint along the sun.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/BilanPers.h"
#include "base/TMemo.h"
#include "drawing/Attribut.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PersApel.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/VolBloc.h"
#include "hidden/VolGroupe.h"
#include "prefs/PersParam.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// A date of a common year from its day number, at hh:mm.
BDate Jour(int n, int minutes) {
  static constexpr int kAvant[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  int month = 1;
  while (n > kAvant[month]) ++month;
  return BDate(2026, static_cast<short>(month), static_cast<short>(n - kAvant[month - 1]), static_cast<short>(minutes / 60),
               static_cast<short>(minutes % 60), 0);
}

Heliodon Soleil(double latitudeDeg) {
  Heliodon sun;
  sun.Init(BDate(), latitudeDeg * kDeg, 0.0, 0, 0);
  return sun;
}

TEST(Sun, NoonLiesInTheMeridianAtTheAltitudeOfTheDeclinationLaw) {
  for (double lat : {0.0, 45.0, -33.9, 60.0}) {
    for (int day : {80, 172, 266, 355}) {
      SCOPED_TRACE(testing::Message() << "latitude " << lat << " day " << day);
      Heliodon const sun = Soleil(lat);
      BDate const noon = Jour(day, 720);
      ASSERT_EQ(Heliodon::GetJour(noon), day);
      double const delta = std::asin(0.4 * std::sin(2 * kPi * (day + 285) / 365.0));
      EXPECT_NEAR(sun.GetDeclinaison(noon), delta, 1e-12);
      XVecteur3 const s = sun.GetDirSoleil(noon, 0.0);
      EXPECT_NEAR(s.x, 0.0, 1e-9);
      EXPECT_NEAR(std::asin(s.z), kPi / 2 - std::fabs(lat * kDeg - delta), 1e-9);
      // The noon sun stands on the equator's side of the zenith, or the pole's side in the tropics.
      EXPECT_EQ(s.y > 0, delta > lat * kDeg);
    }
  }
}

TEST(Sun, RisesAndSetsAtTheHourAngleOfTheHorizon) {
  for (double lat : {0.0, 45.0, -33.9, 60.0}) {
    for (int day : {80, 172, 266, 355}) {
      SCOPED_TRACE(testing::Message() << "latitude " << lat << " day " << day);
      Heliodon const sun = Soleil(lat);
      double const delta = sun.GetDeclinaison(Jour(day, 720));
      double const h = std::acos(-std::tan(lat * kDeg) * std::tan(delta)) / kDeg;
      double const rise = 720.0 - 4.0 * h;
      double const set = 720.0 + 4.0 * h;
      auto z = [&](int minutes) { return sun.GetDirSoleil(Jour(day, minutes), 0.0).z; };
      EXPECT_LT(z(static_cast<int>(std::ceil(rise)) - 1), 0.0);
      EXPECT_GT(z(static_cast<int>(std::floor(rise)) + 1), 0.0);
      EXPECT_GT(z(static_cast<int>(std::ceil(set)) - 1), 0.0);
      EXPECT_LT(z(static_cast<int>(std::floor(set)) + 1), 0.0);
    }
  }
}

TEST(Sun, NorthAngleTurnsTheSiteAndSettingsAreRead) {
  PersParam settings;
  settings.jour.Set(21);
  settings.mois.Set(3);
  settings.itemHeure.Set(13);  // the items count from 1: 12:00
  settings.itemMinute.Set(1);
  settings.latitude.SetAngleDegres(45.0);
  for (double a : {0.0, 30.0, -120.0}) {
    settings.nord.SetAngleDegres(a);
    Heliodon sun;
    sun.Init(settings);
    XVecteur3 const s = sun.GetDirSoleil();
    // At the equinox the noon sun at 45 degrees north is due south, 45 degrees high: north is
    // (sin a, cos a), so the sun lies the other way.
    double const horizontal = std::cos(45.0 * kDeg) * std::cos(sun.GetDeclinaison(settings.GetDateHeliodon()));
    EXPECT_NEAR(s.x, -std::sin(a * kDeg) * horizontal, 1e-12);
    EXPECT_NEAR(s.y, -std::cos(a * kDeg) * horizontal, 1e-12);
  }
  gBilanPers.RAZGenerale();
  EXPECT_EQ(Heliodon::GetJour(BDate(2026, 13, 5, 0, 0, 0)), 80);
  EXPECT_EQ(zun::test::Anomalies(), std::vector<int32_t>{743});
  EXPECT_EQ(Heliodon::GetJour(BDate(2026, 2, 29, 0, 0, 0)), Heliodon::GetJour(BDate(2026, 3, 1, 0, 0, 0)));
}

// A ground facet of 8000 x 8000 at z = 0 and a 100 x 100 pole 3000 high standing in its middle.
class ShadowTest : public zun::test::CutTest {
 protected:
  // A colour index no light rule gives: the ground's own colour, where the light sees it.
  static constexpr uint32_t kGround = 200;
  ShadowTest() { gBilanPers.RAZGenerale(); }

  PersGroupe& Objects() {
    PersGroupe* g = PersElem::Construit<PersGroupe>(fObjets.data());
    g->Init(static_cast<uint32_t>(fObjets.size() * sizeof(int64_t)));
    XPoint3 const ground[4] = {XPoint3(-4000, -4000, 0), XPoint3(4000, -4000, 0), XPoint3(4000, 4000, 0),
                               XPoint3(-4000, 4000, 0)};
    Attribut at;
    at.SetCouleur(kGround);
    g->AjouteFac(ground, at);
    return *g;
  }
  VolGroupe& Volumes(bool pole) {
    VolGroupe* v = PersElem::Construit<VolGroupe>(fVolumes.data());
    v->Init(static_cast<uint32_t>(fVolumes.size() * sizeof(int64_t)));
    if (!pole) return *v;
    VolBloc* box = PersElem::Construit<VolBloc>(v->GetSuivant());
    box->SetTaille(v->GetTailleDispo());
    // The foot goes a little below the ground so that the ground under the pole lies inside it.
    XPoint3 const bottom[4] = {XPoint3(-50, -50, -10), XPoint3(50, -50, -10), XPoint3(50, 50, -10),
                               XPoint3(-50, 50, -10)};
    XPoint3 const top[4] = {XPoint3(-50, -50, 3000), XPoint3(50, -50, 3000), XPoint3(50, 50, 3000),
                            XPoint3(-50, 50, 3000)};
    box->Init(bottom, top);
    v->AjouteLeSuivant();
    return *v;
  }
  // The visible area of the surfaces of g, split by whether they wear the ground's own colour.
  static void Aires(PersObj const& o, double& lit, double& dark) {
    if (o.IsType(kTypePersGroupe)) {
      static_cast<PersGroupe const&>(o).ForEach([&](PersObj const& m) { Aires(m, lit, dark); });
    } else if (o.IsType(kTypePersFac) || o.IsType(kTypePersFace)) {
      auto const& s = static_cast<PersSur const&>(o);
      (s.GetCouleur(0) == kGround ? lit : dark) += s.GetAire();
    }
  }
  // The shadow of the pole for the sun of the settings; the lit and shadowed areas.
  void Ombre(Light& light, bool pole, double& lit, double& dark) {
    PersGroupe& objects = Objects();
    light.Ombrer(Volumes(pole), objects);
    lit = dark = 0;
    Aires(objects, lit, dark);
  }
  static PersParam Reglages(double lat, int day, int minutes) {
    PersParam p;
    BDate const d = Jour(day, minutes);
    p.jour.Set(d.GetJour());
    p.mois.Set(d.GetMois());
    p.itemHeure.Set(static_cast<int16_t>(d.GetHeure() + 1));
    p.itemMinute.Set(static_cast<int16_t>(d.GetMinute() + 1));
    p.latitude.SetAngleDegres(lat);
    p.attenuationOmbre.Set(60);
    p.attenuationLumiere.Set(0);
    return p;
  }

  std::vector<int64_t> fObjets = std::vector<int64_t>(1 << 16);
  std::vector<int64_t> fVolumes = std::vector<int64_t>(1 << 12);
};

TEST_F(ShadowTest, ThePolesShadowIsItsFootprintSweptAlongTheSun) {
  struct Cas {
    double lat;
    int day;
    int minutes;
  };
  for (Cas c : {Cas{45, 80, 720}, Cas{48, 172, 900}}) {
    SCOPED_TRACE(testing::Message() << "latitude " << c.lat << " day " << c.day);
    PersParam p = Reglages(c.lat, c.day, c.minutes);
    Heliodon sun;
    sun.Init(p);
    XVecteur3 const s = sun.GetDirSoleil();
    ASSERT_GT(s.z, 0);
    // The top of the pole casts onto the ground at -3000 (x, y) / z from its foot.
    double const dx = -3000 * s.x / s.z;
    double const dy = -3000 * s.y / s.z;
    double const expected = 100 * 100 + 100 * (std::fabs(dx) + std::fabs(dy));
    // A light that keeps each face's own colour where it sees it and paints the rest black.
    Light light;
    light.InitInfini(sun.GetDirSoleil());
    light.InitTest();
    light.SetSource(s);
    double lit = 0, dark = 0;
    Ombre(light, true, lit, dark);
    EXPECT_NEAR(dark, expected, expected * 0.01);
    EXPECT_NEAR(lit + dark, 8000.0 * 8000.0, 8000.0 * 8000.0 * 1e-6);
    EXPECT_EQ(zun::test::Anomalies(), std::vector<int32_t>{});
  }
}

TEST_F(ShadowTest, NightNoVolumeAndNoMemory) {
  double lit = 0, dark = 0;
  // Midnight: the sun settings put everything in the attenuated colour.
  PersParam night = Reglages(45, 80, 0);
  Light sun;
  sun.InitHeliodon(night);
  ASSERT_LT(sun.GetSource().GetVecteur().z, 0);
  EXPECT_EQ(sun.GetCouleurClaire().GetType(), kLightAttenue);
  EXPECT_EQ(sun.GetCouleurOmbre().GetType(), kLightAttenue);
  // The light at the viewer lights what it sees whatever the hour.
  Light viewer;
  viewer.InitInfini(XVecteur3(1, -1, 1), night);
  EXPECT_EQ(viewer.GetCouleurClaire().GetType(), kLightAmplifie);
  EXPECT_EQ(viewer.GetCouleurOmbre().GetType(), kLightAttenue);
  EXPECT_EQ(viewer.GetSource().GetVecteur().y, -1);

  // Nothing casts a shadow: all lit.
  Light light;
  light.InitTest();
  Ombre(light, false, lit, dark);
  EXPECT_DOUBLE_EQ(dark, 0);
  EXPECT_NEAR(lit, 8000.0 * 8000.0, 1);

  // No working memory: the result as it was, in its own face colour, and the anomaly says why.
  struct Cas {
    uint32_t memory;
    int32_t code;
  };
  for (Cas c : {Cas{0, 735}, Cas{1024, 735}}) {
    gBilanPers.RAZGenerale();
    Light poor;
    poor.InitTest();
    poor.SetMemoireMax(c.memory);
    Ombre(poor, true, lit, dark);
    EXPECT_NEAR(lit, 8000.0 * 8000.0, 1);
    EXPECT_EQ(zun::test::Anomalies(), std::vector<int32_t>{c.code});
  }
  // Room for the copy but not for the masks.
  gBilanPers.RAZGenerale();
  Light poor;
  poor.InitTest();
  PersGroupe& objects = Objects();
  std::vector<int64_t> copy(objects.GetTailleCopie() / 8 + 16);
  PersGroupe* source = PersElem::Construit<PersGroupe>(copy.data());
  source->Init(static_cast<uint32_t>(copy.size() * 8));
  source->Init(objects);
  objects.Init();
  poor.SetMemoireMax(1024);
  poor.Ombrer(Volumes(true), *source, objects);
  lit = dark = 0;
  Aires(objects, lit, dark);
  EXPECT_NEAR(lit, 8000.0 * 8000.0, 1);
  EXPECT_EQ(zun::test::Anomalies(), (std::vector<int32_t>{729, 728}));
}

}  // namespace
