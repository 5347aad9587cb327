// The view block (camera slots, standard and diagonal views, observer moves) and the working-plane
// block (swap, invert, turn and shift the plane, face-on view), driven on a document whose drawing
// context stands in for its view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/document/TZunDoc.h"
#include "drawing/Photo.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "prefs/GreenParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/TestDocument.h"
#include "tools/edit/FoncGreen.h"
#include "tools/edit/FoncVue.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A document that counts its redraws.
class CountingDoc : public TZunDoc {
 public:
  void Retracer() override { ++retraces; }
  void Tracer(short level) override { levels.push_back(level); }
  int retraces = 0;
  std::vector<short> levels;
};

class CountingLayout : public TZunDocLayout {
 public:
  void Retracer() override {}
  void Tracer(short) override {}
};

bool Near(XPoint3 const& a, XPoint3 const& b, double eps = 1e-6) {
  return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}

bool Finite(XPoint3 const& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class ViewCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(d.initCode, 0); }

  TDessin& D() { return d.drawing; }
  ProjParam* Proj() { return d.doc.GetPrefDoc()->fProjParam; }
  GreenParam* Green() { return d.doc.GetPrefDoc()->fGreenParam; }
  Photo PhotoOf(uint32_t slot) {
    Photo p;
    D().GetPhoto(slot, &p);
    return p;
  }
  std::vector<Photo> AllPhotos() {
    std::vector<Photo> all;
    for (uint32_t k = 0; k < TDessin::kNbPhotos; ++k) all.push_back(PhotoOf(k));
    return all;
  }
  // Slot 1 looking at `target` from `observer`, made current.
  void Axo(XPoint3 target, XPoint3 observer) {
    Photo p = PhotoOf(1);
    p.fCible = target;
    p.fObservateur = observer;
    D().SetPhoto(1, p);
    ASSERT_EQ(d.doc.DoCmdPlan(32201), 0);
  }
  XPoint3 Observer() { return D().GetObsClic(); }
  XPoint3 Target() {
    XPoint3 o;
    XVecteur3 n;
    D().GetPlanProj(o, n);
    return o;
  }
  void Plane(XPoint3& o, XVecteur3& n) { D().GetPlanTravail(o, n); }

  zun::test::DocumentWithView<CountingDoc> d;
};

// Each slot command makes its slot current; the standard and diagonal views aim horizontally from
// their side at 1 m above the origin, and the diagonal ones take slot 5's scale into slot 1.
TEST_F(ViewCommandsTest, SlotStandardAndDiagonalViews) {
  Photo five = PhotoOf(5);
  five.fNumer = 3;
  five.fDenom = 700;
  D().SetPhoto(5, five);
  struct Case {
    short number;
    uint32_t slot;
    bool aimed;
    double x, y;
  } const cases[] = {
      {32200, 0, false, 0, 0},       {32344, 0, false, 0, 0},       {32201, 1, false, 0, 0},
      {32202, 2, false, 0, 0},       {32203, 2, false, 0, 0},       {32205, 5, true, -1000, 0},
      {32338, 5, true, -1000, 0},    {32206, 6, true, 0, -1000},    {32340, 6, true, 0, -1000},
      {32252, 5, true, 1000, 0},     {32342, 5, true, 1000, 0},     {32253, 6, true, 0, 1000},
      {32336, 6, true, 0, 1000},     {32337, 1, true, -1000, 1000}, {32339, 1, true, -1000, -1000},
      {32341, 1, true, 1000, -1000}, {32343, 1, true, 1000, 1000},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.number);
    int const before = d.doc.retraces;
    EXPECT_EQ(d.doc.DoCmdPlan(c.number), 0);
    EXPECT_EQ(D().GetIndexPhoto(), c.slot);
    EXPECT_EQ(d.doc.retraces, before + 1);
    if (!c.aimed) continue;
    Photo const p = PhotoOf(c.slot);
    EXPECT_TRUE(Near(p.fCible, XPoint3(0, 0, 100000)));
    EXPECT_TRUE(Near(p.fObservateur, XPoint3(c.x, c.y, 100000)));
    if (c.slot == 1) {
      EXPECT_EQ(p.fNumer, 3);
      EXPECT_EQ(p.fDenom, 700);
    }
  }
}

// Which numbers the block takes, in which documents.
TEST_F(ViewCommandsTest, AcceptanceOldNumbersLayoutAndNoDrawing) {
  struct Case {
    short number;
    short answer;
  } const cases[] = {{3000, 0}, {3010, 0},  {3020, 0},  {3005, 2},
                     {3019, 2}, {32208, 2}, {32218, 2}, {32346, 2}};
  for (Case const& c : cases) EXPECT_EQ(d.doc.DoCmdPlan(c.number), c.answer) << c.number;

  // An old arrow number is the current one: 3004 turns as 32211 does.
  Axo(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
  ASSERT_EQ(d.doc.DoCmdPlan(3004), 0);
  XPoint3 const viaOld = Observer();
  Axo(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
  ASSERT_EQ(d.doc.DoCmdPlan(32211), 0);
  EXPECT_TRUE(Near(viaOld, Observer(), 1e-3));
  EXPECT_FALSE(Near(viaOld, XPoint3(100000, 0, 0), 1));

  zun::test::DocumentWithView<CountingLayout> layout;
  EXPECT_EQ(layout.doc.DoCmdPlan(32200), 2);
  EXPECT_EQ(layout.doc.DoCmdPlan(32243), 0);

  CountingDoc bare;
  ASSERT_EQ(bare.ITZunDoc(), 0);
  for (short n : {32200, 32243, 32211}) EXPECT_EQ(bare.DoCmdPlan(n), 2) << n;
  EXPECT_EQ(bare.DoCmdGreen(32015), 2);
}

// In plan every observer move leaves the cameras and the projection as they were, but redraws.
TEST_F(ViewCommandsTest, PlanMovesOnlyRedraw) {
  ASSERT_EQ(d.doc.DoCmdPlan(32200), 0);
  std::vector<Photo> const before = AllPhotos();
  XPoint3 const observer = Observer();
  for (short n : {32211, 32212, 32213, 32214, 32215, 32216, 32231, 32232, 32233, 32234}) {
    SCOPED_TRACE(n);
    int const retraces = d.doc.retraces;
    EXPECT_EQ(d.doc.DoCmdPlan(n), 0);
    EXPECT_EQ(d.doc.retraces, retraces + 1);
    EXPECT_TRUE(AllPhotos() == before);
    EXPECT_TRUE(Near(Observer(), observer));
  }
}

// A turn keeps height and distance and turns by the step; advancing moves both points by the
// step towards the target; a zero step moves nothing but still redraws.
TEST_F(ViewCommandsTest, TurnAdvanceAndZeroStep) {
  XPoint3 const target(0, 0, 0);
  Axo(target, XPoint3(100000, 0, 50000));
  ASSERT_EQ(d.doc.ChangeDirObs(32212, &D()), 1);
  XPoint3 const turned = Observer();
  EXPECT_NEAR(turned.z, 50000, 1e-6);
  EXPECT_NEAR(std::atan2(std::abs(turned.y), turned.x), 15 * kPi / 180, 1e-9);
  EXPECT_TRUE(Near(Target(), target));

  Axo(target, XPoint3(100000, 0, 0));
  Proj()->pas.Set(50000);
  ASSERT_EQ(d.doc.DoCmdPlan(32215), 0);
  EXPECT_TRUE(Near(Observer(), XPoint3(50000, 0, 0), 1e-3));
  EXPECT_TRUE(Near(Target(), XPoint3(-50000, 0, 0), 1e-3));
  EXPECT_TRUE(Near(PhotoOf(1).fObservateur, XPoint3(50000, 0, 0), 1e-3));

  Proj()->pas.Set(0);
  std::vector<Photo> const before = AllPhotos();
  for (short n : {32215, 32216, 32231, 32232, 32233, 32234}) {
    SCOPED_TRACE(n);
    int const retraces = d.doc.retraces;
    EXPECT_EQ(d.doc.DoCmdPlan(n), 0);
    EXPECT_EQ(d.doc.retraces, retraces + 1);
    EXPECT_TRUE(AllPhotos() == before);
  }
}

// Tilts stop before the observer crosses the vertical through the target, either way; the refused
// step stores nothing and does not redraw.
TEST_F(ViewCommandsTest, TiltStopsAtTheVertical) {
  for (short n : {32213, 32214}) {
    SCOPED_TRACE(n);
    XPoint3 const target(0, 0, 0);
    Axo(target, XPoint3(100000, 0, 20000));
    bool refused = false;
    for (int step = 0; step < 30; ++step) {
      Photo const before = PhotoOf(1);
      int const retraces = d.doc.retraces;
      ASSERT_EQ(d.doc.DoCmdPlan(n), 0);
      XPoint3 const o = Observer();
      ASSERT_TRUE(Finite(o));
      // The observer stays on the side of the vertical it started on.
      EXPECT_GE(o.x, -1e-6);
      if (PhotoOf(1) == before) {
        refused = true;
        EXPECT_EQ(d.doc.retraces, retraces);
      }
    }
    EXPECT_TRUE(refused);
  }
}

// The plane changer: reset, turn by the step, shift forth and back, and the swap with the previous
// plane that undoes a change.
TEST_F(ViewCommandsTest, ChangePlanTrv) {
  ASSERT_EQ(d.doc.DoCmdPlan(32200), 0);
  XPoint3 o;
  XVecteur3 n;
  ASSERT_EQ(d.doc.DoCmdGreen(32220), 0);
  Plane(o, n);
  EXPECT_TRUE(Near(o, XPoint3(0, 0, 0)));
  EXPECT_NEAR(n.x, 0, 1e-9);
  EXPECT_NEAR(n.y, 0, 1e-9);
  EXPECT_GT(n.z, 0);

  ASSERT_EQ(d.doc.DoCmdGreen(32221), 0);
  Plane(o, n);
  n.Normer(1.0);
  double const t = 15 * kPi / 180;
  EXPECT_NEAR(n.x, -std::sin(t), 1e-9);
  EXPECT_NEAR(n.y, 0, 1e-9);
  EXPECT_NEAR(n.z, std::cos(t), 1e-9);
  EXPECT_TRUE(Near(o, XPoint3(0, 0, 0)));

  ASSERT_EQ(d.doc.DoCmdGreen(32220), 0);
  Green()->pas.Set(10000);
  ASSERT_EQ(d.doc.DoCmdGreen(32223), 0);
  Plane(o, n);
  EXPECT_TRUE(Near(o, XPoint3(0, 0, 10000)));
  ASSERT_EQ(d.doc.DoCmdGreen(32238), 0);
  Plane(o, n);
  EXPECT_TRUE(Near(o, XPoint3(0, 0, 0)));
  ASSERT_EQ(d.doc.DoCmdGreen(32223), 0);
  ASSERT_EQ(d.doc.DoCmdGreen(32007), 0);
  Plane(o, n);
  EXPECT_TRUE(Near(o, XPoint3(0, 0, 0)));
  ASSERT_EQ(d.doc.DoCmdGreen(32007), 0);
  Plane(o, n);
  EXPECT_TRUE(Near(o, XPoint3(0, 0, 10000)));

  // A zero step leaves the plane, still redrawing the front view.
  Green()->pas.Set(0);
  d.doc.levels.clear();
  ASSERT_EQ(d.doc.DoCmdGreen(32223), 0);
  XPoint3 o2;
  XVecteur3 n2;
  Plane(o2, n2);
  EXPECT_TRUE(Near(o2, o));
  EXPECT_EQ(d.doc.levels, std::vector<short>{4});
}

// Inverting twice gives back the plane and the grid's origin and angle; taking the projection
// plane does not keep the plane before it, so a swap afterwards does not return to it.
TEST_F(ViewCommandsTest, InvertAndProjectionPlane) {
  ASSERT_EQ(d.doc.DoCmdPlan(32200), 0);
  Trame* const grid = d.doc.GetPrefDoc()->fTrame;
  grid->origineX.Set(2500);
  grid->angle.Set(0.3);
  XPoint3 o0;
  XVecteur3 n0;
  Plane(o0, n0);
  ASSERT_EQ(d.doc.DoCmdGreen(32015), 0);
  XPoint3 o;
  XVecteur3 n;
  Plane(o, n);
  EXPECT_LT(n * n0, 0);
  EXPECT_DOUBLE_EQ(grid->origineX.Get(), -2500);
  EXPECT_DOUBLE_EQ(grid->angle.Get(), -0.3);
  ASSERT_EQ(d.doc.DoCmdGreen(32015), 0);
  Plane(o, n);
  EXPECT_GT(n * n0, 0);
  EXPECT_DOUBLE_EQ(grid->origineX.Get(), 2500);
  EXPECT_DOUBLE_EQ(grid->angle.Get(), 0.3);

  Axo(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
  Green()->pas.Set(10000);
  ASSERT_EQ(d.doc.DoCmdGreen(32223), 0);  // the plane before: z = 0, now z = 10000
  ASSERT_EQ(d.doc.DoCmdGreen(32017), 0);  // the vertical projection plane, z = 10000 not kept
  XVecteur3 projection;
  Plane(o, projection);
  EXPECT_NEAR(projection.z, 0, 1e-9);
  ASSERT_EQ(d.doc.DoCmdGreen(32007), 0);
  Plane(o, n);
  EXPECT_TRUE(Near(o, XPoint3(0, 0, 0)));
  EXPECT_GT(n.z, 0);
}

// The face-on view: slot 3 (cut) aimed along the plane's normal, and everything fitted.
TEST_F(ViewCommandsTest, FaceOnView) {
  ASSERT_EQ(d.doc.DoCmdPlan(32200), 0);
  ASSERT_EQ(d.doc.DoCmdGreen(32013), 0);
  EXPECT_EQ(D().GetIndexPhoto(), 3u);
  EXPECT_EQ(D().GetTypeClip(), 2);
  XPoint3 o;
  XVecteur3 n;
  Plane(o, n);
  Photo const p = PhotoOf(3);
  EXPECT_TRUE(Near(p.fCible, o));
  EXPECT_TRUE(Near(p.fObservateur, o + n));
  std::vector<short> const posted = d.doc.GetPostedCommands();
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back(), 31022);
}

// The tools of the two blocks, reached through the state-command chain, are made and installed
// with their numbers, in the slot of their kind.
TEST_F(ViewCommandsTest, ToolsAreInstalled) {
  struct Case {
    short number;
    bool resident;
  } const cases[] = {{32204, false}, {32207, false}, {32219, true},  {32010, false},
                     {32011, false}, {32012, false}, {32014, false}, {32016, false},
                     {32018, false}, {32019, false}, {32239, false}, {32251, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(d.doc.InitFonctionEtat(c.number), 0);
    ASSERT_NE(d.doc.FonctionActive(), nullptr);
    EXPECT_EQ(d.doc.FonctionActive()->GetNumFonction(), static_cast<uint32_t>(c.number));
    EXPECT_EQ(d.doc.FonctionActive() == d.doc.FonctionResidente(), c.resident);
  }
}

}  // namespace
