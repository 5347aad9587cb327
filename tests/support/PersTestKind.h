// Element kinds for hidden-line runs in tests and benchmarks (header only, without GoogleTest, so
// that bench/ can use it too).
//
// PersTestKind: one result segment along the diagonal of its box, one box-shaped wall volume with
// the masks the volume gives, and estimates that hold exactly that; it can be told to lay down
// more segments than it estimates or to estimate any size, and to answer a type code of its choice (6 makes it an
// opening). PersSectionKind: the same with the default section face of an element.
// PersRecordingKind: the same as PersTestKind, logging every hook the walks call on it with the
// container it was handed.
#pragma once

#include <cstdint>
#include <vector>

#include "database/BaseDD.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"
#include "hidden/VolGroupe.h"
#include "hidden/EqListe.h"
#include "model/Element3D.h"

namespace zun::test {

class PersTestKind : public Element3D {
 public:
  static constexpr uint32_t kType = 0x7F50;

  // The box [lo, hi]; the segment from lo to hi.
  void IPersTestKind(BaseDD* base, XPoint3 const& lo, XPoint3 const& hi) {
    IElement3D(base, nullptr);
    fLo = lo;
    fHi = hi;
    SetEncombrement(&fLo, &fHi);
  }
  void SetType(uint32_t type) { fType = type; }
  // Segments laid down beyond the estimate.
  void SetExces(uint32_t n) { fExces = n; }
  // The segment estimate, when it should not be the segment's own size.
  void SetTailleSeg(uint32_t n) { fTailleSeg = n; }

  uint32_t GetType() const override { return fType; }
  char* GetName(char* name) override { return zun::CopyName(name, "PersTestKind"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(PersTestKind)); }
  short CalculEncombrement() const override {
    SetEncombrement(&fLo, &fHi);
    return 1;
  }
  bool EstVide() const override { return fLo == fHi; }

  uint32_t GetTailleSeg() const override { return fTailleSeg; }
  uint32_t GetTailleVolume() const override { return VolBloc::EvalueTaille(); }
  uint32_t GetTailleMasque() const override { return VolBloc().GetTailleMasque(); }
  // The box's masks once per domain at most.
  uint32_t GetTailleMasqueCoupe(PrmPers& prm) const override {
    auto const domains = static_cast<uint32_t>(prm.ExistePlanCoupe() ? prm.GetCoupe().GetNbInterPlan() : 1);
    return GetTailleMasque() * domains;
  }

  void CreeSeg(PrmPers& prm) const override {
    PersGroupe* group = prm.GetObjet();
    if (group == nullptr) return;
    for (uint32_t i = 0; i <= fExces; ++i) group->AjouteSeg(fLo, fHi, GetAttributPers(prm));
  }
  // Its one segment only: no section face of its own (PersSectionKind has one).
  void CreeFaceCoupeSeule(PrmPers&, int32_t) const override {}
  uint32_t GetTailleFaceCoupe(PrmPers&) const override { return 0; }
  void CreeVolume(PrmPers& prm) const override {
    VolGroupe* group = prm.GetVolume();
    if (group == nullptr || group->GetTailleDispo() < VolBloc::EvalueTaille()) return;
    uint32_t const room = group->GetTailleDispo();
    VolBloc* box = PersElem::Construit<VolBloc>(group->GetSuivant());
    box->SetTaille(room);
    XPoint3 const bottom[4] = {XPoint3(fLo.x, fLo.y, fLo.z), XPoint3(fHi.x, fLo.y, fLo.z),
                               XPoint3(fHi.x, fHi.y, fLo.z), XPoint3(fLo.x, fHi.y, fLo.z)};
    XPoint3 const top[4] = {XPoint3(fLo.x, fLo.y, fHi.z), XPoint3(fHi.x, fLo.y, fHi.z),
                            XPoint3(fHi.x, fHi.y, fHi.z), XPoint3(fLo.x, fHi.y, fHi.z)};
    box->Init(bottom, top);
    box->SetIdElem(GetID());
    group->AjouteLeSuivant();
  }

 private:
  XPoint3 fLo;
  XPoint3 fHi;
  uint32_t fType = kType;
  uint32_t fExces = 0;
  uint32_t fTailleSeg = PersSeg::EvalueTaille();
};

// The test kind with the default section face of an element: the slice of its box that its own
// volume keeps, with the slice's outline.
class PersSectionKind : public PersTestKind {
 public:
  char* GetName(char* name) override { return zun::CopyName(name, "PersSectionKind"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(PersSectionKind)); }
  void CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const override { ElemBase::CreeFaceCoupeSeule(prm, plane); }
  uint32_t GetTailleFaceCoupe(PrmPers& prm) const override { return ElemBase::GetTailleFaceCoupe(prm); }
};

// One hook call: the element, the hook, and the container it was handed (the result group for
// objects, the volume group for volumes, the mask list for masks).
struct PersCall {
  uint32_t id;
  char const* hook;
  void const* container;
};

// Where the recording kind logs; null: nowhere.
inline std::vector<PersCall>* gPersLog = nullptr;

class PersRecordingKind : public PersTestKind {
 public:
  char* GetName(char* name) override { return zun::CopyName(name, "PersRecordingKind"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(PersRecordingKind)); }

  void CreeSeg(PrmPers& prm) const override {
    Log("CreeSeg", prm.GetObjet());
    PersTestKind::CreeSeg(prm);
  }
  void CreeVolume(PrmPers& prm) const override {
    Log("CreeVolume", prm.GetVolume());
    PersTestKind::CreeVolume(prm);
  }
  void CreeMasque(PrmPers& prm) const override {
    Log("CreeMasque", prm.GetMasque());
    PersTestKind::CreeMasque(prm);
  }
  void CreeMasqueCoupe(PrmPers& prm) const override {
    Log("CreeMasqueCoupe", prm.GetMasque());
    PersTestKind::CreeMasqueCoupe(prm);
  }
  void CreeObjCoupe(PrmPers& prm) const override {
    Log("CreeObjCoupe", prm.GetObjet());
    PersTestKind::CreeObjCoupe(prm);
  }

 private:
  void Log(char const* hook, void const* container) const {
    if (gPersLog != nullptr) gPersLog->push_back({GetID(), hook, container});
  }
};

// Puts an element of kind Kind at the end of the base's element list, as the tools do: `init`
// initialises it; the list is left unlocked. Answers its id (0 when there was no room).
template <class Kind, class Init>
uint32_t AddPersKind(BaseDD& base, Init const& init) {
  void* place = base.GetNouveau(sizeof(Kind));
  if (place == nullptr) return 0;
  auto* element = new (place) Kind;
  element->SetTailleMax(sizeof(Kind));
  element->SetTaille(sizeof(Kind));
  init(*element);
  uint32_t const id = base.AjouterElement(element, 0, 0) == 0 ? element->GetID() : 0;
  base.Unlock();
  return id;
}

}  // namespace zun::test
