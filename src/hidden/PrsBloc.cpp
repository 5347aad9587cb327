// The masking volume of a wall or slab in a hidden-line run: its eight corners and six faces, the
// faces that a multiface child replaces widened and made absent, followed by the hole volume of
// each opening that takes part.
#include "elements/blocks/Bloc.h"

#include "base/BilanPers.h"
#include "elements/blocks/Ouv.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"
#include "hidden/VolGroupe.h"

namespace {

// The first name goes with the anomalies of the builders that are given planes and a group, the
// second with those that are given a run.
constexpr char const* kClasse1 = "Bloc (1)";
constexpr char const* kClasse2 = "Bloc (2)";

// The volume face of each element face 0..5 (sides 0-3, bottom 4, top 5), in the order they are
// widened: bottom, sides, top.
struct FaceVolume {
  short element;
  int32_t volume;
};
// The volume numbers its bottom 0 and its sides 1 to 4, so element side 2 is volume face 3; only
// the top, 5, has the same number in both.
constexpr FaceVolume kFacesVolume[6] = {{4, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 5}};

bool Affichee(Ouv const& o) { return o.Is(kElemDrawnOnScreen); }

}  // namespace

void Bloc::CreeVol(VolBloc& volume) const {
  XPoint3 bottom[4];
  XPoint3 top[4];
  GetPtBasHaut(bottom, top);
  volume.Init(bottom, top);
  for (FaceVolume const& f : kFacesVolume) {
    MultiFace const* replaced = GetEnfantMultiFace(f.element);
    if (replaced == nullptr) continue;
    uint32_t const n = replaced->GetNbPoint();
    // The face is widened by each point of the multiface in turn, and is made absent only once all
    // of them have been taken in.
    for (uint32_t i = 0; i < n; ++i) {
      XPoint3 const p = replaced->GetPoint(i);
      volume.Epaissir(f.volume, &p, 1);
    }
    volume.UnSetFace(f.volume);
  }
  volume.SetIdElem(GetID());
}

// The planes are taken from the block after its multiface changes and before any opening is added,
// so every opening is built against the same set, whatever its place in the list.
template <class Keep, class Add>
void Bloc::VolumeAvecOuvertures(VolBloc& volume, Keep const& keep, Add const& add) const {
  CreeVol(volume);
  XPlan planes[VolBloc::kNbFaces];
  volume.FaceTestTableaux(planes);
  for (Ouv* o = GetFirstOuverture(); o != nullptr; o = GetNextOuverture(o)) {
    if (keep(*o)) add(*o, planes);
  }
}

void Bloc::CreeVolOuv(VolBloc& volume) const {
  VolumeAvecOuvertures(volume, Affichee, [&](Ouv const& o, XPlan const* planes) { o.CreeVol(planes, volume); });
}

// Here IsChildForPers chooses the openings from the clip and the flag, where CreeVolOuv keeps
// those drawn on screen.
void Bloc::CreeVolOuvBis(VolBloc& volume, EqPers* clip, unsigned char all) const {
  VolumeAvecOuvertures(
      volume, [&](Ouv const& o) { return o.IsChildForPers(clip, all); },
      [&](Ouv const& o, XPlan const* planes) { o.CreeVol(planes, volume); });
}

void Bloc::CreeVolOuvCoupe(VolBloc& volume, PrmCoupe& cut) const {
  VolumeAvecOuvertures(volume, Affichee, [&](Ouv const& o, XPlan const* planes) { o.CreeVol(planes, volume, cut); });
}

void Bloc::CreeVolOuvCoupeBis(VolBloc& volume, PrmCoupe& cut, EqPers* clip, unsigned char all) const {
  VolumeAvecOuvertures(
      volume, [&](Ouv const& o) { return o.IsChildForPers(clip, all); },
      [&](Ouv const& o, XPlan const* planes) { o.CreeVol(planes, volume, cut); });
}

namespace {

// A block volume built right after the group's last member with all the room left; null, with the
// builder's anomaly, when less than a block volume's record is left.
VolBloc* VolumeDansGroupe(VolGroupe& group, int32_t anomaly, char const* classe, int32_t line) {
  if (group.GetTailleDispo() < VolBloc::EvalueTaille()) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), classe);
    return nullptr;
  }
  // The volume gets all the room left because the holes of its openings are still to be added to
  // it. Callers finish with AjouteLeSuivant, once block and holes are complete.
  uint32_t const room = group.GetTailleDispo();
  VolBloc* volume = PersElem::Construit<VolBloc>(group.GetSuivant());
  volume->SetTaille(room);
  return volume;
}

}  // namespace

void Bloc::CreeVolume(PrmPers& prm) const {
  // Tested before the group is dereferenced; a run without volumes leaves at once and records
  // nothing.
  if (!prm.IsVolume()) return;
  VolGroupe& group = *prm.GetVolume();
  VolBloc* volume = VolumeDansGroupe(group, 222, kClasse2, __LINE__);
  if (volume == nullptr) return;
  // In a cut run the openings are chosen by whether they are drawn on screen; the run's clip and
  // selection only count in the other branch.
  if (prm.IsCacheCoupe()) {
    CreeVolOuvCoupe(*volume, prm.GetCoupe());
  } else {
    CreeVolOuvBis(*volume, prm.GetClip(), prm.IsOnlySelect() ? 0 : 1);
  }
  group.AjouteLeSuivant();
}

void Bloc::CreeVolumeBis(PrmPers& prm, EqPers* clip, unsigned char all) const {
  if (!prm.IsVolume()) return;
  VolGroupe& group = *prm.GetVolume();
  VolBloc* volume = VolumeDansGroupe(group, 571, kClasse2, __LINE__);
  if (volume == nullptr) return;
  // Unlike CreeVolume, both branches choose the openings with the caller's clip and flag.
  if (prm.IsCacheCoupe()) {
    CreeVolOuvCoupeBis(*volume, prm.GetCoupe(), clip, all);
  } else {
    CreeVolOuvBis(*volume, clip, all);
  }
  group.AjouteLeSuivant();
}

// The planes come from the caller and are not worked out again from this block. A null exception
// matches no opening, so all are then added, with no test of whether they are drawn.
void Bloc::VolumeSauf(XPlan const* planes, VolGroupe& group, Ouv const* except, int32_t anomaly, int32_t line) const {
  VolBloc* volume = VolumeDansGroupe(group, anomaly, kClasse1, line);
  if (volume == nullptr) return;
  CreeVol(*volume);
  for (Ouv* o = GetFirstOuverture(); o != nullptr; o = GetNextOuverture(o)) {
    if (o != except) o->CreeVol(planes, *volume);
  }
  group.AjouteLeSuivant();
}

void Bloc::CreeVolumeS(XPlan const* planes, VolGroupe& group, Ouv* except) const {
  VolumeSauf(planes, group, except, 210, __LINE__);
}

void Bloc::CreeVolumeOuvSauf(XPlan const* planes, VolGroupe& group, Ouv* except) const {
  VolumeSauf(planes, group, except, 212, __LINE__);
}

void Bloc::CreeVolumeOuvS(XPlan const* planes, VolGroupe& group, Ouv* only, int32_t k) const {
  VolBloc* volume = VolumeDansGroupe(group, 213, kClasse1, __LINE__);
  if (volume == nullptr) return;
  CreeVol(*volume);
  // Without an opening the group still receives the block, simply with no hole.
  if (only != nullptr) only->CreeVol(planes, *volume, k);
  group.AjouteLeSuivant();
}

// Works in the shared auxiliary lists, so their previous content is lost. When either list is
// missing the face is left as it was.
void Bloc::Trouer(XPlan const* planes, PersSur& face, PrmPers& prm, Ouv* except) const {
  EqListe* masks = EqPers::GetAuxil();
  VolGroupe* volumes = VolPers::GetAuxil();
  if (masks == nullptr || volumes == nullptr) return;
  // Read first because Init needs the size again each time the list is emptied.
  uint32_t const room = masks->GetTailleMax();
  masks->Init(room, zun::kHidden);
  volumes->Init();
  PrmPers sub;
  sub.InitSp1(prm, masks);
  sub.SetVolume(volumes);
  CreeVolumeS(planes, *volumes, except);
  // Turns the volume, with every opening but the excepted one, into masks in the list given to the
  // sub-run. The volumes are then no longer needed and are emptied before the face is cut.
  volumes->CalculMasque(sub);
  volumes->Init();
  face.PartVisible(*masks);
  // Leaves the shared list empty for its next user, with its room unchanged.
  masks->Init(room, zun::kHidden);
}
