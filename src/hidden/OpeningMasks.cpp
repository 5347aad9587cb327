/*
 * Builds the masks of an opening: planes through the observer along the lines where its reveals
 * cross the wall faces, stored in nested groups of a mask list. The four equation builders share
 * one routine driven by a table row per kind; it sorts the wall faces by their answer for the
 * observer, adds contours in two passes, then the opening's own equations. For an eye inside the
 * opening, the section's planes first clip the reveals, which then become face masks.
 */
#include "hidden/OpeningMasks.h"

#include "hidden/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/FoncPlan.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"
#include "hidden/VolTrou.h"

namespace {

constexpr char const* kClass = "VolTrou";

// The contour masks on one wall face and the opening masks of the four kinds of equations.
enum class Sorte { kEq, kEqLarge, kAntiEqu, kAntiEqLarge };

// An anomaly with the line that names it, so that each keeps its own entry in the log; code 0
// records nothing.
struct Anomalie {
  int32_t code;
  int32_t line;
};

struct Regles {
  bool antiFaces;  // the wall's faces inside visible through the outer references, else hidden
  CodeVoir outer;  // deciding answer of the group, and of the first face pass
  CodeVoir inner;  // deciding answer of the sub-lists, and of the second face pass
  bool arretVide;  // stop when the first pass leaves the sub-list empty
  Anomalie anomalies[3];
};

Regles const& ReglesDe(Sorte s) {
  // The enum value is the index, so the rows must stay in the order of Sorte. The anti kinds read
  // the plain faces instead of the anti-faces and exchange the outer and inner answers.
  static Regles const kRegles[] = {
      {true,
       zun::kHidden,
       zun::kVisible,
       true,
       {
           {421, __LINE__},
           {422, __LINE__},
           {0, 0},
       }},
      {true,
       zun::kHidden,
       zun::kVisible,
       true,
       {
           {423, __LINE__},
           {424, __LINE__},
           {425, __LINE__},
       }},
      {false,
       zun::kVisible,
       zun::kHidden,
       false,
       {
           {429, __LINE__},
           {430, __LINE__},
           {431, __LINE__},
       }},
      {false,
       zun::kVisible,
       zun::kHidden,
       false,
       {
           {432, __LINE__},
           {433, __LINE__},
           {434, __LINE__},
       }},
  };
  return kRegles[static_cast<int>(s)];
}

void Contour(Sorte s, VolTrou const& trou, XPlan const& face, EqListe& list, PVec3 const& obs) {
  XPlan planes[VolTrou::kNbBip];
  // The direct kinds let the opening's side answer kVisible and store the planes as clips; the
  // anti kinds use kHidden and store them as face masks. One flag decides both, so that they
  // agree.
  bool const vi = s == Sorte::kEq || s == Sorte::kEqLarge;
  int32_t const n = opening::GetPlanEqContour(trou, face, planes, vi ? zun::kVisible : zun::kHidden, obs);
  if (s == Sorte::kEqLarge || s == Sorte::kAntiEqLarge) {
    for (int32_t i = 0; i < n; ++i) planes[i].EcarterM();
  }
  if (vi) {
    list.AjouteClip(n, planes);
  } else {
    list.AjouteFac(n, planes);
  }
}

void Ouverture(Sorte s, VolTrou const& trou, EqListe& list) {
  switch (s) {
    case Sorte::kEq: trou.GetEqTrou(list); break;
    case Sorte::kEqLarge: trou.GetEqTrouLarge(list); break;
    case Sorte::kAntiEqu: trou.GetAntiEqTrou(list); break;
    case Sorte::kAntiEqLarge: trou.GetAntiEqTrouLarge(list); break;
  }
}

EqListe* Groupe(EqListe& list, CodeVoir deciding, Anomalie anomaly) {
  EqListe* g = list.GetSGroupe(deciding, zun::kPartial);
  if (g == nullptr && anomaly.code != 0) gBilanPers.SetBug(anomaly.code, anomaly.line, zun::SourceName(__FILE__), kClass);
  return g;
}

void Equations(Sorte s, VolTrou const& trou, EqListe& list, PVec3 const& obs, VolBloc const& wall) {
  Regles const& r = ReglesDe(s);
  EqListe* g = Groupe(list, r.outer, r.anomalies[0]);
  if (g == nullptr) return;
  EqListe* sub = Groupe(*g, r.inner, r.anomalies[1]);
  if (sub == nullptr) return;
  XPlan faces[VolBloc::kNbFaces];
  CodeVoir answers[VolBloc::kNbFaces];
  bool const faceSteps = !(s == Sorte::kAntiEqLarge && obs.IsNul());
  if (faceSteps) {
    if (r.antiFaces) {
      wall.CalculAntiFace(faces);
    } else {
      wall.CalculFace(faces);
    }
    // The answers are taken once and serve both passes. A face answering kPartial matches neither
    // outer nor inner and gives no contour.
    for (int32_t f = 0; f < VolBloc::kNbFaces; ++f) answers[f] = faces[f].Voir(obs);
    for (int32_t f = 0; f < VolBloc::kNbFaces; ++f) {
      if (answers[f] == r.outer) Contour(s, trou, faces[f], *sub, obs);
    }
    // For the direct kinds an empty first pass ends the work before AjouteLeSuivant is called on g
    // or on list. The anti kinds carry on with an empty sub-list.
    if (r.arretVide && sub->EstVide()) return;
    g->AjouteLeSuivant();
    sub = Groupe(*g, r.inner, r.anomalies[2]);
    if (sub == nullptr) return;
    for (int32_t f = 0; f < VolBloc::kNbFaces; ++f) {
      if (answers[f] == r.inner) Contour(s, trou, faces[f], *sub, obs);
    }
  }
  Ouverture(s, trou, *sub);
  g->AjouteLeSuivant();
  list.AjouteLeSuivant();
}

// The reveal masks for an eye inside the opening, each reveal clipped by the given planes.
void MasquesRevers(VolTrou const& trou, EqListe& list, XPoint3 const& eye, XPlan const* clips, int32_t nClips) {
  PVec3 obs;
  obs.Init(eye);
  // Room for a reveal clipped by two planes, and one plane per edge and the reveal's own.
  constexpr int32_t kPoints = 16;
  for (int32_t i = 0; i < VolTrou::kNbBip && i < trou.GetNb(); ++i) {
    if (!trou.EstTableau(i)) continue;
    XPoint3 p[kPoints];
    trou.GetContourTrou(p, i);
    int32_t m = 4;
    // Two points or fewer enclose no area, so clipping stops there and the reveal is dropped. A
    // convex outline gains at most one corner per plane: two clips turn 4 corners into 6 at most.
    for (int32_t c = 0; c < nClips && m > 2; ++c) m = clips[c].Cacher(p, m < 10 ? m : 10);
    if (m <= 2) continue;
    if (m > kPoints - 1) m = kPoints - 1;
    XPlan planes[kPoints];
    for (int32_t j = 0; j < m; ++j) {
      XPlan& plane = planes[j];
      plane.Init(p[j], p[(j + 1) % m], obs);
      // The corner after the edge lies on the inner side and so tells which side must answer
      // kHidden. The modulo closes the outline: with m = 4 and j = 3, the edge is p[3] to p[0] and
      // p[1] gives the side.
      plane.Orienter(p[(j + 2) % m], zun::kHidden);
      plane.AjusterVI(p[j]);
      plane.AjusterVI(p[(j + 1) % m]);
      plane.EcarterM();
    }
    // The edge planes alone would also hide what stands between the eye and the reveal; this plane
    // limits the mask to what lies behind it.
    planes[m].InitVI(p, m, eye);
    planes[m].EcarterM();
    list.AjouteFac(m + 1, planes);
  }
}

}  // namespace

namespace opening {

int32_t GetPlanEqContour(VolTrou const& trou, XPlan const& face, XPlan* out, CodeVoir code, PVec3 const& obs) {
  XVecteur3 dirs[VolTrou::kNbBip];
  trou.GetDirTrou(dirs);
  XVecteur3 const normal = face.GetNormal();
  // k counts the planes kept, so a reveal that is not useful or misses the face leaves no gap in
  // out.
  int32_t k = 0;
  for (int32_t i = 0; i < trou.GetNb() && i < VolTrou::kNbBip; ++i) {
    if (!trou.GetBip(i).EstUtile()) continue;
    XPoint3 reveal[4];
    trou.GetContourTrou(reveal, i);
    XPoint3 s[2];
    if (!GetBipointContour(face, s, reveal, 4)) continue;
    XPlan& plane = out[k];
    plane.Init(s[0], s[1], obs);
    // The plane through the observer does not show by itself where the opening lies. This second
    // plane, through the same line and upright on the face, is first turned towards dirs[i]; its
    // normal then settles which side of the first one gets the code.
    XPlan across;
    across.Init(s[0], s[1], normal);
    across.MakeVisi(dirs[i]);
    plane.Orienter(across.GetNormal(), code);
    plane.AjusterVI(s[0]);
    plane.AjusterVI(s[1]);
    ++k;
  }
  return k;
}

void CalculEq(VolTrou const& trou, EqListe& list, PVec3 const& obs, VolBloc const& wall) {
  Equations(Sorte::kEq, trou, list, obs, wall);
}

void CalculEqLarge(VolTrou const& trou, EqListe& list, PVec3 const& obs, VolBloc const& wall) {
  Equations(Sorte::kEqLarge, trou, list, obs, wall);
}

void CalculAntiEqu(VolTrou const& trou, EqListe& list, PVec3 const& obs, VolBloc const& wall) {
  Equations(Sorte::kAntiEqu, trou, list, obs, wall);
}

void CalculAntiEqLarge(VolTrou const& trou, EqListe& list, PVec3 const& obs, VolBloc const& wall) {
  Equations(Sorte::kAntiEqLarge, trou, list, obs, wall);
}

void CalculMasqueInOuv(VolTrou const& trou, PrmPers const& run, EqListe& list, XPoint3 const& obs) {
  XPlan clip;
  int32_t n = 0;
  if (run.IsCacheCoupe()) {
    run.GetCoupe().GetPlanPrincipal(clip);
    clip.Inverser();
    n = 1;
  }
  MasquesRevers(trou, list, obs, &clip, n);
}

void CalculMasqueInOuv(VolTrou const& trou, PrmPers const& run, int32_t k, EqListe& list, XPoint3 const& obs) {
  XPlan clips[2];
  int32_t n = 0;
  // Without a useful plane for domain k, n stays 0 and the reveals are used whole. The array holds
  // two planes, the most GetPlanOpaque may write.
  if (run.IsCacheCoupe() && run.GetCoupe().IsUtileInterPlan(k)) {
    n = run.GetCoupe().GetPlanOpaque(clips, k);
    for (int32_t i = 0; i < n; ++i) clips[i].Inverser();
  }
  MasquesRevers(trou, list, obs, clips, n);
}

}  // namespace opening
