// The primitive visitor. Every element kind describes its geometry one way only: it emits pens,
// points, segments, paths, circles, arcs, facets, normals and texts to a ProcAction. Drawing,
// measuring, exporting and exploding are all visitors; what one does with the primitives is its own
// business. A visitor lives on the stack for one walk and owns nothing.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

class ElemBase;
class StyleTexte;

class ProcAction {
 public:
  // What the caller wants from the elements, and so which route a database walk takes.
  enum Kind : int32_t {
    kLines = 1,    // outlines, edges and texts: the element's DoExplosion
    kFaces = 2,    // filled faces; an element may leave out edges it would emit as segments
    kTracing = 3,  // the element draws itself as on the screen: its DoTrace
  };

  ProcAction() = default;
  explicit ProcAction(int32_t kind) : fType(kind) {}
  virtual ~ProcAction() = default;

  int32_t GetType() const { return fType; }
  // True when elements report their own stored colour rather than the displayed one.
  bool IsForEdit() const { return fForEdit; }
  void SetForEdit(bool forEdit) { fForEdit = forEdit; }
  XVecteur3 const& GetNormal() const { return fNormal; }

  // Every element is accepted unless a visitor says otherwise.
  virtual bool ActionOnElem(ElemBase* element);
  // Line style 0-15, pen width 0-4, colour-table index, fill pattern of faces.
  virtual void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern);
  virtual short ActionPnt(XPoint3 const& p);
  virtual short ActionSeg(XPoint3 const& p1, XPoint3 const& p2);
  virtual short ActionPathStart();
  virtual short ActionPathMoveTo(XPoint3 const& p);
  // A segment from the current path point, through this visitor's own ActionSeg.
  virtual short ActionPathLineTo(XPoint3 const& p);
  virtual short ActionPathEnd();
  // A full circle through three points.
  virtual short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3);
  // An arc from start to end through middle.
  virtual short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle);
  virtual short ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3);
  virtual short ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4);
  // Forwards to this visitor's own ActionFac4.
  virtual short ActionFac4T(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4);
  // The text style of the texts that follow.
  virtual short ActionStyleTxt(StyleTexte& style);
  // One line of text: `height` points up the characters with the character height as its length,
  // `width` runs along the line; `text` is 8-bit system text.
  virtual short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width,
                          double spacing, double layoutWidth, char const* text);
  virtual short ActionNormal(XVecteur3 const& n);

 private:
  int32_t fType = kLines;
  XVecteur3 fNormal;
  bool fForEdit = false;
  XPoint3 fPathPoint;
};
