// An opening: the hole of a door, a window or a passage, itself an eight-corner block that lives as
// a child of its wall. Its door and window frames are its children of type 5.
#pragma once

#include <cstdint>

#include "elements/blocks/BlocGeo.h"

class PersGroupe;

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
  // The outline's twelve edges as segments of the group, with the opening's look.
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
