// The drawing grid of one document: a lattice of nodes laid in the working plane of the view
// (rectangular, triangular or polar) or a set of points read from a text file. It snaps clicked
// points to its nodes and draws its nodes as points under the elements.
#pragma once

#include <cstdint>
#include <string>

#include "base/EAngle.h"
#include "model/ELBDD.h"
#include "base/EValue.h"
#include "geometry/PlanProj.h"
#include "geometry/XPoint3.h"
#include "model/Table.h"
#include "prefs/FoncParam.h"
#include "prefs/ParamFields.h"

class ProcAction;
class ProcDessin;
class TDessin;

class Trame : public FoncParam {
 public:
  // Kinds of grid.
  enum : int32_t {
    kAucune = 0,
    kRectangulaire = 1,
    kTriangulaire = 2,
    kPolaire = 3,
    kFichierPoints = 4,
  };
  // The most nodes one drawing of the grid emits: a lattice whose extent would give more is drawn
  // with the largest extent that stays within it.
  static constexpr int64_t kMaxNoeuds = 250000;
  // The most rays of one ring of the polar grid.
  static constexpr int64_t kMaxRayons = 1000;

  Trame();
  ~Trame() = default;
  Trame(const Trame&) = delete;
  Trame& operator=(const Trame&) = delete;

  // 252 bytes; the point table and its file name are never stored.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(origineX);
    visit(origineY);
    visit(couleur);
    visit(affiche);
    visit(etendue);
    visit(angle);
    visit(calage);
    visit(type);
    visit(pasX);
    visit(pasY);
    visit(pasZ);
    visit(coteTriangle);
    visit(pasAnglePolaire);
    visit(pasRayon);
    visit(reserve);
  }
  ZUN_PARAM_STORED_FORM

  void SwapTrame() { calage = calage == 0 ? 1 : 0; }

  // Moves the point in place onto the grid, in the working plane of the drawing; the radius (in
  // model units) serves only the point-file grid. A zero step leaves its coordinate unsnapped.
  void Caler(XPoint3* point, TDessin* drawing, double radius);
  // The same in a given working plane.
  void Caler(XPoint3* point, PlanProj const& plane, double radius);

  // Draws the nodes on the drawing when the grid is shown, through the drawing's visitor.
  void Trace(TDessin* drawing);
  // Emits the grid through the visitor, in the working plane of its drawing: the working-plane
  // marker at the origin (when the application preferences ask for it), the pen, then one point
  // per node; never lines.
  void DoExplosion(ProcDessin& action);

  // Fills the point table from the file named in nomFichier: one point per line of three
  // integers (tenths of a millimetre, the third ignored: every point lies at z = 0). Lines that
  // are not three integers are skipped. A file that cannot be read leaves the table as it was.
  void LoadPointFile();

  ELBDD origineX;         // 'orix': origin in working-plane coordinates
  ELBDD origineY;         // 'oriy'
  EULong couleur;         // 'coul': pen colour of the nodes
  unsigned char affiche = 0;  // 'agrd': the grid is drawn
  EULong etendue;         // 'rayo': steps drawn on each side of the origin; rings of the polar grid
  EAngle angle;           // 'angl': rotation of the grid's axes in the working plane
  unsigned char calage = 0;   // 'GRID': points are snapped to the grid
  int32_t type = kRectangulaire;  // 'gri1' to 'gri4'
  EULBDD pasX;            // 'grdx': rectangular grid
  EULBDD pasY;            // 'grdy'
  EULBDD pasZ;            // stored, used by no grid operation
  EULBDD coteTriangle;    // 'grdd': side of the triangles of the triangular grid
  EAngle pasAnglePolaire; // 'grda': angle between two rays of the polar grid
  EULBDD pasRayon;        // 'grdr': distance between two rings of the polar grid
  std::string nomFichier; // the point file (memory only)
  Table points;           // XPoint3 records of the point-file grid, model coordinates (memory only)
  EShort reserve;         // stored, used by nothing

 private:
  void CalerFichierPoints(XPoint3* point, double radius);
  void Exploser(ProcAction& action, PlanProj const& plane);
  // The 3D point of grid coordinates (x, y): turned by the grid's angle, moved to the origin.
  XPoint3 Noeud(PlanProj const& plane, double x, double y);
};
