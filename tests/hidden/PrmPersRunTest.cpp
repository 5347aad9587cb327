// The parameter set of a run and its cut: answers of one- and three-plane cuts for points and
// envelopes, the masks that keep or remove domains, the set made from a document's perspective and
// section settings, the presets, the special sub-sets and the sub-runs merged back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolGroupe.h"
#include "hidden/WallMaskSupport.h"
#include "model/ElemCoupe.h"
#include "model/EnvironnementTrv.h"
#include "prefs/PersParam.h"

namespace zun::test {
namespace {

// Checks which parts of space a cut draws and which of them hide what lies behind, then how a run
// takes its cut from settings and hands it to smaller runs. Parallel planes divide space into
// numbered domains, one more than there are planes, and the expected answers follow from heights
// along z. One shared three-plane cut serves the first tests, while the document tests start from
// a view whose working plane lies at z = 300. Refused calls are checked through their recorded
// codes, compared as an ordered list, so the order of calls in a test is part of its expectation.
constexpr CodeVoir CA = kHidden, VI = kVisible, PA = kPartial;

// The normal points up, so a point above z is on the visible side and one below on the hidden
// side. The codes expected in the tables depend on this direction.
XPlan Horizontal(double z) { return XPlan(XPoint3(0, 0, z), XVecteur3(0, 0, 1)); }

// The x and y extents are fixed because horizontal planes cannot tell them apart; only zMin and
// zMax can change an answer.
Envelope Slab(double zMin, double zMax) {
  Envelope e;
  e.InitMinMax(XPoint3(-10, -10, zMin), XPoint3(10, 10, zMax));
  return e;
}

// A texture fixed at -1 is what marks a plane or a domain as not drawn. The section test reads the
// same value back from a plane for which IsUtilePlan is false.
ModifAttribut Hides() {
  ModifAttribut m;
  m.Init();
  m.LayerVariable();
  m.SetTextureFixe(-1);
  return m;
}

// Planes at z = 0, 100 and 200 looking up. Domain 1 (0 to 100) is not drawn, domain 2 (100 to
// 200) is opaque, plane 1's section faces are not drawn.
PrmCoupe ThreePlanes() {
  PrmCoupe cut;
  XPlan const planes[3] = {Horizontal(0), Horizontal(100), Horizontal(200)};
  // The last argument is the index of the main plane, here the middle one at z = 100.
  cut.SetPlan(planes, 3, 1);
  cut.SetCoupeMulti();
  // Called without an index, these two calls put the planes and the domains back to drawn, so they
  // have to come before the overrides for index 1.
  cut.SetAttributPlan();
  cut.SetAttributInter();
  // Three planes bound four domains, hence the inclusive end. A domain starts out opaque in a
  // fresh cut, so the flag is cleared everywhere before domain 2 alone gets it back.
  for (int32_t k = 0; k <= 3; ++k) cut.UnSetOpaque(k);
  cut.SetAttributInter(Hides(), 1);
  cut.SetAttributPlan(Hides(), 1);
  cut.SetOpaque(2);
  return cut;
}

using RunParameters = WallTest;

TEST_F(RunParameters, OneAndThreePlaneCutsAnswerForPointsAndEnvelopes) {
  PrmCoupe coupe;
  coupe.InitCoupe(Horizontal(0));
  PrmCoupe section;
  section.InitSection(Horizontal(0));
  PrmCoupe const three = ThreePlanes();
  // The two codes answer separate questions. In the opaque column kHidden means the place lies in
  // a domain that hides, and kVisible that nothing hides there. At z = 100 the point touches the
  // drawn domain 2, so it is visible, but it lies between a domain that does not hide and one that
  // does, so its opacity is partial.
  struct Case {
    const char* what;
    PrmCoupe const* cut;
    std::vector<double> z;  // a point, or the two ends of an envelope
    CodeVoir affichable, opaque;
    // The first count adds the drawn planes crossed to the domains reached; the 3D count leaves
    // planes out. From -50 to 250 there are 4 domains plus planes 0 and 2, giving 6 and 4. From 50
    // to 150 plane 1 is not drawn, giving 2 and 2, although the undrawn domain 1 still counts.
    int32_t domaines, domaines3D;  // for an envelope
  } const cases[] = {
      {"cut: below the plane", &coupe, {-50}, CA, VI, 0, 0},
      {"cut: on the plane", &coupe, {0}, PA, PA, 0, 0},
      {"cut: above", &coupe, {50}, VI, CA, 0, 0},
      {"cut: across", &coupe, {-10, 10}, PA, PA, 3, 2},
      {"cut: above, envelope", &coupe, {10, 20}, VI, CA, 1, 1},
      {"section: above", &section, {50}, CA, VI, 0, 0},
      {"section: below", &section, {-50}, CA, VI, 0, 0},
      {"section: on the plane", &section, {0}, PA, VI, 0, 0},
      {"three: domain 0", &three, {-50}, VI, VI, 0, 0},
      {"three: undrawn domain 1", &three, {50}, CA, VI, 0, 0},
      {"three: on the undrawn plane", &three, {100}, VI, PA, 0, 0},
      {"three: opaque domain 2", &three, {150}, VI, CA, 0, 0},
      {"three: on the drawn plane 2", &three, {200}, PA, PA, 0, 0},
      {"three: domain 3", &three, {250}, VI, VI, 0, 0},
      {"three: inside domain 1", &three, {40, 60}, CA, VI, 1, 1},
      {"three: across the undrawn plane", &three, {50, 150}, VI, PA, 2, 2},
      {"three: across the drawn plane 2", &three, {150, 250}, PA, PA, 3, 2},
      {"three: across everything", &three, {-50, 250}, PA, PA, 6, 4},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // The number of heights selects the overload under test. The domain counts of a point row are
    // not compared.
    if (c.z.size() == 1) {
      XPoint3 const p(1, 2, c.z[0]);
      EXPECT_EQ(c.cut->IsAffichable(p), c.affichable);
      EXPECT_EQ(c.cut->IsOpaque(p), c.opaque);
    } else {
      Envelope const e = Slab(c.z[0], c.z[1]);
      EXPECT_EQ(c.cut->IsAffichable(e), c.affichable);
      EXPECT_EQ(c.cut->IsOpaque(e), c.opaque);
      EXPECT_EQ(c.cut->GetNbDomaine(e), c.domaines);
      EXPECT_EQ(c.cut->GetNbDomaine3D(e), c.domaines3D);
    }
  }
  // Without a cut everything is drawn once and hides.
  PrmCoupe none;
  EXPECT_EQ(none.IsAffichable(XPoint3()), VI);
  EXPECT_EQ(none.IsOpaque(XPoint3()), CA);
  EXPECT_EQ(none.GetNbDomaine(Slab(0, 1)), 1);
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(RunParameters, PlanesAndDomainsByIndexWithTheirRangeChecks) {
  PrmCoupe const three = ThreePlanes();
  EXPECT_TRUE(three.IsUtilePlan(0));
  EXPECT_FALSE(three.IsUtilePlan(1));
  EXPECT_FALSE(three.IsUtileInterPlan(1));
  EXPECT_TRUE(three.IsOpaque(2));
  EXPECT_FALSE(three.IsOpaque(3));
  XPlan out[2];
  // Both planes come back with domain 2 on their hidden side. Plane 2 at z = 200 looks up and
  // already has z = 150 behind it; plane 1 at z = 100 faces that point and has to be reversed.
  ASSERT_EQ(three.GetPlanOpaque(out, 2), 2);
  EXPECT_EQ(out[0].Voir(XPoint3(0, 0, 150)), CA);  // plane 1 turned round
  EXPECT_EQ(out[1].Voir(XPoint3(0, 0, 150)), CA);
  EXPECT_EQ(three.GetPlanOpaque(out, 1), 0);
  EXPECT_EQ(three.GetInterPlan(out, 0), 0);
  // The contour ignores the drawn and opaque flags: domain 1 is neither, yet it has its two
  // bounding planes, where GetPlanOpaque gave none. The end domains 0 and 3 are open on one side
  // and have a single plane.
  EXPECT_EQ(three.GetContourIP(out, 1), 2);
  EXPECT_EQ(three.GetContourIP(out, 0), 1);
  EXPECT_EQ(three.GetContourIP(out, 3), 1);
  EXPECT_TRUE(Anomalies().empty());
  // Past the planes and domains.
  EXPECT_FALSE(three.IsUtilePlan(3));
  EXPECT_FALSE(three.IsUtileInterPlan(4));
  EXPECT_FALSE(three.IsOpaque(4));
  EXPECT_EQ(three.GetPlanOpaque(out, 4), 0);
  EXPECT_EQ(three.GetContourIP(out, 4), 0);
  // Valid indices end at 2 for planes and at 3 for domains, so the calls above use the first index
  // out of range. Each is refused with its own code, listed in call order.
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{92, 93, 94, 96, 788}));

  // A copy's main plane is one of the planes it copied.
  PrmCoupe two;
  XPlan const planes[2] = {Horizontal(0), Horizontal(10)};
  // Main index 5 lies past the two planes and is brought back to the last one, 1.
  two.SetPlan(planes, 2, 5);
  EXPECT_EQ(two.GetPlanPrincipalIndex(), 1);
  PrmCoupe copy;
  copy.Init(two);
  EXPECT_EQ(copy.GetPlanPrincipalIndex(), 1);
  // Only the count is lowered here. The copy then has no plane to point at, so its main index
  // becomes 0 instead of keeping 1.
  two.SetNbPlan(0);
  copy.Init(two);
  EXPECT_EQ(copy.GetPlanPrincipalIndex(), 0);
}

TEST_F(RunParameters, MasksKeepOrRemoveDomains) {
  // The global mask of a one-plane cut hides the undrawn side below the plane.
  PrmCoupe coupe;
  coupe.InitCoupe(Horizontal(0));
  // The mask is added through fPrm and read back from fList.
  coupe.CreeMasqueGlobal(fPrm);
  ASSERT_EQ(fList->GetNb(), 2);
  EXPECT_EQ(fList->ExactVoirP(XPoint3(0, 0, -50)), CA);
  EXPECT_EQ(fList->ExactVoirP(XPoint3(0, 0, 50)), VI);
  // Every domain drawn: the sub-list holds nothing and is dropped.
  PrmCoupe drawn = ThreePlanes();
  // This makes domain 1 drawn again, which leaves the cut nothing to mask; the count of 2 checked
  // below is the one left by the first cut.
  drawn.SetAttributInter();
  drawn.CreeMasqueGlobal(fPrm);
  EXPECT_EQ(fList->GetNb(), 2);

  // Keeping only domain 2 of the three planes.
  EqListe* keep = NewList();
  keep->SetVue(VI);
  PrmPers run;
  // The run is given the list by address, so what the cut adds through run is read back through
  // keep.
  run.SetMasque(keep);
  ThreePlanes().CreeMasqueInterPlan(run, 2);
  EXPECT_EQ(keep->ExactVoirP(XPoint3(0, 0, 150)), VI);
  EXPECT_EQ(keep->ExactVoirP(XPoint3(0, 0, 50)), CA);
  EXPECT_EQ(keep->ExactVoirP(XPoint3(0, 0, 250)), CA);
  EXPECT_TRUE(Anomalies().empty());
  PrmCoupe empty = ThreePlanes();
  empty.SetNbPlan(0);
  // With no plane left even index 0 is refused, by the keeping mask first and the removing one
  // second.
  empty.CreeMasqueInterPlan(run, 0);
  empty.CreeAntiMasqueInterPlan(run, 0);
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{97, 98}));
}

// ---------------------------------------------------------------- from the document

class FlatView : public ProjRien {
 public:
  // The plane heights expected from runs made with this view are offsets from this 300.
  FlatView() { InitTravail(XPoint3(0, 0, 300), XVecteur3(0, 0, 1)); }
};

class RunFromDocument : public WallTest {
 protected:
  RunFromDocument() { fBase.IBaseDD(nullptr, 0, 1); }
  ~RunFromDocument() override { fBase.Unlock(); }

  // Returns the number given by the document's list, which is how the settings name an
  // environment.
  uint32_t AddEnvironment(XPoint3 const& origin, XVecteur3 const& normal) {
    EnvironnementTrv environment;
    environment.IEnvironnementTrv(nullptr, "env");
    environment.SetPlanTravail(origin, normal);
    return fBase.GetListeEnvTrv()->Ajouter(&environment);
  }
  // The z of plane k of the run's cut, all planes being horizontal.
  static double PlaneZ(PrmPers const& run, int32_t k) {
    XPlan p;
    run.GetCoupe().GetPlan(p, k);
    return p.GetOrigine().z;
  }

  BaseDD fBase;
  FlatView fView;
  PersParam fSettings;
  CoupeParam fSection;
};

TEST_F(RunFromDocument, PlainRunTakesTheFilterColoursAndStandardCut) {
  fSettings.segments = 1;
  fSettings.faces = 1;
  // Circles off and points on are the answers expected for these two fields; opposite values make
  // a mix-up between them visible.
  fSettings.copie1 = 0;
  fSettings.copie2 = 1;
  fSettings.monochrome = 1;
  fSettings.couleurTrait = EULong(12);
  fSettings.couleurSeconde = EULong(7);
  fSettings.selectionSeule = 1;
  struct Case {
    const char* what;
    unsigned char sectionSwitch;
    bool withSection;
  } const cases[] = {{"plain", 0, true}, {"section switch without parameters", 1, false}};
  // Each row lacks one half of what the section tests below supply, the switch or the parameters.
  // Both must therefore fall back to the same standard cut and give identical answers.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    fSettings.modeCoupe = c.sectionSwitch;
    PrmPers run;
    run.Init(&fBase, &fView, nullptr, &fSettings, c.withSection ? &fSection : nullptr);
    EXPECT_TRUE(run.IsSeg());
    EXPECT_TRUE(run.IsFac());
    EXPECT_FALSE(run.IsCer());
    EXPECT_TRUE(run.IsPnt());
    EXPECT_TRUE(run.IsCouleurSegFixe());
    EXPECT_EQ(run.GetCouleurSegFixe(), 12u);
    EXPECT_TRUE(run.IsOnlySelect());
    EXPECT_TRUE(run.GetGrisaille().IsCouleurSegFixe());
    EXPECT_EQ(run.GetGrisaille().GetCouleurSeg(), 7u);
    EXPECT_FALSE(run.GetGrisaille().IsTextureFixe());
    EXPECT_TRUE(run.IsCalculVolume());
    EXPECT_TRUE(run.IsFaceInt());
    EXPECT_TRUE(run.IsBordExt());
    // The standard three planes around the working plane, without cut hiding.
    EXPECT_EQ(run.GetCoupe().GetNbPlan(), 3);
    // The middle plane of the standard cut lies on the working plane itself.
    EXPECT_NEAR(PlaneZ(run, 1), 300, 1e-9);
    EXPECT_FALSE(run.IsCacheCoupe());
    ASSERT_NE(run.GetClipConique(), nullptr);
    EXPECT_EQ(run.GetClipConique()->GetNb(), 1);
  }
  // A default set: segments, circles and points, no faces, interior masks hide, no cut.
  PrmPers fresh;
  EXPECT_TRUE(fresh.IsSeg() && fresh.IsCer() && fresh.IsPnt());
  EXPECT_FALSE(fresh.IsFac());
  EXPECT_TRUE(fresh.IsCacheInt());
  EXPECT_FALSE(fresh.ExistePlanCoupe());
  EXPECT_EQ(fresh.GetClipConique(), nullptr);
  // Before any element is counted, the estimates already hold the empty containers: two object
  // groups, one volume group, and a mask list with one fixed member.
  EXPECT_EQ(fresh.GetTailleObj(), 2 * PersGroupe::EvalueTaille());
  EXPECT_EQ(fresh.GetTailleVol(), VolGroupe::EvalueTaille());
  EXPECT_EQ(fresh.GetTailleMasque(), EqListe::EvalueTaille() + EqFixe::EvalueTaille());
}

TEST_F(RunFromDocument, SectionPlanesDomainsAndOverrides) {
  fSettings.modeCoupe = 1;
  fSettings.environnement = EUShort(999);  // names no environment: the working plane
  fSettings.coupe = EUShort(999);          // names no saved set: the parameters passed
  for (int i = 0; i < CoupeParam::kNbCoupes; ++i) {
    // Depths are measured along the normal from the working plane, so 0, 100 and 200 give planes
    // at z = 300, 400 and 500.
    fSection.coupes[i].profondeur = ELBDD(100.0 * i);
    fSection.coupes[i].switch5 = 1;
  }
  fSection.coupes[1].switch5 = 0;  // plane 1 not drawn
  // An override takes effect through its own switch: switch1 goes with the colour, switch4 with
  // the hatching and, for a domain, switch2 with the thickness.
  fSection.coupes[0].switch1 = 1;
  fSection.coupes[0].couleur = EULong(33);
  fSection.coupes[0].switch4 = 1;
  fSection.coupes[0].hachure = EULong(4);
  fSection.plans[0].mode = 1;
  fSection.plans[1].mode = 2;
  fSection.plans[2].mode = 3;
  fSection.plans[3].mode = 0;
  fSection.plans[2].switch2 = 1;
  fSection.plans[2].epaisseur = EShort(3);
  struct Case {
    const char* what;
    int16_t planes;
    int32_t kept;
  } const cases[] = {{"three planes", 3, 3}, {"seven planes keep four", 7, 4}, {"none", 0, 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    fSection.nbPlans = EShort(c.planes);
    PrmPers run;
    run.Init(&fBase, &fView, nullptr, &fSettings, &fSection);
    PrmCoupe const& cut = run.GetCoupe();
    // Holds for the row with no planes too: the run is still a section and still hides by its cut,
    // it just has nothing to cut with.
    EXPECT_TRUE(cut.IsCoupe());
    EXPECT_TRUE(run.IsCacheCoupe());
    ASSERT_EQ(cut.GetNbPlan(), c.kept);
    for (int32_t k = 0; k < c.kept; ++k) EXPECT_NEAR(PlaneZ(run, k), 300 + 100.0 * k, 1e-9) << k;
    // The checks below read planes 0 and 1 and domains up to 3, which the row without planes does
    // not have.
    if (c.kept < 3) continue;
    ModifAttribut m;
    cut.GetAttributPlan(m, 0);
    EXPECT_TRUE(m.IsCouleurSegFixe());
    EXPECT_EQ(m.GetCouleurSeg(), 33u);
    EXPECT_TRUE(m.IsHachureFixe());
    EXPECT_EQ(m.GetHachure(), 4u);
    EXPECT_FALSE(m.IsTextureFixe());
    // The same m is filled again, so the hatching of 0 expected below also shows that plane 0's
    // value of 4 was overwritten.
    cut.GetAttributPlan(m, 1);
    EXPECT_TRUE(m.IsTextureFixe());
    EXPECT_EQ(m.GetTexture(), -1);
    EXPECT_EQ(m.GetHachure(), 0u);
    EXPECT_TRUE(cut.IsUtilePlan(0));
    EXPECT_FALSE(cut.IsUtilePlan(1));
    // Domain modes: 1 hidden, 2 drawn, 3 drawn and opaque, other: the fresh cut's flag.
    EXPECT_FALSE(cut.IsUtileInterPlan(0));
    EXPECT_FALSE(cut.IsOpaque(0));
    EXPECT_TRUE(cut.IsUtileInterPlan(1));
    EXPECT_FALSE(cut.IsOpaque(1));
    EXPECT_TRUE(cut.IsOpaque(2));
    cut.GetAttributInter(m, 2);
    EXPECT_TRUE(m.IsEpaisFixe());
    EXPECT_EQ(m.GetEpais(), 3);
    // Domains have their own overrides: the colour 33 set for plane 0 does not reach domain 2.
    EXPECT_FALSE(m.IsCouleurSegFixe());
    EXPECT_TRUE(cut.IsOpaque(3));
  }
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(RunFromDocument, SectionFromTheDocumentsListAroundItsEnvironment) {
  // The environment's plane, turned round by the reverse switch.
  fSettings.modeCoupe = 1;
  fSettings.environnement = EUShort(static_cast<uint16_t>(AddEnvironment(XPoint3(0, 0, 1000), XVecteur3(0, 0, 1))));
  fSettings.sensCoupe = 1;
  // The document's saved set has two planes; the one passed has one.
  CoupeParam saved;
  saved.nbPlans = EShort(2);
  saved.coupes[1].profondeur = ELBDD(50.0);
  // Sets are named by their position counted from 1, so the count before adding, plus one, is the
  // number of the new set.
  uint32_t const before = fBase.GetCoupeListe()->GetNbElem();
  ASSERT_EQ(fBase.GetCoupeListe()->AddCoupeListe("saved", &saved), 0);
  ASSERT_EQ(fBase.GetCoupeListe()->GetNbElem(), before + 1);
  fSettings.coupe = EUShort(static_cast<uint16_t>(before + 1));
  // One plane here against two in the saved set, so the plane count alone tells which of them the
  // run used.
  fSection.nbPlans = EShort(1);
  PrmPers run;
  run.Init(&fBase, &fView, nullptr, &fSettings, &fSection);
  ASSERT_EQ(run.GetCoupe().GetNbPlan(), 2);
  EXPECT_NEAR(PlaneZ(run, 0), 1000, 1e-9);
  // Moved along the reversed normal: downwards.
  EXPECT_NEAR(PlaneZ(run, 1), 950, 1e-9);
  XPlan p;
  run.GetCoupe().GetPlan(p, 0);
  // The origin lies below the plane at z = 1000 and is on its visible side only because the normal
  // was reversed.
  EXPECT_EQ(p.Voir(XPoint3(0, 0, 0)), VI);
}

// ---------------------------------------------------------------- presets and sub-sets

TEST_F(RunParameters, MaskModePresetsAndSpecialSubSets) {
  PrmMasque m;
  m.SetStandard();
  EXPECT_TRUE(m.IsCacheInt() && m.IsFaceInt() && m.IsBordExt() && m.IsSFaceInt() && m.IsSBordExt());
  // The same object goes through the presets in turn, so each must also replace the flags left by
  // the one before, such as the interior hiding set by SetStandard.
  m.SetSp1();
  EXPECT_TRUE(m.IsCacheExt() && m.IsFaceExt() && m.IsBordExt() && m.IsSFaceInt());
  m.SetSp3();
  EXPECT_TRUE(m.IsCacheExt() && m.IsSFaceExt());
  m.SetSp4();
  EXPECT_TRUE(m.IsCacheInt() && m.IsFaceExt() && m.IsSFaceExt());
  m.SetPrmInit();
  EXPECT_TRUE(m.IsCacheInt() && !m.IsFaceInt() && !m.IsFaceExt() && !m.IsBordExt() && m.IsSFaceExt());

  PrmPers run;
  // The parent gets a point eye, a cut and cut hiding, so that the checks below can tell what a
  // sub-set takes over from it and what it drops.
  run.SetObs(Eye(0, 0, 100));
  run.MaskMode().SetStandard();
  run.SetCoupe(Horizontal(0));
  run.MakeCacheCoupe(1);
  alignas(16) static unsigned char zone[4096];
  alignas(16) static unsigned char volumes[4096];
  struct Case {
    const char* what;
    int which;
    int32_t members;  // in the given list afterwards
    bool cacheInt, sFaceExt;
  } const cases[] = {
      {"1", 1, 1, false, false}, {"2", 2, 0, false, false}, {"3", 3, 0, false, true},
      {"4", 4, 0, true, true},   {"5", 5, 0, false, false}, {"6", 6, 0, false, false},
      {"7", 7, 0, true, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // List and group are rebuilt in the same storage for each row, so members added by one sub-set
    // cannot count in the next.
    EqListe* list = PersElem::Construit<EqListe>(zone);
    list->Init(sizeof zone, VI);
    VolGroupe* group = PersElem::Construit<VolGroupe>(volumes);
    group->Init(sizeof volumes);
    PrmPers sub;
    switch (c.which) {
      case 1: sub.InitSp1(run, list); break;
      case 2: sub.InitSp2(run, list); break;
      case 3: sub.InitSp3(run, list); break;
      case 4: sub.InitSp4(run, list); break;
      case 5: sub.InitSp5(run, list); break;
      case 6: sub.InitSp6(group, list); break;
      case 7: sub.InitSp7(group, list, Eye(5, 5, 5)); break;
    }
    EXPECT_EQ(sub.GetMasque(), list);
    // The list was opened as visible, so the hidden state found here was set by the sub-set's own
    // initialisation.
    EXPECT_EQ(list->GetVue(), CA);
    EXPECT_EQ(list->GetNb(), c.members);
    EXPECT_EQ(sub.IsCacheInt(), c.cacheInt);
    EXPECT_EQ(sub.IsSFaceExt(), c.sFaceExt);
    // Only sub-set 7 is given an eye. The parent's point eye does not reach sub-sets 1 to 5,
    // although its cut does, as the last check of the loop shows.
    EXPECT_EQ(sub.GetObs().IsPoint(), c.which == 7);
    EXPECT_FALSE(sub.IsCacheCoupe());
    EXPECT_EQ(sub.GetVolume() == group, c.which >= 6);
    EXPECT_EQ(sub.ExistePlanCoupe(), c.which < 6);
  }
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(RunParameters, SubRunsOpenAfterTheirParentAndMergeOnlyWhenFilled) {
  alignas(16) static char objects[1 << 14];
  alignas(16) static char vols[1 << 12];
  PrmPers run;
  run.SetObjet(objects, sizeof objects);
  run.SetVolume(vols, sizeof vols);
  run.MakeCacheCoupe(1);
  run.SetCoupe(Horizontal(0));
  run.InitClipConique();
  // Makes sure cut hiding is really on in the parent; without this the later check that the
  // sub-run lacks it would prove nothing.
  ASSERT_TRUE(run.IsCacheCoupe());
  Attribut look;

  PrmPers sub;
  ASSERT_TRUE(sub.InitSousObjet(run));
  // The sub-group is built in the parent's own buffer, in the free room right after its last
  // member. The merge takes no argument and works on what was opened there, so nothing may be
  // added to the parent in between, and a new sub-run has to be opened after each merge.
  EXPECT_EQ(reinterpret_cast<char*>(sub.GetObjet()), run.GetObjet()->GetSuivant());
  // Cut hiding and the conic clip are not passed on.
  EXPECT_FALSE(sub.IsCacheCoupe());
  EXPECT_EQ(sub.GetClipConique(), nullptr);
  EXPECT_TRUE(sub.ExistePlanCoupe());
  run.AjouteSousObjet();
  EXPECT_EQ(run.GetObjet()->GetNb(), 0);
  ASSERT_TRUE(sub.InitSousObjet(run));
  sub.GetObjet()->AjouteSeg(XPoint3(), XPoint3(1, 0, 0), look);
  run.AjouteSousObjet();
  EXPECT_EQ(run.GetObjet()->GetNb(), 1);
  // A sub-group whose members show nothing is not merged.
  ASSERT_TRUE(sub.InitSousObjet(run));
  PersSeg hidden;
  hidden.Init(XPoint3(), XPoint3(1, 0, 0), look);
  // The segment exists in the sub-group but its whole length is hidden, so being filled is not
  // enough for a merge: something has to show.
  hidden.CacherTout();
  sub.GetObjet()->AjouteSeg(hidden, hidden.GetCoup());
  run.AjouteSousObjet();
  EXPECT_EQ(run.GetObjet()->GetNb(), 1);
  EXPECT_EQ(run.GetTailleActuelleO(), run.GetObjet()->GetTaille());

  ASSERT_TRUE(sub.InitSousVolume(run));
  run.AjouteSousVolume();
  EXPECT_EQ(run.GetVolume()->GetNb(), 0);
  ASSERT_TRUE(sub.InitSousVolume(run));
  XPoint3 const corners[4] = {XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(10, 10, 0), XPoint3(0, 10, 0)};
  sub.GetVolume()->AjouteFac4(corners);
  run.AjouteSousVolume();
  EXPECT_EQ(run.GetVolume()->GetNb(), 1);

  // This kind of sub-run needs both an object group and a mask list in the parent; only the group
  // has been set so far.
  EXPECT_FALSE(sub.InitSousObjMasque(run, CA));  // no mask list
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{108});
  run.SetMasque(fList);
  ASSERT_TRUE(sub.InitSousObjMasque(run, CA));
  // Objects and masks each continue in their own parent container, and the single merge call below
  // brings both back.
  EXPECT_EQ(reinterpret_cast<char*>(sub.GetMasque()), fList->GetSuivant());
  sub.GetObjet()->AjouteSeg(XPoint3(), XPoint3(0, 1, 0), look);
  sub.GetMasque()->AjouteFixe(PA);
  sub.GetMasque()->AjouteFixe(CA);
  run.AjouteSousObjMasque();
  EXPECT_EQ(run.GetObjet()->GetNb(), 2);
  EXPECT_EQ(fList->GetNb(), 2);

  // Refusals: no container, or no room.
  gBilanPers.RAZGenerale();
  PrmPers bare;
  EXPECT_FALSE(sub.InitSousObjet(bare));
  EXPECT_FALSE(sub.InitSousVolume(bare));
  EXPECT_FALSE(sub.InitSousObjMasque(bare, CA));
  bare.AjouteSousObjet();
  bare.AjouteSousVolume();
  bare.ModifierObjet(ModifAttribut());
  bare.ModifierSeg(ModifAttribut());
  alignas(16) static char tiny[256];
  // Room for the parent's empty group and 8 bytes more: the parent itself fits, but no second
  // group can be opened behind it.
  bare.SetObjet(tiny, PersGroupe::EvalueTaille() + 8);
  EXPECT_FALSE(sub.InitSousObjet(bare));
  EXPECT_FALSE(sub.InitSousObjMasque(bare, CA));
  // The codes follow the order of the calls. There are ten for nine calls, so a single refusal can
  // record more than one.
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{114, 110, 106, 116, 112, 117, 790, 272, 115, 107}));
}

TEST_F(RunParameters, SizeEstimatesAddOrKeepTheLargestVolume) {
  uint32_t const emptyVolumes = VolGroupe::EvalueTaille();
  for (bool add : {false, true}) {
    SCOPED_TRACE(add);
    PrmPers run;
    if (add) run.SetCalculVolume();
    run.MAJTailles(500, 10, 20);
    run.MAJTailles(800, 10, 20);
    // Volumes are the only size that depends on the mode: 500 and 800 add up to 1300 on top of the
    // empty group, or the larger one, 800, is kept alone.
    EXPECT_EQ(run.GetTailleVol(), add ? emptyVolumes + 1300 : 800);
    // Masks and objects add up in both modes: twice 10 for the masks, twice 20 for the objects.
    EXPECT_EQ(run.GetTailleMasque(), EqListe::EvalueTaille() + EqFixe::EvalueTaille() + 20);
    EXPECT_EQ(run.GetTailleObj(), 2 * PersGroupe::EvalueTaille() + 40);
    EXPECT_EQ(run.GetTaillePlace(), run.GetTailleObj() + run.GetTailleVol() + run.GetTailleMasque() + 100000);
    // Estimates saturate instead of wrapping.
    run.MAJTaiObj(UINT32_MAX);
    EXPECT_EQ(run.GetTailleObj(), UINT32_MAX);
    EXPECT_EQ(run.GetTaillePlace(), UINT32_MAX);
  }
}

}  // namespace
}  // namespace zun::test
