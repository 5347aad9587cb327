/*
 * Answers how the corners, edges and faces of an eight-corner block relate, from constant tables
 * alone. The tables state the same relations from several sides, so a change of numbering has to
 * be carried through all of them together. FaceEdgeBits turns a face into a mask of its edges, and
 * VisibleEdgePairs turns such a mask back into corner pairs in drawing order.
 */
#include "elements/blocks/BlockTopology.h"

namespace zun {

namespace {

// Corners of each edge, face numbering.
constexpr int kEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                                     {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};

// Corners of each face in contour order: the sides B(i), T(i), T(i+1), B(i+1), the bottom in
// order, the top reversed.
constexpr int kFaceCorners[6][4] = {{0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3},
                                    {3, 7, 4, 0}, {0, 1, 2, 3}, {7, 6, 5, 4}};

// Side i faces side (i + 2) mod 4, while the bottom, 4, and the top, 5, face each other.
constexpr short kFaceOppose[6] = {2, 3, 0, 1, 5, 4};

// A ring edge names the bottom or top face first, then its side. A vertical names the side before
// it in the ring first: edge 4 stands where sides 3 and 0 meet.
constexpr short kFaceLateralSeg[12][2] = {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 0}, {0, 1},
                                          {1, 2}, {2, 3}, {5, 0}, {5, 1}, {5, 2}, {5, 3}};

// Entry k lies in the face that kFaceLateralSeg gives at place k, so both tables must keep the
// same order. Edge 0 bounds faces 4 and 0, which gives edge 2 in the bottom and edge 8 in side 0.
constexpr short kSegLateral[12][2] = {{2, 8}, {3, 9}, {0, 10}, {1, 11}, {7, 5}, {4, 6},
                                      {5, 7}, {6, 4}, {10, 0}, {11, 1}, {8, 2}, {9, 3}};

// The order follows the direction of kEdgeCorners: edge 0 runs from corner 0, closed by side 3, to
// corner 1, closed by side 1.
constexpr short kFaceExtremiteSeg[12][2] = {{3, 1}, {0, 2}, {1, 3}, {2, 0}, {4, 5}, {4, 5},
                                            {4, 5}, {4, 5}, {3, 1}, {0, 2}, {1, 3}, {2, 0}};

constexpr short kSegLateralFace[6][4] = {{0, 4, 5, 8}, {1, 5, 6, 9}, {2, 6, 7, 10},
                                         {3, 7, 4, 11}, {0, 1, 2, 3}, {8, 9, 10, 11}};

// Pairs of parallel edges within each face.
constexpr short kSegOpposeFace[6][2][2] = {{{0, 8}, {4, 5}},  {{1, 9}, {5, 6}},  {{2, 10}, {6, 7}},
                                           {{3, 11}, {7, 4}}, {{0, 2}, {1, 3}},  {{8, 10}, {9, 11}}};

// The drawing order of the corner-pair listing, as edges of the face numbering: bottom ring, top
// ring, verticals.
constexpr short kListingEdge[12] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7};

}  // namespace

void BlockTopology::EdgeCorners(short edge, int* first, int* second) {
  if (!IsEdge(edge)) return;
  *first = kEdgeCorners[edge][0];
  *second = kEdgeCorners[edge][1];
}

void BlockTopology::FaceCorners(short face, int* corners) {
  if (!IsFace(face)) return;
  for (int i = 0; i < 4; ++i) corners[i] = kFaceCorners[face][i];
}

short BlockTopology::GetFaceOppose(short face) { return IsFace(face) ? kFaceOppose[face] : 0; }

void BlockTopology::GetFaceLateral(short face, short* faces) {
  if (!IsFace(face)) return;
  short opposite = kFaceOppose[face];
  int n = 0;
  for (short f = 0; f < kNbFaces; ++f) {
    if (f != face && f != opposite) faces[n++] = f;
  }
}

void BlockTopology::GetFaceLateralSeg(short edge, short* faces) {
  if (!IsEdge(edge)) return;
  faces[0] = kFaceLateralSeg[edge][0];
  faces[1] = kFaceLateralSeg[edge][1];
}

void BlockTopology::GetSegLateral(short edge, short* edges) {
  if (!IsEdge(edge)) return;
  edges[0] = kSegLateral[edge][0];
  edges[1] = kSegLateral[edge][1];
}

void BlockTopology::GetFaceExtremiteSeg(short edge, short* faces) {
  if (!IsEdge(edge)) return;
  faces[0] = kFaceExtremiteSeg[edge][0];
  faces[1] = kFaceExtremiteSeg[edge][1];
}

void BlockTopology::GetSegLateralFace(short face, short* edges) {
  if (!IsFace(face)) return;
  for (int i = 0; i < 4; ++i) edges[i] = kSegLateralFace[face][i];
}

short BlockTopology::GetSegOpposeFace(short edge, short face) {
  if (!IsFace(face)) return 0;
  for (auto const& pair : kSegOpposeFace[face]) {
    if (pair[0] == edge) return pair[1];
    if (pair[1] == edge) return pair[0];
  }
  // 0 is also a real answer, as for edge 8 in face 0, so the caller must know beforehand that the
  // edge bounds the face.
  return 0;
}

uint32_t BlockTopology::GetSegIndice(uint32_t* first, uint32_t* second) {
  return VisibleEdgePairs(0xfffu, first, second);
}

uint32_t BlockTopology::FaceEdgeBits(short face) {
  if (!IsFace(face)) return 0;
  uint32_t bits = 0;
  for (short edge : kSegLateralFace[face]) bits |= 1u << edge;
  return bits;
}

// Bits above 11 are ignored, and both arrays need room for as many entries as there are edges set.
// The mask 0x131 of face 0 selects edges 0, 8, 4 and 5 in that order, giving the pairs 0-1, 4-5,
// 0-4 and 1-5.
uint32_t BlockTopology::VisibleEdgePairs(uint32_t mask, uint32_t* first, uint32_t* second) {
  uint32_t n = 0;
  for (short edge : kListingEdge) {
    if ((mask & (1u << edge)) == 0) continue;
    first[n] = static_cast<uint32_t>(kEdgeCorners[edge][0]);
    second[n] = static_cast<uint32_t>(kEdgeCorners[edge][1]);
    ++n;
  }
  return n;
}

}  // namespace zun
