// What the drawing context gives the code that draws through it: its drawing visitors, the kind
// of its projection, and the cut of its hidden-line run parameters.
#include <gtest/gtest.h>

#include <cstdint>

#include "drawing/ProcDessinGL.h"
#include "drawing/TDessin.h"
#include "elements/blocks/BlockTestSupport.h"
#include "hidden/PersPrm.h"
#include "platform/gl/RecordingGL.h"

namespace zun::test {
namespace {

TEST(DessinRun, VisitorOfEachDrawingMode) {
  TDessin d;
  ProcDessin* plain = d.GetProcDessin();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetDessin(), &d);
  EXPECT_EQ(plain->GetType(), ProcAction::kLines);
  EXPECT_FALSE(plain->GreenFirst());

  // A segment through the visitor is drawn by the context.
  d.ClearCalls();
  plain->ActionSeg(XPoint3(0, 0, 0), XPoint3(1000, 0, 0));
  bool drawn = false;
  for (auto const& call : d.Calls()) drawn = drawn || call.op == "DrawSeg";
  EXPECT_TRUE(drawn);

  d.SetModeGL(1);
  auto* lines = dynamic_cast<ProcDessinGLS*>(d.GetProcDessin());
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->GetType(), ProcAction::kLines);
  d.SetModeGL(2);
  ProcDessin* gl = d.GetProcDessin();
  ASSERT_NE(gl, nullptr);
  EXPECT_EQ(dynamic_cast<ProcDessinGLS*>(gl), nullptr);
  EXPECT_NE(dynamic_cast<ProcDessinGL*>(gl), nullptr);
  EXPECT_EQ(gl->GetType(), ProcAction::kFaces);
  EXPECT_TRUE(gl->GreenFirst());
  d.SetModeGL(3);
  EXPECT_EQ(d.GetProcDessin(), nullptr);

  // An OpenGL surface without an OpenGL mode: no visitor draws into the 2D port.
  TDessin surface;
  zun::platform::RecordingGL glSurface;
  surface.SetGL(&glSurface);
  EXPECT_EQ(surface.GetProcDessin(), nullptr);
  surface.SetModeGL(2);
  EXPECT_NE(surface.GetProcDessin(), nullptr);
  surface.SetGL(nullptr);
}

TEST(DessinRun, ProjectionKindFollowsTheSelectedCamera) {
  TDessin d;
  EXPECT_EQ(d.GetTypeProj(), 10);
  struct Case {
    uint32_t slot;
    short kind;
  };
  for (Case const c : {Case{1, 6}, Case{2, 3}, Case{4, 6}, Case{6, 6}, Case{0, 10}}) {
    d.SelectPhoto(c.slot);
    EXPECT_EQ(d.GetTypeProj(), c.kind) << c.slot;
  }
}

TEST(DessinRun, RunParametersCutTheWorkingPlaneOfTheClipType) {
  EngineTolerances tolerances;
  TDessin d;
  EXPECT_EQ(d.GetPrmPers(), nullptr);
  XPoint3 origin(0, 0, 300);
  XVecteur3 up(0, 0, 1000);
  d.SetPlanTravail(origin, up);
  XPoint3 const above(0, 0, 400), below(0, 0, 200);

  d.InitPrmPers();
  PrmPers* run = d.GetPrmPers();
  ASSERT_NE(run, nullptr);
  EXPECT_FALSE(run->ExistePlanCoupe());

  // A cut hides what lies beyond the working plane on its normal's side and keeps the rest.
  d.SetTypeClip(2);
  d.InitPrmPers();
  EXPECT_EQ(d.GetPrmPers(), run);
  PrmCoupe const& cut = run->GetCoupe();
  ASSERT_TRUE(run->ExistePlanCoupe());
  EXPECT_EQ(cut.GetNbPlan(), 1);
  EXPECT_EQ(cut.IsInInterPlan(above, 0), kHidden);
  EXPECT_EQ(cut.IsInInterPlan(below, 1), kHidden);
  EXPECT_FALSE(cut.IsUtileInterPlan(0));
  EXPECT_TRUE(cut.IsUtileInterPlan(1));
  EXPECT_EQ(cut.IsOpaque(below), kHidden);
  EXPECT_EQ(cut.IsOpaque(above), kVisible);
  run->MakeCacheCoupe(1);
  EXPECT_TRUE(run->IsCacheCoupe());

  // A section draws neither side.
  d.SetTypeClip(3);
  d.InitPrmPers();
  ASSERT_TRUE(run->ExistePlanCoupe());
  EXPECT_FALSE(cut.IsUtileInterPlan(0));
  EXPECT_FALSE(cut.IsUtileInterPlan(1));

  // Without a clip type the cut is cleared again.
  d.SetTypeClip(0);
  d.InitPrmPers();
  EXPECT_FALSE(run->ExistePlanCoupe());
  EXPECT_FALSE(run->IsCacheCoupe());
}

}  // namespace
}  // namespace zun::test
