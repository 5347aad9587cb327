// A run's mask list seen through an index of where its masks lie as the observer sees them. The
// masks of volumes noted with their boxes (PrmPers::NoteMasqueVolume) are bucketed by the box's
// image in the picture (for a parallel view, the box projected along the direction; for an eye,
// the box's range of directions from it), so that an object meets only the masks whose image meets
// its own, and every mask not noted. Nothing a mask can hide lies outside its volume's image, and
// the masks an object meets are applied in the list's order: the object comes out as the walk of
// the whole list leaves it.
//
// The index lives outside the run's arena and holds pointers into the list: it is valid while the
// list stays as it was when the index was built.
#pragma once

#include <cstdint>
#include <vector>

#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"

class EqIndex : public EqPers {
 public:
  // A rectangle of the picture.
  struct Boite2 {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    bool tout = true;  // the whole picture
    bool Rencontre(Boite2 const& o) const {
      // Without a branch: about half the images a walk tries meet, at random.
      return tout | o.tout | ((x0 <= o.x1) & (o.x0 <= x1) & (y0 <= o.y1) & (o.y0 <= y1));
    }
  };

  // The index of the list seen from obs, with the volume boxes noted for it. Without an observer,
  // or for a list that decides '__VI' (cut as one mask, not member by member), every object meets
  // every mask.
  EqIndex(EqListe const& list, PVec3 const& obs, std::vector<PrmPers::NoteVolume> const& notes);
  // The same with the notes of prm when they are those of this list.
  EqIndex(EqListe const& list, PrmPers const& prm);

  EqListe const& GetListe() const { return fListe; }
  int32_t GetNbMasques() const { return static_cast<int32_t>(fMembres.size()); }
  // Masks indexed by their image, and masks every object meets.
  int32_t GetNbIndexes() const { return fNbIndexes; }
  int32_t GetNbPartout() const { return static_cast<int32_t>(fPartout.size()); }
  // The image of a box in the picture; `marge` widens it by that length around the box.
  Boite2 Image(Envelope const& box, double marge) const;
  // The members (1 the first after the global mask) that an object with that box meets, in order.
  void Candidats(Envelope const& box, std::vector<int32_t>& out) const;

  void CalculTaille() const override { fTaille = fListe.GetTaille(); }
  uint32_t GetTailleMini() const override { return fListe.GetTailleMini(); }
  bool EstVide() const override { return fListe.EstVide(); }
  // A copy is a copy of the list.
  void Copie(EqPers* dest, uint32_t limit) const override { fListe.Copie(dest, limit); }
  CodeVoir Voir(Envelope const& box) const override { return fListe.Voir(box); }
  CodeVoir VoirP(XPoint3 const& p) const override { return fListe.VoirP(p); }
  CodeVoir Voir4P(XPoint3 const* p) const override { return fListe.Voir4P(p); }
  CodeVoir VoirNP(int32_t n, XPoint3 const* p) const override { return fListe.VoirNP(n, p); }
  CodeVoir VoirB(XPoint3 const* seg) const override { return fListe.VoirB(seg); }
  CodeVoir VoirC(PCercle const& c) const override { return fListe.VoirC(c); }
  CodeVoir ExactVoir(Envelope const& box) const override { return fListe.ExactVoir(box); }
  CodeVoir ExactVoirP(XPoint3 const& p) const override { return fListe.ExactVoirP(p); }
  CodeVoir ExactVoir4P(XPoint3 const* p) const override { return fListe.ExactVoir4P(p); }
  CodeVoir ExactVoirNP(int32_t n, XPoint3 const* p) const override { return fListe.ExactVoirNP(n, p); }
  CodeVoir ExactVoirB(XPoint3 const* seg) const override { return fListe.ExactVoirB(seg); }
  CodeVoir ExactVoirC(PCercle const& c) const override { return fListe.ExactVoirC(c); }
  // A segment or a face is cut by the masks its box meets, merged as the whole list merges them.
  void Couper(XPoint3 const* seg, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override { fListe.Couper(c, out); }
  void Couper(XPoint3 const* face, CoupFac& out) const override;
  // A group is walked member by member; any other object meets the masks its box meets.
  void PartVisible(PersObj& obj) const override;
  // A group met in a split is split member by member within its reach, as the hiding walks it.
  void PartieVisibleCacheMembre(PersObj const& m, PersGroupe& vis, PersGroupe& cache) const override;

 private:
  void Construit(std::vector<PrmPers::NoteVolume> const& notes);
  // Opens the reach of a group about to be walked; the caller closes it (--fNbPortees).
  void OuvrePortee(PersObj const& group) const;
  // The members an image meets, in order: taken from the innermost group being walked whose image
  // holds it when that is cheaper than the grid, else from the grid. `portees` groups count.
  void CandidatsImage(Boite2 const& image, size_t portees, std::vector<int32_t>& out) const;
  void CandidatsGrille(Boite2 const& image, int32_t i0, int32_t j0, int32_t i1, int32_t j1,
                       std::vector<int32_t>& out) const;
  // How many cell entries the grid would read for those cells.
  int32_t Lus(int32_t i0, int32_t j0, int32_t i1, int32_t j1) const;
  template <class Tmp, class Out, class CutOne>
  void CouperCandidats(Envelope const& box, XPoint3 const* face, Out& out, CutOne const& cutOne) const;
  // The grid cells a rectangle covers, clamped to the grid; false when it misses the grid.
  bool Cellules(Boite2 const& b, int32_t& i0, int32_t& j0, int32_t& i1, int32_t& j1) const;

  EqListe const& fListe;
  PVec3 fObs;
  bool fActif = false;
  // Parallel view: two axes across the direction. Eye: the azimuth azimuths are measured from.
  XVecteur3 fU;
  XVecteur3 fV;
  double fAzimutAxe = 0.0;
  double fMarge = 0.0;
  std::vector<EqPers*> fMembres;
  std::vector<Boite2> fImages;
  std::vector<int32_t> fPartout;
  int32_t fNbIndexes = 0;
  // The grid over the images of the indexed masks: cell (i, j) lists its members in order.
  Boite2 fCadre;
  int32_t fNx = 0;
  int32_t fNy = 0;
  double fPasX = 1.0;
  double fPasY = 1.0;
  std::vector<int32_t> fDebut;
  std::vector<int32_t> fCellules;
  mutable std::vector<uint32_t> fVu;
  mutable uint32_t fTour = 0;
  mutable std::vector<int32_t> fCandidats;
  // The candidates a surface's walk still asks.
  mutable std::vector<int32_t> fGardes;
  // The groups being walked, the innermost last. The members of a group lie within its box, so
  // that the masks one of them meets are among those its group meets: found once for the group
  // (when a member first asks), each member only sorts out its own from them.
  struct Portee {
    Boite2 image;
    int32_t lus = 0;  // what the grid reads for the group's image
    bool pret = false;
    std::vector<int32_t> candidats;
  };
  mutable std::vector<Portee> fPortees;
  mutable size_t fNbPortees = 0;
};
