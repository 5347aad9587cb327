// The clean-up command: checks the whole element database, repairs what it can, and writes one
// line per finding to "CleanUp.txt" in the preferences folder. The lines are the program's own
// single-byte text (the layer line carries two Mac Roman e-acute, 0x8E) and stay as they are:
// users send the file with their bug reports.
//
// Elements already dead are passed over by every check: killing one again would release the uses
// of its construction record a second time, and its links are no longer those of a living family.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/FileNames.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/dimensions/Cotation.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"
#include "model/ElemD.h"
#include "model/ElemRelation.h"
#include "model/EnvironnementTrv.h"
#include "model/Historique.h"
#include "model/LCalque.h"

namespace {

// The tool whose construction record marks a multiface that only lives under a parent.
constexpr uint32_t kToolMultiFaceOfParent = 1899;
// Face numbers of a block: four sides, bottom, top.
constexpr short kNbFaces = 6;
constexpr short kFaceBas = 4;
constexpr short kFaceHaut = 5;

// The report file; without it every line is dropped and the checks run all the same.
class Report {
 public:
  Report() : fFile(fopenInPrefDir("CleanUp.txt", "w")) {}
  ~Report() {
    if (fFile != nullptr) std::fclose(fFile);
  }
  Report(Report const&) = delete;
  Report& operator=(Report const&) = delete;

  __attribute__((format(printf, 2, 3))) void Line(char const* format, ...) {
    if (fFile == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(fFile, format, args);
    va_end(args);
  }

 private:
  std::FILE* fFile;
};

long Id(uint32_t id) { return static_cast<long>(id); }

// Element `id` when it exists and is alive.
ElemBase* Living(BaseDD& base, uint32_t id) {
  ElemBase* element = base.ElementAt(id);
  return element != nullptr && !element->Is(kElemDead) ? element : nullptr;
}

// Calls visit(element) on every living element of ids 1 to n.
template <class Visit>
void ForEachLiving(BaseDD& base, uint32_t n, Visit&& visit) {
  for (uint32_t id = 1; id <= n; ++id) {
    if (ElemBase* element = Living(base, id)) visit(*element);
  }
}

// Whether `child` lies in the chain of `parent` (the walk is bounded by the element count).
bool IsInChain(ElemBase const& parent, ElemBase const& child) {
  bool found = false;
  parent.ForEachEnfant([&](ElemBase* walker) {
    found = walker == &child;
    return !found;
  });
  return found;
}

// A quadrilateral lies exactly in one plane: its support plane (through the centre, along the
// first non-zero corner cross product) has no normal, or holds every corner within the dead band.
bool EstCoplanaire(XPoint3 const& p0, XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  XVecteur3 normal = (p1 - p0) ^ (p2 - p0);
  if (normal.EstVide()) normal = (p2 - p1) ^ (p3 - p1);
  if (normal.EstVide()) normal = (p3 - p2) ^ (p0 - p2);
  normal.Normer(1.0);
  XPoint3 const centre((p0.x + p1.x + p2.x + p3.x) / 4.0, (p0.y + p1.y + p2.y + p3.y) / 4.0,
                       (p0.z + p1.z + p2.z + p3.z) / 4.0);
  XPlan const support(centre, normal);
  if (support.EstVide()) return true;
  return support.Contient(p0) && support.Contient(p1) && support.Contient(p2) && support.Contient(p3);
}

// A linear dimension whose origin is its extremity measures nothing and has no direction.
void KillNullDimensions(BaseDD& base, uint32_t n, Report& report) {
  ForEachLiving(base, n, [&](ElemBase& element) {
    if (element.GetType() != kTypeCotationL) return;
    auto const& dimension = static_cast<CotationL const&>(element);
    XPoint3 origin, extremity;
    dimension.GetOrigine(&origin);
    dimension.GetExtremite(&extremity);
    if (origin != extremity) return;
    report.Line("Null dimension (%ld)\n", Id(element.GetID()));
    element.Tuer(base.GetNOFonc());
  });
}

// Frames belong to openings: one whose father is a wall has lost its opening.
void KillFramesOnWalls(BaseDD& base, uint32_t n, Report& report) {
  ForEachLiving(base, n, [&](ElemBase& element) {
    if (element.GetType() != kTypeAccessoire3D) return;
    ElemBase const* father = element.GetPere();
    if (father == nullptr || father->GetType() != kTypeBloc) return;
    report.Line("Huisserie (%ld) enfant d'un bloc(%ld)\n", Id(element.GetID()), Id(father->GetID()));
    element.Tuer(base.GetNOFonc());
  });
}

// A face that is not exactly plane: the wall is moved onto its own plane of that face.
void FlattenFace(BlocGeo& wall, short face, Report& report) {
  XPlan plane;
  wall.GetPlan(plane, static_cast<uint32_t>(face));
  wall.AjusteSurPlan(&plane, face, 0);
  report.Line("Bloc (%ld) face %ld not coplanaire\n", Id(wall.GetID()), static_cast<long>(face));
}

void FlattenWallFaces(BaseDD& base, uint32_t n, Report& report) {
  ForEachLiving(base, n, [&](ElemBase& element) {
    if (element.GetType() != kTypeBloc) return;
    auto& wall = static_cast<BlocGeo&>(element);
    if (wall.IsCoherent()) return;
    XPoint3 bas[4];
    XPoint3 haut[4];
    wall.GetPtBasHaut(bas, haut);
    if (!EstCoplanaire(bas[0], bas[1], bas[2], bas[3])) FlattenFace(wall, kFaceBas, report);
    if (!EstCoplanaire(haut[0], haut[1], haut[2], haut[3])) FlattenFace(wall, kFaceHaut, report);
    for (short k = 0; k < 4; ++k) {
      wall.GetPtBasHaut(bas, haut);
      int const next = (k + 1) % 4;
      if (!EstCoplanaire(bas[k], bas[next], haut[next], haut[k])) FlattenFace(wall, k, report);
    }
  });
}

// One face multiface per face of a wall, and only for a face a junction uses.
void KillExtraFaceMultiFaces(BaseDD& base, uint32_t n, Report& report) {
  ForEachLiving(base, n, [&](ElemBase& element) {
    if (element.GetType() != kTypeBloc) return;
    auto& wall = static_cast<Bloc&>(element);
    bool seen[kNbFaces] = {};
    wall.ForEachEnfant([&](ElemBase* child) {
      if (child->GetType() != kTypeMultiFace || child->Is(kElemDead)) return true;
      short const face = static_cast<MultiFace*>(child)->GetTypeMF();
      bool const known = face >= 0 && face < kNbFaces;
      if (known && seen[face]) {
        report.Line("Double MultiFace (%ld)\n", Id(child->GetID()));
        child->Tuer(base.GetNOFonc());
        return true;
      }
      if (known) seen[face] = true;
      ElemBase* junction = nullptr;
      if (wall.GetEnfantRaccord(face, &junction, 1) == 0) {
        report.Line("Useless MultiFace (%ld)\n", Id(child->GetID()));
        child->Tuer(base.GetNOFonc());
      }
      return true;
    });
    wall.VisibiliteON(Bloc::kMasqueNeuf);
  });
}

// The use count of an element is the number of constrained-point ids of later living elements
// that name it; elements with no stored use are left at 0.
void RecountUses(BaseDD& base, uint32_t n, Report& report) {
  std::vector<uint32_t> uses(static_cast<std::size_t>(n) + 1, 0);
  ForEachLiving(base, n, [&](ElemBase& element) {
    Historique* record = nullptr;
    if (!element.HasHistorique() || element.GetHistorique(&record) != 0) return;
    uint32_t const later = element.GetID();
    for (uint32_t k = 1; k <= record->GetNbPntC(); ++k) {
      PntC* point = nullptr;
      if (record->GetPntCPtr(&point, k) != 0) continue;
      for (uint32_t named : {point->GetId1(), point->GetId2()}) {
        if (named != 0 && named < later) ++uses[named];
      }
    }
  });
  char name[zun::kNameBufferSize];
  for (uint32_t id = 1; id <= n; ++id) {
    ElemBase* element = base.ElementAt(id);
    if (element == nullptr || element->GetNbUtilisation() == 0) continue;
    uint32_t const stored = element->GetNbUtilisation();
    if (stored != uses[id]) {
      report.Line("%s  id(%ld) Nb Use old(%ld) new(%ld) \n", element->GetName(name), Id(id), Id(stored),
                  Id(uses[id]));
    }
    element->SetNbUtilisation(uses[id]);
  }
}

// A junction relates two walls: one that lost a parent relates nothing.
void KillHalfJunctions(BaseDD& base, uint32_t n, Report& report) {
  ForEachLiving(base, n, [&](ElemBase& element) {
    if (!zun::IsJunctionType(element.GetType())) return;
    if (element.GetIDPere() != 0 && element.GetIDMere() != 0) return;
    report.Line("Bad Link (%ld)(not 2 parent)\n", Id(element.GetID()));
    element.Tuer(base.GetNOFonc());
  });
}

// An edit kept as an element replays onto its father: without it, it has nothing to edit.
void KillLostActions(BaseDD& base, uint32_t n, Report& report) {
  ForEachLiving(base, n, [&](ElemBase& element) {
    if (element.GetType() != kTypeAction) return;
    ElemBase const* father = element.GetPere();
    if (father != nullptr && IsInChain(*father, element)) return;
    report.Line("Action modif (ouv, seg) (%ld) idpere(%ld) \n", Id(element.GetID()), Id(element.GetIDPere()));
    element.TuerFamille(base.GetNOFonc());
  });
}

// A parent id that names nothing is only reported; a parent that does not hold the element in
// its chain has dropped it, and the element goes with its family.
void CheckOrphans(BaseDD& base, uint32_t n, Report& report) {
  char name[zun::kNameBufferSize];
  ForEachLiving(base, n, [&](ElemBase& element) {
    struct Side {
      uint32_t id;
      char const* missing;
      char const* dropped;
    };
    Side const sides[] = {
        {element.GetIDPere(), "Enfant %s (%ld) de pere introuvable (%ld) \n",
         "Enfant %s (%ld) abandonner par pere (%ld) \n"},
        {element.GetIDMere(), "Enfant %s (%ld) de mere introuvable (%ld) \n",
         "Enfant %s (%ld) abandonner par mere (%ld) \n"},
    };
    for (Side const& side : sides) {
      if (side.id == 0) continue;
      ElemBase const* parent = base.ElementAt(side.id);
      if (parent == nullptr) {
        report.Line(side.missing, element.GetName(name), Id(element.GetID()), Id(side.id));
      } else if (!IsInChain(*parent, element)) {
        report.Line(side.dropped, element.GetName(name), Id(element.GetID()), Id(side.id));
        element.TuerFamille(base.GetNOFonc());
        return;
      }
    }
    if (element.GetType() == kTypeBloc && !static_cast<BlocGeo&>(element).IsCoherent()) {
      report.Line("Bloc (%ld) non coherent\n", Id(element.GetID()));
    }
  });
}

// Degenerate circles and segments: one that nothing rebuilds goes; one rebuilt from its record is
// only reported, as its next replay may mend it.
template <class Kind>
void CheckDegenerate(BaseDD& base, uint32_t n, uint32_t type, char const* destroyed, char const* forInfo,
                     Report& report) {
  ForEachLiving(base, n, [&](ElemBase& element) {
    if (element.GetType() != type || static_cast<Kind&>(element).IsCoherent()) return;
    if (element.HasHistorique()) {
      report.Line(forInfo, Id(element.GetID()));
      return;
    }
    element.TuerFamille(base.GetNOFonc());
    report.Line(destroyed, Id(element.GetID()));
  });
  base.Unlock();
}

void ClearStrayBrothers(BaseDD& base, uint32_t n, Report& report) {
  ForEachLiving(base, n, [&](ElemBase& element) {
    if (element.GetIDPere() != 0 || element.GetIDFrereP() == 0) return;
    element.SetIDFrereP(0);
    report.Line("Objet (%ld) with brother but without parent\n", Id(element.GetID()));
  });
  base.Unlock();
}

// Multifaces that only make sense under a parent (face multifaces, or made by the tool that makes
// them for a parent) and have none.
void KillStrayMultiFaces(BaseDD& base, uint32_t n, Report& report) {
  ForEachLiving(base, n, [&](ElemBase& element) {
    if (element.GetType() != kTypeMultiFace || element.GetIDPere() != 0) return;
    Historique* record = nullptr;
    bool const stray = element.GetHistorique(&record) == 0
                           ? record->GetNumFonction() == kToolMultiFaceOfParent
                           : !element.Is(kElemIndependent);
    if (!stray) return;
    element.TuerFamille(base.GetNOFonc());
    report.Line("Multiface (%ld) without parent and not selectionnable -> Distroyed\n", Id(element.GetID()));
  });
  base.Unlock();
}

bool HasPlusInfinity(XPoint3 const& origin, XVecteur3 const& normal) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (double c : {origin.x, origin.y, origin.z, normal.x, normal.y, normal.z}) {
    if (c == kInf) return true;
  }
  return false;
}

void ResetSavedDrawingPlanes(DListe* drawings, Report& report) {
  if (drawings == nullptr) return;
  XPlan plane;
  plane.Init(XPoint3(0.0, 0.0, 0.0), XVecteur3(0.0, 0.0, 1.0));
  for (uint32_t k = 1; k <= drawings->GetNbElem(); ++k) {
    auto* drawing = static_cast<ElemD*>(drawings->GetElement(k));
    if (drawing == nullptr || !HasPlusInfinity(drawing->GetPlan().GetOrigine(), drawing->GetPlan().GetNormal())) {
      continue;
    }
    drawing->SetPlan(plane);
    report.Line("ElemD (%ld) plan incorrect\n", Id(k));
  }
  drawings->Unlock();
}

void ResetEnvironmentPlanes(EnvListe* environments, Report& report) {
  if (environments == nullptr) return;
  for (uint32_t k = 1; k <= environments->GetNbElem(); ++k) {
    auto* environment = static_cast<EnvironnementTrv*>(environments->GetElement(k));
    if (environment == nullptr || !HasPlusInfinity(environment->GetOrigine(), environment->GetNormale())) continue;
    environment->SetPlanTravail(XPoint3(0.0, 0.0, 0.0), XVecteur3(0.0, 0.0, 1.0));
    report.Line("EnvironnementTrv (%ld) plan TRV incorrect\n", Id(k));
  }
  environments->Unlock();
}

// A deleted layer that still carries elements comes back, drawn but not selectable.
void ReviveUsedLayers(BaseDD& base, Report& report) {
  base.MAJListeCalque();
  LCalque* layers = base.GetListeCalque();
  if (layers == nullptr) return;
  for (uint32_t k = 1; k <= layers->GetNbElem(); ++k) {
    auto* layer = static_cast<ECalque*>(layers->GetElement(k));
    if (layer == nullptr || !layer->IsDeleted() || layer->GetUse() == 0) continue;
    layer->SetState(ECalque::kVisible);
    layer->Restaurer();
    report.Line("Calque (%ld) effac\x8E mais utilis\x8E\n", Id(k));
  }
  layers->Unlock();
  base.Unlock();
  layers->Trier(3);
  base.CacherParCalque();
}

}  // namespace

void BaseDD::CleanUp() {
  Report report;
  uint32_t n = GetNbElem();

  KillFramesOnWalls(*this, n, report);
  FlattenWallFaces(*this, n, report);
  // Openings outside their wall are left to the engine, which knows their volumes.
  KillNullDimensions(*this, n, report);
  KillExtraFaceMultiFaces(*this, n, report);

  NouvelleOperation();
  RecountUses(*this, n, report);
  KillHalfJunctions(*this, n, report);
  KillLostActions(*this, n, report);

  Unlock();
  Compacter();
  ExecuteAllHistorique(1);
  ExecuteAllHistorique(1);

  n = GetNbElem();
  CheckOrphans(*this, n, report);
  CheckDegenerate<Cercle>(*this, n, kTypeCercle, "Cercle (%ld) out of zone -> Distroyed\n",
                          "Cercle (%ld) avec dependancy out of zone-> for info\n", report);
  CheckDegenerate<Segment3>(*this, n, kTypeSegment3, "Segment (%ld) with 2 equal points -> Distroyed\n",
                            "Segment (%ld) with 2 equal points and with dependancy-> for info\n", report);
  ClearStrayBrothers(*this, n, report);
  KillStrayMultiFaces(*this, n, report);
  ResetSavedDrawingPlanes(GetDrawingListe(), report);
  ResetEnvironmentPlanes(GetListeEnvTrv(), report);
  ReviveUsedLayers(*this, report);

  report.Line("\nFIN\n");
}
