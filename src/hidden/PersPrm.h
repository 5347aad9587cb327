// The parameters of a hidden-line run or of a sub-run inside it, and the cut that divides space
// into domains for sections.
//
// A sub-run is a copy of its parent that writes into a sub-container opened right after the
// parent's container in the arena; the parent accounts it back when the builder is done. Nothing
// here allocates: the mask lists and volume groups named by a set live in the run's arena or in
// the caller's buffers, and the set owns none of them.
#pragma once

#include <cstdint>

#include "drawing/Attribut.h"
#include "drawing/Viseur.h"
#include "geometry/CodeVoir.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "hidden/PVec3.h"

class Envelope;
class EqListe;
class EqPers;
class VolGroupe;

class PrmCalculP : public PrmP {};

// How volumes become masks: which side of a mask hides, and whether the face and border planes of
// a volume (and of the openings in it) are moved inwards or outwards by the plane thickness.
class PrmMasque {
 public:
  static constexpr uint32_t kLimite = 0;
  static constexpr uint32_t kInterieur = 1;
  static constexpr uint32_t kExterieur = 2;

  void Init(PrmMasque const& m) { *this = m; }

  bool IsCacheInt() const { return fCacheInt == 1; }
  bool IsCacheExt() const { return fCacheInt == 0; }
  CodeVoir GetCacheInt() const { return fCacheInt == 1 ? zun::kHidden : zun::kVisible; }
  CodeVoir GetCacheExt() const { return fCacheInt == 1 ? zun::kVisible : zun::kHidden; }
  bool IsFaceInt() const { return fFace == kInterieur; }
  bool IsFaceExt() const { return fFace == kExterieur; }
  bool IsBordInt() const { return fBord == kInterieur; }
  bool IsBordExt() const { return fBord == kExterieur; }
  bool IsSFaceInt() const { return fSFace == kInterieur; }
  bool IsSFaceExt() const { return fSFace == kExterieur; }
  bool IsSBordInt() const { return fSBord == kInterieur; }
  bool IsSBordExt() const { return fSBord == kExterieur; }

  void MakeCacheInt() { fCacheInt = 1; }
  void MakeCacheExt() { fCacheInt = 0; }
  void MakeFaceInt() { fFace = kInterieur; }
  void MakeFaceExt() { fFace = kExterieur; }
  void MakeFaceLimite() { fFace = kLimite; }
  void MakeBordExt() { fBord = kExterieur; }
  void MakeBordLimite() { fBord = kLimite; }
  void MakeSFace() { fSFace = fFace; }
  void MakeSFaceInt() { fSFace = kInterieur; }
  void MakeSFaceExt() { fSFace = kExterieur; }
  void MakeSBord() { fSBord = fBord; }

  // Presets; each sets only the fields it names.
  void SetPrmInit() {
    MakeCacheInt();
    MakeFaceLimite();
    MakeBordLimite();
  }
  void SetStandard() {
    MakeCacheInt();
    MakeFaceInt();
    MakeBordExt();
    MakeSFace();
    MakeSBord();
  }
  void SetSp1() {
    MakeCacheExt();
    MakeFaceExt();
    MakeSFaceInt();
  }
  void SetSp3() {
    MakeCacheExt();
    MakeFaceExt();
    MakeSFaceExt();
  }
  void SetSp4() {
    MakeCacheInt();
    MakeFaceExt();
    MakeSFaceExt();
  }

 private:
  unsigned char fCacheInt = 1;
  uint32_t fFace = kLimite;
  uint32_t fBord = kLimite;
  uint32_t fSFace = kLimite;
  uint32_t fSBord = kLimite;
};

// Up to four parallel cut planes and the domains between them. Domain 0 is the hidden side of
// plane 0, domain k the visible side of plane k - 1 with the hidden side of plane k, the last
// domain the visible side of the last plane. A plane or domain whose override hides everything is
// not drawn; an opaque domain hides what lies behind it.
class PrmCoupe : public PrmCalculP {
 public:
  static constexpr int32_t kMaxPlans = 4;
  static constexpr int32_t kMaxDomaines = kMaxPlans + 1;
  static constexpr int32_t kSansCoupe = 0;
  static constexpr int32_t kCoupeSimple = 1;
  static constexpr int32_t kCoupeMulti = 2;
  // The standard cut around a plane: 18000 units behind it and 50000 in front.
  static constexpr double kEcartDerriere = 18000.0;
  static constexpr double kEcartDevant = 50000.0;

  // The standard planes around the horizontal plane through the origin, switched off.
  PrmCoupe() { Init(); }

  // Initialisations; each clears the clip and marks every plane interior-cut.
  // Three planes (p moved by d2, p, p moved by -d1) of which only the front domain is drawn and
  // opaque; multi-plane.
  void Init(XPlan const& p, double d1, double d2);
  // The same around the horizontal plane through o.
  void Init(XPoint3 const& o, double d1, double d2);
  // The standard planes around the origin, no cut.
  void Init();
  // One plane whose cut face is drawn, what lies on its hidden side not drawn, its visible side
  // drawn and opaque.
  void InitCoupe(XPlan const& p);
  // One plane whose cut face is drawn and both sides hidden.
  void InitSection(XPlan const& p);
  // Copies another cut: its planes, overrides and flags up to its plane count, and its clip.
  void Init(PrmCoupe const& other);

  int32_t GetNbPlan() const { return fNbPlan; }
  // The number of domains: planes + 1.
  int32_t GetNbInterPlan() const { return fNbPlan + 1; }
  int32_t GetPlanPrincipalIndex() const { return fPrincipal; }
  void GetPlan(XPlan& out, int32_t n) const { out = fPlans[Slot(n)]; }
  void GetPlanPrincipal(XPlan& out) const { out = fPlans[Slot(fPrincipal)]; }
  void SetPlanRef(XPlan const& p) { fPlanRef = p; }
  XPlan const& GetPlanRef() const { return fPlanRef; }
  bool IsCoupe() const { return fType != kSansCoupe; }
  bool IsCoupeSimple() const { return fType == kCoupeSimple; }
  void SetCoupeMulti() { fType = kCoupeMulti; }
  void UnSetCoupe() { fType = kSansCoupe; }

  // Count := min(n, 4) (0 for a negative n); a main index past the planes comes back onto the last.
  void SetNbPlan(int32_t n);
  void SetPlan(XPlan const* planes, int32_t n, int32_t main);
  void SetPlan(XPlan const& p);
  void SetPlan(XPlan const& p, double d1, double d2);

  void SetOpaque(int32_t n) { fOpaque[DomainSlot(n)] = 1; }
  void UnSetOpaque(int32_t n) { fOpaque[DomainSlot(n)] = 0; }
  void MakeCoupeInt(int32_t n) { fCoupeInt[Slot(n)] = 1; }
  void MakeCoupeInt();
  void RAZClip() { fNbClip = 0; }
  bool IsClip() const { return fClip == 1 && fNbClip >= 1; }
  void SetAttributPlan(ModifAttribut const& m, int32_t n) { Copie(fAttPlan[Slot(n)], m); }
  void SetAttributInter(ModifAttribut const& m, int32_t n) { Copie(fAttInter[DomainSlot(n)], m); }
  void GetAttributPlan(ModifAttribut& m, int32_t n) const { Copie(m, fAttPlan[Slot(n)]); }
  void GetAttributInter(ModifAttribut& m, int32_t n) const { Copie(m, fAttInter[DomainSlot(n)]); }
  // Every plane (resp. domain) override reset and made layer-variable.
  void SetAttributPlan();
  void SetAttributInter();

  // The side of plane k: of a point ('__PA' in the plane), of an envelope, and of n points ('__CA'
  // unless some point is visible, '__PA' when points lie on both sides).
  CodeVoir IsOnPlan(XPoint3 const& p, int32_t k) const;
  CodeVoir IsOnPlan(Envelope const& e, int32_t k) const;
  CodeVoir IsOnPlan(int32_t n, XPoint3 const* p, int32_t k) const;
  // '__CA' inside domain k, '__VI' outside, '__PA' across one of its planes; '__CA' without planes
  // and '__VI' for a domain that does not exist.
  CodeVoir IsInInterPlan(XPoint3 const& p, int32_t k) const;
  CodeVoir IsInInterPlan(Envelope const& e, int32_t k) const;
  CodeVoir IsInInterPlan(int32_t n, XPoint3 const* p, int32_t k) const;
  // '__VI' without clip; '__CA' when some clip plane hides, else '__PA' when one is partial.
  CodeVoir IsClip(XPoint3 const& p) const;
  CodeVoir IsClip(Envelope const& e) const;

  // Domain k is drawn; anomaly 93 and false past the last domain.
  bool IsUtileInterPlan(int32_t k) const;
  // Domain k is drawn and opaque; anomaly 94 and false past the last domain.
  bool IsOpaque(int32_t k) const;
  // What an opaque domain hides of a thing: '__CA' without a cut, '__VI' when clipped away or in
  // no opaque domain, else the answer of the first opaque domain that it meets.
  CodeVoir IsOpaque(XPoint3 const& p) const;
  CodeVoir IsOpaque(Envelope const& e) const;
  // '__CA' when every point is hidden, '__VI' when every point is visible, else '__PA'.
  CodeVoir IsOpaque(XPoint3 const* p, int32_t n) const;
  // The planes whose hidden sides bound domain k when its opaque flag is set, and their count
  // (at most 2); 0 for a domain that is not opaque, and with anomaly 96 past the last domain.
  int32_t GetPlanOpaque(XPlan* out, int32_t k) const;
  int32_t GetInterPlan(XPlan* out, int32_t k) const { return GetPlanOpaque(out, k); }

 private:
  static int32_t Slot(int32_t n) { return n < 0 ? 0 : n >= kMaxPlans ? kMaxPlans - 1 : n; }
  static int32_t DomainSlot(int32_t n) { return n < 0 ? 0 : n >= kMaxDomaines ? kMaxDomaines - 1 : n; }
  // Values and flags.
  static void Copie(ModifAttribut& to, ModifAttribut const& from);
  // Every override reset, layer variable; no domain opaque; no clip; every plane interior-cut.
  void RAZAttributs();
  template <class Thing>
  CodeVoir InterPlan(Thing const& side, int32_t k) const;
  template <class Thing>
  CodeVoir Opaque(Thing const& x) const;

  int32_t fType = kSansCoupe;
  int32_t fNbPlan = 0;
  int32_t fPrincipal = 0;
  XPlan fPlanRef;
  XPlan fPlans[kMaxPlans];
  ModifAttribut fAttPlan[kMaxPlans];
  ModifAttribut fAttInter[kMaxDomaines];
  unsigned char fOpaque[kMaxDomaines] = {};
  uint32_t fCoupeInt[kMaxPlans] = {};
  unsigned char fClip = 0;
  int32_t fNbClip = 0;
  XPlan fPlansClip[kMaxPlans];
};

class PrmPers : public PrmCalculP {
 public:
  PrmPers() { Init(); }
  ~PrmPers() = default;
  PrmPers(const PrmPers&) = delete;
  PrmPers& operator=(const PrmPers&) = delete;

  // No observer, clip mask, volume group or mask list; interior masks hide on the volumes' own
  // planes; no cut, cut hiding off; the observer is not inside a solid.
  void Init();
  // Copies everything of another set but its cut-hiding flag: a sub-run keeps its own.
  void Init(PrmPers const& other);

  void SetObs(PVec3 const& obs) { fObs.Init(obs); }
  void SetObs() { fObs.Init(); }
  PVec3 GetObs() const { return fObs; }

  void SetObsInStone() { fObsInStone = 1; }
  void SetObsInStone(PrmPers const& sub) { fObsInStone = sub.fObsInStone; }
  void UnSetObsInStone() { fObsInStone = 0; }
  bool IsObsInStone() const { return fObsInStone != 0; }

  // The drawing's clip mask; not owned.
  void SetClip(EqPers* clip) { fClip = clip; }
  void SetClip() { fClip = nullptr; }
  EqPers* GetClip() const { return fClip; }

  void SetVolume(VolGroupe* volumes) { fVolume = volumes; }
  void SetVolume() { fVolume = nullptr; }
  VolGroupe* GetVolume() const { return fVolume; }
  bool IsVolume() const { return fVolume != nullptr; }

  // The list masks are appended to; may be null.
  void SetMasque(EqListe* masks) { fMasque = masks; }
  void SetMasque() { fMasque = nullptr; }
  EqListe* GetMasque() const { return fMasque; }

  // The mask mode, for the builders that set a preset.
  PrmMasque& MaskMode() { return fModeMasque; }
  PrmMasque const& MaskMode() const { return fModeMasque; }
  bool IsCacheInt() const { return fModeMasque.IsCacheInt(); }
  bool IsCacheExt() const { return fModeMasque.IsCacheExt(); }
  CodeVoir GetCacheInt() const { return fModeMasque.GetCacheInt(); }
  CodeVoir GetCacheExt() const { return fModeMasque.GetCacheExt(); }
  bool IsFaceInt() const { return fModeMasque.IsFaceInt(); }
  bool IsFaceExt() const { return fModeMasque.IsFaceExt(); }
  bool IsBordInt() const { return fModeMasque.IsBordInt(); }
  bool IsBordExt() const { return fModeMasque.IsBordExt(); }
  bool IsSFaceInt() const { return fModeMasque.IsSFaceInt(); }
  bool IsSFaceExt() const { return fModeMasque.IsSFaceExt(); }
  bool IsSBordInt() const { return fModeMasque.IsSBordInt(); }
  bool IsSBordExt() const { return fModeMasque.IsSBordExt(); }

  void MakeCacheSansCoupe() { fCacheCoupe = 0; }
  void MakeCacheCoupe(unsigned char on) { fCacheCoupe = on; }
  // The cut-hiding byte as MakeCacheCoupe set it, cut or no cut.
  unsigned char GetCacheCoupe() const { return fCacheCoupe; }
  bool ExistePlanCoupe() const { return fCoupe.IsCoupe(); }
  // True only when the cut is on and the cut-hiding flag is exactly 1.
  bool IsCacheCoupe() const { return ExistePlanCoupe() && fCacheCoupe == 1; }
  bool IsCacheSansCoupe() const { return !IsCacheCoupe(); }

  PrmCoupe& GetCoupe() { return fCoupe; }
  PrmCoupe const& GetCoupe() const { return fCoupe; }
  void SetCoupe(PrmCoupe const& cut) { fCoupe.Init(cut); }
  // The standard three-plane cut around the plane.
  void SetCoupe(XPlan const& plane) { fCoupe.Init(plane, PrmCoupe::kEcartDerriere, PrmCoupe::kEcartDevant); }
  void SetCoupe() { fCoupe.Init(); }
  void UnSetCoupe() { fCoupe.UnSetCoupe(); }

  // Makes this set a copy of run that writes into a new mask sub-list deciding `answer`, opened
  // right after run's list (not accounted until run.AjouteSousMasque()); the second form stores id
  // in the sub-list. False, with an anomaly, when run has no mask list or no room is left.
  bool InitSousMasque(PrmPers const& run, CodeVoir answer);
  bool InitSousMasque(PrmPers const& run, CodeVoir answer, uint32_t id);
  // Accounts the sub-list built right after this set's list, unless it is empty.
  void AjouteSousMasque();

 private:
  enum class SousMasque { kOuvert, kSansListe, kSansPlace };
  SousMasque OuvreSousMasque(PrmPers const& run, CodeVoir answer, uint32_t const* id);

  PVec3 fObs;
  unsigned char fObsInStone = 0;
  EqPers* fClip = nullptr;
  VolGroupe* fVolume = nullptr;
  EqListe* fMasque = nullptr;
  PrmMasque fModeMasque;
  unsigned char fCacheCoupe = 0;
  PrmCoupe fCoupe;
};
