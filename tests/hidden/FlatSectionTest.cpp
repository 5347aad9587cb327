// Flat elements in a section: one lying in a drawn section plane is drawn whole, one across it is
// kept to the drawn side, a text is never cut; and which flat elements are seen edge-on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "elements/texts/ElementTx.h"
#include "hidden/RunSupport.h"

namespace zun::test {
namespace {

// A flat kind drawn as one segment in its own plane x = x0 (or z = 0 when lying).
template <class Base>
class Flat : public Base {
 public:
  // a and b may be given in any order, since the box is built from the smaller and larger of each
  // coordinate. They must share z when lying is true and x when it is false, because GetPlan
  // builds the plane from fA alone.
  void IFlat(BaseDD* base, XPoint3 const& a, XPoint3 const& b, bool lying) {
    this->IElement3D(base, nullptr);
    fA = a;
    fB = b;
    fLying = lying;
    XPoint3 lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    XPoint3 hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    this->SetEncombrement(&lo, &hi);
  }
  uint32_t GetType() const override { return 0x7F51; }
  char* GetName(char* name) override { return zun::CopyName(name, "Flat"); }
  Historique* GetHistoriquePos() override { return this->HistoriqueApres(sizeof(Flat)); }
  bool EstVide() const override { return fA == fB; }
  void GetPlan(XPlan& plane, uint32_t) const override {
    plane = fLying ? XPlan(fA, XVecteur3(0, 0, 1)) : XPlan(fA, XVecteur3(1, 0, 0));
  }
  uint32_t GetTailleSeg() const override { return PersSeg::EvalueTaille(); }
  void CreeSeg(PrmPers& prm) const override { prm.GetObjet()->AjouteSeg(fA, fB, this->GetAttributPers(prm)); }

 private:
  XPoint3 fA;
  XPoint3 fB;
  bool fLying = false;
};

using FlatSection = RunTest;

TEST_F(FlatSection, InTheDrawnPlaneWholeAcrossItCutTextsNeverCut) {
  // The section plane z = 0, its side z < 0 drawn.
  PrmCoupe section;
  section.InitCoupe(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, -1)));
  fRun.SetCoupe(section);
  fRun.MakeCacheCoupe(1);
  struct Case {
    char const* what;
    bool text;
    bool lying;
    CodeVoir state;
  } const cases[] = {
      {"lying in the plane", false, true, kVisible},
      {"standing across the plane", false, false, kPartial},
      {"a text standing across the plane", true, false, kVisible},
  };
  // The standing segment runs from z = -100 to z = 100, so the plane z = 0 splits it and kPartial
  // is expected. The text case uses the same two points and must still come out kVisible, so only
  // the base class makes the difference.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset on each pass, so that the anomaly check below sees only what this case recorded.
    gBilanPers.RAZGenerale();
    XPoint3 const a = c.lying ? XPoint3(0, 0, 0) : XPoint3(0, 0, -100);
    XPoint3 const b = c.lying ? XPoint3(100, 100, 0) : XPoint3(0, 100, 100);
    uint32_t const id = c.text ? AddPersKind<Flat<ElementTx>>(base, [&](auto& e) { e.IFlat(&base, a, b, c.lying); })
                               : AddPersKind<Flat<ElementPlat>>(base, [&](auto& e) { e.IFlat(&base, a, b, c.lying); });
    PrmPers run;
    PrepareRun(run);
    run.SetCoupe(section);
    run.MakeCacheCoupe(1);
    // 16384 values of 8 bytes give 128 KiB. The run gets a raw pointer into the vector, so it must
    // not be resized while the run uses it.
    std::vector<int64_t> block(1 << 14);
    run.SetPlace(block.data(), 1000, 1000, 1000);
    Get(id)->CreeObjCoupe(run);
    std::vector<CodeVoir> states;
    SegmentStates(*run.GetObjet(), states);
    // Comparing whole vectors also checks that exactly one segment was produced.
    EXPECT_EQ(states, std::vector<CodeVoir>{c.state});
    EXPECT_TRUE(AnomalyCodes().empty());
    // All cases add to the same base, so this element is retired before the next one is added.
    Get(id)->FlagOFF(kElemAlive);
    base.Unlock();
  }
}

TEST_F(FlatSection, OnAPlaneAndSeenEdgeOn) {
  uint32_t const id = AddPersKind<Flat<ElementPlat>>(
      base, [&](auto& e) { e.IFlat(&base, XPoint3(0, 0, 0), XPoint3(100, 100, 0), true); });
  auto* flat = Get<ElementPlat>(id);
  // The point differs from fA but has the same z, so the plane is the same one.
  EXPECT_TRUE(flat->IsOnPlan(XPlan(XPoint3(5, 5, 0), XVecteur3(0, 0, 1))));
  // Parallel, but one unit away.
  EXPECT_FALSE(flat->IsOnPlan(XPlan(XPoint3(5, 5, 1), XVecteur3(0, 0, 1))));
  // Shares a point with the element's plane but is perpendicular to it.
  EXPECT_FALSE(flat->IsOnPlan(XPlan(XPoint3(5, 5, 0), XVecteur3(1, 0, 0))));
  PVec3 eye;
  EXPECT_FALSE(flat->VueDeProfil(eye));
  // With z = 0 the eye lies in the element's own plane, which then shows as a line; at z = 500 it
  // looks down on the face.
  eye.Init(XPoint3(50, -1000, 0));
  EXPECT_TRUE(flat->VueDeProfil(eye));
  eye.Init(XPoint3(50, -1000, 500));
  EXPECT_FALSE(flat->VueDeProfil(eye));
  base.Unlock();
}

}  // namespace
}  // namespace zun::test
