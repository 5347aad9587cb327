#include "model/ElemBase.h"

#include <cinttypes>
#include <cstring>
#include <typeinfo>
#include <utility>
#include <vector>

#include "database/BaseDD.h"
#include "database/ExtentIndex.h"
#include "drawing/TDessin.h"
#include "base/TMemo.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "model/ElemRecord.h"
#include "model/Historique.h"
#include "model/LCalque.h"
#include "model/ProcAction.h"
#include "model/ProcDessin.h"
#include "model/Table.h"
#include "model/TableCln.h"
#include "platform/gl/GL.h"
#include "prefs/ElemParam.h"
#include "prefs/PreferenceApp.h"
#include "prefs/StandardColours.h"

Table* ElemBase::gCloneTable = nullptr;

namespace {

// Depth of the family walks under way, per database (a library's walks nest in its owner's).
std::vector<std::pair<BaseDD const*, uint32_t>>& WalkDepths() {
  static std::vector<std::pair<BaseDD const*, uint32_t>> depths;
  return depths;
}

}  // namespace

uint32_t zun::SelectionColour() {
  return gPref != nullptr ? static_cast<uint32_t>(gPref->couleurSelection) : zun::StandardColourIndex(4);
}

uint32_t zun::CutColour() {
  return gPref != nullptr ? static_cast<uint32_t>(gPref->couleurPlanTravail) : zun::StandardColourIndex(2);
}

zun::FamilyDepth::FamilyDepth(BaseDD const* base) {
  auto& depths = WalkDepths();
  uint32_t* depth = nullptr;
  for (auto& entry : depths) {
    if (entry.first == base) depth = &entry.second;
  }
  if (depth == nullptr) {
    depths.emplace_back(base, 0);
    depth = &depths.back().second;
  }
  ++*depth;
  uint32_t const limit = base == nullptr || base->GetNbElem() == 0 ? 1 : base->GetNbElem();
  fOk = *depth <= limit;
  fBase = base;
}

zun::FamilyDepth::~FamilyDepth() {
  auto& depths = WalkDepths();
  for (auto it = depths.begin(); it != depths.end(); ++it) {
    if (it->first == fBase) {
      if (--it->second == 0) depths.erase(it);
      return;
    }
  }
}

// ---------------------------------------------------------------- construction

ElemBase::ElemBase() { SetRoom(sizeof(ElemBase)); }

// A copy draws nothing yet: the display lists stay with the element they were compiled for, which
// alone releases them.
ElemBase::ElemBase(ElemBase const& other) : ElemListe(other) { *this = other; }

ElemBase& ElemBase::operator=(ElemBase const& other) {
  if (this == &other) return *this;
  fIDPere = other.fIDPere;
  fIDFrereP = other.fIDFrereP;
  fIDMere = other.fIDMere;
  fIDFrereM = other.fIDFrereM;
  fIDFils = other.fIDFils;
  fNbUtilisation = other.fNbUtilisation;
  fReserve = other.fReserve;
  fCalque = other.fCalque;
  fNumPlan = other.fNumPlan;
  fFlags = other.fFlags;
  fNaissance = other.fNaissance;
  fDeces = other.fDeces;
  fOption1 = other.fOption1;
  fOption2 = other.fOption2;
  fReference = other.fReference;
  fBase = other.fBase;
  fDessins = other.fDessins;
  // The element drawn is replaced: its lists go, and the next rebuild compiles new ones.
  zun::platform::ReleaseDisplayList(fIndexGL);
  zun::platform::ReleaseDisplayList(fIndexGreenGL);
  fIndexGL = 0;
  fIndexGreenGL = 0;
  return *this;
}

void ElemBase::TellExtentIndex() { ExtentIndex::NoteChanged(fBase, GetID()); }

// Elements go when their list is emptied, usually with no OpenGL context current: the OpenGL layer
// then keeps the names until a context is.
ElemBase::~ElemBase() {
  // Most elements, and every undo copy, have none.
  if (fIndexGL != 0) zun::platform::ReleaseDisplayList(fIndexGL);
  if (fIndexGreenGL != 0) zun::platform::ReleaseDisplayList(fIndexGreenGL);
}

void ElemBase::IElemBase(BaseDD* base, ElemParam* param) {
  fBase = base;
  if (param != nullptr) SetElemParam(param);
  fFlags = kElemSelectable | kElemIndependent | kElemNew | kElemKindShown | kElemLayerVisible |
           kElemNotHidden | kElemInShownDrawing | kElemAlive | kElemOnScreen;
  Modified();
  fNaissance = base != nullptr ? base->GetNOFonc() : 0;
  fDeces = 0;
}

void ElemBase::SetElemParam(ElemParam* param) {
  fCalque = param->Calque;
  fReference = param->Reference;
  fDessins = param->Dessins;
  fNumPlan = param->NumPlan;
  fOption1 = param->Octet1;
  fOption2 = param->Octet2;
}

void ElemBase::GetElemParam(ElemParam* param) const {
  param->Calque.Set(fCalque);
  param->Reference.Set(fReference);
  param->Dessins = fDessins;
  param->NumPlan.Set(fNumPlan);
  param->Octet1 = fOption1;
  param->Octet2 = fOption2;
}

void ElemBase::DecNbUtilisation() {
  TEST_STOP(fNbUtilisation == 0);
  if (fNbUtilisation != 0) --fNbUtilisation;
}

// ---------------------------------------------------------------- family

ElemBase* ElemBase::Lien(uint32_t id) const {
  if (fBase == nullptr || id == 0 || id > fBase->GetNbElem()) return nullptr;
  return fBase->ElementAt(id);
}

uint32_t ElemBase::LimiteChaine() const { return fBase == nullptr ? 0 : fBase->GetNbElem(); }

ElemBase* ElemBase::GetPere() const { return Lien(fIDPere); }

ElemBase* ElemBase::GetMere() const { return Lien(fIDMere); }

ElemBase* ElemBase::GetFirstEnfant() const { return Lien(fIDFils); }

ElemBase* ElemBase::GetNextEnfant(ElemBase const* child) const {
  if (child == nullptr) return nullptr;
  uint32_t const id = GetID();
  if (child->fIDPere == id) return Lien(child->fIDFrereP);
  if (child->fIDMere == id) return Lien(child->fIDFrereM);
  return nullptr;
}

ElemBase* ElemBase::GetFirstEnfant(uint32_t type) const {
  ElemBase* found = nullptr;
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != type) return true;
    found = child;
    return false;
  });
  return found;
}

ElemBase* ElemBase::GetNextEnfant(ElemBase const* child, uint32_t type) const {
  uint32_t steps = LimiteChaine();
  for (ElemBase* next = GetNextEnfant(child); next != nullptr && steps-- > 0; next = GetNextEnfant(next)) {
    if (next->GetType() == type) return next;
  }
  return nullptr;
}

uint32_t ElemBase::GetLastEnfantID() const {
  uint32_t last = 0;
  ForEachEnfant([&](ElemBase* child) {
    last = child->GetID();
    return true;
  });
  return last;
}

uint32_t ElemBase::GetNbElemFamille() const {
  uint32_t n = 0;
  ForEachInFamille([&](ElemBase&) {
    ++n;
    return true;
  });
  return n;
}

uint32_t ElemBase::GetTailleFamille() const {
  uint32_t size = 0;
  ForEachInFamille([&](ElemBase& e) {
    size += e.GetTaille();
    return true;
  });
  return size;
}

short ElemBase::ModifierFamille(TMatrice4* m, unsigned char mode) {
  ForEachInFamille([&](ElemBase& e) {
    e.ModifierElem(m, mode);
    return mode != 1;
  });
  return 1;
}

void ElemBase::TuerFamille(uint32_t stamp) {
  // A killed child leaves this chain but keeps its own brother links, so the walk goes on.
  ForEachInFamille([&](ElemBase& e) {
    if (e.Is(kElemDead)) return false;
    e.Tuer(stamp);
    return true;
  });
}

void ElemBase::SetCalqueFamille(uint32_t layer) {
  ForEachInFamille([&](ElemBase& e) {
    e.SetCalque(layer);
    return true;
  });
}

void ElemBase::SetDrawingFlagFamille(uint16_t drawing, unsigned char on) {
  ForEachInFamille([&](ElemBase& e) {
    e.SetDrawingFlag(drawing, on);
    return true;
  });
}

void ElemBase::MiseAJourFamille(unsigned char otherParentsToo) {
  if (fBase == nullptr) return;
  uint32_t const id = GetID();
  uint32_t const count = fBase->GetNbElem();
  fIDFils = 0;
  ElemBase* previous = nullptr;
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* child = fBase->ElementAt(i);
    // An element is never its own child, whatever a damaged file says.
    if (child == nullptr || child == this || child->fDeces != 0) continue;
    bool const byFather = child->fIDPere == id;
    bool const byMother = child->fIDMere == id;
    if (byFather) child->fIDFrereP = 0;
    if (byMother) child->fIDFrereM = 0;
    if (!byFather && !byMother) continue;
    if (previous == nullptr) {
      fIDFils = i;
    } else if (previous->fIDPere == id) {
      previous->fIDFrereP = i;
    } else {
      previous->fIDFrereM = i;
    }
    previous = child;
  }
  if (otherParentsToo != 1) return;
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* child = fBase->ElementAt(i);
    if (child == nullptr || child == this || child->fDeces != 0) continue;
    if (child->fIDPere != id && child->fIDMere != id) continue;
    uint32_t const other = child->fIDPere != id ? child->fIDPere : child->fIDMere;
    if (other == id) continue;
    if (ElemBase* parent = Lien(other)) parent->MiseAJourFamille(0);
  }
}

void ElemBase::QuitteChaine(uint32_t parentId, bool fatherSide) {
  ElemBase* parent = Lien(parentId);
  if (parent == nullptr) return;
  uint32_t const me = GetID();
  uint32_t const brother = fatherSide ? fIDFrereP : fIDFrereM;
  if (parent->fIDFils == me) {
    parent->fIDFils = brother;
    return;
  }
  // Only the link that carries the parent's chain is replaced: a walker that also shares its
  // other parent with this element keeps that other chain as it is.
  uint32_t steps = LimiteChaine();
  for (ElemBase* walker = parent->GetFirstEnfant(); walker != nullptr && steps-- > 0;) {
    uint32_t* link = nullptr;
    if (walker->fIDPere == parentId) {
      link = &walker->fIDFrereP;
    } else if (walker->fIDMere == parentId) {
      link = &walker->fIDFrereM;
    } else {
      return;
    }
    if (*link == me) {
      *link = brother;
      return;
    }
    walker = Lien(*link);
  }
}

void ElemBase::DropLinksBeyond(uint32_t count) {
  for (uint32_t* id : {&fIDPere, &fIDFrereP, &fIDMere, &fIDFrereM, &fIDFils}) {
    if (*id > count) *id = 0;
  }
}

bool ElemBase::IsParent() const {
  zun::FamilyDepth depth(fBase);
  if (!depth.Ok()) return false;
  bool parent = false;
  ForEachEnfant([&](ElemBase* child) {
    parent = child->GetType() != kTypeOuv || child->IsParent();
    return !parent;
  });
  return parent;
}

// ---------------------------------------------------------------- layer and drawings

template <class Value, class Ask>
Value ElemBase::ViaPere(Value own, Ask ask) const {
  if (fIDPere == 0) return own;
  zun::FamilyDepth depth(fBase);
  ElemBase* father = depth.Ok() ? GetPere() : nullptr;
  return father != nullptr ? ask(*father) : own;
}

uint32_t ElemBase::GetCalque() const {
  return ViaPere(uint32_t{fCalque}, [](ElemBase const& father) { return father.GetCalque(); });
}

void ElemBase::SetCalque(uint32_t layer) {
  TEST_STOP(layer == 0);
  fCalque = static_cast<uint16_t>(layer);
  UpdateCalque();
}

void ElemBase::SetCalque(uint32_t layer, short state) {
  TEST_STOP(layer == 0);
  fCalque = static_cast<uint16_t>(layer);
  // An element with a father is on its father's layer, whose state is not the one given.
  if (fIDPere != 0) UpdateCalque();
  else ApplyLayerState(state);
}

void ElemBase::UpdateCalque() {
  short state = ECalque::kActif;
  if (LCalque* layers = fBase != nullptr ? fBase->GetListeCalque() : nullptr) {
    bool const wasLocked = layers->IsLocked();
    if (auto* layer = static_cast<ECalque*>(layers->GetElement(GetCalque()))) state = layer->GetState();
    if (!wasLocked) layers->Unlock();
  }
  ApplyLayerState(state);
}

void ElemBase::ApplyLayerState(short state) {
  switch (state) {
    case ECalque::kCache:
      FlagOFF(kElemLayerVisible | kElemSelectable | kElemSelected);
      break;
    case ECalque::kVisible:
      FlagON(kElemLayerVisible);
      FlagOFF(kElemSelectable | kElemSelected);
      break;
    default:
      FlagON(kElemLayerVisible | kElemSelectable);
      break;
  }
}

DFlag ElemBase::GetDrawingFlag() const {
  return ViaPere(fDessins, [](ElemBase const& father) { return father.GetDrawingFlag(); });
}

void ElemBase::SetDrawingFlag(uint16_t drawing, unsigned char on) {
  if (on) {
    fDessins.SetON(drawing);
  } else {
    fDessins.SetOFF(drawing);
  }
}

void ElemBase::MajListeAnnexe(BaseDD* source) {
  LCalque* from = source != nullptr ? source->GetListeCalque() : nullptr;
  LCalque* to = fBase != nullptr ? fBase->GetListeCalque() : nullptr;
  uint32_t id = 0;
  if (from != nullptr && to != nullptr) {
    if (auto* layer = static_cast<ECalque*>(from->GetElement(GetCalque()))) id = to->AddElem(layer);
  }
  if (from != nullptr) from->Unlock();
  if (to != nullptr) to->Unlock();
  fCalque = static_cast<uint16_t>(id == 0 ? 1 : id);
}

// ---------------------------------------------------------------- life and death

bool ElemBase::EstEffacable() { return Is(kElemDead) && fNbUtilisation == 0; }

void ElemBase::Tuer(uint32_t stamp) {
  TEST_STOP(stamp == 0);
  fDeces = stamp;
  FlagON(kElemDead);
  FlagOFF(kElemAlive);
  Modified();
  DecNbUtilisationPntC();
  QuitteChaine(fIDPere, true);
  QuitteChaine(fIDMere, false);
}

void ElemBase::Ressuciter() {
  FlagOFF(kElemDead);
  FlagON(kElemAlive);
}

// ---------------------------------------------------------------- drawing

unsigned char ElemBase::TraceFamille(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  if (d->UseOpenGL()) {
    if (ProcDessin* pd = d->GetProcDessin()) TraceGL(pd);
    return 1;
  }
  bool const selected = Is(kElemSelected);
  if (selected) d->SelectPen(2, 0, zun::SelectionColour());
  Trace(d);
  if (Is(kElemSimplified)) return 1;
  zun::FamilyDepth depth(fBase);
  if (!depth.Ok()) return 1;
  bool const overridden = selected && fBase != nullptr;
  bool oldOn = false;
  uint32_t oldColour = 0;
  if (overridden) {
    oldOn = fBase->HasColourOverride();
    oldColour = fBase->GetOverrideColour();
    fBase->SetColourOverride(true, zun::SelectionColour());
  }
  ForEachEnfant([&](ElemBase* child) {
    child->TraceFamille(d);
    return true;
  });
  if (overridden) fBase->SetColourOverride(oldOn, oldColour);
  return 1;
}

void ElemBase::TraceUneFamille(TDessin* d) {
  d->BeginDrawing(0);
  d->SetWrMode(TDessin::kWriteDraw);
  TraceFamille(d);
  d->EndDrawing(fBase);
}

void ElemBase::EffaceUneFamille(TDessin* d) {
  d->BeginDrawing(0);
  d->SetWrMode(TDessin::kWriteErase);
  TraceFamille(d);
  d->EndDrawing(fBase);
}

void ElemBase::EffaceFamille(TDessin* d) {
  short const previous = d->SetWrMode(TDessin::kWriteErase);
  if (d->UseOpenGL()) {
    // The database's list calls the element's list by name until it is compiled again: an empty
    // list under that name stands for the erased drawing. Without a context to compile in, the
    // name goes; calling a name that is no list draws nothing.
    zun::platform::GL* gl = d->GetGL();
    if (gl != nullptr && (zun::platform::GL::Current() == gl || gl->MakeCurrent())) {
      if (fIndexGL == 0) fIndexGL = gl->GenLists(1);
      if (fIndexGL != 0) {
        gl->NewList(fIndexGL);
        gl->EndList();
      }
    } else {
      zun::platform::ReleaseDisplayList(fIndexGL);
      fIndexGL = 0;
    }
    FlagOFF(kElemDisplayListStale);
  } else {
    TraceFamille(d);
  }
  d->SetWrMode(previous);
}

void ElemBase::TraceGL(ProcDessin* pd) {
  if (pd == nullptr) return;
  bool const overridden = Is(kElemSelected) && fBase != nullptr;
  bool oldOn = false;
  uint32_t oldColour = 0;
  if (overridden) {
    oldOn = fBase->HasColourOverride();
    oldColour = fBase->GetOverrideColour();
    fBase->SetColourOverride(true, zun::SelectionColour());
  }
  DoTrace(*pd);
  TDessin* d = pd->GetDessin();
  if (d == nullptr || !d->fDirectDrawing) FlagOFF(kElemDisplayListStale);
  if (overridden) fBase->SetColourOverride(oldOn, oldColour);
}

void ElemBase::TraceGreenGL(ProcDessin* pd) {
  if (pd == nullptr) return;
  DoExplosionGreenFamille(*pd);
}

short ElemBase::GetCentreRayonEncombrement(XPoint3* centre, double* size) {
  XPoint3 min, max;
  short const found = GetEncombrement(&min, &max);
  centre->Init((min.x + max.x) / 2.0, (min.y + max.y) / 2.0, (min.z + max.z) / 2.0);
  *size = (max - *centre).SomXYZPlus();
  return found;
}

// ---------------------------------------------------------------- family visitor walks

// A family walk: the selection pen of a selected element, its own emission, then (unless it is
// drawn simplified) each child's walk.
template <class Visitor, class Own, class Child>
short ElemBase::FamilyWalk(Visitor& visitor, Own own, Child child) const {
  zun::FamilyDepth depth(fBase);
  if (Is(kElemSelected)) visitor.ActionPlume(2, 0, zun::SelectionColour(), GetPattern());
  own(*this, visitor);
  if (Is(kElemSimplified) || !depth.Ok()) return 0;
  ForEachEnfant([&](ElemBase* e) {
    child(*e, visitor);
    return true;
  });
  return 0;
}

short ElemBase::DoExplosionFamille(ProcAction& pa) const {
  return FamilyWalk(
      pa, [](ElemBase const& e, ProcAction& v) { e.DoExplosion(v); },
      [](ElemBase const& e, ProcAction& v) { e.DoExplosionFamille(v); });
}

short ElemBase::DoTraceFamille(ProcDessin& pd) const {
  if (!Is(kElemDisplayable)) return 0;
  return FamilyWalk(
      pd, [](ElemBase const& e, ProcDessin& v) { e.DoTrace(v); },
      [](ElemBase const& e, ProcDessin& v) { e.DoTraceFamille(v); });
}

short ElemBase::DoExplosionGreenFamille(ProcDessin& pd) const {
  return FamilyWalk(
      pd, [](ElemBase const& e, ProcDessin& v) { e.DoExplosionGreen(v); },
      [](ElemBase const& e, ProcDessin& v) { e.DoTraceGreenFamille(v); });
}

short ElemBase::DoTraceGreenFamille(ProcDessin& pd) const {
  return Is(kElemDisplayable) ? DoExplosionGreenFamille(pd) : 0;
}

// ---------------------------------------------------------------- root behaviour of the slots

short ElemBase::Edit(TZunDoc*) { return 0; }

void ElemBase::GetVElemParam(ElemParam* param) { GetElemParam(param); }

uint32_t ElemBase::GetCouleur(unsigned char) const { return 0; }

uint32_t ElemBase::GetCouleurFac() const { return GetCouleur(0); }

uint32_t ElemBase::GetCouleurSeg() const { return GetCouleur(0); }

void ElemBase::SetCouleur(uint32_t) {}

int32_t ElemBase::GetEpaisseur() const { return 0; }

int32_t ElemBase::GetTexture() const { return 0; }

uint32_t ElemBase::GetBrosse() const { return 0; }

uint32_t ElemBase::GetPattern() const { return 0; }

void ElemBase::SetBrosse(uint32_t) {}

void ElemBase::SetTexture(uint32_t) {}

void ElemBase::SetEpaisseur(uint32_t) {}

short ElemBase::DoExplosion(ProcAction&) const { return 0; }

short ElemBase::DoTrace(ProcDessin& pd) const { return DoExplosion(pd); }

short ElemBase::DoExplosionGreen(ProcDessin&) const { return 0; }

unsigned char ElemBase::CoupeGreen(TDessin*) { return 0; }

unsigned char ElemBase::Trace(TDessin*) { return 0; }

void ElemBase::TraceEncombrement(TDessin*) {}

short ElemBase::CalculEncombrement() const { return 0; }

short ElemBase::GetEncombrement(XPoint3*, XPoint3*) const { return 0; }

bool ElemBase::EstVide() const { return true; }

short ElemBase::ModifierElem(TMatrice4*, unsigned char) { return 0; }

double ElemBase::DistPtElem(XPoint3*) { return 2147483647.0; }

Historique* ElemBase::GetHistoriquePos() { return nullptr; }

short ElemBase::ChangeTaille() { return 0; }

short ElemBase::ExecuteHisto(Historique*) { return -1; }

short ElemBase::GetPt(XPoint3*, uint32_t) const { return -1; }

short ElemBase::CoinProche(XPoint3*) { return 0; }

short ElemBase::NearestPointNumber(XPoint3 const& p, short first, short last, double limit) const {
  double best = limit;
  short nearest = 0;
  for (short i = first; i <= last; ++i) {
    XPoint3 candidate;
    if (GetPt(&candidate, static_cast<uint32_t>(i)) != 0) continue;
    double const distance = (candidate - p).Norme();
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

int32_t ElemBase::FaceProche(XPoint3*, TDessin*, uint32_t) { return -1; }

XPoint3* ElemBase::PointProche(XPoint3* p) { return p; }

XVecteur3 ElemBase::VecteurNormal(XVecteur3, XPoint3*) { return {1.0, 0.0, 0.0}; }

void ElemBase::GetPlan(XPlan& plane, uint32_t) const { plane = XPlan(); }

short ElemBase::IsPlan() const { return 0; }

uint32_t ElemBase::GetNbSegment() const { return 0; }

void ElemBase::GetSegment(uint32_t, XPoint3& a, XPoint3& b) const {
  a.Init();
  b.Init();
}

bool ElemBase::IsIn(EqListe*) { return false; }

XVecteur3 ElemBase::GetNormal(uint32_t) const { return {0.0, 0.0, 1.0}; }

void ElemBase::GetOrigine(XPoint3* p) const { p->Init(); }

void ElemBase::GetSeg(XDroite& line, uint32_t n) const {
  XPoint3 a, b;
  GetSegment(n, a, b);
  line.Init(a, b);
}

int32_t ElemBase::SegProche(XPoint3* p, TDessin* d) {
  double best = 2e20;
  int32_t nearest = -1;
  XPlan plane;
  if (d != nullptr) d->GetPlanTravail(plane);
  uint32_t const count = GetNbSegment();
  for (uint32_t i = 0; i < count; ++i) {
    XDroite line;
    GetSeg(line, i);
    double distance;
    if (d == nullptr) {
      distance = line.Distance(*p);
    } else {
      XPoint3 crossing;
      if (line.EstParallele(plane) || !line.Intersection(plane, crossing)) continue;
      distance = (crossing - *p).Norme();
    }
    if (distance < best) {
      best = distance;
      nearest = static_cast<int32_t>(i);
    }
  }
  return nearest;
}

// ---------------------------------------------------------------- construction record

uint32_t ElemBase::PlaceHistorique() { return RoomFrom(GetHistoriquePos()); }

short ElemBase::UnsoundHistorique() {
  TEST_STOP(true);
  return 1;
}

short ElemBase::GetNewHistorique(Historique** out, uint32_t tool, uint32_t n, uint32_t p) {
  if (n > Historique::kMaxPntC || p > Historique::kMaxParam || tool > Historique::kMaxFonction) return -1;
  uint32_t const size = Historique::Taille(n, p);
  if (GetTailleMax() - GetTaille() > size) return -1;
  if (PlaceHistorique() < size) return -1;
  FlagON(kElemHasHistorique);
  *out = GetHistoriquePos();
  (*out)->Init(tool, n, p);
  return 0;
}

uint32_t ElemBase::GetTailleHistorique() const {
  Historique const* record = nullptr;
  return GetHistorique(&record) == 0 ? record->GetTaille() : 0;
}

void ElemBase::EffaceHistorique(uint32_t size) {
  FlagOFF(kElemHasHistorique);
  // The record's bytes then fall outside the element; the room never grows here.
  if (size != 0 && size <= GetTailleMax()) SetRoom(size);
}

short ElemBase::ExecuteHistos() {
  Historique* record = nullptr;
  if (GetHistorique(&record) != 0) return 0;
  uint32_t const size = record->GetTaille();
  // The kind may rewrite its own fields while it runs; it works on a copy of the record.
  alignas(8) unsigned char copy[Historique::kTailleMax];
  std::memcpy(copy, record, size);
  auto* working = reinterpret_cast<Historique*>(copy);
  FlagOFF(kElemHasHistorique);
  short const code = ExecuteHisto(working);
  if (code == 0 && PlaceHistorique() >= size) {
    FlagON(kElemHasHistorique);
    std::memcpy(GetHistoriquePos(), copy, size);
  }
  return code;
}

short ElemBase::DecNbUtilisationPntC() {
  Historique* record = nullptr;
  if (GetHistorique(&record) != 0) return 1;
  for (uint32_t k = 1; k <= record->GetNbPntC(); ++k) {
    PntC* point = nullptr;
    record->GetPntCPtr(&point, k);
    for (uint32_t id : {point->GetId1(), point->GetId2()}) {
      if (ElemBase* named = Lien(id)) named->DecNbUtilisation();
    }
  }
  return 0;
}

void ElemBase::EffaceUtilisation() {
  if (fBase == nullptr) return;
  uint32_t const me = GetID();
  uint32_t const count = fBase->GetNbElem();
  for (uint32_t i = me + 1; i <= count; ++i) {
    ElemBase* other = fBase->ElementAt(i);
    Historique* record = nullptr;
    if (other == nullptr || other->GetHistorique(&record) != 0) continue;
    for (uint32_t k = 1; k <= record->GetNbPntC(); ++k) {
      PntC* point = nullptr;
      record->GetPntCPtr(&point, k);
      if (point->GetId1() == me || point->GetId2() == me) point->ForceALaVole();
    }
  }
}

// ---------------------------------------------------------------- ids and copies

void ElemBase::CorrigeID(Table* map) {
  ElemListe::CorrigeID(map);
  for (uint32_t* id : {&fIDPere, &fIDFrereP, &fIDMere, &fIDFrereM, &fIDFils}) {
    if (*id != 0) *id = zun::CorrectedId(map, *id);
  }
  Historique* record = nullptr;
  if (GetHistorique(&record) != 0 || map == nullptr) return;
  for (uint32_t k = 1; k <= record->GetNbPntC(); ++k) {
    PntC* point = nullptr;
    record->GetPntCPtr(&point, k);
    // An id the map does not know keeps its value.
    if (point->GetId1() != 0 && point->GetId1() <= map->GetNbElem())
      point->SetId1(zun::CorrectedId(map, point->GetId1()));
    if (point->GetId2() != 0 && point->GetId2() <= map->GetNbElem())
      point->SetId2(zun::CorrectedId(map, point->GetId2()));
  }
}

short ElemBase::EClone(Liste* destination) {
  if (destination == nullptr) return 0;
  bool const wasLocked = destination->IsLocked();
  if (auto* copy = static_cast<ElemBase*>(destination->GetElement(GetID()))) {
    // An undo copy goes to a plain list: its type answers at once, without a cast's search.
    copy->SetBase(typeid(*destination) == typeid(Liste) ? nullptr : dynamic_cast<BaseDD*>(destination));
    copy->SetIndexGL(0);
    copy->SetIndexGreenGL(0);
  }
  if (!wasLocked) destination->Unlock();
  return 0;
}

void ElemBase::MakeCln(ElemBase* room) {
  std::memcpy(static_cast<void*>(room), static_cast<void const*>(this), GetTaille());
  room->SetIndexGL(0);
  room->SetIndexGreenGL(0);
  room->Modified();
}

namespace {

// The mark of clone entry `id`: 1 to be copied. False when the entry does not exist.
bool CloneMarked(uint32_t id) {
  CloneEntry entry;
  return zun::ReadCloneEntry(ElemBase::gCloneTable, id, &entry) && entry.mark == 1;
}

}  // namespace

bool ElemBase::IsClnMarquer() const { return CloneMarked(GetID()); }

bool ElemBase::ClnAutorisationPere() { return CloneMarked(fIDPere); }

bool ElemBase::ClnAutorisationMere() { return CloneMarked(fIDMere); }

void ElemBase::EffaceHist(uint32_t stamp) {
  if (Is(kElemJunctionFace)) return;
  if (GetType() == kTypeAction) {
    TuerFamille(stamp);
    return;
  }
  zun::FamilyDepth depth(fBase);
  DecNbUtilisationPntC();
  FlagOFF(kElemHasHistorique);
  if (!depth.Ok()) return;
  ForEachEnfant([&](ElemBase* child) {
    child->EffaceHist(stamp);
    return true;
  });
}

// ---------------------------------------------------------------- listing

void ElemBase::PrintElem(FILE* out) {
  char name[zun::kNameBufferSize] = {};
  GetName(name);
  std::fprintf(out, "%14s\t", name);
  for (uint32_t id : {GetID(), fIDPere, fIDFrereP, fIDMere, fIDFrereM, fIDFils}) std::fprintf(out, "%6" PRIu32 "\t", id);
  std::fprintf(out, "%08" PRIX32 "\t", fFlags);
  for (int bit = 31; bit >= 0; --bit) std::fprintf(out, "%" PRIu32, (fFlags >> bit) & 1u);
  std::fprintf(out, "\t");
  std::fprintf(out, "%" PRIu32 "\t%" PRIu32 "\t", GetTaille(), GetTailleMax());
  Historique* record = nullptr;
  bool const hasRecord = GetHistorique(&record) == 0;
  std::fprintf(out, "%" PRIu32 "\t", hasRecord ? record->GetTaille() : 0u);
  std::fprintf(out, "%" PRIu32 "\t", static_cast<uint32_t>(fCalque));
  if (hasRecord) std::fprintf(out, "%" PRIu32 "\t", record->GetNumFonction());
  std::fprintf(out, "\n");
}

// ---------------------------------------------------------------- file record

void ElemBase::DoNeedDiskSpace(int32_t& size) { size += kDiskSize; }

// The saving walks ask for the construction record of every element; most have none, and the
// flag answers that without asking the kind where its record would lie.
void ElemBase::DoNeedDiskSpaceHistoriques(int32_t& size) const {
  Historique const* record = nullptr;
  if (HasHistorique() && GetHistorique(&record) == 0) record->DoNeedDiskSpace(size);
}

ElemBase::RecordHead ElemBase::HeadWithHistorique() {
  int32_t length = 0;
  DoNeedDiskSpace(length);
  // The flags on file promise a construction record only when one is written after the fields;
  // the record found once serves the length and the flags.
  Historique* record = nullptr;
  uint32_t flags = fFlags;
  if (GetHistorique(&record) == 0) {
    record->DoNeedDiskSpace(length);
  } else {
    flags &= ~uint32_t{kElemHasHistorique};
  }
  return {GetType(), static_cast<uint32_t>(length - 8), GetTaille(), flags};
}

short ElemBase::Write(TZunFile* file) {
  return WriteRecord<0>(file, HeadOfRecord(), [](auto&) {});
}

short ElemBase::WriteHeaderAndFields(TZunFile* file, uint32_t type, uint32_t length, uint32_t memorySize,
                                     uint32_t flags) {
  return WriteRecord<0>(file, RecordHead{type, length, memorySize, flags}, [](auto&) {});
}

short ElemBase::Read(TZunFile* file) {
  // The common fields and the drawing set come in one transfer, as they are written.
  zun::FileFields<kFieldsSize> fields(file);
  TakeCommonFields(fields);
  return fields.Code();
}

short ElemBase::WriteHistoriques(TZunFile* file) {
  Historique* record = nullptr;
  if (!HasHistorique() || GetHistorique(&record) != 0) return 0;
  return record->Write(file);
}

short ElemBase::ReadHistoriques(TZunFile* file) {
  if (!HasHistorique()) return 0;
  return ReadHistoriques(file, GetHistoriquePos());
}

short ElemBase::ReadHistoriques(TZunFile* file, Historique* place) {
  if (!HasHistorique()) return 0;
  short const code = place == nullptr ? short{-1} : place->Read(file, RoomFrom(place));
  // A record that could not be read is not kept as one.
  if (code != 0) FlagOFF(kElemHasHistorique);
  return code;
}
