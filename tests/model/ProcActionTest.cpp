/*
 * Checks the base visitor's defaults and the way its convenience calls reach the primitives that a
 * subclass overrides, as recorded by RecordingVisitor.
 */
#include "model/ProcAction.h"

#include <gtest/gtest.h>

#include "model/RecordingVisitor.h"

namespace {

using zun::test::RecordingVisitor;

TEST(ProcActionTest, NewVisitorDrawsLinesWithDisplayedColours) {
  ProcAction visitor;
  EXPECT_EQ(visitor.GetType(), ProcAction::kLines);
  EXPECT_FALSE(visitor.IsForEdit());
  EXPECT_TRUE(visitor.GetNormal().EstVide());
  EXPECT_TRUE(visitor.ActionOnElem(nullptr));
  EXPECT_EQ(ProcAction(ProcAction::kTracing).GetType(), 3);
}

TEST(ProcActionTest, PathLineTosReachTheVisitorAsChainedSegments) {
  RecordingVisitor visitor;
  XPoint3 const a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 5);
  // The move only sets the current point and records nothing; each line-to then sends a segment
  // from that point and moves it on, hence three calls for four points.
  visitor.ActionPathStart();
  visitor.ActionPathMoveTo(a);
  visitor.ActionPathLineTo(b);
  visitor.ActionPathLineTo(c);
  visitor.ActionPathLineTo(d);
  visitor.ActionPathEnd();
  ASSERT_EQ(visitor.Kinds(), "seg seg seg");
  EXPECT_EQ(visitor.calls[0].points, (std::vector<XPoint3>{a, b}));
  EXPECT_EQ(visitor.calls[1].points, (std::vector<XPoint3>{b, c}));
  EXPECT_EQ(visitor.calls[2].points, (std::vector<XPoint3>{c, d}));
}

TEST(ProcActionTest, FacetSentAsFac4TArrivesThroughFac4WithTheSamePoints) {
  RecordingVisitor visitor;
  XPoint3 const p1(1, 2, 3), p2(4, 5, 6), p3(7, 8, 9), p4(10, 11, 12);
  // RecordingVisitor overrides ActionFac4 but not ActionFac4T, so an entry appears here only
  // because the base call forwards to the virtual ActionFac4.
  EXPECT_EQ(visitor.ActionFac4T(p1, p2, p3, p4), 0);
  ASSERT_EQ(visitor.Kinds(), "fac4");
  EXPECT_EQ(visitor.calls[0].points, (std::vector<XPoint3>{p1, p2, p3, p4}));
}

TEST(ProcActionTest, NormalIsKeptForTheFacetsThatFollow) {
  ProcAction visitor;
  EXPECT_EQ(visitor.ActionNormal(XVecteur3(0, 0, 1000)), 0);
  EXPECT_EQ(visitor.GetNormal(), XVecteur3(0, 0, 1000));
}

}  // namespace
