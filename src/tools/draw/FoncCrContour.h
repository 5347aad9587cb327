// The contour tools. The polyline contour tool takes one vertex per click and builds the contour
// when its last vertex is clicked a second time: hatched (1600), not hatched (1605), or a leader
// (1401), an open contour with the text parameters' end symbols that ends on the text typed in the
// text palette. The two-segment tool (1619) spans a closed hatched contour between two picked
// segments. Both are repetitive: they stay the document's resident tool and start over.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class Contour;
class ContourParam;
class FoncCrTexte;
class PreferenceDoc;
class TexteParam;

// What the contour tools share: the parameters, the room a contour of n points needs and the end
// of its making.
class ContourTool : public FonctionT {
 public:
  // The room of a contour or room element of class size `classSize` with one run of `points`
  // points and a construction record of `nPoints` points and `nParams` parameters.
  static uint32_t TailleContour(uint32_t classSize, uint32_t points, uint32_t nPoints, uint32_t nParams);

 protected:
  PreferenceDoc* Prefs() const;
  ContourParam* Param() const;
  bool GardeHistorique() const;
  // The working plane's unit normal in the tool's drawing context (+z without one).
  XVecteur3 NormalePlan() const;
  // The attributes of the contour parameters: texture, width, colours, brush, the closed,
  // 0x20000000 and outline flags from the switches, hatched and solid fill as `hatched` says, no
  // end symbols.
  void Attributs(Contour* contour, bool hatched) const;
  // Drops the record of a contour whose geometry is made, keeping its room to the block.
  static void SansHistorique(ElemBase* element);
};

class FoncCrContour : public ContourTool {
 public:
  static constexpr short kCmdLeader = 1401;
  static constexpr short kCmdHachure = 1600;
  static constexpr short kCmdSansHachure = 1605;
  // The tool number every polyline contour's record carries.
  static constexpr uint32_t kNumPolyligne = 1600;
  // The question asked when a vertex leaves the plane of the first ones.
  static constexpr short kVueQuestion = 1055;
  static constexpr short kMsgHorsPlan = 224;

  explicit FoncCrContour(short command);
  ~FoncCrContour() override;

  short IFonction(TZunDoc* document, uint32_t command) override;
  // A contour of more than two vertices still open is built before the tool goes.
  void DoBeforeDelete(short command) override;
  void Reticule(XPoint3& current) override;
  short Do() override;

  // Vertex n (from 1) resolved into p: -1 past the last vertex, else the resolution's code.
  short GetPntCPt(XPoint3* p, uint32_t n);
  // The contour of the vertices, the last one being the click that ended it, in new room of the
  // database, not added (the list locked); null (unlocked) when it cannot be made.
  virtual ElemBase* CalculNewContour();

  uint32_t GetNbSommets() const { return tablePoints != nullptr ? tablePoints->GetNbElem() : 0; }
  bool HasTable() const { return tablePoints != nullptr; }

 protected:
  // The base of the room tool: no command yet.
  FoncCrContour();
  // Back to the first state: no vertex, one click to a new contour.
  void Recommencer();
  // Appends a vertex; false when the table cannot take it.
  bool AjouterSommet(PntC const& p);
  // Asks whether the vertex just added may leave the plane of the first ones; drops it on no.
  void TestPlanarite();
  // The dashed rubber band from the current point back through the vertices.
  void TraceElastique(XPoint3 const& current);

  Table* tablePoints = nullptr;
  unsigned char planConfirme = 0;
  FoncCrTexte* foncTexte = nullptr;

 private:
  TexteParam* ParamTexte() const;
  // Ends the contour: the leader's text, then the contour. 0 when the contour was made.
  short Terminer();
};

class FoncCrContour2Seg : public ContourTool {
 public:
  static constexpr short kCmd2Seg = 1619;

  explicit FoncCrContour2Seg(short command);
  short Do() override;
};
