// The tools that edit a contour's outline vertex by vertex: delete the vertex nearest a click
// (1612), insert a vertex into the side nearest a click (1611), move the vertex nearest a click
// to a second click (1610). They rewrite the stored outline, so they refuse a contour that keeps
// its construction record (it would be rebuilt from the record) and one whose outline is not a
// single run of straight sides. Each edit is one undo step; the tools are repetitive.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/base/Fonction.h"

class Contour;

// What the three tools share: the picked contour and the vertex index (delete, move: 0-based)
// or side number (insert: side k joins vertices k - 1 and k).
class FoncContourPt : public FonctionT {
 public:
  // Shown when the picked contour keeps its construction record.
  static constexpr short kMsgHistorique = 157;

  uint32_t GetIdContour() const { return idContour; }
  // The ends of the rubber band the second step draws through the pointer; false before a pick.
  virtual bool ExtremitesElastique(XPoint3&, XPoint3&) { return false; }
  int32_t GetIndexPoint() const { return indexPoint; }

  // The outline's vertices when it is one polyline run, the only shape these tools edit;
  // false for runs of arcs or several runs.
  static bool PointsPolyligne(Contour const& contour, std::vector<XPoint3>& points);

 protected:
  explicit FoncContourPt(short command);
  // Picks the contour near click 1 and its vertex (or side with `side`): 0, or -1 when there is
  // none, when it keeps its record (message 157 first, the tool reset) or when its outline is
  // not one polyline.
  short Choisir(bool side);
  // The picked contour when it is still a contour these tools edit, locked; null (unlocked)
  // otherwise.
  Contour* ContourEditable();
  // Writes `points` as the contour's outline, growing or shrinking its room in the list by
  // the difference; the contour erased before and drawn after. 0, or -1 without room.
  short Reecrire(std::vector<XPoint3> const& points);
  void Recommencer();
  // Vertices `before` and `after` of the picked contour, wrapping around the outline (before
  // -1 is the last vertex, after n the first); false when the contour is gone.
  bool Voisins(int32_t before, int32_t after, XPoint3& A, XPoint3& B);
  // The base reticle before the pick; after it, the rubber band from A through the pointer to B.
  void Elastique(XPoint3& current);

  uint32_t idContour = 0;
  int32_t indexPoint = 0;
};

class FoncContourMovePt : public FoncContourPt {
 public:
  static constexpr short kCmd = 1610;
  explicit FoncContourMovePt(short command);
  ~FoncContourMovePt() override;
  short Do() override;
  void Reticule(XPoint3& current) override { Elastique(current); }
  bool ExtremitesElastique(XPoint3& A, XPoint3& B) override;
};

class FoncContourAddPt : public FoncContourPt {
 public:
  static constexpr short kCmd = 1611;
  explicit FoncContourAddPt(short command);
  ~FoncContourAddPt() override;
  short Do() override;
  void Reticule(XPoint3& current) override { Elastique(current); }
  bool ExtremitesElastique(XPoint3& A, XPoint3& B) override;
};

class FoncContourDelPt : public FoncContourPt {
 public:
  static constexpr short kCmd = 1612;
  explicit FoncContourDelPt(short command);
  ~FoncContourDelPt() override;
  short Do() override;
};
