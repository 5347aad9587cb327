// Collects the segments it receives into a point table and a segment table, from which the
// contour-line command builds a multiface. Equal points are not merged. Every other primitive is
// ignored, and paths are drawn as the drawing visitor draws them, not collected.
#pragma once

#include <cstdint>

#include "model/ProcDessin.h"
#include "model/Table.h"

class ProcCourbeNiveau : public ProcDessin {
 public:
  // One segment: the entry numbers (1-based, 0 for a point that could not be kept) of its ends in
  // the point table.
  struct SegmentEntry {
    uint32_t start;
    uint32_t end;
  };

  ProcCourbeNiveau(TDessin* drawing, int32_t kind);

  // Entries of XPoint3.
  Table& GetPoints() { return fPoints; }
  // Entries of SegmentEntry.
  Table& GetSegments() { return fSegments; }

  void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) override;
  short ActionPnt(XPoint3 const& p) override;
  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  short ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) override;
  short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                  double layoutWidth, char const* text) override;

 private:
  Table fPoints;
  Table fSegments;
};
