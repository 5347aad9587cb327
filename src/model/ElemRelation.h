// Junctions: invisible elements that relate a face of their father wall (face 1) to a face of
// their mother wall (face 2) and hide the edges that meet there. A point junction (Raccord0) only
// hides; a T junction butts the father's face against the mother's; an L junction cuts both walls
// along the corner's diagonal. Element flag 0x80000000 keeps the walls' edges as they are.
#pragma once

#include <cstdint>

#include "base/Utilitaires.h"
#include "model/Element3D.h"

class ElemRelation : public Element3D {
 public:
  static constexpr uint32_t kGardeAretes = 0x80000000u;

  ElemRelation();
  ElemRelation(ElemRelation const& other);
  ElemRelation& operator=(ElemRelation const& other) = default;

  // Element initialisation, then the two parents; a relation is neither independent nor drawn.
  void IElemRelation(BaseDD* base, ElemParam* param, uint32_t father, uint32_t mother);
  short GetFace1() const { return fFace1; }
  short GetFace2() const { return fFace2; }
  void SetFaces(short face1, short face2) {
    fFace1 = face1;
    fFace2 = face2;
  }
  // Kills the face multifaces of the two walls that no other junction uses any more.
  void TuerMultiface(uint32_t stamp);

  // The record holds the ElemBase part only: neither extent nor colour.
  short Edit(TZunDoc*) override { return 0; }
  short Read(TZunFile* file) override { return ElemBase::Read(file); }
  short Write(TZunFile* file) override { return ElemBase::Write(file); }
  void DoNeedDiskSpace(int32_t& size) override { ElemBase::DoNeedDiskSpace(size); }
  uint32_t GetCouleur(unsigned char) const override { return 0; }
  int32_t GetTexture() const override { return 0; }
  uint32_t GetBrosse() const override { return 0; }
  short DoExplosion(ProcAction&) const override { return 0; }
  unsigned char Trace(TDessin*) override { return 0; }
  void TraceEncombrement(TDessin*) override {}
  short CalculEncombrement() const override { return 0; }
  short GetEncombrement(XPoint3*, XPoint3*) const override { return 0; }
  short ModifierElem(TMatrice4*, unsigned char) override { return 1; }
  double DistPtElem(XPoint3*) override { return 2147483647.0; }
  // A relation keeps its own layer.
  uint32_t GetCalque() const override { return GetStoredCalque(); }
  void Tuer(uint32_t stamp) override;

  CodeVoir ExactVisibleGlobal(EqListe& masks) override;
  uint32_t GetTailleSeg() const override { return 0; }
  uint32_t GetTailleFac() const override { return 0; }
  uint32_t GetTailleObj(PrmPers&) override { return 0; }
  void CreeObj(PrmPers&) const override {}
  void CreeObjOrient(PrmPers& prm) override { CreeObj(prm); }
  void CreeMasque(PrmPers&) const override {}
  void CreeObjMasque(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasqueCoupe(PrmPers& prm) override { CreeObjCoupe(prm); }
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

 protected:
  // Hides the edges of the mother's face 2, unless the junction keeps them (point and T).
  void CacheFaceMere();
  short ReadFaces(TZunFile* file);
  short WriteFaces(TZunFile* file);

 private:
  int16_t fFace1 = 0;
  int16_t fFace2 = 0;
};

// The three junction kinds share their record: the ElemBase part, then face 1 and face 2. Kind
// names the junction class, which gives its name in kName.
template <uint32_t kType, class Kind>
class Raccord : public ElemRelation {
 public:
  static constexpr int32_t kDiskSize = 4;

  uint32_t GetType() const override { return kType; }
  char* GetName(char* name) override { return zun::CopyName(name, Kind::kName); }
  short Read(TZunFile* file) override { return zun::OrCodes({ElemRelation::Read(file), ReadFaces(file)}); }
  short Write(TZunFile* file) override { return zun::OrCodes({ElemRelation::Write(file), WriteFaces(file)}); }
  void DoNeedDiskSpace(int32_t& size) override {
    ElemRelation::DoNeedDiskSpace(size);
    size += kDiskSize;
  }
  // The place a construction record would take; junctions are made without one.
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Kind)); }
  // Junctions are made without construction record: a call is an inconsistency.
  short ExecuteHisto(Historique* h) override;

 protected:
  Raccord() { SetRoom(sizeof(Kind)); }
  Raccord(Raccord const& other) : ElemRelation(other) { SetRoom(sizeof(Kind)); }
  void Init(BaseDD* base, ElemParam* param, uint32_t father, uint32_t mother, short face1, short face2) {
    IElemRelation(base, param, father, mother);
    SetFaces(face1, face2);
  }
};

class Raccord0 : public Raccord<kTypeRaccord0, Raccord0> {
 public:
  static constexpr char const* kName = "Raccord0";

  void IRaccord0(BaseDD* base, ElemParam* param, uint32_t father, uint32_t mother, short face1, short face2) {
    Init(base, param, father, mother, face1, face2);
  }
  short ExecuteHistos() override;
  bool ClnAutorisationMere() override { return true; }
};

class RaccordT : public Raccord<kTypeRaccordT, RaccordT> {
 public:
  static constexpr char const* kName = "RaccordT";

  void IRaccordT(BaseDD* base, ElemParam* param, uint32_t father, uint32_t mother, short face1, short face2) {
    Init(base, param, father, mother, face1, face2);
  }
  short ExecuteHistos() override;
  bool ClnAutorisationMere() override { return true; }
};

class RaccordL : public Raccord<kTypeRaccordL, RaccordL> {
 public:
  static constexpr char const* kName = "RaccordL";

  void IRaccordL(BaseDD* base, ElemParam* param, uint32_t father, uint32_t mother, short face1, short face2) {
    Init(base, param, father, mother, face1, face2);
  }
  short ExecuteHistos() override;
};

namespace zun {

// Junction type codes counted by the walls' junction walks.
inline bool IsJunctionType(uint32_t type) {
  return type == kTypeRaccordL || type == kTypeRaccordT || type == kTypeRaccord0;
}

}  // namespace zun
