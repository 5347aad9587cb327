// Shadows of real elements through the whole run: a 10 x 10 m slab and a 10 x 10 cm post 3 m high
// standing on it, seen from straight above with faces, lit as the document lights a run, by the sun
// of a date, hour and site.
// From above the post's top hides its own footprint, so what shows of its shadow on the slab is the
// footprint swept along the sun less the footprint: 10 cm times (|dx| + |dy|).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/BilanPers.h"
#include "base/TMemo.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockGeometry.h"
#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "hidden/InitPers.h"
#include "hidden/PVec3.h"
#include "hidden/PersApel.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/RapportPers.h"
#include "prefs/ElemParam.h"
#include "prefs/PersParam.h"
#include "support/PersTestKind.h"

namespace {

constexpr double kM = 100000.0;

class Silent : public RapportPers {
 public:
  void Montre(short) override {}
};

zun::BlockCorners Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  zun::BlockCorners c;
  c.bas[0] = XPoint3(x0, y0, z0);
  c.bas[1] = XPoint3(x1, y0, z0);
  c.bas[2] = XPoint3(x1, y1, z0);
  c.bas[3] = XPoint3(x0, y1, z0);
  for (int i = 0; i < 4; ++i) c.haut[i] = c.bas[i] + XVecteur3(0, 0, z1 - z0);
  return c;
}

class WallShadow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PVX::epsilon = 2.0;
    XPlan::fEcart = 0.1;
    InitDessinSystem();
    InitPers();
  }

  static constexpr uint32_t kOwn = 200;
  static constexpr uint32_t kShadowAttenuation = 60;
  static constexpr uint32_t kLightAttenuation = 20;

  // The colours the sun of the settings gives a face of colour kOwn where it sees it and where it
  // does not.
  static uint32_t Lit() {
    ColorLight c;
    c.InitAmplifie(kLightAttenuation);
    return c.GetLumAmplifie(kOwn);
  }
  static uint32_t Shade() {
    ColorLight c;
    c.InitAttenue(kShadowAttenuation);
    return c.GetLumAttenue(kOwn);
  }

  struct Surfaces {
    double shadowOnSlab = 0;  // visible area of the slab's top in the shade colour
    double reach = 0;         // the farthest point of it from the post's axis
    double lit = 0, shade = 0, other = 0;  // visible area of every surface by its colour
  };
  static void Measure(PersObj const& o, Surfaces& m) {
    if (o.IsType(kTypePersGroupe)) {
      static_cast<PersGroupe const&>(o).ForEach([&](PersObj const& k) { Measure(k, m); });
      return;
    }
    if (!o.IsType(kTypePersFac) && !o.IsType(kTypePersFace)) return;
    auto const& s = static_cast<PersSur const&>(o);
    double const area = s.GetAire();
    uint32_t const colour = s.GetCouleur(0);
    (colour == Lit() ? m.lit : colour == Shade() ? m.shade : m.other) += area;
    bool flat = true;
    for (int32_t i = 0; i < 3; ++i) flat = flat && std::fabs(s.GetCoin(i).z) < 1;
    if (!flat || colour != Shade()) return;
    m.shadowOnSlab += area;
    XPoint3 outline[256];
    int32_t const n = s.GetContourVI(outline, 256);
    for (int32_t i = 0; i < n; ++i) m.reach = std::max(m.reach, std::hypot(outline[i].x, outline[i].y));
  }
};

TEST_F(WallShadow, APostOnASlabCastsItsFootprintSweptAlongTheSun) {
  ASSERT_NE(Lit(), Shade());
  struct Cas {
    double lat;
    int month, day, hour;
  };
  // The last case is midnight: the sun below the horizon leaves everything in the shade colour.
  for (Cas c : {Cas{45, 3, 21, 12}, Cas{48, 6, 21, 15}, Cas{45, 3, 21, 0}}) {
    SCOPED_TRACE(testing::Message() << "latitude " << c.lat << " hour " << c.hour);
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    base.Unlock();
    ElemParam param;
    for (zun::BlockCorners corners : {Box(-5 * kM, -5 * kM, -0.25 * kM, 5 * kM, 5 * kM, 0),
                                 Box(-0.05 * kM, -0.05 * kM, 0, 0.05 * kM, 0.05 * kM, 3 * kM)}) {
      zun::test::AddPersKind<Bloc>(base, [&](Bloc& b) {
        b.IBloc(corners.bas, corners.haut, &base, &param, 0);
        b.SetCouleur(kOwn);
      });
    }
    base.Unlock();

    // The document's settings: faces, lit by the sun of the date, hour and site.
    PersParam settings;
    settings.faces = 1;
    settings.modeOmbre = 1;
    settings.jour.Set(static_cast<int16_t>(c.day));
    settings.mois.Set(static_cast<int16_t>(c.month));
    settings.itemHeure.Set(static_cast<int16_t>(c.hour + 1));
    settings.itemMinute.Set(1);
    settings.latitude.SetAngleDegres(c.lat);
    settings.attenuationOmbre.Set(kShadowAttenuation);
    settings.attenuationLumiere.Set(kLightAttenuation);
    Heliodon sun;
    sun.Init(settings);
    XVecteur3 const s = sun.GetDirSoleil();

    gBilanPers.RAZGenerale();
    RAZBufPers();
    PrmPers run;
    run.Init();
    run.SetAll(1, 1, 1, 1);
    PVec3 obs;
    obs.Init(XVecteur3(0, 0, 1));
    run.SetObs(obs);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
    TMemo block;
    Silent report;
    int32_t count = 0;
    ASSERT_EQ(base.CalculPers(&run, &block, &count, &report, 1), 0);
    ASSERT_TRUE(EclairerPers(run, settings, XPoint3()));
    Surfaces m;
    Measure(*run.GetObjet(), m);
    block.UnlockAll();
    EXPECT_EQ(gBilanPers.GetNbEntries(), 0) << "the shadow pass fell back or failed";
    EXPECT_DOUBLE_EQ(m.other, 0) << "a face in neither the light's colour nor the shade's";

    if (s.z < 0) {
      EXPECT_DOUBLE_EQ(m.lit, 0);
      EXPECT_NEAR(m.shade, 10 * kM * 10 * kM, 10 * kM * 10 * kM * 1e-6);
      continue;
    }
    double const dx = -3 * kM * s.x / s.z, dy = -3 * kM * s.y / s.z;
    double const expected = 0.1 * kM * (std::fabs(dx) + std::fabs(dy));
    EXPECT_NEAR(m.shadowOnSlab, expected, expected * 0.01);
    // The far corner of the shadow: the post's far corner carried along the sun, within 1 mm.
    double const far = std::hypot(std::fabs(dx) + 0.05 * kM, std::fabs(dy) + 0.05 * kM);
    EXPECT_NEAR(m.reach, far, 100);
  }
}

}  // namespace
