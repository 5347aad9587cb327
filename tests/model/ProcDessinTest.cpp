// The drawing visitor, fed its primitives directly, against the recording drawing context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/TDessin.h"
#include "model/ProcDessin.h"

namespace {

// Reduces the recorded calls to their operation names, so a test can assert the whole sequence
// before it indexes into Calls().
std::vector<std::string> Ops(TDessin const& d) {
  std::vector<std::string> ops;
  for (auto const& call : d.Calls()) ops.push_back(call.op);
  return ops;
}

TEST(ProcDessinTest, PathOfAMoveAndThreeLineTosIsOneStroke) {
  TDessin d;
  ProcDessin pd(&d, ProcAction::kLines);
  pd.ActionPathStart();
  pd.ActionPathMoveTo({0, 0, 0});
  pd.ActionPathLineTo({10, 0, 0});
  pd.ActionPathLineTo({10, 10, 0});
  pd.ActionPathLineTo({0, 10, 0});
  pd.ActionPathEnd();
  ASSERT_EQ(Ops(d), (std::vector<std::string>{"StartPath", "DrawSeg", "DrawSeg", "DrawSeg", "EndPath"}));
  auto const& calls = d.Calls();
  EXPECT_EQ(calls[1].points, (std::vector<XPoint3>{{0, 0, 0}, {10, 0, 0}}));
  // The value is 1 for the segment that opens a stroke and 0 for those that carry on from the
  // point before.
  EXPECT_EQ(calls[1].values, (std::vector<int64_t>{1}));
  EXPECT_EQ(calls[2].points, (std::vector<XPoint3>{{10, 0, 0}, {10, 10, 0}}));
  EXPECT_EQ(calls[2].values, (std::vector<int64_t>{0}));
  EXPECT_EQ(calls[3].values, (std::vector<int64_t>{0}));
}

TEST(ProcDessinTest, PenSelectsPenAndBrushAndColoursPointMarks) {
  TDessin d;
  ProcDessin pd(&d, ProcAction::kLines);
  pd.ActionPlume(3, 1, 0x10009, 5);
  EXPECT_EQ(pd.ActionPnt({1, 2, 3}), 0);
  // Outside a path, a mark or a segment is wrapped in its own StartPath and EndPath, so this lone
  // segment opens a stroke and gets the value 1.
  EXPECT_EQ(pd.ActionSeg({0, 0, 0}, {1, 0, 0}), 0);
  ASSERT_EQ(Ops(d), (std::vector<std::string>{"SelectPen", "SelectBrush", "StartPath", "DrawMarker",
                                              "EndPath", "StartPath", "DrawSeg", "EndPath"}));
  auto const& calls = d.Calls();
  EXPECT_EQ(calls[0].values, (std::vector<int64_t>{3, 1, 0x10009}));
  // The brush receives the pattern before the colour, and the colour keeps its high bits here, as
  // it does for the pen.
  EXPECT_EQ(calls[1].values, (std::vector<int64_t>{5, 0x10009}));
  // Marks take the pen's colour, kept on 16 bits.
  EXPECT_EQ(calls[3].values, (std::vector<int64_t>{4, 9}));
  EXPECT_EQ(calls[6].values, (std::vector<int64_t>{1}));
}

TEST(ProcDessinTest, CirclesArcsFacetsAndTexts) {
  TDessin d;
  ProcDessin pd(&d, ProcAction::kTracing);
  EXPECT_FALSE(pd.GreenFirst());
  pd.ActionCer({100, 0, 0}, {0, 100, 0}, {-100, 0, 0});
  pd.ActionArc({100, 0, 0}, {-100, 0, 0}, {0, 100, 0});
  // Neither facet leaves a call in this mode: the expected list goes from the two circles straight
  // to the text.
  pd.ActionFac3({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  pd.ActionFac4({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  // A text with an empty vector is not drawn.
  pd.ActionTxt({0, 0, 0}, XVecteur3(0, 10, 0), XVecteur3(), 12, 0, "hidden");
  // Here the first vector is the empty one, above it was the second; either is enough to drop the
  // text.
  pd.ActionTxt({0, 0, 0}, XVecteur3(), XVecteur3(10, 0, 0), 12, 0, "hidden");
  pd.ActionTxt({5, 5, 0}, XVecteur3(0, 10, 0), XVecteur3(10, 0, 0), 12, 0, "shown");
  ASSERT_EQ(Ops(d), (std::vector<std::string>{"DrawCercle", "DrawCercle", "DrawText"}));
  auto const& calls = d.Calls();
  // Circle and arc share DrawCercle and differ in the last value, 1 for the circle and 0 for the
  // arc.
  EXPECT_EQ(calls[0].values.back(), 1);
  EXPECT_EQ(calls[1].values.back(), 0);
  EXPECT_EQ(calls[2].text, "shown");
  EXPECT_EQ(calls[2].points[0], XPoint3(5, 5, 0));
}

}  // namespace
