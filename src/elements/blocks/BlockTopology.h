// The fixed topology of an eight-corner block: which corners bound each face and edge, and how
// faces and edges relate. Corners are numbered 0..3 for the bottom ring and 4..7 for the top ring,
// top corner i standing above bottom corner i.
//
// Edges have two numberings. The face numbering (0-3 bottom ring, 4-7 verticals, 8-11 top ring) is
// the one of the edge-visibility mask, the face edits and the hidden-line builders; the corner-pair
// listing (bottom ring, top ring, verticals) is the one the block drawing walks.
//
// Every table query leaves its outputs untouched for a face or an edge outside its table.
#pragma once

#include <cstdint>

namespace zun {

struct BlockTopology {
  static constexpr short kNbFaces = 6;
  static constexpr short kNbEdges = 12;

  static bool IsFace(short face) { return face >= 0 && face < kNbFaces; }
  static bool IsEdge(short edge) { return edge >= 0 && edge < kNbEdges; }

  // The two corners (0..7) of an edge of the face numbering, first end then second end.
  static void EdgeCorners(short edge, int* first, int* second);
  // The four corners (0..7) of a face in its contour order.
  static void FaceCorners(short face, int* corners);

  // Opposite face; 0 for any number outside 0..5.
  static short GetFaceOppose(short face);
  // The four faces other than the face and its opposite, in increasing order.
  static void GetFaceLateral(short face, short* faces);
  // The two faces meeting at an edge.
  static void GetFaceLateralSeg(short edge, short* faces);
  // In each of the two faces meeting at an edge, the edge parallel to it.
  static void GetSegLateral(short edge, short* edges);
  // The faces at the first and at the second end of an edge.
  static void GetFaceExtremiteSeg(short edge, short* faces);
  // The four edges bounding a face.
  static void GetSegLateralFace(short face, short* edges);
  // The edge of the face parallel to the given edge of that face; 0 for any other combination.
  static short GetSegOpposeFace(short edge, short face);
  // The corner-pair listing of the twelve edges; answers 12.
  static uint32_t GetSegIndice(uint32_t* first, uint32_t* second);

  // The edge-visibility bits of the four edges of a face; 0 for any number outside 0..5.
  static uint32_t FaceEdgeBits(short face);
  // The edges whose bit is set in the mask, as corner pairs in the drawing order (bottom ring, top
  // ring, verticals); answers their count.
  static uint32_t VisibleEdgePairs(uint32_t mask, uint32_t* first, uint32_t* second);
};

}  // namespace zun
