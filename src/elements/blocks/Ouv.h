// An opening: the hole of a door, a window or a passage, itself an eight-corner block that lives as
// a child of its wall. Its door and window frames are its children of type 5.
#pragma once

#include <cstdint>

#include "elements/blocks/BlocGeo.h"

class BipO;
class EqListe;
class EqPers;
class PersGroupe;
class PrmCoupe;
class ProcAction;
class PrmPers;
class VolBloc;
class VolTrou;

class Ouv : public BlocGeo {
 public:
  static constexpr int32_t kDiskSize = 8;
  // Element flag: the opening contributes no reveals to the multifaces of its wall's faces.
  static constexpr uint32_t kSansTab = 0x80000000u;

  Ouv();
  Ouv(Ouv const& other);
  Ouv& operator=(Ouv const& other);

  void IOuv(XPoint3* bottom, XPoint3* top, BaseDD* base, ElemParam* param, uint32_t unused, uint32_t father);
  void IOuv(BaseDD* base, ElemParam* param, uint32_t unused, uint32_t father);
  void SetOuvSansTab(unsigned char on) { SetFlag(kSansTab, on != 0); }
  uint32_t GetMot1() const { return fMot1; }
  uint32_t GetMot2() const { return fMot2; }

  uint32_t GetType() const override { return kTypeOuv; }
  short Edit(TZunDoc* doc) override;
  char* GetName(char* name) override { return zun::CopyName(name, "Ouverture"); }
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  // The opening emits nothing of its own: its frames' primitives.
  short DoExplosion(ProcAction& pa) const override;
  unsigned char Trace(TDessin* d) override;
  short ModifierElem(TMatrice4* m, unsigned char force) override;
  short CoinProche(XPoint3* p) override;
  // 0.0 when the point lies in the opening within 1.0, else 2e20.
  double DistPtElem(XPoint3* p) override { return DistPtBloc(p); }

  // ---- construction from the record against the current faces of the wall (OuvConstruction.cpp):
  // 0 built, -1 refused, else the code of the read that failed (the corners then untouched).
  short ExecuteHisto(Historique* h) override;
  short FCreaOuv(Historique* h);
  short FCreaOuvVert(Historique* h);
  short FCreaOuvHuis(Historique* h);
  short FCreaOuv4Pt(Historique* h);
  short FCreaOuv2Pt(Historique* h);
  // The two half-extents along the wall from a point: one end of the opening at point + b, the
  // other at point - a. Mode 2 centres it; modes 1 and 3 put it on one side or the other, the same
  // side in the wall's own frame whichever of two opposite faces is given.
  static void GetPlan2Vec(double width, int32_t mode, short face, XVecteur3 const& normal, XVecteur3 const& up,
                          XVecteur3& a, XVecteur3& b);
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Ouv)); }

  // ---- hidden-line runs (hidden/PrsOuv.cpp). An opening takes part only through its wall, which
  // cuts its hole and builds what lies around it: its own builders add nothing.
  uint32_t GetTailleObj(PrmPers&) override { return 0; }
  void CreeObj(PrmPers&) const override {}
  void CreeObjOrient(PrmPers&) override {}
  void CreeVolume(PrmPers&) const override {}
  void CreeMasque(PrmPers&) const override {}
  void CreeObjMasque(PrmPers&) override {}
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, int32_t) const override {}
  bool IsObjCoupe(PrmPers&) const override { return false; }
  void CreeObjCoupe(PrmPers&) const override {}
  void CreeObjSansCoupe(PrmPers&) const override {}
  void CreeFaceCoupe(PrmPers&, int32_t) const override {}
  void CreeFaceCoupeSeule(PrmPers&, int32_t) const override {}
  uint32_t GetTailleFaceCoupe(PrmPers&) const override { return 0; }
  void CreeObjInterCoupe(PrmPers&, int32_t) const override {}
  // A door does not open its wall to the room outline.
  bool IsGoodForRoomDetector() const { return false; }
  // Whether the wall cuts this opening: not empty, with an extent, and not wholly hidden by the
  // clip mask (when given). Neither the element's flags nor `all` are looked at.
  bool IsChildForPers(EqPers* clip, unsigned char all) const;
  // Front face B0, B1, T1, T0; back face B3, B2, T2, T3 (point i of the back behind point i of the
  // front); placed corners.
  void PointsAv(XPoint3* front) const;
  void PointsAr(XPoint3* back) const;
  int32_t PointsAvAr(XPoint3* front, XPoint3* back) const;
  int32_t GetTableau(XPoint3* front, XPoint3* back) const { return PointsAvAr(front, back); }
  // The four bipoints through the wall: B0-B3, B1-B2, T1-T2, T0-T3. Always four, whatever `max`.
  int32_t GetTableau(BipO* contour, int32_t max) const;
  // The hole volume alone, its reveals marked against the wall's six face planes or not at all.
  void CreeVol(XPlan const* planes, VolTrou& hole) const;
  void CreeVol(VolTrou& hole) const;
  // The hole added to a wall volume: plain, open along bipoint k, or with the cut's reveals.
  void CreeVol(XPlan const* planes, VolBloc& wall) const;
  void CreeVol(XPlan const* planes, VolBloc& wall, int32_t k) const;
  void CreeVol(XPlan const* planes, VolBloc& wall, PrmCoupe& cut) const;
  // The four reveals (bottom, side 1, top, side 3) cut by the mask list, each after its normal
  // turned into the hole; their visible edges too, cut by the filter list, unless the visitor
  // wants faces only. The front and back are not streamed. The OR of the visitor's codes.
  short Decompose(EqListe& masks, EqListe& filter, ProcAction& pa) const;
  // The twelve edges as segments: for each i, front i to back i, front i to front i+1, back i to
  // back i+1. An empty group takes the opening's attribute first.
  void CreeSegReticule(PersGroupe& group) const;

 private:
  struct PointPlacement;
  // The body of the one-point builders once the size is known.
  short BuildOnFace(PointPlacement const& placement);
  // Carries the four points of a rectangle along d onto the face and its opposite face; -1 with
  // the corners untouched when a point cannot be carried.
  short BuildFrom4Points(XPoint3 const* points, short face, int32_t vertical);

  uint32_t fMot1 = 0;
  uint32_t fMot2 = 0;
};
