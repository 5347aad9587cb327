// The parameters of a hidden-line run or of a sub-run inside it, and the cut that divides space
// into domains for sections.
//
// A sub-run is a copy of its parent that writes into a sub-container opened right after the
// parent's container in the arena; the parent accounts it back when the builder is done. Nothing
// here allocates: the mask lists and volume groups named by a set live in the run's arena or in
// the caller's buffers, and the set owns none of them. Only the notes of the volumes' boxes, which
// the hiding step indexes its masks by, live on the heap.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/Attribut.h"
#include "drawing/Viseur.h"
#include "geometry/CodeVoir.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "hidden/Envelope.h"
#include "hidden/PVec3.h"

class BaseDD;
class CoupeParam;
class Envelope;
class EqListe;
class PersGroupe;
class PersParam;
class PrmPers;
class Projection;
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

  // Plane k's section faces are drawn; anomaly 92 and false past the last plane.
  bool IsUtilePlan(int32_t k) const;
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
  // The same planes whatever the opaque flag; anomaly 788 and 0 past the last domain.
  int32_t GetContourIP(XPlan* out, int32_t k) const;

  // Whether a thing is drawn at all: '__VI' without a cut or in a drawn domain, '__PA' across or on
  // a drawn plane, '__CA' when clipped away or only in undrawn domains.
  CodeVoir IsAffichable(XPoint3 const& p) const;
  CodeVoir IsAffichable(Envelope const& e) const;
  // How many times an element's objects may be built: the drawn planes the envelope straddles
  // plus the domains it meets (1 without a cut, 0 when clipped away).
  int32_t GetNbDomaine(Envelope const& e) const;
  // The domains it meets.
  int32_t GetNbDomaine3D(Envelope const& e) const;

  // Masks written into the run's mask list: the clip planes as one clip mask; a face mask hiding
  // what lies in domain k (98 without planes); a clip mask keeping only domain k (97 without
  // planes, 789 when the domain has none); and the global mask of a cut run, which hides the
  // domains that are not drawn.
  void CreeMasqueClip(PrmPers& prm) const;
  void CreeAntiMasqueInterPlan(PrmPers& prm, int32_t k) const;
  void CreeMasqueInterPlan(PrmPers& prm, int32_t k) const;
  void CreeMasqueGlobal(PrmPers& prm) const;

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
  template <class Thing>
  CodeVoir Affichable(Thing const& x) const;
  // The planes bounding domain k, k valid.
  int32_t Contour(XPlan* out, int32_t k) const;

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

// Which primitives a run produces, whether only selected elements take part, and the fixed colours.
class PrmFiltre {
 public:
  // Each primitive byte counts only when it is exactly 1.
  void SetAll(unsigned char seg, unsigned char fac, unsigned char cer, unsigned char pnt) {
    fSeg = seg;
    fFac = fac;
    fCer = cer;
    fPnt = pnt;
  }
  void UnSetFac() { fFac = 0; }
  bool IsSeg() const { return fSeg == 1; }
  bool IsFac() const { return fFac == 1; }
  bool IsCer() const { return fCer == 1; }
  bool IsPnt() const { return fPnt == 1; }
  bool IsRien() const { return !IsSeg() && !IsFac() && !IsCer() && !IsPnt(); }
  void SetOnlySelect(unsigned char on) { fOnlySelect = on; }
  bool IsOnlySelect() const { return fOnlySelect != 0; }
  void SetCouleurSegFixe(uint32_t colour) {
    fCouleurSegFixe = 1;
    fCouleurSeg = colour;
  }
  void SetCouleurSegVariable() { fCouleurSegFixe = 0; }
  bool IsCouleurSegFixe() const { return fCouleurSegFixe == 1; }
  uint32_t GetCouleurSegFixe() const { return fCouleurSeg; }
  void SetCouleurFacVariable() { fCouleurFacFixe = 0; }
  bool IsCouleurFacFixe() const { return fCouleurFacFixe == 1; }

 private:
  unsigned char fOnlySelect = 0;
  unsigned char fSeg = 1;
  unsigned char fFac = 0;
  unsigned char fCer = 1;
  unsigned char fPnt = 1;
  unsigned char fCouleurSegFixe = 0;
  uint32_t fCouleurSeg = 0;
  unsigned char fCouleurFacFixe = 0;
  uint32_t fCouleurFac = 0;
};

class PrmPers : public PrmCalculP {
 public:
  // Bytes of the room in which the conic clip list is built.
  static constexpr uint32_t kPlaceConique = 1024;
  // What GetTaillePlace adds to the three estimates.
  static constexpr uint32_t kMargePlace = 100000;

  PrmPers() { Init(); }
  ~PrmPers() = default;
  PrmPers(const PrmPers&) = delete;
  PrmPers& operator=(const PrmPers&) = delete;

  // Empty-container estimates; no observer, result group, clip mask, volume group or mask list;
  // segments, circles and points but no faces, colours variable, every element; interior masks
  // hide on the volumes' own planes; no cut, cut hiding off; the observer not inside a solid; the
  // grey-out override from the class presets. The conic clip and the volumes-add flag are kept.
  void Init();
  // Init(), then the filter, fixed segment colour, grey colour and only-selected switch of the
  // document's perspective settings.
  void Init(PersParam& p);
  // Copies everything of another set but its conic clip and its cut-hiding flag: a sub-run keeps
  // its own.
  void Init(PrmPers const& other);
  // A plain run seen through the projection: its observer, the cone of vision of a finite eye,
  // standard masks, the standard cut around the working plane without (InitStandard) or with
  // (InitStandardCoupe) cut hiding, volumes not added.
  void InitStandard(Projection& proj, PersParam& p);
  void InitStandardCoupe(Projection& proj, PersParam& p);
  // The set of a run from the document: a plain run, or a section through up to four parallel
  // planes made from the section parameters (those of the document's cut list entry the settings
  // name, when there is one) around the working environment the settings name (or the working
  // plane). Volumes added; the drawing's clip mask; only-selected and grey colour from p.
  void Init(BaseDD* base, Projection* proj, EqPers* clip, PersParam* p, CoupeParam* c);

  // ---- size estimates
  void RAZTailles();
  void MAJTaiObj(uint32_t n) { fTailleObj = Somme(fTailleObj, n); }
  void MAJTaiVol(uint32_t n) { fTailleVol = Somme(fTailleVol, n); }
  void MAJTaiMasque(uint32_t n) { fTailleMasque = Somme(fTailleMasque, n); }
  void AjusterTaiVol(uint32_t n) { fTailleVol = fTailleVol > n ? fTailleVol : n; }
  // Volumes added or only the largest kept, by the volumes-add flag.
  void MAJTailles(uint32_t vol, uint32_t mask, uint32_t obj);
  uint32_t GetTailleObj() const { return fTailleObj; }
  uint32_t GetTailleVol() const { return fTailleVol; }
  uint32_t GetTailleMasque() const { return fTailleMasque; }
  void SetCalculVolume() { fCalculVolume = 1; }
  void UnSetCalculVolume() { fCalculVolume = 0; }
  bool IsCalculVolume() const { return fCalculVolume == 1; }
  // The three estimates and the margin.
  uint32_t GetTaillePlace() const;
  // The object estimate's safety margin: plus a fifth, and at least kMargePlace.
  void AjusteTailles();
  // Cuts a reserved block by the estimates, or in thirds when there are none (99) or they exceed
  // the block (100).
  void SetPlace(void* block, uint32_t size);
  // Lays, each size rounded down to 8, the result group, then the mask list (deciding '__CA',
  // headed by a fixed '__PA' mask), then the volume group.
  void SetPlace(void* block, uint32_t objects, uint32_t volumes, uint32_t masks);
  // Arena bytes in use by the result group, volume group and mask list (0 for one absent).
  uint32_t GetTailleActuelleO() const;
  uint32_t GetTailleActuelleV() const;
  uint32_t GetTailleActuelleM() const;
  uint32_t GetTailleActuelle() const;

  // ---- observer
  void SetObs(PVec3 const& obs) { fObs.Init(obs); }
  void SetObs() { fObs.Init(); }
  PVec3 GetObs() const { return fObs; }

  void SetObsInStone() { fObsInStone = 1; }
  void SetObsInStone(PrmPers const& sub) { fObsInStone = sub.fObsInStone; }
  void UnSetObsInStone() { fObsInStone = 0; }
  bool IsObsInStone() const { return fObsInStone != 0; }

  // ---- grey-out override
  // From the class presets; or every attribute variable but the colour, fixed to `colour`.
  void SetGrisaille();
  void SetGrisaille(uint32_t colour);
  ModifAttribut const& GetGrisaille() const { return fGrisaille; }

  // ---- clip masks
  // The drawing's clip mask; not owned.
  void SetClip(EqPers* clip) { fClip = clip; }
  void SetClip() { fClip = nullptr; }
  EqPers* GetClip() const { return fClip; }
  // The conic clip list built in the set's own room: empty but for a fixed '__PA' mask, or the
  // cone of vision from the eye through a square around the target of full opening `angle`
  // (radians, at most kAngleConiqueMax). An eye on its target gives the empty list (anomaly 120).
  static constexpr double kAngleConiqueMax = 179.0 * 3.14159265358979323846 / 180.0;
  void InitClipConique();
  void InitClipConique(XPoint3 const& eye, XPoint3 const& target, double angle);
  EqListe* GetClipConique() const { return fClipConique; }

  // ---- the steps of a run after the build pass (each records an anomaly and does nothing
  // without the result group it works on)
  // The result cut by the conic clip list, when both exist.
  void AppliqueClippingConique();
  // The hidden-line step: the result cut by the mask list when it holds more than its fixed
  // mask, then its tiny pieces removed (122).
  void CalculVisible();
  // The same on this set's result group with the given mask (or the set's own list), the pieces
  // then copied to the end of destination (119, 118).
  void CalculVisibleOnce(EqPers* mask, PersGroupe* destination);
  void CalculVisibleOnce(PersGroupe* destination);
  // The result cut by the drawing's clip mask, when there is one (0).
  void AppliqueClipping();
  // Everything drawn with the grey-out override when the observer stands inside a solid (113).
  void AppliqueGrisaille();

  // ---- containers
  void SetObjet(PersGroupe* group) { fObjet = group; }
  void SetObjet() { fObjet = nullptr; }
  PersGroupe* GetObjet() const { return fObjet; }
  bool IsObjet() const { return fObjet != nullptr; }
  // Builds an empty result group at `place` granted `size` bytes and makes it the set's.
  void SetObjet(void* place, uint32_t size);

  void SetVolume(VolGroupe* volumes) { fVolume = volumes; }
  void SetVolume() { fVolume = nullptr; }
  VolGroupe* GetVolume() const { return fVolume; }
  bool IsVolume() const { return fVolume != nullptr; }
  void SetVolume(void* place, uint32_t size);

  // The list masks are appended to; may be null.
  // A set that is not a copy of another starts the notes of its volumes' masks afresh.
  void SetMasque(EqListe* masks);
  void SetMasque() { SetMasque(nullptr); }
  EqListe* GetMasque() const { return fMasque; }
  // A mask list built at `place`, granted `size` bytes, headed by a fixed '__PA' mask; the second
  // form makes it decide '__CA'.
  void SetMasque(void* place, uint32_t size);
  void SetMasqueCA(void* place, uint32_t size);
  // The answer that decides for the mask list.
  void SetTypeMasque(CodeVoir code);

  // A mask that a volume added to the run's own list, and the volume's box: whatever the mask
  // hides lies behind that box as the observer sees it.
  struct NoteVolume {
    EqPers const* masque = nullptr;
    Envelope boite;
  };
  // Notes the member built at `member` as the mask of a volume with that box. Kept only when this
  // set writes into the list of the run it belongs to: a sub-run's own list is not indexed.
  void NoteMasqueVolume(EqPers const* member, Envelope const& box);
  // The notes of the run's list (null when there is none).
  EqListe const* GetListeNotes() const { return fNotes->liste; }
  std::vector<NoteVolume> const& GetNotesVolumes() const { return fNotes->notes; }
  // The hiding step walks every mask for every object instead of only the masks whose box, seen
  // from the observer, meets the object's: the reference the index is checked against.
  void SetMarcheComplete(bool on) { fMarcheComplete = on; }
  bool IsMarcheComplete() const { return fMarcheComplete; }
  // The volume group's volumes turned into the set's masks (all of them, or those of domain n).
  void CalculMasque();
  void CalculMasqueInterCoupe(int32_t n);

  // ---- filter
  void SetAll(unsigned char seg, unsigned char fac, unsigned char cer, unsigned char pnt) { fFiltre.SetAll(seg, fac, cer, pnt); }
  void UnSetFac() { fFiltre.UnSetFac(); }
  bool IsSeg() const { return fFiltre.IsSeg(); }
  bool IsFac() const { return fFiltre.IsFac(); }
  bool IsCer() const { return fFiltre.IsCer(); }
  bool IsPnt() const { return fFiltre.IsPnt(); }
  bool IsRien() const { return fFiltre.IsRien(); }
  void SetOnlySelect(unsigned char on) { fFiltre.SetOnlySelect(on); }
  bool IsOnlySelect() const { return fFiltre.IsOnlySelect(); }
  PrmFiltre GetFiltreBDD() const { return fFiltre; }
  void SetCouleurSegFixe(uint32_t colour) { fFiltre.SetCouleurSegFixe(colour); }
  void SetCouleurSegVariable() { fFiltre.SetCouleurSegVariable(); }
  bool IsCouleurSegFixe() const { return fFiltre.IsCouleurSegFixe(); }
  uint32_t GetCouleurSegFixe() const { return fFiltre.GetCouleurSegFixe(); }
  void SetCouleurFacVariable() { fFiltre.SetCouleurFacVariable(); }

  // ---- mask mode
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

  // ---- cut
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

  // ---- sub-runs: this set becomes a copy of run writing into a new sub-container opened right
  // after run's, not accounted until run's AjouteSous*. False, with an anomaly, when run lacks the
  // container or no room is left.
  bool InitSousObjet(PrmPers const& run);
  bool InitSousVolume(PrmPers const& run);
  // A mask sub-list deciding `answer`; the second form stores id in the sub-list.
  bool InitSousMasque(PrmPers const& run, CodeVoir answer);
  bool InitSousMasque(PrmPers const& run, CodeVoir answer, uint32_t id);
  bool InitSousObjMasque(PrmPers const& run, CodeVoir answer);
  // Accounts the sub-container built right after this set's own, unless it is empty.
  void AjouteSousObjet();
  void AjouteSousVolume();
  void AjouteSousMasque();
  void AjouteSousObjMasque();

  // ---- special sub-sets of the block, opening and light builders: no observer, masks into
  // `list` deciding '__CA'. InitSp1 heads the list with a fixed '__PA' mask; InitSp6 and InitSp7
  // start from the defaults with their own volume group, InitSp6 turning its volumes into masks.
  void InitSp1(PrmPers const& run, EqListe* list);
  void InitSp2(PrmPers const& run, EqListe* list);
  void InitSp3(PrmPers const& run, EqListe* list);
  void InitSp4(PrmPers const& run, EqListe* list);
  void InitSp5(PrmPers const& run, EqListe* list);
  void InitSp6(VolGroupe* volumes, EqListe* list);
  void InitSp7(VolGroupe* volumes, EqListe* list, PVec3 const& obs);

  // ---- result group operations (anomaly and nothing without a result group)
  void ModifierSeg(ModifAttribut const& m);
  // The fixed colour of segments, when set, is not overridden.
  void ModifierObjet(ModifAttribut const& m);

 private:
  enum class Sous { kOuvert, kSansConteneur, kSansPlace };
  static uint32_t Somme(uint32_t a, uint32_t b) {
    uint64_t const s = uint64_t{a} + b;
    return s > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(s);
  }
  Sous OuvreSousMasque(PrmPers const& run, CodeVoir answer, uint32_t const* id);
  // The sub-set of run writing its masks into list, no observer, deciding '__CA'.
  void InitSp(PrmPers const& run, EqListe* list);
  void InitSpDefaut(VolGroupe* volumes, EqListe* list);

  uint32_t fTailleObj = 0;
  uint32_t fTailleVol = 0;
  uint32_t fTailleMasque = 0;
  PVec3 fObs;
  unsigned char fObsInStone = 0;
  ModifAttribut fGrisaille;
  EqPers* fClip = nullptr;
  EqListe* fClipConique = nullptr;
  alignas(8) char fPlaceConique[kPlaceConique] = {};
  PersGroupe* fObjet = nullptr;
  PrmFiltre fFiltre;
  VolGroupe* fVolume = nullptr;
  unsigned char fCalculVolume = 0;
  EqListe* fMasque = nullptr;
  PrmMasque fModeMasque;
  unsigned char fCacheCoupe = 0;
  PrmCoupe fCoupe;
  struct NotesVolumes {
    EqListe const* liste = nullptr;
    std::vector<NoteVolume> notes;
  };
  NotesVolumes fNotesPropres;
  // The run's notes: this set's own, or those of the set it was copied from.
  NotesVolumes* fNotes = &fNotesPropres;
  bool fMarcheComplete = false;
};
