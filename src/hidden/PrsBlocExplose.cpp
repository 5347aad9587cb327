// A wall or slab broken into plain primitives for a visitor (the OpenGL view, the exports): its
// edges stopped at the openings, its faces with the openings' holes, the reveals, and its section
// by the working plane. The openings are cut out by the masks the block builds of itself, built
// once per block in the engine's auxiliary mask list and removed again before returning.
#include <cstdint>

#include "base/BilanPers.h"
#include "drawing/Attribut.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTopology.h"
#include "elements/blocks/Ouv.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/XPlan.h"
#include "hidden/EqListe.h"
#include "hidden/PFace4.h"
#include "hidden/PersFac.h"
#include "hidden/PersSeg.h"
#include "hidden/ZonesLocales.h"
#include "model/ProcAction.h"

namespace {

// A sub-list of `list` deciding '__VI' with a fixed '__PA' first member; null when the list has no
// room left (it has recorded it).
EqListe* SousListe(EqListe& list) { return list.GetSGroupe(zun::kVisible, zun::kPartial); }

// A list that cuts nothing: its fixed '__PA' member alone.
class ListeNeutre {
 public:
  ListeNeutre() {
    fListe = EqPers::Construit<EqListe>(fZone);
    fListe->Init(sizeof fZone, zun::kHidden);
    fListe->AjouteFixe(zun::kPartial);
  }
  EqListe& Get() { return *fListe; }

 private:
  alignas(16) unsigned char fZone[1024] = {};
  EqListe* fListe = nullptr;
};

// One sub-list of g filled by `fill` and committed to g. A builder that adds nothing (a degenerate
// block) leaves a sub-list g drops: `out` is then the neutral list. False without room.
template <class Fill>
bool Ajoute(EqListe& g, EqListe*& out, EqListe& neutral, Fill fill) {
  EqListe* s = SousListe(g);
  if (s == nullptr) return false;
  fill(*s);
  int32_t const before = g.GetNb();
  g.AjouteLeSuivant();
  out = g.GetNb() > before ? s : &neutral;
  return true;
}

// Streams the visible sub-facets of a facet cut by the exterior masks, after the face's normal, and
// unless the visitor wants faces only, the outline the edge masks leave.
void StreamFacette(PersFac& facet, EqListe& exterior, EqListe& edges, XVecteur3 const& normal, ProcAction& pa) {
  facet.PartVisible(exterior);
  pa.ActionNormal(normal);
  facet.BalayageSousFac(pa);
  if (pa.GetType() != ProcAction::kFaces) facet.BalayageContour(pa, edges);
}

}  // namespace

short Bloc::DoSegFac34(ProcAction& pa) const {
  zun::ZonesLocales const zones;
  EqListe* scratch = EqPers::GetAuxil();
  // Without room for the block's masks its holes cannot be cut: the block streams nothing rather
  // than faces that cover its openings.
  EqListe* g = scratch != nullptr ? SousListe(*scratch) : nullptr;
  if (g == nullptr) return 0;
  ListeNeutre neutral;
  EqListe* edges = nullptr;
  EqListe* faces = nullptr;
  EqListe* exterior = nullptr;
  if (!Ajoute(*g, edges, neutral.Get(), [this](EqListe& l) { CreeMasqueArete(l); }) ||
      !Ajoute(*g, faces, neutral.Get(), [this](EqListe& l) { CreeMasqueFace(l); }) ||
      !Ajoute(*g, exterior, neutral.Get(), [this](EqListe& l) { CreeMasqueExt(l); })) {
    return 0;
  }
  // g itself is dropped when none of its sub-lists holds a mask: nothing to remove then.
  int32_t const before = scratch->GetNb();
  scratch->AjouteLeSuivant();
  bool const added = scratch->GetNb() > before;

  if (pa.GetType() != ProcAction::kFaces) DecomposeAretes(*exterior, pa);
  if (!IsTransparent()) DecomposeFaces(*exterior, *edges, pa);
  short answer = 0;
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() == kTypeOuv) {
      static_cast<Ouv*>(child)->Decompose(*exterior, *faces, pa);
    } else if (child->GetType() == kTypeMultiFace) {
      short const code = static_cast<MultiFace*>(child)->DoSegFac34(pa);
      if (code != 0) answer = code;
    }
    return true;
  });
  if (added) scratch->EnleveLeDernier();
  return answer;
}

void Bloc::DecomposeAretes(EqListe& masks, ProcAction& pa) const {
  PersSeg seg;
  seg.Init();
  seg.SetAttribut(GetAttributPers());
  seg.SetTailleMini();
  XPoint3 corners[8];
  GetPtBasHaut(corners, corners + 4);
  XVecteur3 normals[6];
  for (uint32_t f = 0; f < 6; ++f) {
    normals[f] = GetNormal(f);
    normals[f].Normer(1.0);
  }
  for (short e = 0; e < zun::BlockTopology::kNbEdges; ++e) {
    if ((GetVisibilite() & (1u << e)) == 0) continue;
    short faces[2] = {0, 0};
    GetFaceLateralSeg(e, faces);
    XVecteur3 normal = normals[faces[0]] + normals[faces[1]];
    normal.Normer(1.0);
    pa.ActionNormal(normal);
    int a = 0;
    int b = 0;
    zun::BlockTopology::EdgeCorners(e, &a, &b);
    DecomposeArete(corners[a], corners[b], seg, masks, pa);
  }
}

void Bloc::DecomposeArete(XPoint3& start, XPoint3& end, PersSeg& seg, EqListe& masks, ProcAction& pa) const {
  seg.SetContour(start, end);
  seg.PartVisible(masks);
  if (!seg.EstVide()) seg.Balayage(pa);
}

void Bloc::DecomposeFaces(EqListe& exterior, EqListe& edges, ProcAction& pa) const {
  PersFac facet;
  facet.Init();
  Attribut attr = GetAttributPers();
  facet.SetTailleMini();
  for (int32_t f = 0; f < 6; ++f) {
    short const k = NumeroFace(f);
    if (GetEnfantMultiFace(k) != nullptr) continue;
    attr.SetSousId(k);
    XVecteur3 normal = GetNormal(static_cast<uint32_t>(k));
    normal.Normer(1.0);
    PFace4 quad;
    Contour1Face(quad, f);
    if (quad.EstCoplanaire()) {
      facet.Init(quad, attr);
      StreamFacette(facet, exterior, edges, normal, pa);
      continue;
    }
    // A warped face has no one plane: each diagonal split is given, both ways, so that the face is
    // covered whichever split a viewer would have chosen.
    ZUN_SET_BUG(1030, "Bloc (2)");
    XPoint3 const* p = quad.GetPoints();
    for (int32_t i = 0; i < 4; ++i) {
      XPoint3 const triangle[3] = {p[i], p[(i + 1) % 4], p[(i + 2) % 4]};
      facet.Init3(triangle);
      facet.SetAttribut(attr);
      StreamFacette(facet, exterior, edges, normal, pa);
    }
  }
}

short Bloc::DoGreenSegFac34(ProcAction& pa, XPlan& plane) const {
  zun::ZonesLocales const zones;
  PersFace face;
  face.Init();
  face.SetTailleMini();
  if (!GrandeFaceCoupe(face, plane)) return 0;
  EqListe* scratch = EqPers::GetAuxil();
  EqListe* g = scratch != nullptr ? SousListe(*scratch) : nullptr;
  if (g == nullptr) return 0;
  ListeNeutre neutral;
  EqListe* material = nullptr;
  if (!Ajoute(*g, material, neutral.Get(), [this](EqListe& l) { CreeMasqueExt(l); })) return 0;
  // A block without material has no section.
  if (material == &neutral.Get()) return 0;
  scratch->AjouteLeSuivant();
  // Only the block's material stays: the openings' holes included.
  material->PartVisible(face);
  face.Balayage(pa);
  scratch->EnleveLeDernier();
  return 0;
}
