// The wall tools. Every wall they make carries a construction record (tool number, constrained
// points, parameters) from which the wall computes its own corners; the tools never place a corner
// themselves. The record is dropped right after the wall is built when the document's history
// switch is off.
//
// FoncCrBloc draws walls by the two ends of their reference line: one wall per two clicks
// (command 1000) or a chain in which each wall starts where the last one ended (1001). Walls are
// joined as the clicks come: consecutive walls by corner junctions, and the first and last walls
// to the walls they start or end on by the junction kinds of the wall parameters. A click on the
// pixel of the previous one ends the chain, and so does an end junction.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class Bloc;
class BlocParam;
class PreferenceDoc;
class RaccordParam;

// What the wall tools share: the document's wall parameters and the making of a wall element.
class WallTool : public FonctionT {
 public:
  // The wall parameters of the document, or null without a document.
  BlocParam* Param() const;

 protected:
  // The constrained points and parameters of one wall's construction record.
  struct Record {
    uint32_t tool = 0;
    PntC points[6];
    uint32_t nPoints = 0;
    double params[8] = {};
    uint32_t nParams = 0;
  };

  // The bytes a wall with the record of these counts takes.
  static uint32_t Taille(uint32_t nPoints, uint32_t nParams);
  // The normal of the view's working plane as a vector point of length 1000.
  PntC VecteurPlan() const;
  // The working plane's origin as a free point.
  PntC OriginePlan() const;
  // The seven parameters the walls along two points share: thickness, base level, height,
  // justification, length, vertical switch and tilt in hundredths of a degree.
  void ParametresAxe(Record& record) const;
  // Closes the record of a block on an outline of record.nPoints points: the working plane's origin
  // and normal with the vertical switch (between the working plane and the outline's plane), or
  // the normal with the base level, the height and the vertical switch.
  void TermineContour(Record& record, bool betweenPlanes) const;
  // Builds a wall from the record in room at the end of the element list: the wall parameters'
  // attributes, composition and colour, the record, the geometry the record gives, the record
  // dropped when the history switch is off. The wall, not added, the list left locked; null (the
  // list unlocked) with `code` -1 and `noRoom` set when room is lacking, else with the record's or
  // the geometry's code. The list is unlocked first: the caller holds no element address.
  Bloc* FaireBloc(Record const& record, short* code, bool* noRoom = nullptr);
  // Commits the wall FaireBloc built; with `newOperation` the undo snapshot is taken first and the
  // wall opens a new operation, without it joins the current one. Its id, 0 when it could not be
  // added. The list stays locked.
  uint32_t AjouterBloc(Bloc* wall, bool newOperation);
  // Traces the wall built in the room at the end of the list as a rubber-band image, then
  // releases the list.
  void TraceFantome(Bloc* wall);
  // The line from click 1 (through click 2 after two clicks) to the cursor.
  void TraceLigneClics();
  // A constrained point's position now.
  XPoint3 Position(PntC const& p) const;
  bool GardeHistorique() const;
  PreferenceDoc* Prefs() const;
};

class FoncCrBloc : public WallTool {
 public:
  static constexpr short kCmdMur = 1000;
  static constexpr short kCmdChaine = 1001;

  explicit FoncCrBloc(short command);

  // The justification of the wall parameters turns 1, 2, 3, 1 (any other value stays).
  void SwapParam1() override;
  void Reticule(XPoint3& current) override;
  short Do() override;

  uint32_t GetMurPrecedent() const { return fMurPrecedent; }

 private:
  // The wall of the first click to the cursor's constrained point, as Do would build it.
  Record RecordMur(PntC const& p1, PntC const& p2) const;
  // Ends the chain: compacts the database when junctions were killed.
  short Arreter();
  // The wall under the point within the snap radius, or 0.
  uint32_t MurSous(XPoint3* point);
  // The start or end junction of the new wall with the wall it starts or ends on. True when a
  // junction routine ran; its answer in `code`.
  bool Jonction(int32_t kind, uint32_t wall, uint32_t other, XPoint3* click, bool atStart, short* code);

  // A chain of three walls or more whose last click falls on its first point is closed: its last
  // wall joins its first in a corner, and the chain ends. True when it did.
  bool FermerChaine(uint32_t wall, XPoint3 const& end, short* code);

  uint32_t fMurPrecedent = 0;
  unsigned char fCompacter = 0;
  // The chain's first wall, the point it starts from and the number of its walls.
  uint32_t fPremierMur = 0;
  XPoint3 fDepartChaine;
  uint32_t fNbMurs = 0;
};
