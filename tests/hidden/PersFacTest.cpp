// Result surfaces, facets and faces: how a face is set from points, what stays visible of it
// behind masks, its area and outline, its drawing, and its conversion into multifaces, hatched
// contours and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "elements/dimensions/Cotation.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/texts/Texte.h"
#include "hidden/ActionSF.h"
#include "hidden/BipO.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PFace4.h"
#include "hidden/PVec3.h"
#include "hidden/PersFac.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"
#include "hidden/WallMaskSupport.h"
#include "model/Historique.h"
#include "model/ProcAction.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "platform/UniString.h"
#include "support/RecordingDevice.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;

constexpr int32_t E = CoupFac::E;

// The segments and facets a walk hands on.
class Recorder : public ProcAction {
 public:
  struct Seg {
    XPoint3 a;
    XPoint3 b;
  };
  std::vector<Seg> segs;
  int32_t facets = 0;
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    segs.push_back({a, b});
    return 0;
  }
  short ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override {
    ++facets;
    return 0;
  }
};

// Shoelace area of a plane polygon lying in z = const.
double AireXY(std::vector<XPoint3> const& p) {
  double s = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    XPoint3 const& a = p[i];
    XPoint3 const& b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return std::fabs(s) / 2.0;
}

// The area of every visible sub-facet, slivers included (the walks skip those with two distinct
// corners or fewer).
double AireExacte(PersSur const& f) {
  if (f.EstVide()) return 0.0;
  if (f.EstPlein()) {
    PFace4 whole;
    whole.Init(f.GetCoin(0), f.GetCoin(1), f.GetCoin(1) + (f.GetCoin(2) - f.GetCoin(0)), f.GetCoin(2));
    return whole.GetAire();
  }
  double s = 0.0;
  int32_t lo = 0, hi = 0;
  for (int32_t i = f.GetCoup().GetFirstSousFacetteVI(lo, hi); i >= 0;
       i = f.GetCoup().GetNextSousFacetteVI(lo, hi, i)) {
    XPoint3 out[4];
    f.GetSousFacette(out, lo, hi, i);
    PFace4 q;
    q.Init(out);
    s += q.GetAire();
  }
  return s;
}

double PerimetreXY(std::vector<XPoint3> const& p) {
  double s = 0.0;
  for (size_t i = 0; i < p.size(); ++i) s += (p[(i + 1) % p.size()] - p[i]).Norme();
  return s;
}

class PersFacTest : public zun::test::WallTest {
 protected:
  PersFacTest() {
    InitDessinSystem();
    fAt.SetBrosseFac(3);
    EqPers::InitAuxil(fAuxZone, sizeof fAuxZone);
    fBase.IBaseDD(nullptr, 0, 1);
  }
  ~PersFacTest() override {
    EqPers::InitAuxil(nullptr, 0);
    fBase.Unlock();
  }

  PersGroupe* Group(char* zone, uint32_t room) {
    PersGroupe* g = PersElem::Construit<PersGroupe>(zone);
    g->Init(room);
    return g;
  }
  // A facet of the four corners (or three) in a zone of its own, with room for a long cut.
  PersFac* Facet(std::vector<XPoint3> const& p, char* zone = nullptr) {
    PersFac* f = PersElem::Construit<PersFac>(zone != nullptr ? zone : fFacZone);
    f->SetTaille(sizeof fFacZone);
    if (p.size() == 3) {
      f->Init3(p.data());
    } else {
      f->Init(p.data(), fAt);
    }
    return f;
  }
  PersFace* Face(std::vector<XPoint3> const& p) {
    PersFace* f = PersElem::Construit<PersFace>(fFacZone);
    f->SetTaille(sizeof fFacZone);
    f->Init(p.data(), fAt);
    return f;
  }
  // The masks of a small square at height z above a face, seen from the eye.
  EqListe* Shadow(double x0, double x1, double y0, double y1, double z, PVec3 const& eye) {
    EqListe* list = NewList();
    PersFac square;
    XPoint3 const c[4] = {XPoint3(x0, y0, z), XPoint3(x1, y0, z), XPoint3(x1, y1, z), XPoint3(x0, y1, z)};
    square.Init(c, fAt);
    square.CreeMasque(*list, eye);
    return list;
  }
  // A mask list hiding what lies on the positive side of each plane (x > k for the normal +x).
  EqListe* Cut(std::vector<XPlan> planes) {
    EqListe* list = NewList();
    for (XPlan& p : planes) {
      XPlan q = p;
      list->AjouteClip(1, &q);
    }
    return list;
  }
  // What the conversions made, read with the base's list locked (its blocks may move as soon as
  // it is unlocked).
  struct Made {
    uint32_t type = 0;
    uint32_t colour = 0;
    uint32_t brush = 0;
    bool marked = false;
    uint32_t fac3 = 0;
    uint32_t fac4 = 0;
    std::vector<XPoint3> points;
  };
  std::vector<Made> Elements() {
    std::vector<Made> out;
    for (uint32_t id = 1; id <= fBase.GetNbElem(); ++id) {
      auto* e = static_cast<ElemBase*>(fBase.GetElement(id));
      if (e == nullptr) continue;
      Made m;
      m.type = e->GetType();
      m.brush = e->GetBrosse();
      if (m.type == kTypeMultiFace) {
        auto* mf = static_cast<MultiFace*>(e);
        m.colour = mf->GetStoredCouleur();
        m.marked = mf->Is(MultiFace::kDrawFacets);
        m.fac3 = mf->GetNbFacette3();
        m.fac4 = mf->GetNbFacette4();
        for (uint32_t i = 0; i < mf->GetNbPoint(); ++i) m.points.push_back(mf->GetPoint(i));
      } else {
        m.colour = e->GetCouleur(1);
        XPoint3 q;
        for (uint32_t i = 0; i < 8 && e->GetPt(&q, i) == 0; ++i) m.points.push_back(q);
      }
      out.push_back(std::move(m));
    }
    fBase.Unlock();
    return out;
  }
  std::vector<Made> MultiFaces() {
    std::vector<Made> out;
    for (Made const& m : Elements()) {
      if (m.type == kTypeMultiFace) out.push_back(m);
    }
    return out;
  }

  BaseDD fBase;
  Attribut fAt;
  alignas(16) char fFacZone[65536] = {};
  alignas(16) char fGroupZone[262144] = {};
  alignas(16) char fAuxZone[65536] = {};
};

// A clip that culls nothing.
Rect2 const kToutVoir = [] {
  Rect2 r;
  r.xMin = r.yMin = -1e6;
  r.xMax = r.yMax = 1e6;
  return r;
}();

std::vector<XPoint3> const kSquare = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0),
                                      XPoint3(0, 100, 0)};

// How each shape of four (or three) points is set: what area and outline it keeps, and which
// anomaly it records. The outline walk emits a side shared by two visible neighbours twice, so
// the perimeter is checked only where the shape is one sub-facet per ribbon.
TEST_F(PersFacTest, ShapesKeepTheirAreaAndOutline) {
  struct Case {
    std::string name;
    std::vector<XPoint3> p;
    std::vector<XPoint3> shape;  // the polygon it must cover
    bool perimeter;
    std::vector<int32_t> anomalies;
  };
  std::vector<Case> const cases = {
      {"rectangle", kSquare, kSquare, true, {}},
      {"triangle",
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 80, 0)},
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 80, 0)},
       true,
       {}},
      {"concave corner",
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(40, 40, 0), XPoint3(0, 100, 0)},
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(40, 40, 0), XPoint3(0, 100, 0)},
       true,
       {}},
      {"trapezoid, short top",
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(70, 50, 0), XPoint3(30, 50, 0)},
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(70, 50, 0), XPoint3(30, 50, 0)},
       false,
       {}},
      {"trapezoid, long top",
       {XPoint3(30, 0, 0), XPoint3(70, 0, 0), XPoint3(100, 50, 0), XPoint3(0, 50, 0)},
       {XPoint3(30, 0, 0), XPoint3(70, 0, 0), XPoint3(100, 50, 0), XPoint3(0, 50, 0)},
       false,
       {}},
      {"mitred wall end",
       {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(800, 200, 0), XPoint3(0, 200, 0)},
       {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(800, 200, 0), XPoint3(0, 200, 0)},
       false,
       {}},
      {"convex, no corner inside",
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(120, 80, 0), XPoint3(10, 60, 0)},
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(120, 80, 0), XPoint3(10, 60, 0)},
       false,
       {}},
  };
  for (Case const& k : cases) {
    gBilanPers.Init();
    PersFac* f = Facet(k.p);
    EXPECT_NEAR(f->GetAire(), AireXY(k.shape), 1e-3 * AireXY(k.shape)) << k.name;
    if (k.perimeter) EXPECT_NEAR(f->GetPerimetre(), PerimetreXY(k.shape), 1e-6) << k.name;
    // The outline chains back into the shape: as many corners, the same area.
    XPoint3 out[16];
    int32_t const n = f->GetContourVI(out, 16);
    EXPECT_GE(n, 3) << k.name;
    EXPECT_NEAR(AireXY(std::vector<XPoint3>(out, out + n)), AireXY(k.shape), 1e-3 * AireXY(k.shape))
        << k.name;
    EXPECT_EQ(AnomalyCodes(), k.anomalies) << k.name;
  }
}

TEST_F(PersFacTest, ARectangleIsOneSubFacetWithItsEdgesInOrder) {
  PersFac* f = Facet(kSquare);
  EXPECT_TRUE(f->EstPlein());
  EXPECT_EQ(f->GetNbSousFacette(), 1);
  Recorder r;
  f->BalayageContour(r);
  ASSERT_EQ(r.segs.size(), 4u);
  XPoint3 const c0(0, 0, 0), c1(100, 0, 0), c2(0, 100, 0), c3(100, 100, 0);
  std::vector<std::pair<XPoint3, XPoint3>> const order = {{c0, c2}, {c1, c3}, {c0, c1}, {c2, c3}};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_TRUE(r.segs[i].a.EstProcheDe(order[i].first)) << i;
    EXPECT_TRUE(r.segs[i].b.EstProcheDe(order[i].second)) << i;
  }
  EXPECT_NEAR(f->GetPerimetre(), 400, 1e-9);
}

// A quadrilateral with two corners in one is the triangle of the other three, wherever the
// repeated corner stands.
TEST_F(PersFacTest, RepeatedCornersGiveTheTriangle) {
  std::vector<XPoint3> const t = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0)};
  for (size_t at = 0; at < 3; ++at) {
    for (size_t after = 0; after < 2; ++after) {
      std::vector<XPoint3> p = t;
      p.insert(p.begin() + static_cast<std::ptrdiff_t>(at + after), t[at]);
      PersFac* f = Facet(p);
      EXPECT_NEAR(f->GetAire(), 5000, 5) << at << " " << after;
      EXPECT_TRUE(f->EstCoherent()) << at << " " << after;
    }
  }
}

TEST_F(PersFacTest, ParametersBeyondTheFirstCornerArePositive) {
  PersFac* f = Facet(kSquare);
  int32_t u = -1, v = -1;
  f->GetCoord(u, v, XPoint3(-50, -25, 0));
  EXPECT_EQ(u, E / 2);
  EXPECT_EQ(v, E / 4);
  f->GetCoord(u, v, XPoint3(500, 50, 0));
  EXPECT_EQ(u, E);
  EXPECT_EQ(v, E / 2);
}

TEST_F(PersFacTest, AWhollyHiddenFaceGivesNothing) {
  PersFac* f = Facet(kSquare);
  f->CacherTout();
  Recorder r;
  f->BalayageSousFac(r);
  f->BalayageContour(r);
  EXPECT_EQ(r.facets, 0);
  EXPECT_TRUE(r.segs.empty());
  EXPECT_EQ(f->GetNbSousFacette(), 0);
  EXPECT_EQ(f->GetAire(), 0.0);
  EXPECT_EQ(f->GetPerimetre(), 0.0);
  XPoint3 out[8];
  EXPECT_EQ(f->GetContourVI(out, 8), 0);
  zun::test::RecordingContext d;
  f->TraceSur(&d, 0);
  f->Trace(&d);
  EXPECT_TRUE(d.calls.empty());
  f->GetBDD(&fBase);
  f->GetBDDLum(&fBase, 1);
  EXPECT_TRUE(Elements().empty());
  for (int32_t kind : {kFaceSimple, kFaceHachure, kFaceTexte, kFaceCotation}) {
    PersFace* face = Face(kSquare);
    face->SetTypeFace(static_cast<TypePersFace>(kind));
    face->CacherTout();
    face->TraceSur(&d, 1);
    face->TraceLin(&d);
    face->GetBDD(&fBase);
    face->GetBDDLin(&fBase);
    EXPECT_TRUE(d.calls.empty()) << kind;
    EXPECT_TRUE(Elements().empty()) << kind;
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A face lying behind a square seen from above keeps the ring around the square's shadow: its
// area is the analytic one, it draws filled, plain and lit, and it converts into one multiface.
TEST_F(PersFacTest, AFaceBehindMasksKeepsTheRingAroundTheShadow) {
  fAt.SetCouleurFac(4);
  PersFac* f = Facet(kSquare);
  // From 100 above, the square 50 above casts a shadow twice its size: 20 x 20.
  EqListe* masks = Shadow(45, 55, 45, 55, 50, zun::test::Eye(50, 50, 100));
  f->PartVisible(*masks);
  EXPECT_EQ(f->VisibleGlobal(), kPartial);
  int32_t const n = f->GetNbSousFacette();
  EXPECT_GE(n, 3);
  EXPECT_NEAR(f->GetAire(), 1e4 - 400, 1e-3);
  // The outer square and the shadow's square, and perhaps the sides shared inside a ribbon.
  EXPECT_GE(f->GetPerimetre(), 400 + 80 - 1e-6);
  for (unsigned char lit : {0, 1}) {
    zun::test::RecordingContext d;
    d.SetClip2D(kToutVoir);
    f->LumiereSimple();
    f->TraceSur(&d, lit);
    EXPECT_EQ(static_cast<int32_t>(d.Count("FillAreaRc")), n) << int(lit);
  }
  f->GetBDD(&fBase);
  std::vector<Made> const made = MultiFaces();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(static_cast<int32_t>(made[0].fac4 + made[0].fac3), n);
  EXPECT_LT(static_cast<uint32_t>(made[0].points.size()), static_cast<uint32_t>(4 * n))
      << "shared corners merged";
  EXPECT_EQ(made[0].colour, 4u);
  EXPECT_TRUE(made[0].marked);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// Written into a wall-face multiface, the ring keeps one facet per visible sub-facet; its outline
// goes in as segments only where the filters leave it visible.
TEST_F(PersFacTest, TheVisiblePartGoesIntoAMultifaceWithItsOutlineFiltered) {
  PersFac* f = Facet(kSquare);
  f->PartVisible(*Shadow(45, 55, 45, 55, 50, zun::test::Eye(50, 50, 100)));
  int32_t const n = f->GetNbSousFacette();
  alignas(16) unsigned char keepZone[256] = {};
  alignas(16) unsigned char hideZone[256] = {};
  alignas(16) unsigned char noneZone[256] = {};
  auto list = [](unsigned char* zone, uint32_t size, CodeVoir fixed) {
    EqListe* l = EqPers::Construit<EqListe>(zone);
    l->Init(size, zun::kHidden);
    if (fixed != zun::kUndecided) l->AjouteFixe(fixed);
    return l;
  };
  EqListe* keep = list(keepZone, sizeof keepZone, kPartial);
  // A face mask whose one plane has the whole face on its hidden side.
  EqListe* hide = list(hideZone, sizeof hideZone, kPartial);
  XPlan const above(XPoint3(0, 0, 1000), XVecteur3(0, 0, 1));
  hide->AjouteFac(1, &above);
  EqListe* none = list(noneZone, sizeof noneZone, zun::kUndecided);
  for (bool hidden : {false, true}) {
    std::vector<uint64_t> bytes(64 * 1024 / 8);
    MultiFace* mf = new (bytes.data()) MultiFace;
    mf->SetTailleMax(64 * 1024);
    mf->IMultiFace(&fBase, nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(f->GetMultiFace(mf, hidden ? *hide : *keep, *none)) << hidden;
    EXPECT_EQ(static_cast<int32_t>(mf->GetNbFacette3() + mf->GetNbFacette4()), n) << hidden;
    // The outer square and the shadow's edges, in pieces: at least eight segments when kept.
    if (hidden) {
      EXPECT_EQ(mf->GetNbSegment(), 0u);
    } else {
      EXPECT_GE(mf->GetNbSegment(), 8u);
    }
    mf->~MultiFace();
  }
  PersFac* gone = Facet(kSquare);
  gone->CacherTout();
  std::vector<uint64_t> bytes(4096 / 8);
  MultiFace* mf = new (bytes.data()) MultiFace;
  mf->SetTailleMax(4096);
  mf->IMultiFace(&fBase, nullptr, 0, 0, 0, 0);
  EXPECT_FALSE(gone->GetMultiFace(mf, *keep, *none));
  EXPECT_EQ(mf->GetNbFacette3() + mf->GetNbFacette4() + mf->GetNbSegment(), 0u);
  mf->~MultiFace();
}

TEST_F(PersFacTest, LitConversionTakesLightingColourZero) {
  fAt.SetCouleurFac(9);
  PersFac* f = Facet(kSquare);
  // Lighting colours from another face colour, then the attribute's own.
  Attribut other;
  other.Init(fAt);
  other.SetCouleurFac(5);
  f->SetAttribut(other);
  f->LumiereSimple();
  f->SetAttribut(fAt);
  f->GetBDDLum(&fBase, 0);
  f->GetBDDLum(&fBase, 1);
  std::vector<Made> const made = MultiFaces();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].colour, 9u);
  EXPECT_EQ(made[1].colour, 5u);
  // And InitLum gives every corner standard colour 0.
  f->InitLum();
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(f->GetCouleur(k), gToClut[0]);
}

TEST_F(PersFacTest, ATriangleConvertsToOneFacetWithARepeatedCorner) {
  PersFac* f = Facet({XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0)});
  EXPECT_EQ(f->GetNbSousFacette(), 1);
  XPoint3 out[4];
  int32_t lo = 0, hi = 0;
  int32_t const i = f->GetCoup().GetFirstSousFacetteVI(lo, hi);
  EXPECT_EQ(f->GetSousFacette(out, lo, hi, i), 3);
  zun::test::RecordingContext d;
  f->Trace(&d);
  EXPECT_EQ(d.Count("FillAreaRc"), 1u);
  f->GetBDD(&fBase);
  std::vector<Made> const made = MultiFaces();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(made[0].points.size()), 3u);
  EXPECT_EQ(made[0].fac4 + made[0].fac3, 1u);
}

// The projecting converters put every point in the drawing plane, at height 0.
TEST_F(PersFacTest, ProjectingConvertersGiveHeightZero) {
  std::vector<XPoint3> const raised = {XPoint3(0, 0, 300), XPoint3(100, 0, 300), XPoint3(100, 100, 350),
                                       XPoint3(0, 100, 350)};
  ProjZ plan;
  PersFac* f = Facet(raised);
  f->GetBDD(&fBase, &plan);
  f->LumiereSimple();
  f->GetBDDLum(&fBase, &plan, 1);
  PersFace* face = Face(raised);
  face->SetTypeFace(kFaceHachure);
  face->MAJHachure([] {
    PHachure h;
    h.Init(3, nullptr);
    return h;
  }());
  face->GetBDD(&fBase, &plan);
  std::vector<Made> const made = Elements();
  ASSERT_EQ(made.size(), 3u);
  for (Made const& e : made) {
    ASSERT_FALSE(e.points.empty()) << e.type;
    for (XPoint3 const& q : e.points) EXPECT_EQ(q.z, 0.0) << e.type;
  }
}

// A section face that masks leave in three pieces becomes three hatched contours.
TEST_F(PersFacTest, ASectionFaceInThreePiecesGivesThreeHatchedContours) {
  fAt.SetCouleurSeg(6);
  PersFace* face = Face({XPoint3(0, 0, 0), XPoint3(900, 0, 0), XPoint3(900, 100, 0), XPoint3(0, 100, 0)});
  face->SetTypeFace(kFaceHachure);
  PHachure h;
  h.Init(12, nullptr);
  face->MAJHachure(h);
  // Two bands hidden: 300 to 400 and 600 to 700.
  for (double x : {300.0, 600.0}) {
    EqListe* band = NewList();
    XPlan const sides[2] = {XPlan(XPoint3(x, 0, 0), XVecteur3(-1, 0, 0)),
                            XPlan(XPoint3(x + 100, 0, 0), XVecteur3(1, 0, 0))};
    band->AjouteFac(2, sides);
    face->PartVisible(*band);
  }
  EXPECT_NEAR(face->GetAire(), 70000, 1.0);
  face->GetBDD(&fBase);
  std::vector<Made> const made = Elements();
  ASSERT_EQ(made.size(), 3u);
  for (Made const& e : made) {
    ASSERT_EQ(e.type, kTypeContour);
    EXPECT_EQ(e.brush, 12u);
    EXPECT_EQ(e.colour, 6u);
  }
}

// The kinds that draw and convert, and the fill kind that decides between surfaces and lines.
TEST_F(PersFacTest, KindsDecideDrawingAndConversion) {
  SHachureListe* list = fBase.GetListeHachure();
  uint32_t const bitmap = list->AddStyleHachure(0, StyleHachure::kPattern, "solid", 0, 200, 0, 0, 0, 1, 3, "",
                                                1, 0, 0, 0, 0, 0, 0, 0, nullptr);
  uint32_t const hatch = list->AddStyleHachure(0, StyleHachure::kHatch, "lines", 0, 10, 0, 0, 0, 1, 3, "", 1,
                                               0, 0, 0, 0, 0, 0, 0, nullptr);
  list->Unlock();
  struct Case {
    std::string name;
    int32_t kind;
    uint32_t style;  // 0: no hatch style of that number
    bool sur;        // drawn by TraceSur and converted by GetBDDSur
    bool lin;        // drawn by TraceLin and converted by GetBDDLin
  };
  Case const cases[] = {
      {"plain", kFaceSimple, 0, true, false},
      {"bitmap fill", kFaceHachure, bitmap, true, false},
      {"true hatch", kFaceHachure, hatch, false, true},
      {"no such style", kFaceHachure, 999, false, true},
      {"kind 2", 2, bitmap, false, false},
      {"kind 3", 3, bitmap, false, false},
      {"kind 4", 4, bitmap, false, false},
      {"kind 7", 7, bitmap, false, false},
  };
  for (Case const& k : cases) {
    PersFace* face = Face(kSquare);
    face->SetTypeFace(static_cast<TypePersFace>(k.kind));
    PHachure h;
    h.Init(k.style, &fBase);
    face->MAJHachure(h);
    EXPECT_EQ(face->IsContourBitMap(), k.kind == kFaceHachure && k.style == bitmap) << k.name;
    EXPECT_EQ(face->IsVraieHachure(), k.kind == kFaceHachure && k.style != bitmap) << k.name;
    zun::test::RecordingContext sur, lin, all;
    for (auto* d : {&sur, &lin, &all}) d->SetClip2D(kToutVoir);
    face->TraceSur(&sur, 0);
    face->TraceLin(&lin);
    face->Trace(&all);
    EXPECT_EQ(!sur.calls.empty(), k.sur) << k.name;
    EXPECT_EQ(!lin.calls.empty(), k.lin) << k.name;
    EXPECT_EQ(!all.calls.empty(), k.sur || k.lin) << k.name;
    size_t const before = Elements().size();
    face->GetBDDSur(&fBase);
    size_t const afterSur = Elements().size();
    face->GetBDDLin(&fBase);
    size_t const afterLin = Elements().size();
    face->GetBDD(&fBase);
    EXPECT_EQ(afterSur > before, k.sur) << k.name;
    EXPECT_EQ(afterLin > afterSur, k.lin) << k.name;
    EXPECT_EQ(Elements().size() > afterLin, k.sur || k.lin) << k.name;
  }
}

TEST_F(PersFacTest, HalfHiddenFaceSplitsByAMaskThatHidesNothing) {
  PersFac* f = Facet(kSquare);
  EqListe* half = Cut({XPlan(XPoint3(50, 0, 0), XVecteur3(1, 0, 0))});
  f->PartVisible(*half);
  ASSERT_NEAR(f->GetAire(), 5000, 1e-6);
  EqFixe nothing;
  nothing.Init(kVisible);
  PersGroupe* cache = Group(fGroupZone, 65536);
  f->PartieCache(*cache, nothing);
  ASSERT_EQ(cache->GetNb(), 1);
  auto* copy = static_cast<PersFac*>(cache->GetFirst());
  EXPECT_NEAR(copy->GetAire(), 5000, 1e-6);
  // The copy shows what the face had hidden, and nothing of what it shows.
  for (int32_t u : {E / 4, E / 4 * 3})
    EXPECT_NE(copy->GetCoup().Visible(u, E / 2), f->GetCoup().Visible(u, E / 2)) << u;
  PersGroupe* vis = Group(fGroupZone + 65536, 65536);
  PersGroupe* hidden = Group(fGroupZone + 131072, 65536);
  f->PartieVisibleCache(*vis, *hidden, nothing);
  EXPECT_EQ(vis->GetNb(), 1);
  EXPECT_EQ(hidden->GetNb(), 0);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(PersFacTest, PlaneCrossings) {
  PersFac* f = Facet(kSquare);
  BipO b;
  // Touching at the corner (100, 100) only.
  EXPECT_FALSE(f->IntersectionS(b, XPlan(XPoint3(100, 100, 0), XVecteur3(1, 1, 0))));
  // Missing it.
  EXPECT_FALSE(f->IntersectionS(b, XPlan(XPoint3(200, 0, 0), XVecteur3(1, 0, 0))));
  ASSERT_TRUE(f->IntersectionS(b, XPlan(XPoint3(30, 0, 0), XVecteur3(1, 0, 0))));
  EXPECT_NEAR(b.GetDeb().x, 30, 1e-6);
  EXPECT_NEAR(b.GetFin().x, 30, 1e-6);
  EXPECT_NEAR(std::fabs(b.GetFin().y - b.GetDeb().y), 100, 1e-6);
}

// Whatever convex face and plane: what a mask leaves visible and what it hides add up to the face.
TEST_F(PersFacTest, VisibleAndHiddenAreasAddUpToTheFace) {
  std::mt19937 rng(52);
  std::uniform_real_distribution<double> coord(-400, 400);
  std::uniform_real_distribution<double> turn(0, 2 * M_PI);
  int32_t tried = 0;
  for (int32_t round = 0; round < 200; ++round) {
    // A convex quadrilateral: four points on an ellipse, in order.
    double const a = 200 + coord(rng) / 4, bb = 150 + coord(rng) / 4;
    double t[4];
    for (double& x : t) x = turn(rng);
    std::sort(t, t + 4);
    std::vector<XPoint3> p;
    for (double x : t) p.push_back(XPoint3(a * std::cos(x), bb * std::sin(x), 0));
    double const whole = AireXY(p);
    // Well-shaped faces only: sides of some length.
    bool shaped = whole >= 1000;
    for (size_t i = 0; i < 4; ++i) shaped = shaped && (p[(i + 1) % 4] - p[i]).Norme() > 30;
    if (!shaped) continue;
    gBilanPers.Init();
    PersFac* f = Facet(p);
    if (!AnomalyCodes().empty()) continue;
    // A corner within the point tolerance of a side counts as on it: a sliver of that width.
    ASSERT_NEAR(AireExacte(*f), whole, 1e-3 * whole) << round;
    double const angle = turn(rng);
    EqListe* masks = Cut(
        {XPlan(XPoint3(coord(rng) / 4, coord(rng) / 4, 0), XVecteur3(std::cos(angle), std::sin(angle), 0))});
    PersGroupe* vis = Group(fGroupZone, 131072);
    PersGroupe* cache = Group(fGroupZone + 131072, 131072);
    f->PartieVisibleCache(*vis, *cache, *masks);
    double sum = 0;
    vis->ForEach([&](PersObj const& o) { sum += AireExacte(static_cast<PersSur const&>(o)); });
    cache->ForEach([&](PersObj const& o) { sum += AireExacte(static_cast<PersSur const&>(o)); });
    EXPECT_NEAR(sum, AireExacte(*f), 1e-6 * whole) << round;
    ++tried;
  }
  EXPECT_GT(tried, 100);
}

// A row whose visibility changes many times keeps every horizontal piece of its outline.
TEST_F(PersFacTest, OutlineKeepsEveryPieceOfABusyRow) {
  PersFac* f = Facet({XPoint3(0, 0, 0), XPoint3(4000, 0, 0), XPoint3(4000, 100, 0), XPoint3(0, 100, 0)});
  // 30 bands of 50 hidden, every 100 from 25: 31 visible pieces on the bottom and top rows.
  for (int32_t k = 0; k < 30; ++k) {
    double const x = 25 + 100.0 * k;
    EqListe* band = NewList();
    XPlan const sides[2] = {XPlan(XPoint3(x, 0, 0), XVecteur3(-1, 0, 0)),
                            XPlan(XPoint3(x + 50, 0, 0), XVecteur3(1, 0, 0))};
    band->AjouteFac(2, sides);
    f->PartVisible(*band);
  }
  EXPECT_NEAR(f->GetAire(), 4000 * 100 - 30 * 50 * 100, 1.0);
  Recorder r;
  f->BalayageContour(r);
  int32_t bottom = 0;
  double along = 0;
  for (auto const& s : r.segs) {
    if (std::fabs(s.a.y) < 1e-6 && std::fabs(s.b.y) < 1e-6) {
      ++bottom;
      along += std::fabs(s.b.x - s.a.x);
    }
  }
  EXPECT_EQ(bottom, 31);
  EXPECT_NEAR(along, 4000 - 30 * 50, 1e-3);
  EXPECT_NEAR(f->GetPerimetre(), 2 * (4000 - 30 * 50) + 2 * 31 * 100, 1e-3);
}

// A multiface counts its points in 16 bits: a long run of quadrilaterals is split over several.
TEST_F(PersFacTest, ManyQuadrilateralsGoToSeveralMultifaces) {
  int32_t const n = PersSur::kMaxFacettesMultiFace + 2;
  ActionSFMultiFace conv;
  ASSERT_TRUE(conv.Init(&fBase, &fAt, n));
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 p[4] = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)};
    ASSERT_TRUE(conv.ActionFace4(p));
  }
  conv.Termine();
  std::vector<Made> const made = MultiFaces();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].fac4, static_cast<uint32_t>(PersSur::kMaxFacettesMultiFace));
  EXPECT_EQ(made[1].fac4, 2u);
  EXPECT_EQ(conv.GetNbMultiFace(), 2);
  EXPECT_FALSE(fBase.IsLocked());
  EXPECT_TRUE(AnomalyCodes().empty());
}

// Facets and faces in a group: copies keep their kind and placement, incoherent ones are refused.
TEST_F(PersFacTest, GroupsTakeFacetsAndFaces) {
  PersGroupe* g = Group(fGroupZone, 65536);
  g->AjouteFac(kSquare.data(), fAt);
  g->AjouteFac3(kSquare.data(), fAt);
  TMatrice4 m;
  m.InitTranslate(10, 20, 30);
  g->AjouteFaceC(kSquare.data(), fAt, m);
  PTexte t;
  t.Init(XPoint3(1, 2, 3), XVecteur3(0, 10, 0), XVecteur3(50, 0, 0), 12);
  g->AjouteFaceT(kSquare.data(), fAt, t);
  ASSERT_EQ(g->GetNb(), 4);
  std::vector<XPoint3> const flat = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(200, 0, 0),
                                     XPoint3(300, 0, 0)};
  g->AjouteFac(flat.data(), fAt);
  EXPECT_EQ(g->GetNb(), 4);
  std::vector<int32_t> const codes = AnomalyCodes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), 935), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), 937), codes.end());
  // The dimension face survives a copy into another group, as during shadowing.
  PersGroupe* other = Group(fGroupZone + 65536, 65536);
  other->Init(*g);
  ASSERT_EQ(other->GetNb(), 4);
  std::vector<PersObj*> members;
  other->ForEach([&](PersObj& o) { members.push_back(&o); });
  EXPECT_EQ(members[0]->GetType(), kTypePersFac);
  ASSERT_EQ(members[2]->GetType(), kTypePersFace);
  auto* dim = static_cast<PersFace*>(members[2]);
  EXPECT_EQ(dim->GetTypeFace(), kFaceCotation);
  XPoint3 o(0, 0, 0);
  dim->GetMatriceCotation().Transforme(&o, 1);
  EXPECT_EQ(o, XPoint3(10, 20, 30));
  auto* text = static_cast<PersFace*>(members[3]);
  EXPECT_EQ(text->GetTypeFace(), kFaceTexte);
  EXPECT_EQ(text->GetTexte().GetInterligne(), 12.0);
  EXPECT_NEAR(static_cast<PersFac*>(members[1])->GetAire(), 5000, 1e-6);
}

// A text face stands for its text: drawn and converted whole as soon as some of it shows, at the
// placement the face carries.
TEST_F(PersFacTest, ATextFaceDrawsAndConvertsItsWholeText) {
  void* room = fBase.GetNouveau(sizeof(Texte));
  ASSERT_NE(room, nullptr);
  auto* origin = new (room) Texte;
  origin->SetTailleMax(sizeof(Texte));
  origin->SetTaille(sizeof(Texte));
  origin->IElemBase(&fBase, nullptr);
  origin->SetTexte(CUniString_AC::FromMacRoman("Salon"));
  ASSERT_EQ(fBase.AjouterElement(origin, 0, 0), 0);
  uint32_t const id = origin->GetID();
  fBase.Unlock();
  Attribut at;
  at.Init(fAt);
  at.SetBase(&fBase);
  at.SetId(id);

  PersGroupe* g = Group(fGroupZone, 65536);
  PTexte placed;
  placed.Init(XPoint3(10, 20, 0), XVecteur3(0, 30, 0), XVecteur3(90, 0, 0), 1.5);
  g->AjouteFaceT(kSquare.data(), at, placed);
  ASSERT_EQ(g->GetNb(), 1);
  auto* face = static_cast<PersFace*>(g->GetFirst());
  // Three quarters hidden.
  face->PartVisible(*Cut({XPlan(XPoint3(25, 0, 0), XVecteur3(1, 0, 0))}));
  face->PartVisible(*Cut({XPlan(XPoint3(0, 25, 0), XVecteur3(0, 1, 0))}));
  ASSERT_EQ(face->VisibleGlobal(), kPartial);
  zun::test::RecordingContext d;
  face->TraceLin(&d);
  auto const texts = zun::test::CallsOf(d, "DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Salon");
  EXPECT_EQ(texts[0].points[0], XPoint3(10, 20, 0));
  EXPECT_FALSE(fBase.IsLocked());

  BaseDD target;
  target.IBaseDD(nullptr, 0, 1);
  face->GetBDD(&target);
  ASSERT_EQ(target.GetNbElem(), 1u);
  auto* made = static_cast<Texte*>(target.GetElement(1));
  ASSERT_EQ(made->GetType(), kTypeTexte);
  EXPECT_STREQ(made->GetChars(), "Salon");
  XVecteur3 w;
  made->GetVecLargeur(&w);
  EXPECT_EQ(w, XVecteur3(90, 0, 0));
  EXPECT_TRUE(made->Is(0x80001000u));
  target.Unlock();
  EXPECT_FALSE(fBase.IsLocked());
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A dimension face draws its dimension moved by the placement it carries, also once copied into
// another group (as shadowing does).
TEST_F(PersFacTest, ADimensionFaceDrawsWithItsPlacement) {
  uint32_t const room = static_cast<uint32_t>(CotationL::TailleFixe(2)) + Historique::Taille(2, 2);
  void* place = fBase.GetNouveau(room);
  ASSERT_NE(place, nullptr);
  auto* dimension = new (place) CotationL;
  dimension->SetTailleMax(room);
  dimension->ICotationL(&fBase, nullptr, 2);
  dimension->SetCotation(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XVecteur3(0, 0, 1), 2);
  dimension->Init1(-40, 100, 50, nullptr);
  XVecteur2 offset(2, -2);
  char text[] = "^0 mm";
  dimension->Init3(2, 200.0, 20.0, &offset, text);
  dimension->SetTaille(static_cast<uint32_t>(CotationL::TailleFixe(2)));
  ASSERT_EQ(fBase.AjouterElement(dimension, 0, 0), 0);
  uint32_t const id = dimension->GetID();
  fBase.Unlock();
  Attribut at;
  at.Init(fAt);
  at.SetBase(&fBase);
  at.SetId(id);

  // The points of every drawing call of the context.
  auto points = [](TDessin const& d) {
    std::vector<XPoint3> all;
    for (zun::DrawCall const& c : d.Calls()) {
      // A text's call carries its origin, then its height and width vectors.
      size_t const n = c.op == "DrawText" ? std::min<size_t>(1, c.points.size()) : c.points.size();
      all.insert(all.end(), c.points.begin(), c.points.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return all;
  };
  PersGroupe* g = Group(fGroupZone, 65536);
  g->AjouteFaceC(kSquare.data(), at, TMatrice4());
  TMatrice4 moved;
  moved.InitTranslate(0, 5000, 0);
  g->AjouteFaceC(kSquare.data(), at, moved);
  PersGroupe* copies = Group(fGroupZone + 65536, 65536);
  copies->Init(*g);
  ASSERT_EQ(copies->GetNb(), 2);
  std::vector<PersFace*> faces;
  copies->ForEach([&](PersObj& o) { faces.push_back(static_cast<PersFace*>(&o)); });
  zun::test::RecordingContext still, shifted;
  faces[0]->Trace(&still);
  faces[1]->TraceLin(&shifted);
  std::vector<XPoint3> const a = points(still);
  std::vector<XPoint3> const b = points(shifted);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(b[k].x, a[k].x, 1e-6) << k;
    EXPECT_NEAR(b[k].y, a[k].y + 5000, 1e-6) << k;
  }
  // The base's own placement is back as it was.
  EXPECT_EQ(fBase.UseMatrice(), 0);
  EXPECT_FALSE(fBase.IsLocked());
}

// A face behind a box keeps what the box's silhouette leaves of it, to the ribbons' resolution.
TEST_F(PersFacTest, AFaceBehindABoxKeepsWhatTheSilhouetteLeaves) {
  // The box x 40..60, y 0..20, z 0..100 seen from 1000 in front of it: its front face, twice its
  // size on the face at y = 1000, hides the band x 30..70 over the whole height.
  VolBloc* box = Box(XPoint3(40, 0, 0), XPoint3(60, 20, 100));
  fPrm.SetObs(zun::test::Eye(50, -1000, 50));
  box->CalculMasque(fPrm);
  ASSERT_TRUE(AnomalyCodes().empty());
  PersFac* f =
      Facet({XPoint3(0, 1000, 0), XPoint3(100, 1000, 0), XPoint3(100, 1000, 100), XPoint3(0, 1000, 100)});
  f->PartVisible(*fList);
  EXPECT_EQ(f->GetNbSousFacette(), 2);
  EXPECT_NEAR(f->GetAire(), 6000, 1e-3);
  EXPECT_NEAR(f->GetPerimetre(), 2 * (2 * 30 + 2 * 100), 1e-3);
}

// The polygon form: an L of six corners keeps exactly its shape.
TEST_F(PersFacTest, APolygonKeepsItsShape) {
  std::vector<XPoint3> const ell = {XPoint3(0, 0, 0),   XPoint3(100, 0, 0),  XPoint3(100, 40, 0),
                                    XPoint3(40, 40, 0), XPoint3(40, 100, 0), XPoint3(0, 100, 0)};
  PersFac* f = PersElem::Construit<PersFac>(fFacZone);
  f->SetTaille(sizeof fFacZone);
  f->Init();
  f->SetAttribut(fAt);
  f->InitContour(ell.data(), 6);
  EXPECT_NEAR(f->GetAire(), AireXY(ell), 1e-3);
  XPoint3 out[16];
  int32_t const n = f->GetContourVI(out, 16);
  // Six corners, the first repeated to close it.
  ASSERT_EQ(n, 7);
  EXPECT_TRUE(out[6].EstProcheDe(out[0]));
  EXPECT_NEAR(AireXY(std::vector<XPoint3>(out, out + n)), AireXY(ell), 1e-3);
  // A flat polygon leaves the surface as it was.
  std::vector<XPoint3> const flat = {XPoint3(0, 0, 0), XPoint3(50, 0, 0), XPoint3(100, 0, 0)};
  f->InitContour(flat.data(), 3);
  EXPECT_NEAR(f->GetAire(), AireXY(ell), 1e-3);
  // The scratch mask list is as it was.
  EXPECT_EQ(EqPers::GetAuxil()->GetNb(), 0);
}

// Members of a group keep their size while masks lengthen their cut records, so the group can
// still be walked; a record too long for its room moves to the surplus tables.
TEST_F(PersFacTest, GroupMembersKeepTheirSizeWhenCut) {
  PersGroupe* g = Group(fGroupZone, 65536);
  for (int32_t k = 0; k < 3; ++k) {
    std::vector<XPoint3> const p = {XPoint3(0, 0, 100.0 * k), XPoint3(4000, 0, 100.0 * k),
                                    XPoint3(4000, 100, 100.0 * k), XPoint3(0, 100, 100.0 * k)};
    g->AjouteFac(p.data(), fAt);
  }
  ASSERT_EQ(g->GetNb(), 3);
  uint32_t const before = g->GetTaille();
  for (int32_t k = 0; k < 30; ++k) {
    double const x = 25 + 100.0 * k;
    EqListe* band = NewList();
    XPlan const sides[2] = {XPlan(XPoint3(x, 0, 0), XVecteur3(-1, 0, 0)),
                            XPlan(XPoint3(x + 50, 0, 0), XVecteur3(1, 0, 0))};
    band->AjouteFac(2, sides);
    g->PartVisible(*band);
  }
  EXPECT_EQ(g->GetTaille(), before);
  int32_t seen = 0;
  g->ForEach([&](PersObj const& o) {
    ASSERT_EQ(o.GetType(), kTypePersFac);
    EXPECT_NEAR(static_cast<PersFac const&>(o).GetAire(), 4000 * 100 - 30 * 50 * 100, 1.0);
    ++seen;
  });
  EXPECT_EQ(seen, 3);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// The crossing with a plane keeps the visible part; the outline as result segments; the region
// kept around a point.
TEST_F(PersFacTest, CrossingsOutlinesAndRegions) {
  PersFac* f = Facet(kSquare);
  // Hide the band x 40..60.
  EqListe* band = NewList();
  XPlan const sides[2] = {XPlan(XPoint3(40, 0, 0), XVecteur3(-1, 0, 0)),
                          XPlan(XPoint3(60, 0, 0), XVecteur3(1, 0, 0))};
  band->AjouteFac(2, sides);
  f->PartVisible(*band);
  ASSERT_NEAR(f->GetAire(), 8000, 1e-6);

  PersGroupe* g = Group(fGroupZone, 65536);
  f->Intersection(*g, XPlan(XPoint3(0, 50, 0), XVecteur3(0, 1, 0)));
  ASSERT_EQ(g->GetNb(), 1);
  auto const* seg = static_cast<PersSeg const*>(g->GetFirst());
  ASSERT_EQ(seg->GetNbSousElement(), 2);
  double visible = 0;
  for (int32_t i = 0; i < 2; ++i)
    visible += (seg->GetFinSousElement(i) - seg->GetDebutSousElement(i)).Norme();
  EXPECT_NEAR(visible, 80, 1e-6);

  PersGroupe* outline = Group(fGroupZone + 65536, 65536);
  f->GetSegContour(*outline);
  double length = 0;
  outline->ForEach([&](PersObj const& o) { length += static_cast<PersSeg const&>(o).GetLongueur(); });
  EXPECT_NEAR(length, f->GetPerimetre(), 1e-6);
  // Cut by the band again, the outline keeps only what lies outside it: here all of it.
  Recorder r;
  f->BalayageContour(r, *band);
  double kept = 0;
  for (auto const& sgt : r.segs) kept += (sgt.b - sgt.a).Norme();
  EXPECT_NEAR(kept, f->GetPerimetre(), 1e-3);

  // The cut element of a contour edge: nothing for a horizontal edge, else visible right of the
  // edge within its band, whichever way the edge runs.
  CoupFac edge;
  f->GetCoupEltContour(edge, XPoint3(10, 30, 0), XPoint3(90, 30, 0));
  EXPECT_EQ(edge.VisibleGlobal(), kHidden);
  for (bool upwards : {true, false}) {
    XPoint3 const lo(50, 20, 0), hi(50, 80, 0);
    f->GetCoupEltContour(edge, upwards ? lo : hi, upwards ? hi : lo);
    EXPECT_TRUE(edge.Visible(E / 10 * 7, E / 2)) << upwards;
    EXPECT_FALSE(edge.Visible(E / 10 * 3, E / 2)) << upwards;
    EXPECT_FALSE(edge.Visible(E / 10 * 7, E / 10)) << upwards;
  }

  f->EnleveAutourDe(XPoint3(80, 50, 0));
  EXPECT_NEAR(f->GetAire(), 4000, 1e-6);
  EXPECT_TRUE(f->GetCoup().Visible(E / 10 * 9, E / 2));
  EXPECT_FALSE(f->GetCoup().Visible(E / 10, E / 2));
}

// A surface widens an envelope in one step by its corners' box: for random corners (repeated
// ones, shared coordinates, signs either way) and every state the envelope can be in, the envelope
// comes out bit for bit as widening it corner by corner leaves it.
TEST(PersSurVolume, WideningByTheCornersBoxEqualsCornerByCorner) {
  std::mt19937 random(90);
  std::uniform_int_distribution<int> coordinate(-4, 4);
  std::uniform_real_distribution<double> fine(-1e4, 1e4);
  auto point = [&] {
    // Coarse values repeat and tie; fine ones do not.
    bool const coarse = random() % 2 == 0;
    auto v = [&] { return coarse ? 250.0 * coordinate(random) : fine(random); };
    return XPoint3(v(), v(), v());
  };
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  auto samePoint = [&](XPoint3 const& a, XPoint3 const& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); };
  for (int round = 0; round < 2000; ++round) {
    XPoint3 corners[4];
    for (XPoint3& c : corners) c = point();
    if (round % 5 == 0) corners[3] = corners[2];
    PersFac face;
    face.Init(corners);
    Envelope before;
    switch (round % 5) {
      case 0: break;  // new
      case 1: before.InitVide(); break;
      case 2: before.InitPleine(); break;
      case 3: before.Init(point()); break;
      default: before.Init(point(), point()); break;
    }
    Envelope oneStep = before;
    face.MAJVolume(oneStep);
    Envelope byCorner = before;
    for (int32_t k = 0; k < 4; ++k) byCorner.Ajoute(face.GetCoins()[k]);
    SCOPED_TRACE(round);
    ASSERT_TRUE(same(oneStep.GetRayon(), byCorner.GetRayon()));
    ASSERT_EQ(oneStep.EstPleine(), byCorner.EstPleine());
    ASSERT_EQ(oneStep.EstPrete(), byCorner.EstPrete());
    ASSERT_TRUE(samePoint(oneStep.GetMin(), byCorner.GetMin()));
    ASSERT_TRUE(samePoint(oneStep.GetMax(), byCorner.GetMax()));
    ASSERT_TRUE(samePoint(oneStep.GetCentre(), byCorner.GetCentre()));
    XVecteur3 const h1 = oneStep.GetDemiDiagonale(), h2 = byCorner.GetDemiDiagonale();
    ASSERT_TRUE(same(h1.x, h2.x) && same(h1.y, h2.y) && same(h1.z, h2.z));
  }
}

}  // namespace
