/*
 * Checks the numbering tables of BlockTopology against one another, without any coordinates. The
 * corner lists of faces and edges serve as the base: an edge belongs to a face when both its
 * corners do, and the neighbour, opposite, parallel and bit tables are tested against that. A
 * change to one table therefore has to be carried through to the others. The last test fixes what
 * happens to outputs and answers when the input is out of range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "elements/blocks/BlockTopology.h"

namespace zun {
namespace {

using T = BlockTopology;

// Starting from -1 makes an entry that was not filled visible, and a corner listed twice leaves
// the set with fewer than four members.
std::set<int> CornersOfFace(short face) {
  int c[4] = {-1, -1, -1, -1};
  T::FaceCorners(face, c);
  return {c[0], c[1], c[2], c[3]};
}

std::pair<int, int> CornersOfEdge(short edge) {
  int a = -1;
  int b = -1;
  T::EdgeCorners(edge, &a, &b);
  return {a, b};
}

bool FaceHasEdge(short face, short edge) {
  auto [a, b] = CornersOfEdge(edge);
  auto corners = CornersOfFace(face);
  return corners.count(a) == 1 && corners.count(b) == 1;
}

TEST(BlockTopology, EveryEdgeLiesInBothFacesThatMeetAtIt) {
  for (short e = 0; e < 12; ++e) {
    short faces[2] = {-1, -1};
    T::GetFaceLateralSeg(e, faces);
    EXPECT_NE(faces[0], faces[1]) << "edge " << e;
    EXPECT_TRUE(FaceHasEdge(faces[0], e)) << "edge " << e;
    EXPECT_TRUE(FaceHasEdge(faces[1], e)) << "edge " << e;
    // And in no other face.
    int count = 0;
    // Counting over the six faces rules out a third one, which the two checks above would not
    // notice.
    for (short f = 0; f < 6; ++f) count += FaceHasEdge(f, e) ? 1 : 0;
    EXPECT_EQ(count, 2) << "edge " << e;
  }
}

TEST(BlockTopology, ParallelEdgesAgreeWithTheFaceTables) {
  for (short e = 0; e < 12; ++e) {
    short faces[2] = {-1, -1};
    short parallels[2] = {-1, -1};
    T::GetFaceLateralSeg(e, faces);
    T::GetSegLateral(e, parallels);
    auto [a, b] = CornersOfEdge(e);
    for (int k = 0; k < 2; ++k) {
      short p = parallels[k];
      auto [pa, pb] = CornersOfEdge(p);
      EXPECT_TRUE(FaceHasEdge(faces[k], p)) << "edge " << e << " side " << k;
      // Within a face of four edges only the opposite one shares no corner with e, so this and the
      // line above leave a single right answer. For edge 3 that is 11 in face 3 and 1 in face 4.
      EXPECT_TRUE(pa != a && pa != b && pb != a && pb != b) << "edge " << e << " shares a corner with " << p;
      // The same relation from the per-face table, both ways.
      EXPECT_EQ(T::GetSegOpposeFace(e, faces[k]), p) << "edge " << e << " face " << faces[k];
      EXPECT_EQ(T::GetSegOpposeFace(p, faces[k]), e) << "edge " << p << " face " << faces[k];
    }
  }
}

TEST(BlockTopology, EndFacesHoldOneCornerEach) {
  for (short e = 0; e < 12; ++e) {
    short ends[2] = {-1, -1};
    T::GetFaceExtremiteSeg(e, ends);
    auto [a, b] = CornersOfEdge(e);
    auto first = CornersOfFace(ends[0]);
    auto second = CornersOfFace(ends[1]);
    // The order counts: the first end face holds the edge's first corner only, the second its
    // second corner only.
    EXPECT_TRUE(first.count(a) == 1 && first.count(b) == 0) << "edge " << e;
    EXPECT_TRUE(second.count(b) == 1 && second.count(a) == 0) << "edge " << e;
  }
}

TEST(BlockTopology, FacesOppositesAndBoundingEdges) {
  for (short f = 0; f < 6; ++f) {
    short o = T::GetFaceOppose(f);
    EXPECT_EQ(T::GetFaceOppose(o), f);
    auto mine = CornersOfFace(f);
    auto theirs = CornersOfFace(o);
    EXPECT_EQ(mine.size(), 4u);
    for (int c : mine) EXPECT_EQ(theirs.count(c), 0u) << "faces " << f << " and " << o;

    short lateral[4] = {-1, -1, -1, -1};
    T::GetFaceLateral(f, lateral);
    EXPECT_TRUE(std::is_sorted(lateral, lateral + 4));
    for (short l : lateral) EXPECT_TRUE(l != f && l != o && l >= 0 && l < 6);

    short edges[4] = {-1, -1, -1, -1};
    T::GetSegLateralFace(f, edges);
    // Compared as sets, so the order in which the bounding edges are listed is left free; the
    // lateral faces above must come in rising order.
    std::set<short> listed(edges, edges + 4);
    std::set<short> expected;
    for (short e = 0; e < 12; ++e) {
      if (FaceHasEdge(f, e)) expected.insert(e);
    }
    EXPECT_EQ(listed, expected) << "face " << f;
  }
}

TEST(BlockTopology, CornerPairListingCoversTheTwelveEdgesInDrawingOrder) {
  uint32_t first[12] = {};
  uint32_t second[12] = {};
  // Positions here are not edge numbers: the top edges come at 4 to 7 and the uprights at 8 to 11,
  // while as edges the uprights are 4 to 7 and the top ones 8 to 11.
  ASSERT_EQ(T::GetSegIndice(first, second), 12u);
  std::pair<uint32_t, uint32_t> const expected[12] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(std::make_pair(first[i], second[i]), expected[i]) << "pair " << i;
}

TEST(BlockTopology, EdgeBitsOfFacesAndVisiblePairs) {
  // Bit e stands for edge e, so face 0, bounded by edges 0, 4, 5 and 8, gives 0x131.
  EXPECT_EQ(T::FaceEdgeBits(0), 0x1u | 0x100u | 0x10u | 0x20u);
  EXPECT_EQ(T::FaceEdgeBits(3), 0x8u | 0x800u | 0x80u | 0x10u);
  EXPECT_EQ(T::FaceEdgeBits(4), 0xfu);
  EXPECT_EQ(T::FaceEdgeBits(5), 0xf00u);
  EXPECT_EQ(T::FaceEdgeBits(6), 0u);
  EXPECT_EQ(T::FaceEdgeBits(-1), 0u);
  // The bits of a face are the bits of the edges that bound it.
  for (short f = 0; f < 6; ++f) {
    short edges[4] = {};
    T::GetSegLateralFace(f, edges);
    uint32_t bits = 0;
    for (short e : edges) bits |= 1u << e;
    EXPECT_EQ(T::FaceEdgeBits(f), bits);
  }

  uint32_t first[12] = {};
  uint32_t second[12] = {};
  // Taking the four edges of face 0 from the twelve leaves the mask 0xece, hence 8 pairs. The
  // pairs hold corner numbers, not edge numbers.
  ASSERT_EQ(T::VisibleEdgePairs(0xfffu & ~T::FaceEdgeBits(0), first, second), 8u);
  std::set<std::pair<uint32_t, uint32_t>> pairs;
  for (int i = 0; i < 8; ++i) pairs.insert({first[i], second[i]});
  for (auto gone : {std::make_pair(0u, 1u), std::make_pair(4u, 5u), std::make_pair(0u, 4u), std::make_pair(1u, 5u)}) {
    EXPECT_EQ(pairs.count(gone), 0u);
  }
  EXPECT_EQ(T::VisibleEdgePairs(0, first, second), 0u);
}

TEST(BlockTopology, OutOfRangeInputLeavesOutputsUntouched) {
  for (short bad : {short(-1), short(6), short(12), short(100)}) {
    short two[2] = {77, 77};
    short four[4] = {77, 77, 77, 77};
    int corners[4] = {77, 77, 77, 77};
    // 6 is no face but is a valid edge, so the edge tables are tried only with -1, 12 and 100.
    if (bad >= 12 || bad < 0) {
      T::GetFaceLateralSeg(bad, two);
      T::GetSegLateral(bad, two);
      T::GetFaceExtremiteSeg(bad, two);
      T::EdgeCorners(bad, &corners[0], &corners[1]);
    }
    T::GetFaceLateral(bad, four);
    T::GetSegLateralFace(bad, four);
    T::FaceCorners(bad, corners);
    EXPECT_EQ(two[0], 77);
    EXPECT_EQ(two[1], 77);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(four[i], 77) << "input " << bad;
      EXPECT_EQ(corners[i], 77) << "input " << bad;
    }
    EXPECT_EQ(T::GetFaceOppose(bad), 0);
  }
  // 0 is also the true opposite of face 2, so a caller cannot take it as a sign of failure and
  // must check the range first.
  EXPECT_EQ(T::GetFaceOppose(2), 0);
  EXPECT_EQ(T::GetSegOpposeFace(3, 3), 11);
  EXPECT_EQ(T::GetSegOpposeFace(9, 5), 11);
  // Edge 4 joins faces 0 and 3, so it has no opposite in face 1; the answer is 0, which is a valid
  // edge number too.
  EXPECT_EQ(T::GetSegOpposeFace(4, 1), 0);
  EXPECT_EQ(T::GetSegOpposeFace(0, 6), 0);
}

}  // namespace
}  // namespace zun
