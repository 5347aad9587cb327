// Walls and slabs in a hidden-line run: their volume with the openings cut through, their edges
// stopped at the openings, their faces in pieces, their own mask lists and their size estimates;
// what an opening hands to its wall; and a whole run in which a wall hides all but what its
// window shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "drawing/Attribut.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Segment3.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/BipO.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PFace4.h"
#include "hidden/PersFac.h"
#include "hidden/PersSeg.h"
#include "hidden/RunSupport.h"
#include "hidden/VolBloc.h"
#include "hidden/VolTrou.h"
#include "model/ProcAction.h"

namespace zun::test {
namespace {

// One metre in model units.
constexpr double M = 100000;

class WallPersTest : public RunTest {
 protected:
  WallPersTest() {
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fSegZone.data()), static_cast<uint32_t>(fSegZone.size() * 8));
    CoupFac::InitSurplu(reinterpret_cast<char*>(fFacZone.data()), static_cast<uint32_t>(fFacZone.size() * 8));
    // Room for a wall's own masks with several openings, as the engine's zone gives.
    EqPers::InitAuxil(reinterpret_cast<char*>(fMaskZone.data()), static_cast<uint32_t>(fMaskZone.size() * 8));
  }
  ~WallPersTest() override {
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
  }

  uint32_t AddWall(BlockCorners c) {
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  // An opening through the thickness (y from 0 to `depth`) of an x-aligned wall.
  uint32_t AddOpening(uint32_t wall, double x0, double x1, double z0, double z1, double depth = 0.2 * M) {
    BlockCorners c = AxisBox(XPoint3(x0, 0, z0), XPoint3(x1, depth, z1));
    uint32_t const id = Add<Ouv>([&](Ouv& o) { o.IOuv(c.bas, c.haut, &base, nullptr, 0, wall); });
    Get(wall)->MiseAJourFamille(0);
    base.Unlock();
    return id;
  }
  // The wall of most tests: 12 m along x, 20 cm thick (y from 0), 3 m high; with `openings` a
  // window (x 2-4 m, z 1-2.5 m) and a door (x 7-8 m, z 0-2.1 m).
  uint32_t StandardWall(bool openings) {
    uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(12 * M, 0.2 * M, 3 * M)));
    if (openings) {
      fWindow = AddOpening(wall, 2 * M, 4 * M, 1 * M, 2.5 * M);
      fDoor = AddOpening(wall, 7 * M, 8 * M, 0, 2.1 * M);
    }
    return wall;
  }
  Bloc& Wall(uint32_t id) { return *Get<Bloc>(id); }
  Ouv* Opening(uint32_t id) { return Get<Ouv>(id); }

  template <class T>
  T* Make(std::vector<int64_t>& zone, uint32_t room) {
    zone.assign(room / 8 + 1, 0);
    return PersElem::Construit<T>(zone.data());
  }
  VolGroupe* Volumes(uint32_t room) {
    VolGroupe* g = Make<VolGroupe>(fVolZone, room);
    g->Init(room);
    return g;
  }
  PersGroupe* Results(uint32_t room = 200000) {
    PersGroupe* g = Make<PersGroupe>(fResultZone, room);
    g->Init(room);
    return g;
  }
  EqListe* Masks(uint32_t room = 200000) {
    EqListe* l = Make<EqListe>(fListZone, room);
    l->Init(room, zun::kHidden);
    l->AjouteFixe(zun::kPartial);
    return l;
  }
  static std::vector<PersSeg*> Segments(PersGroupe const& g) {
    std::vector<PersSeg*> out;
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersSeg)) out.push_back(static_cast<PersSeg*>(&o));
    });
    return out;
  }
  // The visible pieces of a segment, as distances from its first end.
  static std::vector<std::pair<double, double>> Pieces(PersSeg const& s) {
    std::vector<std::pair<double, double>> out;
    for (int32_t i = 0; i < s.GetNbSousElement(); ++i) {
      out.emplace_back((s.GetDebutSousElement(i) - s.GetDebut()).Norme(), (s.GetFinSousElement(i) - s.GetDebut()).Norme());
    }
    return out;
  }

  std::vector<int64_t> fSegZone = std::vector<int64_t>(CoupSegM::Taille(200) / 8 + 1);
  std::vector<int64_t> fFacZone = std::vector<int64_t>(2000000 / 8);
  std::vector<int64_t> fMaskZone = std::vector<int64_t>(400000 / 8);
  std::vector<int64_t> fVolZone;
  std::vector<int64_t> fResultZone;
  std::vector<int64_t> fListZone;
  uint32_t fWindow = 0;
  uint32_t fDoor = 0;
};

// ---------------------------------------------------------------- what an opening hands its wall

TEST_F(WallPersTest, AnOpeningGivesItsFrontBackAndBipointsAndTakesPartUnlessEmptyOrClipped) {
  uint32_t const wall = StandardWall(true);
  Ouv& door = *Opening(fDoor);
  XPoint3 front[4];
  XPoint3 back[4];
  EXPECT_EQ(door.GetTableau(front, back), 4);
  ExpectNear(front[0], XPoint3(7 * M, 0, 0));
  ExpectNear(front[2], XPoint3(8 * M, 0, 2.1 * M));
  ExpectNear(back[0], XPoint3(7 * M, 0.2 * M, 0));
  BipO bips[4];
  EXPECT_EQ(door.GetTableau(bips, 1), 4) << "the maximum is not read";
  for (int i = 0; i < 4; ++i) {
    ExpectNear(bips[i].GetDeb(), front[i]);
    ExpectNear(bips[i].GetFin(), back[i]);
  }
  // Any flags: a hidden, unselected opening still takes part with no clip.
  door.SetFlag(kElemDrawnOnScreen, false);
  EXPECT_TRUE(door.IsChildForPers(nullptr, 0));
  alignas(8) char fixed[sizeof(EqFixe)];
  EqFixe* clip = PersElem::Construit<EqFixe>(fixed);
  clip->Init(zun::kPartial);
  EXPECT_TRUE(door.IsChildForPers(clip, 1)) << "a partly hidden box keeps the opening";
  clip->Init(zun::kHidden);
  EXPECT_FALSE(door.IsChildForPers(clip, 1));
  base.Unlock();
  uint32_t const flat = AddOpening(wall, 5 * M, 5 * M, 1 * M, 1 * M, 0);
  EXPECT_FALSE(Opening(flat)->IsChildForPers(nullptr, 1)) << "an empty opening";
  base.Unlock();
}

TEST_F(WallPersTest, AnOpeningsOutlineIsTwelveSegmentsAndItsBuildersAddNothing) {
  StandardWall(true);
  PersGroupe* group = Results();
  Attribut other;
  other.Init();
  other.SetCouleur(5);
  group->AjouteSeg(XPoint3(0, 0, 0), XPoint3(1, 0, 0), other);
  Ouv& window = *Opening(fWindow);
  window.SetCouleur(3);
  window.CreeSegReticule(*group);
  EXPECT_EQ(group->GetNb(), 13);
  EXPECT_NE(group->GetAttribut().GetCouleurSeg(), 3u) << "a group with members keeps its attribute";
  PersGroupe* fresh = Results();
  window.CreeSegReticule(*fresh);
  ASSERT_EQ(fresh->GetNb(), 12);
  EXPECT_EQ(fresh->GetAttribut().GetCouleurSeg(), 3u);
  std::vector<PersSeg*> const s = Segments(*fresh);
  // Through the thickness, along the front, along the back.
  ExpectNear(s[0]->GetDebut(), XPoint3(2 * M, 0, 1 * M));
  ExpectNear(s[0]->GetFin(), XPoint3(2 * M, 0.2 * M, 1 * M));
  ExpectNear(s[1]->GetFin(), XPoint3(4 * M, 0, 1 * M));
  ExpectNear(s[2]->GetDebut(), XPoint3(2 * M, 0.2 * M, 1 * M));

  // The element builders of an opening leave the run alone.
  VolGroupe* volumes = Volumes(10000);
  EqListe* masks = Masks(10000);
  fRun.SetVolume(volumes);
  fRun.SetMasque(masks);
  fRun.SetObjet(fresh);
  window.CreeVolume(fRun);
  window.CreeMasque(fRun);
  window.CreeObj(fRun);
  window.CreeObjMasque(fRun);
  EXPECT_EQ(window.GetTailleObj(fRun), 0u);
  EXPECT_EQ(volumes->GetNb(), 0);
  EXPECT_EQ(masks->GetNb(), 1);
  EXPECT_EQ(fresh->GetNb(), 12);
  base.Unlock();
}

// Records the normals, faces and segments an element streams.
class Recorder : public ProcAction {
 public:
  explicit Recorder(int32_t kind) : ProcAction(kind) {}
  short ActionNormal(XVecteur3 const& n) override {
    normals.push_back(n);
    return 0;
  }
  short ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override {
    faces.push_back({a, b, c, d});
    faceAfterNormal.push_back(normals.size());
    return 0;
  }
  short ActionSeg(XPoint3 const&, XPoint3 const&) override {
    ++segments;
    return 0;
  }
  std::vector<XVecteur3> normals;
  std::vector<std::vector<XPoint3>> faces;
  std::vector<size_t> faceAfterNormal;
  int segments = 0;
};

TEST_F(WallPersTest, AnOpeningStreamsItsFourRevealsWithNormalsIntoTheHole) {
  StandardWall(true);
  EqListe* nothing = Masks(2000);
  std::vector<int64_t> filterZone;
  EqListe* filter = Make<EqListe>(filterZone, 2000);
  filter->Init(2000, zun::kHidden);
  filter->AjouteFixe(zun::kPartial);
  Ouv& window = *Opening(fWindow);
  XPoint3 const centre(3 * M, 0.1 * M, 1.75 * M);
  Recorder faces(ProcAction::kFaces);
  window.Decompose(*nothing, *filter, faces);
  ASSERT_EQ(faces.normals.size(), 4u);
  ASSERT_EQ(faces.faces.size(), 4u);
  EXPECT_EQ(faces.segments, 0) << "faces only";
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(faces.faceAfterNormal[i], i + 1) << "each reveal after its normal";
    XPoint3 middle(0, 0, 0);
    for (XPoint3 const& p : faces.faces[i]) middle = middle + (p - XPoint3(0, 0, 0)) * 0.25;
    EXPECT_GT(faces.normals[i] * (centre - middle), 0) << "reveal " << i;
    // No reveal lies in the wall's faces (y = 0 or y = 20 cm).
    double y0 = 1e30;
    double y1 = -1e30;
    for (XPoint3 const& p : faces.faces[i]) {
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    EXPECT_NEAR(y1 - y0, 0.2 * M, 1e-6) << "reveal " << i;
  }
  Recorder lines(ProcAction::kLines);
  window.Decompose(*nothing, *filter, lines);
  EXPECT_EQ(lines.faces.size(), 4u);
  EXPECT_EQ(lines.segments, 16) << "the four sides of each reveal";
  // Masks that hide everything: the normals still come, nothing else.
  EqListe* all = Masks(2000);
  all->AjouteFixe(zun::kHidden);
  Recorder hidden(ProcAction::kLines);
  window.Decompose(*all, *filter, hidden);
  EXPECT_EQ(hidden.normals.size(), 4u);
  EXPECT_TRUE(hidden.faces.empty());
  EXPECT_EQ(hidden.segments, 0);
  base.Unlock();
}

// ---------------------------------------------------------------- volumes

TEST_F(WallPersTest, TheRunsVolumeCarriesOneHolePerOpeningWithinItsEstimate) {
  uint32_t const wall = StandardWall(true);
  VolGroupe* volumes = Volumes(20000);
  fRun.SetVolume(volumes);
  Bloc& b = Wall(wall);
  b.CreeVolume(fRun);
  ASSERT_EQ(volumes->GetNb(), 1);
  auto const* v = static_cast<VolBloc const*>(volumes->GetFirst());
  EXPECT_EQ(v->GetNb(), 2);
  EXPECT_EQ(v->GetIdElem(), wall);
  EXPECT_LE(v->GetTaille(), b.GetTailleVolume());
  VolTrou const* hole = v->GetFirst();
  ExpectNear(hole->GetBip(0).GetDeb(), XPoint3(2 * M, 0, 1 * M));
  for (int f = 0; f < VolBloc::kNbFaces; ++f) EXPECT_TRUE(v->IsFace(f)) << f;
  base.Unlock();
}

TEST_F(WallPersTest, AFaceReplacedByAMultifaceIsWidenedToHoldItAndAbsent) {
  uint32_t const wall = StandardWall(false);
  EXPECT_EQ(Wall(wall).GetNbFacPers(), 14);
  base.Unlock();
  // A multiface on the wall's face 0 (y = 0) that bulges 5 cm out of it.
  void* place = base.GetNouveau(4000);
  auto* mesh = new (place) MultiFace;
  mesh->SetTailleMax(4000);
  mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
  mesh->AjouterFacette4(XPoint3(0, -5000, 0), XPoint3(12 * M, -5000, 0), XPoint3(12 * M, -5000, 3 * M),
                        XPoint3(0, -5000, 3 * M));
  mesh->SetTypeMF(0);
  mesh->SetIDPere(wall);
  ASSERT_EQ(base.AjouterElement(mesh, 0, 0), 0);
  base.Unlock();
  Wall(wall).MiseAJourFamille(0);
  VolBloc v;
  v.SetTaille(VolBloc::EvalueTaille());
  Wall(wall).CreeVol(v);
  // Element face 0 is the volume's side 1.
  EXPECT_FALSE(v.IsFace(1));
  for (int f : {0, 2, 3, 4, 5}) EXPECT_TRUE(v.IsFace(f)) << f;
  EXPECT_LE(v.GetRefExt(1).y, -5000 + 1e-6);
  EXPECT_EQ(v.GetIdElem(), wall);
  EXPECT_EQ(Wall(wall).GetNbFacPers(), 14 - 3) << "the replaced face's three pieces are not counted";
  base.Unlock();
}

TEST_F(WallPersTest, OpeningsAreChosenByDisplayFlagsForLineTestsAndByTheClipForRuns) {
  uint32_t const wall = StandardWall(true);
  Opening(fDoor)->SetFlag(0x100, false);
  base.Unlock();
  Bloc& b = Wall(wall);
  struct Case {
    char const* name;
    int32_t holes;
    void (*build)(Bloc const&, VolBloc&, EqPers*);
  };
  alignas(8) char fixed[sizeof(EqFixe)];
  EqFixe* hides = PersElem::Construit<EqFixe>(fixed);
  hides->Init(zun::kHidden);
  PrmCoupe cut;
  static PrmCoupe* cutOf = nullptr;
  cutOf = &cut;
  Case const cases[] = {
      {"displayed only", 1, [](Bloc const& w, VolBloc& v, EqPers*) { w.CreeVolOuv(v); }},
      {"cut run, displayed only", 1, [](Bloc const& w, VolBloc& v, EqPers*) { w.CreeVolOuvCoupe(v, *cutOf); }},
      {"no clip keeps both", 2, [](Bloc const& w, VolBloc& v, EqPers*) { w.CreeVolOuvBis(v, nullptr, 0); }},
      {"a clip that hides all", 0, [](Bloc const& w, VolBloc& v, EqPers* c) { w.CreeVolOuvBis(v, c, 1); }},
      {"cut, no clip", 2, [](Bloc const& w, VolBloc& v, EqPers*) { w.CreeVolOuvCoupeBis(v, *cutOf, nullptr, 1); }},
  };
  for (Case const& c : cases) {
    alignas(8) static char zone[8192];
    VolBloc* v = PersElem::Construit<VolBloc>(zone);
    v->SetTaille(sizeof zone);
    c.build(b, *v, hides);
    EXPECT_EQ(v->GetNb(), c.holes) << c.name;
  }
  base.Unlock();
}

TEST_F(WallPersTest, VolumesAroundOneOpeningAndTheirLackOfRoom) {
  uint32_t const wall = StandardWall(true);
  Bloc& b = Wall(wall);
  Ouv* window = Opening(fWindow);
  XPlan planes[VolBloc::kNbFaces];
  {
    VolBloc v;
    v.SetTaille(VolBloc::EvalueTaille());
    b.CreeVol(v);
    v.FaceTestTableaux(planes);
  }
  // CreeVolumeS and CreeVolumeOuvSauf build the same bytes: the wall with the door only.
  std::vector<int64_t> a;
  std::vector<int64_t> c;
  VolGroupe* ga = Make<VolGroupe>(a, 8000);
  ga->Init(8000);
  VolGroupe* gc = Make<VolGroupe>(c, 8000);
  gc->Init(8000);
  b.CreeVolumeS(planes, *ga, window);
  b.CreeVolumeOuvSauf(planes, *gc, window);
  ASSERT_EQ(ga->GetNb(), 1);
  auto const* va = static_cast<VolBloc const*>(ga->GetFirst());
  ASSERT_EQ(va->GetNb(), 1);
  ExpectNear(va->GetFirst()->GetBip(0).GetDeb(), XPoint3(7 * M, 0, 0));
  EXPECT_EQ(std::memcmp(a.data(), c.data(), ga->GetTaille()), 0);
  // The window alone, open along its bottom bipoint.
  VolGroupe* only = Volumes(8000);
  b.CreeVolumeOuvS(planes, *only, window, 0);
  auto const* vo = static_cast<VolBloc const*>(only->GetFirst());
  ASSERT_EQ(vo->GetNb(), 1);
  EXPECT_FALSE(vo->GetFirst()->GetBip(0).EstUtile());
  EXPECT_TRUE(vo->GetFirst()->GetBip(1).EstUtile());

  // Under a block volume's record left: nothing added, one anomaly per call with its code.
  struct Short {
    int32_t code;
    void (*call)(Bloc const&, XPlan const*, VolGroupe&, Ouv*, PrmPers&);
  };
  Short const calls[] = {
      {210, [](Bloc const& w, XPlan const* p, VolGroupe& g, Ouv* o, PrmPers&) { w.CreeVolumeS(p, g, o); }},
      {212, [](Bloc const& w, XPlan const* p, VolGroupe& g, Ouv* o, PrmPers&) { w.CreeVolumeOuvSauf(p, g, o); }},
      {213, [](Bloc const& w, XPlan const* p, VolGroupe& g, Ouv* o, PrmPers&) { w.CreeVolumeOuvS(p, g, o, 1); }},
      {222, [](Bloc const& w, XPlan const*, VolGroupe&, Ouv*, PrmPers& r) { w.CreeVolume(r); }},
      {571, [](Bloc const& w, XPlan const*, VolGroupe&, Ouv*, PrmPers& r) { w.CreeVolumeBis(r, nullptr, 1); }},
  };
  for (Short const& s : calls) {
    gBilanPers.RAZGenerale();
    VolGroupe* small = Volumes(VolGroupe::EvalueTaille() + VolBloc::EvalueTaille() - 8);
    fRun.SetVolume(small);
    s.call(b, planes, *small, window, fRun);
    EXPECT_EQ(small->GetNb(), 0) << s.code;
    EXPECT_EQ(Anomalies(), std::vector<int32_t>{s.code});
  }
  base.Unlock();
}

TEST_F(WallPersTest, TrouerCutsAFaceByTheWallAndItsOtherOpenings) {
  uint32_t const wall = StandardWall(true);
  Bloc& b = Wall(wall);
  XPlan planes[VolBloc::kNbFaces];
  {
    VolBloc v;
    v.SetTaille(VolBloc::EvalueTaille());
    b.CreeVol(v);
    v.FaceTestTableaux(planes);
  }
  // A face along the wall's middle plane (y = 10 cm), past both ends, at the height of both
  // openings. The wall made of the block and the door hides what lies outside its material: past
  // the ends and across the door. The window, the opening the face is cut for, is left out, so the
  // face stays whole across it: two pieces remain.
  PersFac face;
  face.Init();
  XPoint3 const quad[4] = {XPoint3(-M, 0.1 * M, 0.5 * M), XPoint3(13 * M, 0.1 * M, 0.5 * M),
                           XPoint3(13 * M, 0.1 * M, 1.5 * M), XPoint3(-M, 0.1 * M, 1.5 * M)};
  face.InitRectangle(quad);
  b.Trouer(planes, face, fRun, Opening(fWindow));
  EXPECT_EQ(face.GetCoup().VisibleGlobal(), zun::kPartial);
  EXPECT_EQ(face.GetNbSousFacette(), 2);
  EXPECT_EQ(EqPers::GetAuxil()->GetNb(), 0) << "the scratch list is emptied";
  EXPECT_EQ(VolPers::GetAuxil()->GetNb(), 0) << "the scratch group is emptied";
  base.Unlock();
}

// ---------------------------------------------------------------- edges

TEST_F(WallPersTest, EdgesComeBottomTopThenVerticalsAndStopAtTheOpenings) {
  uint32_t const wall = StandardWall(true);
  PersGroupe* result = Results();
  fRun.SetObjet(result);
  Attribut at = Wall(wall).GetAttributPers();
  Wall(wall).CreeSegSeul(fRun, at);
  base.Unlock();
  std::vector<PersSeg*> const s = Segments(*result);
  ASSERT_EQ(s.size(), 12u);
  XPoint3 const corners[8] = {XPoint3(0, 0, 0),          XPoint3(12 * M, 0, 0),          XPoint3(12 * M, 0.2 * M, 0),
                              XPoint3(0, 0.2 * M, 0),    XPoint3(0, 0, 3 * M),           XPoint3(12 * M, 0, 3 * M),
                              XPoint3(12 * M, 0.2 * M, 3 * M), XPoint3(0, 0.2 * M, 3 * M)};
  int const order[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                            {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int e = 0; e < 12; ++e) {
    ExpectNear(s[e]->GetDebut(), corners[order[e][0]]);
    ExpectNear(s[e]->GetFin(), corners[order[e][1]]);
  }
  // The front and back bottom edges are split across the door at its exact sides.
  for (int e : {0, 2}) {
    auto pieces = Pieces(*s[e]);
    if (e == 2) {
      for (auto& p : pieces) p = {12 * M - p.second, 12 * M - p.first};
      std::sort(pieces.begin(), pieces.end());
    }
    ASSERT_EQ(pieces.size(), 2u) << e;
    EXPECT_NEAR(pieces[0].first, 0, 1) << e;
    EXPECT_NEAR(pieces[0].second, 7 * M, 1) << e;
    EXPECT_NEAR(pieces[1].first, 8 * M, 1) << e;
    EXPECT_NEAR(pieces[1].second, 12 * M, 1) << e;
  }
  for (int e : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(s[e]->VisibleGlobal(), zun::kVisible) << e;
  EXPECT_EQ(EqPers::GetAuxil()->GetNb(), 0);
}

TEST_F(WallPersTest, EdgesInsideAnOpeningNeverReachTheArenaAndClearedBitsGiveNone) {
  uint32_t const wall = StandardWall(false);
  // A passage through the wall's start, from below its bottom to above its top: the four edges of
  // the end face at x = 0 lie inside it.
  AddOpening(wall, -1 * M, 1 * M, -1 * M, 4 * M);
  PersGroupe* result = Results();
  fRun.SetObjet(result);
  Attribut at = Wall(wall).GetAttributPers();
  Wall(wall).CreeSegSeul(fRun, at);
  base.Unlock();
  std::vector<PersSeg*> const s = Segments(*result);
  ASSERT_EQ(s.size(), 8u);
  for (PersSeg const* seg : s) {
    EXPECT_FALSE(seg->GetDebut().x == 0 && seg->GetFin().x == 0) << "an edge of the end face";
  }
  // Bottom front edge: only what lies past the passage.
  auto const pieces = Pieces(*s[0]);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(pieces[0].first, 1 * M, 1);

  // Mask 0: no segment, though the masks were built and the scratch list emptied again.
  Wall(wall).VisibiliteOFF(~0u);
  PersGroupe* none = Results();
  fRun.SetObjet(none);
  gBilanPers.RAZGenerale();
  Wall(wall).CreeSegSeul(fRun, at);
  base.Unlock();
  EXPECT_EQ(none->GetNb(), 0);
  EXPECT_EQ(EqPers::GetAuxil()->GetNb(), 0);
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(WallPersTest, EdgeLyingInACutPlaneAndTheCrossingOfAFlatBlock) {
  uint32_t const wall = StandardWall(false);
  Bloc& b = Wall(wall);
  b.VisibiliteOFF(~0u);
  PersSeg seg;
  XPlan plane;
  // The front face (y = 0): its first vertical, whatever the visibility bits.
  plane.Init(XPoint3(0, 0, 0), XVecteur3(0, -1000, 0));
  ASSERT_TRUE(b.AretePose(seg, plane));
  ExpectNear(seg.GetDebut(), XPoint3(0, 0, 0));
  ExpectNear(seg.GetFin(), XPoint3(0, 0, 3 * M));
  // The bottom face: B0-B1 (no vertical lies in it).
  plane.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, -1000));
  ASSERT_TRUE(b.AretePose(seg, plane));
  ExpectNear(seg.GetFin(), XPoint3(12 * M, 0, 0));
  // A plane touching along one edge only: B1-T1 of the end x = 12 m tilted about it.
  plane.Init(XPoint3(12 * M, 0, 0), XVecteur3(1000, -1000, 0));
  ASSERT_TRUE(b.AretePose(seg, plane));
  ExpectNear(seg.GetDebut(), XPoint3(12 * M, 0, 0));
  ExpectNear(seg.GetFin(), XPoint3(12 * M, 0, 3 * M));
  plane.Init(XPoint3(6 * M, 0.1 * M, 0), XVecteur3(0, 1000, 0));
  seg.Init(XPoint3(1, 2, 3), XPoint3(4, 5, 6));
  EXPECT_FALSE(b.AretePose(seg, plane));
  ExpectNear(seg.GetDebut(), XPoint3(1, 2, 3));  // left unchanged
  // A plane across the middle of a thick wall crosses it in a face, not a segment.
  plane.Init(XPoint3(6 * M, 0, 0), XVecteur3(1000, 0, 0));
  EXPECT_FALSE(b.AreteCoupe(seg, plane));
  base.Unlock();
  // A flat slab (top on the bottom): a vertical plane crosses it along a segment.
  BlockCorners flat = AxisBox(XPoint3(0, 0, 0), XPoint3(4 * M, 2 * M, 0));
  uint32_t const slab = AddWall(flat);
  plane.Init(XPoint3(1 * M, 0, 0), XVecteur3(1000, 0, 0));
  ASSERT_TRUE(Wall(slab).AreteCoupe(seg, plane));
  double const y0 = std::min(seg.GetDebut().y, seg.GetFin().y);
  double const y1 = std::max(seg.GetDebut().y, seg.GetFin().y);
  EXPECT_NEAR(y0, 0, 1e-6);
  EXPECT_NEAR(y1, 2 * M, 1e-6);
  EXPECT_NEAR(seg.GetDebut().x, 1 * M, 1e-6);
  base.Unlock();
}

// ---------------------------------------------------------------- faces

TEST_F(WallPersTest, FacesArePiecesOfAtMostFiveMetres) {
  struct Case {
    char const* name;
    double length;
    double height;
    int32_t openings;
    int32_t facets;
  };
  // Long sides, bottom and top: pieces along the length; end faces 1 each; 4 per opening.
  Case const cases[] = {
      {"12 x 3 m", 12 * M, 3 * M, 0, 3 + 3 + 3 + 3 + 1 + 1},
      {"exactly 5 m", 5 * M, 3 * M, 0, 2 + 2 + 2 + 2 + 1 + 1},
      {"just under 5 m", 4.99 * M, 3 * M, 0, 6},
      {"5 m high too", 4 * M, 5 * M, 0, 2 + 2 + 1 + 1 + 2 + 2},
      {"12 x 3 m with two openings", 12 * M, 3 * M, 2, 14 + 8},
  };
  for (Case const& c : cases) {
    uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(c.length, 0.2 * M, c.height)));
    for (int32_t i = 0; i < c.openings; ++i) AddOpening(wall, (1 + 2 * i) * M, (2 + 2 * i) * M, M, 2 * M);
    EXPECT_EQ(Wall(wall).GetNbFacPers(), c.facets) << c.name;
    base.Unlock();
  }
  // Pieces tile the face exactly: a 12 m face in 3 pieces of 4 m.
  PFace4 quad;
  uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(12 * M, 0.2 * M, 3 * M)));
  Wall(wall).Contour1Face(quad, 1);
  ExpectNear(quad.GetPoint(0), XPoint3(0, 0, 0));
  ExpectNear(quad.GetPoint(1), XPoint3(0, 0, 3 * M));
  ExpectNear(quad.GetPoint(2), XPoint3(12 * M, 0, 3 * M));
  EXPECT_EQ(quad.GetNbSousFaceH(500000), 1);
  EXPECT_EQ(quad.GetNbSousFaceV(500000), 3);
  base.Unlock();
}

TEST_F(WallPersTest, AWarpedFaceCountsFourFacetsAndIsRecordedOnce) {
  // T2 pulled 2 cm out along x and up: the end face at x = 12 m (one piece) and the top (three
  // pieces) are warped, and each gives four facets.
  BlockCorners c = AxisBox(XPoint3(0, 0, 0), XPoint3(12 * M, 0.2 * M, 3 * M));
  c.haut[2].x += 2000;
  c.haut[2].z += 2000;
  uint32_t const wall = AddWall(c);
  // Bottom 3, front 3, end 4, back 3, start 1, top 4.
  EXPECT_EQ(Wall(wall).GetNbFacPers(), 3 + 3 + 4 + 3 + 1 + 4) << "a warped face never counts below four";
  PersGroupe* result = Results();
  fRun.SetObjet(result);
  Attribut at = Wall(wall).GetAttributPers();
  gBilanPers.RAZGenerale();
  Wall(wall).CreeFacSeul(fRun, at);
  base.Unlock();
  int32_t records = 0;
  for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) {
    if (gBilanPers.GetEntry(i).code == 1031) records += gBilanPers.GetEntry(i).count;
  }
  EXPECT_EQ(records, 2) << "one record per warped face";
  EXPECT_EQ(EqPers::GetAuxil()->GetNb(), 0);
  // The pieces left visible are kept as facets, never more than the count the estimate uses.
  EXPECT_GT(result->GetNb(), 0);
  EXPECT_LE(result->GetNb(), 3 + 3 + 4 + 3 + 1 + 4);
}

TEST_F(WallPersTest, AFaceInTheCutPlaneAndTheLargeCutFace) {
  uint32_t const wall = StandardWall(false);
  Bloc& b = Wall(wall);
  PersFac face;
  face.Init();
  XPlan plane;
  plane.Init(XPoint3(0, 0, 3 * M), XVecteur3(0, 0, 1000));
  ASSERT_TRUE(b.FacePose(face, plane));
  // The top face, corners T3, T2, T1, T0 (a parallelogram keeps its first, second and last).
  ExpectNear(face.GetCoin(0), XPoint3(0, 0.2 * M, 3 * M));
  ExpectNear(face.GetCoin(1), XPoint3(12 * M, 0.2 * M, 3 * M));
  ExpectNear(face.GetCoin(2), XPoint3(0, 0, 3 * M));
  EXPECT_EQ(face.GetCoup().VisibleGlobal(), zun::kVisible);
  plane.Init(XPoint3(0, 0, 1 * M), XVecteur3(0, 0, 1000));
  EXPECT_FALSE(b.FacePose(face, plane));
  // A horizontal plane through the middle: a rectangle holding the section.
  ASSERT_TRUE(b.GrandeFaceCoupe(face, plane));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(face.GetCoin(i).z, 1 * M, 1e-6);
  // Just clear of the extent, or far from it: no face.
  plane.Init(XPoint3(0, 0, 3.01 * M), XVecteur3(0, 0, 1000));
  EXPECT_FALSE(b.GrandeFaceCoupe(face, plane));
  plane.Init(XPoint3(0, 0, 5 * M), XVecteur3(0, 0, 1000));
  EXPECT_FALSE(b.GrandeFaceCoupe(face, plane));
  base.Unlock();
  // A flat slab crossed by a vertical plane: its crossings are aligned, no large face.
  uint32_t const slab = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(4 * M, 2 * M, 0)));
  plane.Init(XPoint3(1 * M, 0, 0), XVecteur3(1000, 0, 0));
  EXPECT_FALSE(Wall(slab).GrandeFaceCoupe(face, plane));
  base.Unlock();
}

// ---------------------------------------------------------------- masks

TEST_F(WallPersTest, OwnMaskListsHideOutsideTheMaterialOrInsideIt) {
  uint32_t const wall = StandardWall(true);
  Bloc& b = Wall(wall);
  EqListe* ext = Masks();
  b.CreeMasqueExt(*ext);
  ASSERT_EQ(ext->GetNb(), 2);
  // In the material: visible; in the window or outside the wall: hidden.
  EXPECT_EQ(ext->ExactVoirP(XPoint3(1 * M, 0.1 * M, 1.5 * M)), zun::kVisible);
  EXPECT_EQ(ext->ExactVoirP(XPoint3(3 * M, 0.1 * M, 1.5 * M)), zun::kHidden);
  EXPECT_EQ(ext->ExactVoirP(XPoint3(1 * M, 1 * M, 1.5 * M)), zun::kHidden);

  // The inside list ignores the openings: the same bytes with or without the door.
  EqListe* in = Masks();
  b.CreeMasqueInt(*in);
  ASSERT_EQ(in->GetNb(), 2);
  EXPECT_EQ(in->ExactVoirP(XPoint3(7.5 * M, 0.1 * M, 1 * M)), zun::kHidden) << "inside the door";
  EXPECT_EQ(in->ExactVoirP(XPoint3(7.5 * M, 1 * M, 1 * M)), zun::kVisible);
  std::vector<char> const withDoor(reinterpret_cast<char*>(in), reinterpret_cast<char*>(in) + in->GetTaille());
  base.Unlock();
  uint32_t const plain = StandardWall(false);
  EqListe* in2 = Masks();
  Wall(plain).CreeMasqueInt(*in2);
  std::vector<char> const without(reinterpret_cast<char*>(in2), reinterpret_cast<char*>(in2) + in2->GetTaille());
  EXPECT_EQ(withDoor, without);

  EqListe* faces = Masks();
  Wall(plain).CreeMasqueFace(*faces);
  EqListe* edges = Masks();
  Wall(plain).CreeMasqueArete(*edges);
  EXPECT_EQ(faces->GetNb(), 2);
  EXPECT_EQ(edges->GetNb(), 2);
  EqListe* filter = Masks();
  // The list grew since `b` was taken and unlocked: the wall is looked up again.
  Wall(wall).CalculFiltre(*filter, 0);
  base.Unlock();
  ASSERT_EQ(filter->GetNb(), 2);
  auto const* s = static_cast<EqListe const*>(filter->GetFirst());
  EXPECT_EQ(s->GetIdElem(), wall);
  EXPECT_EQ(s->GetNb(), 2 + 2) << "fixed mask, the face's tube, one hole per opening";
}

TEST_F(WallPersTest, ADegenerateBlockBuildsNoMaskAndRecordsTheBuildersCode) {
  BlockCorners c = AxisBox(XPoint3(0, 0, 0), XPoint3(12 * M, 0.2 * M, 3 * M));
  c.bas[1] = c.bas[0];
  uint32_t const wall = AddWall(c);
  Bloc& b = Wall(wall);
  struct Case {
    int32_t code;
    void (*build)(Bloc const&, EqListe&);
  };
  Case const cases[] = {
      {636, [](Bloc const& w, EqListe& l) { w.CreeMasqueExt(l); }},
      {0, [](Bloc const& w, EqListe& l) { w.CreeMasqueInt(l); }},
      {635, [](Bloc const& w, EqListe& l) { w.CreeMasqueFace(l); }},
      {634, [](Bloc const& w, EqListe& l) { w.CreeMasqueArete(l); }},
      {214, [](Bloc const& w, EqListe& l) { w.CalculFiltre(l, 0); }},
  };
  for (Case const& k : cases) {
    gBilanPers.RAZGenerale();
    EqListe* list = Masks();
    k.build(b, *list);
    EXPECT_EQ(list->GetNb(), 1) << k.code;
    EXPECT_EQ(Anomalies(), std::vector<int32_t>{k.code});
  }
  base.Unlock();
}

TEST_F(WallPersTest, ARoomFaceIsCutByTheWholeWallDoorIncluded) {
  uint32_t const wall = StandardWall(true);
  // A floor-level face across the wall at the door's height: the part inside the wall is hidden
  // everywhere, across the door too.
  PersFac face;
  face.Init();
  XPoint3 const quad[4] = {XPoint3(6 * M, -1 * M, 1 * M), XPoint3(9 * M, -1 * M, 1 * M),
                           XPoint3(9 * M, 1 * M, 1 * M), XPoint3(6 * M, 1 * M, 1 * M)};
  face.InitRectangle(quad);
  EqListe* scratch = EqPers::GetAuxil();
  int32_t const before = scratch->GetNb();
  Wall(wall).FiltrerRoomDetector(face);
  base.Unlock();
  EXPECT_EQ(scratch->GetNb(), before) << "the filter's sub-list is removed";
  EXPECT_EQ(face.GetCoup().VisibleGlobal(), zun::kPartial);
  // Both sides stay, the strip of the wall (door included) is hidden.
  EXPECT_EQ(face.GetNbSousFacette(), 2);
}

// ---------------------------------------------------------------- size estimates

TEST_F(WallPersTest, EstimatesGrowWithTheOpeningsAndTheCutDomains) {
  uint32_t const L = EqListe::EvalueTaille();
  uint32_t const F = EqFixe::EvalueTaille();
  auto P = [](int32_t n) { return Faclip::EvalueTaille(n); };
  uint32_t const perOpening = 3 * (L + F) + 6 * P(8) + P(6);
  auto masks = [&](uint32_t n) {
    uint32_t const planned = n == 0 ? P(11) : 2 * L + 3 * P(11) + n * perOpening;
    return std::max(planned, VolBloc::EvalueTailleMasque(static_cast<int32_t>(n)));
  };
  uint32_t const wall = StandardWall(false);
  for (uint32_t n = 0; n <= 2; ++n) {
    if (n > 0) AddOpening(wall, (1 + 3 * n) * M, (2 + 3 * n) * M, M, 2 * M);
    Bloc& b = Wall(wall);
    EXPECT_EQ(b.GetTailleVolume(), VolBloc::EvalueTaille() + n * VolTrou::EvalueTaille()) << n;
    EXPECT_EQ(b.GetTailleMasque(), masks(n)) << n;
    EXPECT_GE(b.GetTailleMasque(), VolBloc::EvalueTailleMasque(static_cast<int32_t>(n))) << n;
    // Twelve edges, and for each opening a group with six reveal contours and 24 wall-face crossings.
    EXPECT_EQ(b.GetTailleSeg(), (n + 1) * PersGroupe::EvalueTaille() + (12 + 48 * n) * PersSeg::EvalueTaille()) << n;
    EXPECT_EQ(b.GetTailleMasqueCoupe(fRun), masks(n) + perOpening) << "no cut: one domain";
    base.Unlock();
  }
  // Three cut planes (z = 0.5, 1.5 and 3.5 m) put a wall with one opening into three domains.
  uint32_t const one = StandardWall(false);
  AddOpening(one, 4 * M, 5 * M, M, 2 * M);
  XPlan middle;
  middle.Init(XPoint3(0, 0, 1.5 * M), XVecteur3(0, 0, 1000));
  PrmCoupe cut;
  cut.Init(middle, 1 * M, 2 * M);
  fRun.SetCoupe(cut);
  fRun.MakeCacheCoupe(1);
  Bloc& b = Wall(one);
  ASSERT_EQ(fRun.GetCoupe().GetNbDomaine3D(b.GetVolume()), 3);
  uint32_t const t = masks(1) + perOpening;
  EXPECT_EQ(b.GetTailleMasqueCoupe(fRun), 3 * (t + 2 * (L + F + P(2) + 2 * P(9))));
  base.Unlock();
}

TEST_F(WallPersTest, TheTwoSizePassesTreatTheObjectCopiesApart) {
  uint32_t const wall = StandardWall(true);
  uint32_t const G = PersGroupe::EvalueTaille();
  Bloc& b = Wall(wall);
  uint32_t const objects = b.GetTailleObj(fRun);
  // What one pass adds to the run's three estimates: volumes, masks, objects.
  struct Added {
    uint32_t vol, mask, obj;
  };
  auto pass = [&](void (Bloc::*update)(PrmPers&)) {
    fRun.RAZTailles();
    Added const before{fRun.GetTailleVol(), fRun.GetTailleMasque(), fRun.GetTailleObj()};
    (b.*update)(fRun);
    return Added{fRun.GetTailleVol() - before.vol, fRun.GetTailleMasque() - before.mask, fRun.GetTailleObj() - before.obj};
  };
  // Without a cut: one copy; the plain pass still adds a group header, the cut pass does not.
  EXPECT_EQ(b.GetMultiCoupeObj(fRun), 1);
  EXPECT_EQ(b.GetMultiCoupeMasque(fRun), 1);
  Added const plain = pass(&Bloc::MAJTailles);
  EXPECT_EQ(plain.obj, objects + G);
  EXPECT_EQ(plain.mask, b.GetTailleMasque());
  EXPECT_EQ(plain.vol, b.GetTailleVolume());
  Added const cutPass = pass(&Bloc::MAJTaillesC);
  EXPECT_EQ(cutPass.obj, objects);
  EXPECT_EQ(cutPass.mask, b.GetTailleMasqueCoupe(fRun));
  // A cut through the wall: several copies, each pass with one header more.
  XPlan middle;
  middle.Init(XPoint3(0, 0, 1.5 * M), XVecteur3(0, 0, 1000));
  PrmCoupe cut;
  cut.Init(middle, 1 * M, 2 * M);
  fRun.SetCoupe(cut);
  fRun.MakeCacheCoupe(1);
  int32_t const copies = b.GetMultiCoupeObj(fRun);
  ASSERT_GT(copies, 1);
  EXPECT_EQ(pass(&Bloc::MAJTaillesC).obj, copies * objects + G);
  Added const multi = pass(&Bloc::MAJTailles);
  EXPECT_EQ(multi.obj, copies * objects + G);
  int32_t const k = b.GetMultiCoupeMasque(fRun);
  uint32_t const extra = k > 1 ? 3 * k * (EqListe::EvalueTaille() + EqFixe::EvalueTaille() + Faclip::EvalueTaille(2)) : 0;
  EXPECT_EQ(multi.mask, b.GetTailleMasque() + extra);
  base.Unlock();
}

TEST_F(WallPersTest, EstimatesHoldWhatIsBuiltForRandomWalls) {
  std::mt19937 random(53);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 40; ++trial) {
    double const length = (2 + 14 * unit(random)) * M;
    double const height = (2 + 4 * unit(random)) * M;
    double const thick = (0.1 + 0.3 * unit(random)) * M;
    uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(length, thick, height)));
    int const n = static_cast<int>(random() % 7);
    double const slot = length / (n + 1);
    for (int i = 0; i < n; ++i) {
      double const x0 = slot * (i + 0.5) - 0.3 * slot * unit(random) - 0.05 * M;
      double const x1 = slot * (i + 0.5) + 0.3 * slot * unit(random) + 0.05 * M;
      double const z0 = unit(random) < 0.4 ? 0 : height * 0.3 * unit(random);
      AddOpening(wall, x0, x1, z0, z0 + (height - z0) * (0.3 + 0.6 * unit(random)), thick);
    }
    Bloc& b = Wall(wall);
    VolGroupe* volumes = Volumes(200000);
    fRun.SetVolume(volumes);
    b.CreeVolume(fRun);
    uint32_t const volumeBytes = volumes->GetTaille() - VolGroupe::EvalueTaille();
    EXPECT_GE(b.GetTailleVolume(), volumeBytes) << trial;
    for (XPoint3 const eye : {XPoint3(length / 2, -50 * M, height / 2), XPoint3(-3 * M, -2 * M, 8 * M),
                              XPoint3(length * 0.3, 0.05 * M + thick, height * 0.4)}) {
      EqListe* list = Masks(400000);
      uint32_t const start = list->GetTaille();
      PVec3 o;
      o.Init(eye);
      fRun.SetObs(o);
      fRun.SetMasque(list);
      b.CreeMasque(fRun);
      EXPECT_GE(b.GetTailleMasque(), list->GetTaille() - start) << trial << " " << n;
    }
    PersGroupe* result = Results(400000);
    fRun.SetObjet(result);
    Attribut at = b.GetAttributPers();
    b.CreeSegSeul(fRun, at);
    fRun.SetAll(1, 0, 0, 0);
    EXPECT_GE(b.GetTailleObj(fRun), result->GetTaille()) << trial << " " << n;
    base.Unlock();
  }
}

// ---------------------------------------------------------------- a whole run

TEST_F(WallPersTest, ASegmentBehindTheWallShowsExactlyThroughTheWindow) {
  StandardWall(true);
  // Seen from 10 m in front of the window's middle, level with a segment 10 m behind the wall.
  PVec3 eye;
  eye.Init(XPoint3(3 * M, -10 * M, 1.75 * M));
  fRun.SetObs(eye);
  XPoint3 a(0.5 * M, 10 * M, 1.75 * M);
  XPoint3 c(6 * M, 10 * M, 1.75 * M);
  Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &c, &base, nullptr); });
  SizeAndPlace();
  Build(false);
  fRun.CalculVisible();
  PersSeg const* behind = nullptr;
  std::function<void(PersGroupe const&)> find = [&](PersGroupe const& g) {
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersGroupe)) find(static_cast<PersGroupe&>(o));
      auto const* s = dynamic_cast<PersSeg const*>(&o);
      if (s != nullptr && std::abs(s->GetDebut().y - 10 * M) < 1e-6) behind = s;
    });
  };
  find(*fRun.GetObjet());
  ASSERT_NE(behind, nullptr);
  // Rays through the window's two faces (y = 0 and y = 20 cm) reach y = 10 m within
  // |x - 3 m| <= 1 m / 0.51.
  double const half = 1 * M / 0.51;
  auto const pieces = Pieces(*behind);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(a.x + pieces[0].first, 3 * M - half, 1);
  EXPECT_NEAR(a.x + pieces[0].second, 3 * M + half, 1);
  EXPECT_TRUE(Anomalies().empty());
}

}  // namespace
}  // namespace zun::test
