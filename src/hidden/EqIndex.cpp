#include "hidden/EqIndex.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "hidden/ArretCompte.h"
#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"
#include "hidden/Envelope.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersSeg.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Cells of the grid along an axis, at most.
constexpr int32_t kMaxCellules = 512;
// A group's masks so few that a member reads them all rather than ask the grid.
constexpr size_t kPeuDeMasques = 32;

// The margin around a box: the masks' planes stand off their volume by the plane thickness, and
// rounding grows with the coordinates.
double Marge(Envelope const& box, double thickness) {
  XPoint3 const& lo = box.GetMin();
  XPoint3 const& hi = box.GetMax();
  double const size = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x), std::fabs(hi.y),
                                std::fabs(hi.z)});
  return thickness + 1e-7 * size + 1e-9;
}

double Angle(double a) {
  while (a > kPi) a -= 2.0 * kPi;
  while (a <= -kPi) a += 2.0 * kPi;
  return a;
}

}  // namespace

EqIndex::EqIndex(EqListe const& list, PVec3 const& obs, std::vector<PrmPers::NoteVolume> const& notes)
    : fListe(list), fObs(obs) {
  Construit(notes);
}

EqIndex::EqIndex(EqListe const& list, PrmPers const& prm) : fListe(list), fObs(prm.GetObs()) {
  static std::vector<PrmPers::NoteVolume> const none;
  Construit(prm.GetListeNotes() == &list ? prm.GetNotesVolumes() : none);
}

void EqIndex::Construit(std::vector<PrmPers::NoteVolume> const& notes) {
  SetTaille(fListe.GetTailleMax());
  for (EqPers* m = fListe.GetFirst(); m != nullptr && static_cast<int32_t>(fMembres.size()) + 1 < fListe.GetNb();
       m = EqListe::GetNext(m)) {
    fMembres.push_back(m);
  }
  fActif = fListe.GetVue() != zun::kVisible && !fObs.IsNul() && !fMembres.empty();
  if (!fActif) return;

  if (fObs.IsPoint()) {
    // Azimuths are measured from the mean direction of the noted volumes: the seam, half a turn
    // away, lies behind them, so that few images cross it.
    XVecteur3 sum(0, 0, 0);
    for (auto const& n : notes) {
      if (!n.boite.EstPrete()) continue;
      XPoint3 const c = n.boite.GetCentre();
      XPoint3 const e = fObs.GetXPoint();
      double const dx = c.x - e.x;
      double const dy = c.y - e.y;
      double const l = std::sqrt(dx * dx + dy * dy);
      if (l > 0.0) sum = sum + XVecteur3(dx / l, dy / l, 0.0);
    }
    fAzimutAxe = (sum.x == 0.0 && sum.y == 0.0) ? 0.0 : std::atan2(sum.y, sum.x);
  } else {
    XVecteur3 d = fObs.GetXVecteur();
    double const l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = XVecteur3(d.x / l, d.y / l, d.z / l);
    XVecteur3 const axe = std::fabs(d.z) < 0.9 ? XVecteur3(0, 0, 1) : XVecteur3(1, 0, 0);
    XVecteur3 u(d.y * axe.z - d.z * axe.y, d.z * axe.x - d.x * axe.z, d.x * axe.y - d.y * axe.x);
    double const lu = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    u = XVecteur3(u.x / lu, u.y / lu, u.z / lu);
    fU = u;
    fV = XVecteur3(d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x);
  }

  // The last note of a member counts.
  std::unordered_map<EqPers const*, Envelope const*> boxes;
  for (auto const& n : notes) boxes[n.masque] = &n.boite;
  fImages.assign(fMembres.size(), Boite2{});
  double const thickness = 8.0 * std::fabs(XPlan::fEcart);
  for (size_t k = 0; k < fMembres.size(); ++k) {
    auto const it = boxes.find(fMembres[k]);
    if (it != boxes.end() && it->second->EstPrete()) fImages[k] = Image(*it->second, Marge(*it->second, thickness));
    if (fImages[k].tout) {
      fPartout.push_back(static_cast<int32_t>(k));
    } else {
      if (fNbIndexes == 0) {
        fCadre = fImages[k];
      } else {
        fCadre.x0 = std::min(fCadre.x0, fImages[k].x0);
        fCadre.y0 = std::min(fCadre.y0, fImages[k].y0);
        fCadre.x1 = std::max(fCadre.x1, fImages[k].x1);
        fCadre.y1 = std::max(fCadre.y1, fImages[k].y1);
      }
      ++fNbIndexes;
    }
  }
  fVu.assign(fMembres.size(), 0);
  if (fNbIndexes == 0) return;

  // About one mask a cell, the cells as square as the frame allows.
  double const w = fCadre.x1 - fCadre.x0;
  double const h = fCadre.y1 - fCadre.y0;
  double const n = fNbIndexes;
  auto cells = [](double c) { return static_cast<int32_t>(std::clamp(std::ceil(c), 1.0, double{kMaxCellules})); };
  if (w <= 0.0 || h <= 0.0) {
    fNx = w > 0.0 ? cells(n) : 1;
    fNy = h > 0.0 ? cells(n) : 1;
  } else {
    fNx = cells(std::sqrt(n * w / h));
    fNy = cells(std::sqrt(n * h / w));
  }
  fPasX = w > 0.0 ? w / fNx : 1.0;
  fPasY = h > 0.0 ? h / fNy : 1.0;
  fDebut.assign(static_cast<size_t>(fNx) * fNy + 1, 0);
  auto each = [&](auto const& visit) {
    for (size_t k = 0; k < fMembres.size(); ++k) {
      if (fImages[k].tout) continue;
      int32_t i0 = 0, j0 = 0, i1 = 0, j1 = 0;
      Cellules(fImages[k], i0, j0, i1, j1);
      for (int32_t j = j0; j <= j1; ++j) {
        for (int32_t i = i0; i <= i1; ++i) visit(j * fNx + i, static_cast<int32_t>(k));
      }
    }
  };
  each([&](int32_t c, int32_t) { ++fDebut[static_cast<size_t>(c) + 1]; });
  for (size_t c = 1; c < fDebut.size(); ++c) fDebut[c] += fDebut[c - 1];
  fCellules.assign(static_cast<size_t>(fDebut.back()), 0);
  std::vector<int32_t> fill(fDebut.begin(), fDebut.end() - 1);
  each([&](int32_t c, int32_t k) { fCellules[static_cast<size_t>(fill[static_cast<size_t>(c)]++)] = k; });
}

EqIndex::Boite2 EqIndex::Image(Envelope const& box, double marge) const {
  Boite2 out;
  if (!box.EstPrete() || fObs.IsNul()) return out;
  XPoint3 lo = box.GetMin();
  XPoint3 hi = box.GetMax();
  lo = XPoint3(lo.x - marge, lo.y - marge, lo.z - marge);
  hi = XPoint3(hi.x + marge, hi.y + marge, hi.z + marge);
  if (!fObs.IsPoint()) {
    bool first = true;
    for (int32_t c = 0; c < 8; ++c) {
      XPoint3 const p((c & 1) != 0 ? hi.x : lo.x, (c & 2) != 0 ? hi.y : lo.y, (c & 4) != 0 ? hi.z : lo.z);
      double const x = p.x * fU.x + p.y * fU.y + p.z * fU.z;
      double const y = p.x * fV.x + p.y * fV.y + p.z * fV.z;
      if (first) {
        out.x0 = out.x1 = x;
        out.y0 = out.y1 = y;
        first = false;
      }
      out.x0 = std::min(out.x0, x);
      out.x1 = std::max(out.x1, x);
      out.y0 = std::min(out.y0, y);
      out.y1 = std::max(out.y1, y);
    }
    out.tout = false;
    return out;
  }
  // Seen from an eye: the directions towards the box, as azimuth and elevation.
  XPoint3 const e = fObs.GetXPoint();
  double const x0 = lo.x - e.x;
  double const x1 = hi.x - e.x;
  double const y0 = lo.y - e.y;
  double const y1 = hi.y - e.y;
  double const z0 = lo.z - e.z;
  double const z1 = hi.z - e.z;
  // Nearest point of the horizontal rectangle to the eye's vertical: an eye above or below the
  // box sees it in every azimuth.
  double const nx = x0 > 0.0 ? x0 : x1 < 0.0 ? x1 : 0.0;
  double const ny = y0 > 0.0 ? y0 : y1 < 0.0 ? y1 : 0.0;
  double const rhoMin = std::sqrt(nx * nx + ny * ny);
  if (rhoMin <= 0.0) return out;
  double rhoMax = 0.0;
  double a0 = 0.0;
  double a1 = 0.0;
  for (int32_t c = 0; c < 4; ++c) {
    double const x = (c & 1) != 0 ? x1 : x0;
    double const y = (c & 2) != 0 ? y1 : y0;
    rhoMax = std::max(rhoMax, std::sqrt(x * x + y * y));
    double const a = Angle(std::atan2(y, x) - fAzimutAxe);
    if (c == 0) {
      a0 = a1 = a;
    } else {
      a0 = std::min(a0, a);
      a1 = std::max(a1, a);
    }
  }
  // A rectangle off the axis spans less than half a turn: a wider span crosses the seam.
  if (a1 - a0 > kPi) {
    a0 = -kPi;
    a1 = kPi;
  }
  double const e0 = std::atan2(z0, z0 >= 0.0 ? rhoMax : rhoMin);
  double const e1 = std::atan2(z1, z1 >= 0.0 ? rhoMin : rhoMax);
  // Rounding of the angles, far below any margin in length.
  double const tiny = 1e-12;
  out.x0 = a0 - tiny;
  out.x1 = a1 + tiny;
  out.y0 = e0 - tiny;
  out.y1 = e1 + tiny;
  out.tout = false;
  return out;
}

bool EqIndex::Cellules(Boite2 const& b, int32_t& i0, int32_t& j0, int32_t& i1, int32_t& j1) const {
  if (b.x1 < fCadre.x0 || b.x0 > fCadre.x1 || b.y1 < fCadre.y0 || b.y0 > fCadre.y1) return false;
  auto cell = [](double v, double origin, double step, int32_t n) {
    double const c = std::floor((v - origin) / step);
    return static_cast<int32_t>(std::clamp(c, 0.0, static_cast<double>(n - 1)));
  };
  i0 = cell(b.x0, fCadre.x0, fPasX, fNx);
  i1 = cell(b.x1, fCadre.x0, fPasX, fNx);
  j0 = cell(b.y0, fCadre.y0, fPasY, fNy);
  j1 = cell(b.y1, fCadre.y0, fPasY, fNy);
  return true;
}

int32_t EqIndex::Lus(int32_t i0, int32_t j0, int32_t i1, int32_t j1) const {
  int32_t n = 0;
  for (int32_t j = j0; j <= j1; ++j) {
    size_t const row = static_cast<size_t>(j) * fNx;
    n += fDebut[row + static_cast<size_t>(i1) + 1] - fDebut[row + static_cast<size_t>(i0)];
  }
  return n;
}

void EqIndex::Candidats(Envelope const& box, std::vector<int32_t>& out) const {
  Boite2 const image = fActif ? Image(box, Marge(box, 0.0)) : Boite2{};
  CandidatsImage(image, fNbPortees, out);
}

void EqIndex::CandidatsImage(Boite2 const& image, size_t portees, std::vector<int32_t>& out) const {
  int32_t const n = static_cast<int32_t>(fMembres.size());
  out.clear();
  if (image.tout || fNbIndexes == 0) {
    if (image.tout) {
      for (int32_t k = 0; k < n; ++k) out.push_back(k);
    } else {
      out = fPartout;
    }
    return;
  }
  // The innermost group whose image holds this one, when it has its masks or may take them.
  Portee* portee = nullptr;
  for (size_t l = portees; l-- > 0;) {
    Portee const& p = fPortees[l];
    if (!p.image.tout && p.image.x0 <= image.x0 && p.image.y0 <= image.y0 && image.x1 <= p.image.x1 &&
        image.y1 <= p.image.y1) {
      portee = &fPortees[l];
      break;
    }
  }
  // A group's few masks are read at once; the grid is asked what it would read otherwise: a group
  // spread over much of the picture would cost its members more than the grid.
  if (portee == nullptr || !portee->pret || portee->candidats.size() > kPeuDeMasques) {
    int32_t i0 = 0, j0 = 0, i1 = 0, j1 = 0;
    if (!Cellules(image, i0, j0, i1, j1)) {
      out = fPartout;
      return;
    }
    size_t const budget = static_cast<size_t>(Lus(i0, j0, i1, j1)) + fPartout.size() + 1;
    bool usable = portee != nullptr;
    if (usable && !portee->pret) {
      // Found once for all the group's members, and only for a group of modest reach.
      usable = static_cast<size_t>(portee->lus) <= 8 * budget;
      if (usable) {
        CandidatsImage(portee->image, static_cast<size_t>(portee - fPortees.data()), portee->candidats);
        portee->pret = true;
      }
    }
    if (!usable || portee->candidats.size() > 2 * budget) {
      CandidatsGrille(image, i0, j0, i1, j1, out);
      return;
    }
  }
  // Those the group meets that this image meets, in order: the ones every object meets among them.
  // About half of them meet it, at random: each is written, and kept by counting it, rather than
  // kept by a branch that would be mispredicted as often as not.
  out.resize(portee->candidats.size());
  int32_t* const kept = out.data();
  size_t nKept = 0;
  for (int32_t k : portee->candidats) {
    kept[nKept] = k;
    nKept += static_cast<size_t>(fImages[static_cast<size_t>(k)].Rencontre(image));
  }
  out.resize(nKept);
}

void EqIndex::CandidatsGrille(Boite2 const& image, int32_t i0, int32_t j0, int32_t i1, int32_t j1,
                              std::vector<int32_t>& out) const {
  if (++fTour == 0) {
    std::fill(fVu.begin(), fVu.end(), 0u);
    fTour = 1;
  }
  // Every entry read is written, and kept by counting it when it is new and meets the image: no
  // branch to mispredict (see CandidatsImage).
  size_t nKept = fPartout.size();
  out.resize(nKept + static_cast<size_t>(Lus(i0, j0, i1, j1)));
  std::copy(fPartout.begin(), fPartout.end(), out.begin());
  int32_t* const kept = out.data();
  for (int32_t j = j0; j <= j1; ++j) {
    for (int32_t i = i0; i <= i1; ++i) {
      size_t const c = static_cast<size_t>(j) * fNx + i;
      for (int32_t at = fDebut[c]; at < fDebut[c + 1]; ++at) {
        int32_t const k = fCellules[static_cast<size_t>(at)];
        uint32_t& seen = fVu[static_cast<size_t>(k)];
        kept[nKept] = k;
        nKept += static_cast<size_t>((seen != fTour) & fImages[static_cast<size_t>(k)].Rencontre(image));
        seen = fTour;
      }
    }
  }
  out.resize(nKept);
  // The list's order, as the whole walk applies them.
  std::sort(out.begin(), out.end());
}

void EqIndex::OuvrePortee(PersObj const& group) const {
  Envelope const box = group.GetVolume();
  if (fNbPortees == fPortees.size()) fPortees.emplace_back();
  Portee& p = fPortees[fNbPortees];
  p.image = Image(box, Marge(box, 0.0));
  p.pret = false;
  p.lus = 0;
  int32_t i0 = 0, j0 = 0, i1 = 0, j1 = 0;
  if (!p.image.tout && Cellules(p.image, i0, j0, i1, j1)) p.lus = Lus(i0, j0, i1, j1);
  ++fNbPortees;
}

void EqIndex::PartieVisibleCacheMembre(PersObj const& m, PersGroupe& vis, PersGroupe& cache) const {
  if (!fActif || fNbIndexes == 0 || !m.IsType(kTypePersGroupe)) {
    m.PartieVisibleCache(vis, cache, *this);
    return;
  }
  OuvrePortee(m);
  m.PartieVisibleCache(vis, cache, *this);
  --fNbPortees;
}

void EqIndex::PartVisible(PersObj& obj) const {
  if (!fActif) {
    fListe.PartVisible(obj);
    return;
  }
  if (zun::hidden::KbArretCompte() != 0) return;
  if (obj.IsType(kTypePersGroupe)) {
    if (fNbIndexes == 0) {
      obj.PartVisible(*this);
      return;
    }
    OuvrePortee(obj);
    obj.PartVisible(*this);
    --fNbPortees;
    return;
  }
  Envelope const box = obj.GetVolume();
  // Nothing of the list can hide an object its global mask leaves visible.
  if (fListe.GetGlobal()->Voir(box) == zun::kVisible) return;
  Candidats(box, fCandidats);
  std::vector<int32_t> const* walked = &fCandidats;
  if (obj.IsType(kTypePersFac) || obj.IsType(kTypePersFace)) {
    // A surface that one mask hides whole comes out hidden whatever the others cut of it, as the
    // walk of the whole list finds. The masks that would leave it untouched at their first test
    // are not asked again.
    auto& surface = static_cast<PersSur&>(obj);
    if (surface.VisibleGlobal() != zun::kHidden) {
      fGardes.clear();
      for (int32_t k : fCandidats) {
        CodeVoir const answer = fMembres[static_cast<size_t>(k)]->CacheSurfaceOuRien(surface.GetCoins(), box);
        if (answer == zun::kHidden) {
          surface.CacheEntiere();
          return;
        }
        if (answer != zun::kVisible) fGardes.push_back(k);
      }
      walked = &fGardes;
    }
  }
  // A segment wholly hidden stays so whatever the later masks say: they are not asked.
  auto const* const seg = obj.IsType(kTypePersSeg) ? static_cast<PersSeg const*>(&obj) : nullptr;
  for (int32_t k : *walked) {
    if (zun::hidden::KbArretCompte() != 0) return;
    fMembres[static_cast<size_t>(k)]->PartVisible(obj, box);
    if (seg != nullptr && seg->PersSeg::VisibleGlobal() == zun::kHidden) return;
  }
}

template <class Tmp, class Out, class CutOne>
void EqIndex::CouperCandidats(Envelope const& box, XPoint3 const* face, Out& out, CutOne const& cutOne) const {
  CodeVoir const vue = fListe.GetVue();
  CodeVoir const complement = fListe.GetVueC();
  out.Init(complement);
  Candidats(box, fCandidats);
  // Whether every candidate has answered that it does not hide the face whole.
  bool asked = false;
  if constexpr (std::is_same_v<Tmp, CoupFac>) {
    // The cut of a face hidden whole by one mask is hidden, whatever the others cut of it.
    if (vue == zun::kHidden && complement == zun::kVisible) {
      for (int32_t k : fCandidats) {
        if (fMembres[static_cast<size_t>(k)]->CoupeCacheFace(face)) {
          out.Init(zun::kHidden);
          return;
        }
      }
      asked = true;
    }
  }
  // A mask that leaves the object's whole box on the complement side cuts nothing of it: its cut
  // is not asked, as the hiding's walk does not ask it (see PartVisible).
  auto const leaves = [&](EqPers const& m) { return m.Voir(box) == complement; };
  Tmp tmp;
  CodeVoir global = out.VisibleGlobal();
  for (int32_t k : fCandidats) {
    EqPers const& member = *fMembres[static_cast<size_t>(k)];
    if (leaves(member)) continue;
    tmp.Init(complement);
    cutOne(member, tmp, asked);
    global = MergeInWalk<Tmp>(out, tmp, vue, global);
    if (global == vue) return;
  }
}

void EqIndex::Couper(XPoint3 const* seg, CoupSeg& out) const {
  if (!fActif || fListe.EstVide()) {
    fListe.Couper(seg, out);
    return;
  }
  Envelope box;
  box.Init(seg[0], seg[1]);
  CouperCandidats<CoupSegE>(box, nullptr, out,
                            [&](EqPers const& m, CoupSeg& tmp, bool) { m.Couper(seg, tmp); });
}

void EqIndex::Couper(XPoint3 const* face, CoupFac& out) const {
  if (!fActif || fListe.EstVide()) {
    fListe.Couper(face, out);
    return;
  }
  Envelope box;
  box.Init(4, face);
  // A mask that would ask again whether it hides the face whole, already told it does not, is spared it.
  CouperCandidats<CoupFac>(box, face, out, [&](EqPers const& m, CoupFac& tmp, bool asked) {
    if (asked) {
      m.CouperNonCachee(face, tmp);
    } else {
      m.Couper(face, tmp);
    }
  });
}
