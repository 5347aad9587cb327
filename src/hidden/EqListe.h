// Mask equations and mask lists of the hidden-line engine: a mask answers whether a thing (a box, a
// point, four or n points, a segment, a circle) is visible ('__VI'), wholly hidden ('__CA'),
// partly hidden ('__PA') or not its concern ('__ND'), and cuts segments and circles into their
// visible and hidden runs.
//
// Masks live in a byte zone (a run's arena, a view's clip storage), built in place one right after
// another: a list's members follow its header, each right after the previous one. Every object
// knows its size (0 = stale, recomputed on demand) and its size limit, the room it may fill; a
// new member receives all the room left in its list, then the list accounts it. Nothing is freed
// one by one: the owner of the zone reuses it whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "geometry/CodeVoir.h"
#include "base/FourCC.h"
#include "geometry/XPlan.h"
#include "hidden/PersElem.h"

class Envelope;
class EqListe;
class PersObj;
class PVec3;
class PersGroupe;
class XVecteur3;
class CoupFac;
class CoupSeg;
class PCercle;
class XPoint3;

class EqPers : public PersElem {
 public:
  EqPers() = default;

  // Size stale, no member.
  void Init() {
    fTaille = 0;
    fNb = 0;
  }
  void Init(uint32_t limit) {
    Init();
    SetTaille(limit);
  }
  int32_t GetNb() const { return fNb; }
  uint32_t GetIdElem() const { return fIdElem; }
  void SetIdElem(uint32_t id) { fIdElem = id; }

  virtual bool EstVide() const { return fNb == 0; }
  // Builds a copy of this mask in place at dest, with the size limit given; the caller has checked
  // that the copy fits.
  virtual void Copie(EqPers* dest, uint32_t limit) const = 0;
  // The coarse answers: for a box, a point, four points, n points, a segment (two points), a circle.
  virtual CodeVoir Voir(Envelope const& box) const = 0;
  virtual CodeVoir VoirP(XPoint3 const& p) const = 0;
  virtual CodeVoir Voir4P(XPoint3 const* p) const = 0;
  virtual CodeVoir VoirNP(int32_t n, XPoint3 const* p) const = 0;
  virtual CodeVoir VoirB(XPoint3 const* seg) const = 0;
  virtual CodeVoir VoirC(PCercle const& c) const = 0;
  // The exact answers to the same questions.
  virtual CodeVoir ExactVoir(Envelope const& box) const = 0;
  virtual CodeVoir ExactVoirP(XPoint3 const& p) const = 0;
  virtual CodeVoir ExactVoir4P(XPoint3 const* p) const = 0;
  virtual CodeVoir ExactVoirNP(int32_t n, XPoint3 const* p) const = 0;
  virtual CodeVoir ExactVoirB(XPoint3 const* seg) const = 0;
  virtual CodeVoir ExactVoirC(PCercle const& c) const = 0;
  virtual CodeVoir Coupe(XPoint3 const*, CoupSeg&) const { return kNonConcerne; }
  // The visible and hidden runs of a segment (two points) and of a circle or arc (the whole turn).
  virtual void Couper(XPoint3 const* seg, CoupSeg& out) const = 0;
  virtual void Couper(PCercle const& c, CoupSeg& out) const = 0;
  // The visible and hidden parts of a four-point face (corners (0, 0), (E, 0), (0, E), (E, E)).
  virtual void Couper(XPoint3 const* face, CoupFac& out) const = 0;
  // The same cut where CoupeCacheFace(face) has just answered false: a mask that would ask it
  // again spares it.
  virtual void CouperNonCachee(XPoint3 const* face, CoupFac& out) const { Couper(face, out); }
  // Whether that cut leaves the whole face hidden, told from the sides of its corners alone: true
  // only where Couper answers '__CA'; false wherever telling it would take the cut itself. A face
  // wholly hidden by one mask comes out hidden whatever the others do, so that a walk of masks
  // that finds one such spares every cut.
  virtual bool CoupeCacheFace(XPoint3 const* face) const {
    (void)face;
    return false;
  }
  // The same for the mask applied to a surface of these corners and box (PartVisible).
  virtual bool CacheSurface(XPoint3 const* face, Envelope const& box) const {
    (void)face;
    (void)box;
    return false;
  }
  // CacheSurface, telling also a mask whose PartVisible(obj, box) would leave the surface as it
  // is without cutting it: '__CA' it hides the surface whole, '__VI' it leaves it untouched,
  // '__PA' otherwise. A walk that asks both spares the second question.
  virtual CodeVoir CacheSurfaceOuRien(XPoint3 const* face, Envelope const& box) const {
    return CacheSurface(face, box) ? zun::kHidden : zun::kPartial;
  }
  // Applies the mask to a result object.
  virtual void PartVisible(PersObj& obj) const = 0;
  // Splits a member of a group being split (PersGroupe::PartieVisibleCache): its own split by this mask.
  virtual void PartieVisibleCacheMembre(PersObj const& m, PersGroupe& vis, PersGroupe& cache) const;
  // The same for an object whose box the caller has taken already: a mask that asks the box first
  // spares taking it again. The box is of the object's shape, which no mask changes.
  virtual void PartVisible(PersObj& obj, Envelope const& box) const {
    (void)box;
    PartVisible(obj);
  }

  // The answer of a mask that does not concern the thing.
  static constexpr CodeVoir kNonConcerne = zun::kUndecided;

  // The auxiliary mask list, built at start-up in a zone that outlives runs: empty, deciding
  // '__CA', its limit the zone's size. A null zone detaches it.
  static void InitAuxil(char* zone, uint32_t size);
  static EqListe* GetAuxil() { return fAuxil; }

 private:
  static inline EqListe* fAuxil = nullptr;

 public:

 protected:
  int32_t fNb = 0;
  uint32_t fIdElem = 0;
};

// A fixed answer, whatever is asked.
class EqFixe : public EqPers {
 public:
  static constexpr uint32_t EvalueTaille() { return sizeof(EqFixe); }

  void Init(CodeVoir answer);
  void Init(CodeVoir answer, CodeVoir cut);
  // The answer; a cut gives the same, except that a partial answer cuts to visible.
  void SetVue(CodeVoir answer);
  void SetVue(CodeVoir answer, CodeVoir cut) {
    fVue = answer;
    fVueCoupe = cut;
  }
  CodeVoir GetVue() const { return fVue; }
  CodeVoir GetVueCoupe() const { return fVueCoupe; }

  void CalculTaille() const override { fTaille = EvalueTaille(); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  bool EstVide() const override { return false; }
  void Copie(EqPers* dest, uint32_t limit) const override;
  CodeVoir Voir(Envelope const&) const override { return fVue; }
  CodeVoir VoirP(XPoint3 const&) const override { return fVue; }
  CodeVoir Voir4P(XPoint3 const*) const override { return fVue; }
  CodeVoir VoirNP(int32_t, XPoint3 const*) const override { return fVue; }
  CodeVoir VoirB(XPoint3 const*) const override { return fVue; }
  CodeVoir VoirC(PCercle const&) const override { return fVue; }
  CodeVoir ExactVoir(Envelope const&) const override { return fVue; }
  CodeVoir ExactVoirP(XPoint3 const&) const override { return fVue; }
  CodeVoir ExactVoir4P(XPoint3 const*) const override { return fVue; }
  CodeVoir ExactVoirNP(int32_t, XPoint3 const*) const override { return fVue; }
  CodeVoir ExactVoirB(XPoint3 const*) const override { return fVue; }
  CodeVoir ExactVoirC(PCercle const&) const override { return fVue; }
  // Wholly the cut answer.
  void Couper(XPoint3 const* seg, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* face, CoupFac& out) const override;
  void PartVisible(PersObj& obj) const override;

 private:
  CodeVoir fVue = 0;
  CodeVoir fVueCoupe = 0;
};

// Forwards every question to another mask elsewhere in the zone (not owned).
class EqAlias : public EqPers {
 public:
  static constexpr uint32_t EvalueTaille() { return sizeof(EqAlias); }

  void Init(EqPers* target = nullptr);
  void Init(EqAlias const& source) { Init(source.fCible); }
  EqPers* GetCible() const { return fCible; }

  void CalculTaille() const override { fTaille = EvalueTaille(); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  bool EstVide() const override { return fCible == nullptr; }
  void Copie(EqPers* dest, uint32_t limit) const override;
  // Without a target: an anomaly, and hidden.
  CodeVoir Voir(Envelope const& box) const override;
  CodeVoir VoirP(XPoint3 const& p) const override;
  CodeVoir Voir4P(XPoint3 const* p) const override;
  CodeVoir VoirNP(int32_t n, XPoint3 const* p) const override;
  CodeVoir VoirB(XPoint3 const* seg) const override;
  CodeVoir VoirC(PCercle const& c) const override;
  CodeVoir ExactVoir(Envelope const& box) const override;
  CodeVoir ExactVoirP(XPoint3 const& p) const override;
  CodeVoir ExactVoir4P(XPoint3 const* p) const override;
  CodeVoir ExactVoirNP(int32_t n, XPoint3 const* p) const override;
  CodeVoir ExactVoirB(XPoint3 const* seg) const override;
  CodeVoir ExactVoirC(PCercle const& c) const override;
  CodeVoir Coupe(XPoint3 const* seg, CoupSeg& out) const override;
  // Without a target: an anomaly, and the record is left as it is.
  void Couper(XPoint3 const* seg, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* face, CoupFac& out) const override;
  void PartVisible(PersObj& obj) const override;

 private:
  // The target's answer, or hidden with the anomaly given.
  template <class Ask>
  CodeVoir Demande(int32_t anomaly, int32_t line, Ask const& ask) const;

 public:

 private:
  EqPers* fCible = nullptr;
};

// A set of planes with a deciding and a default answer. Clip mode (deciding '__CA', default
// '__VI'): hidden outside any plane. Face mode (deciding '__VI', default '__CA'): hidden only
// behind every plane. The planes follow the header inside the object's room.
class Faclip : public EqPers {
 public:
  static constexpr uint32_t EvalueTaille(int32_t n = 0) {
    return static_cast<uint32_t>(sizeof(Faclip) + static_cast<uint32_t>(n > 0 ? n : 0) * sizeof(XPlan));
  }

  // Mode from a view answer: '__VI' gives face-like deciding '__CA' and default '__VI'; any other
  // answer v gives deciding '__VI' and default v.
  void InitFaclip(CodeVoir vue);
  void InitFaclip(int32_t n, XPlan const* planes, CodeVoir vue);
  void InitFaclip(XPlan const& p0, XPlan const& p1, XPlan const& p2, XPlan const& p3, CodeVoir vue);
  void InitFac() { EqPers::Init(); SetFac(); }
  void InitClip() { EqPers::Init(); SetClip(); }
  void InitFac(int32_t n, XPlan const* planes) { InitFac(); SetPlan(n, planes); }
  void InitClip(int32_t n, XPlan const* planes) { InitClip(); SetPlan(n, planes); }
  void SetFac() { SetVue(zun::kVisible, zun::kHidden); }
  void SetClip() { SetVue(zun::kHidden, zun::kVisible); }
  void SetVue(CodeVoir deciding, CodeVoir byDefault) {
    fVue = deciding;
    fVueDefaut = byDefault;
  }
  CodeVoir GetVue() const { return fVue; }
  CodeVoir GetVueDefaut() const { return fVueDefaut; }
  // Count = max(n, 0), the planes copied in order; the size is recomputed. The caller has checked
  // that they fit the limit.
  void SetPlan(int32_t n, XPlan const* planes);
  void SetPlan(XPlan const& p0, XPlan const& p1, XPlan const& p2, XPlan const& p3);
  // Appends n planes after the existing ones (the caller has checked the room); the second form
  // only counts n planes already written there.
  void AjouteEq(int32_t n, XPlan const* planes);
  void AjouteEq(int32_t n);
  // The point test, a point within twice a plane's thickness of it counting as in that plane.
  CodeVoir VoirPresque(XPoint3 const& p) const;
  XPlan const* GetPlans() const { return reinterpret_cast<XPlan const*>(reinterpret_cast<char const*>(this) + sizeof(Faclip)); }

  void CalculTaille() const override { fTaille = EvalueTaille(fNb); }
  uint32_t GetTailleMini() const override { return EvalueTaille(4); }
  void Copie(EqPers* dest, uint32_t limit) const override;
  // Each plane in order: the deciding answer settles, a partial one is kept, else the default.
  CodeVoir Voir(Envelope const& box) const override;
  CodeVoir VoirP(XPoint3 const& p) const override;
  CodeVoir Voir4P(XPoint3 const* p) const override;
  CodeVoir VoirNP(int32_t n, XPoint3 const* p) const override;
  CodeVoir VoirC(PCercle const& c) const override;
  // Decided by a plane that puts neither end on the default side; partial when some plane puts an
  // end on the deciding side.
  CodeVoir VoirB(XPoint3 const* seg) const override;
  CodeVoir ExactVoir(Envelope const& box) const override { return Voir(box); }
  CodeVoir ExactVoirP(XPoint3 const& p) const override { return VoirP(p); }
  CodeVoir ExactVoir4P(XPoint3 const* p) const override { return Voir4P(p); }
  CodeVoir ExactVoirNP(int32_t n, XPoint3 const* p) const override { return VoirNP(n, p); }
  CodeVoir ExactVoirB(XPoint3 const* seg) const override { return VoirB(seg); }
  CodeVoir ExactVoirC(PCercle const& c) const override { return VoirC(c); }
  // The default answer, each plane's cut absorbed with the deciding answer winning: face mode keeps
  // hidden what every plane hides, clip mode hides what any plane hides.
  void Couper(XPoint3 const* seg, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* face, CoupFac& out) const override;
  // Face mode: every plane hides all four corners; clip mode: one plane does.
  bool CoupeCacheFace(XPoint3 const* face) const override;
  bool CacheSurface(XPoint3 const* face, Envelope const&) const override { return CoupeCacheFace(face); }
  void PartVisible(PersObj& obj) const override;

 private:
  template <class Ask>
  CodeVoir VoirPlans(Ask const& ask) const;
  template <class Tmp, class Out, class CutOne>
  void CouperPlans(Out& out, CutOne const& cutOne) const;

  XPlan* Plans() { return reinterpret_cast<XPlan*>(reinterpret_cast<char*>(this) + sizeof(Faclip)); }

  CodeVoir fVue = 0;
  CodeVoir fVueDefaut = 0;
};

// A convex piece: plane 0 its support plane, planes 1 and up its side planes. It concerns only what
// lies inside the side planes, and there tells the side of the support plane; a point outside
// them answers '__ND'. The planes follow the header inside the object's room.
class EqFaceC : public EqPers {
 public:
  static constexpr uint32_t EvalueTaille(int32_t n = 0) {
    return static_cast<uint32_t>(sizeof(EqFaceC) + static_cast<uint32_t>(n > 0 ? n : 0) * sizeof(XPlan));
  }

  // The reference point (for a piece of an outline, the middle of its edge) and the planes.
  void Init(XPoint3 const& ref, int32_t n, XPlan const* planes);
  XPoint3 const& GetRef() const { return fRef; }
  XPlan const* GetPlans() const { return reinterpret_cast<XPlan const*>(reinterpret_cast<char const*>(this) + sizeof(EqFaceC)); }

  void CalculTaille() const override { fTaille = EvalueTaille(fNb); }
  uint32_t GetTailleMini() const override { return EvalueTaille(5); }
  void Copie(EqPers* dest, uint32_t limit) const override;
  CodeVoir Voir(Envelope const& box) const override;
  CodeVoir VoirP(XPoint3 const& p) const override;
  CodeVoir Voir4P(XPoint3 const* p) const override;
  CodeVoir VoirNP(int32_t n, XPoint3 const* p) const override;
  CodeVoir VoirC(PCercle const& c) const override;
  // From where the segment's line meets the support plane: '__ND' parallel to it or outside the
  // side planes there, '__PA' when it crosses between the ends, else the side of the ends.
  CodeVoir VoirB(XPoint3 const* seg) const override;
  CodeVoir ExactVoir(Envelope const& box) const override { return Voir(box); }
  CodeVoir ExactVoirP(XPoint3 const& p) const override { return VoirP(p); }
  CodeVoir ExactVoir4P(XPoint3 const* p) const override { return Voir4P(p); }
  CodeVoir ExactVoirNP(int32_t n, XPoint3 const* p) const override { return VoirNP(n, p); }
  CodeVoir ExactVoirB(XPoint3 const* seg) const override { return VoirB(seg); }
  CodeVoir ExactVoirC(PCercle const& c) const override { return VoirC(c); }
  CodeVoir Coupe(XPoint3 const*, CoupSeg&) const override { return zun::kHidden; }
  // Visible what lies on the visible side of every plane.
  void Couper(XPoint3 const* seg, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* face, CoupFac& out) const override;
  void PartVisible(PersObj&) const override {}

 private:
  template <class Ask>
  CodeVoir VoirCote(int32_t anomaly, int32_t line, Ask const& ask) const;

  XPoint3 fRef;
};

// A concave outline: convex pieces, one per edge, whose parity decides inside or outside. Starting
// from the initial answer, each piece that hides a point toggles it. The pieces follow the header.
class EqConcave : public EqPers {
 public:
  static constexpr uint32_t EvalueTaille() { return sizeof(EqConcave); }

  // Deciding '__CA', initial '__VI', empty.
  void Init();
  void Init(uint32_t limit);
  // Empty with the source's deciding answer, then every piece of the source copied.
  void Init(EqConcave const& source);
  // The pieces of the closed polygon, seen from the observer (none: along its own normal).
  void Init(int32_t n, XPoint3 const* pts, PVec3 const& obs, CodeVoir vueInit);
  void Init(int32_t n, XPoint3 const* pts, CodeVoir vueInit);
  // The complement of '__CA' is '__VI' and back; of anything else '__ND'.
  static CodeVoir Complement(CodeVoir v);
  void SetVue(CodeVoir deciding) { SetVue(deciding, Complement(deciding)); }
  void SetVueInit(CodeVoir initial) { SetVue(Complement(initial), initial); }
  void SetVue(CodeVoir deciding, CodeVoir initial) {
    fVue = deciding;
    fVueInit = initial;
  }
  CodeVoir GetVue() const { return fVue; }
  CodeVoir GetVueInit() const { return fVueInit; }

  // The piece of one edge a-b, seen from the eye or along a direction; up tells the side that
  // counts. An edge of no length, or one along up, adds nothing.
  void AjouteFaceContour(XPoint3 const& a, XPoint3 const& b, XPoint3 const& eye, XVecteur3 const& up);
  void AjouteFaceContour(XPoint3 const& a, XPoint3 const& b, XVecteur3 const& dir, XVecteur3 const& up);
  void AjouteEqFaceC(XPoint3 const& ref, int32_t n, XPlan const* planes);
  void Ajoute(EqPers const* m);
  void AjouteLeSuivant();
  EqPers* GetFirst() const;
  static EqPers* GetNext(EqPers const* member) { return reinterpret_cast<EqPers*>(member->GetSuivant()); }

  void CalculTaille() const override;
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  void Copie(EqPers* dest, uint32_t limit) const override;
  // Point and box: the initial answer toggled by every piece that hides; partial at once.
  CodeVoir Voir(Envelope const& box) const override;
  CodeVoir VoirP(XPoint3 const& p) const override;
  // The others: '__CA' when some piece hides and none shows, '__VI' when none hides, else partial.
  CodeVoir Voir4P(XPoint3 const* p) const override;
  CodeVoir VoirNP(int32_t n, XPoint3 const* p) const override;
  CodeVoir VoirB(XPoint3 const* seg) const override;
  CodeVoir VoirC(PCercle const& c) const override;
  CodeVoir ExactVoir(Envelope const& box) const override { return Voir(box); }
  CodeVoir ExactVoirP(XPoint3 const& p) const override { return VoirP(p); }
  CodeVoir ExactVoir4P(XPoint3 const* p) const override { return Voir4P(p); }
  CodeVoir ExactVoirNP(int32_t n, XPoint3 const* p) const override { return VoirNP(n, p); }
  CodeVoir ExactVoirB(XPoint3 const* seg) const override { return VoirB(seg); }
  CodeVoir ExactVoirC(PCercle const& c) const override { return VoirC(c); }
  // The initial answer, each piece's cut absorbed by parity.
  void Couper(XPoint3 const* seg, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* face, CoupFac& out) const override;
  void PartVisible(PersObj& obj) const override;

 private:
  template <class Ask>
  CodeVoir VoirParite(Ask const& ask) const;
  template <class Ask>
  CodeVoir VoirDrapeaux(Ask const& ask) const;
  template <class Tmp, class Out, class CutOne>
  void CouperPieces(Out& out, CutOne const& cutOne) const;

  CodeVoir fVue = zun::kHidden;
  CodeVoir fVueInit = zun::kVisible;
};

// A list of masks that answers as one mask. Member 0 is the global mask, a cheap bound asked first;
// the others are asked in order and the first that gives the deciding answer settles the question.
class EqListe : public EqPers {
 public:
  // The complement of an unusual deciding answer: no answer.
  static constexpr CodeVoir kNonDecide = static_cast<CodeVoir>(zun::FourCC("__ND"));

  static constexpr uint32_t EvalueTaille() { return sizeof(EqListe); }

  // Empty with deciding '__CA' and complement '__VI'.
  void Init();
  void Init(CodeVoir deciding);
  void Init(uint32_t limit, CodeVoir deciding);
  // Empty with the source's deciding answer, then every member of the source copied.
  void Init(EqListe const& source);
  // Deciding v; complement '__VI' for '__CA', '__CA' for '__VI', '__ND' otherwise.
  void SetVue(CodeVoir deciding);
  void SetVue(CodeVoir deciding, CodeVoir complement) {
    fVue = deciding;
    fVueC = complement;
  }
  void SetVue() { SetVue(zun::kHidden, zun::kVisible); }
  CodeVoir GetVue() const { return fVue; }
  CodeVoir GetVueC() const { return fVueC; }

  // Member 0 (an anomaly and null without members), the member after it (null for an empty
  // list), and the object right after a member.
  EqPers* GetGlobal() const;
  EqPers* GetFirst() const;
  static EqPers* GetNext(EqPers const* member) { return reinterpret_cast<EqPers*>(member->GetSuivant()); }

  // Each builds its member right after the last one with all the room left as its limit and has
  // it accounted; without room for it, an anomaly and nothing added.
  void AjouteFixe(CodeVoir answer);
  void AjouteFaclip(XPlan const* planes, int32_t n, CodeVoir vue);
  // Face mode ('__CA' view) and clip mode ('__VI' view).
  void AjouteFac(int32_t n, XPlan const* planes);
  void AjouteFac(XPlan const* planes, int32_t n) { AjouteFac(n, planes); }
  void AjouteFac(XPlan const& p0, XPlan const& p1, XPlan const& p2, XPlan const& p3);
  void AjouteClip(int32_t n, XPlan const* planes);
  void AjouteClip(XPlan const* planes, int32_t n) { AjouteClip(n, planes); }
  void AjouteClip(XPlan const& p0, XPlan const& p1, XPlan const& p2, XPlan const& p3);
  void AjouteAlias(EqPers* target);
  // Copies m after the last member; an anomaly for an empty m or one larger than the room left.
  void Ajoute(EqPers const* m);
  // An empty sub-list with deciding answer v built right after the last member, all the room left
  // as its limit, not accounted yet (AjouteLeSuivant does it); null, with an anomaly, without room.
  EqListe* GetSGroupe(CodeVoir v);
  // The same with its global mask, a fixed answer.
  EqListe* GetSGroupe(CodeVoir v, CodeVoir fixe);
  // Accounts the object built right after the last member, unless it is empty (dropped silently)
  // or larger than the room left (an anomaly).
  void AjouteLeSuivant();
  // An empty concave outline built right after the last member with all the room left, not
  // accounted yet; null, with an anomaly, without room.
  EqConcave* GetSEqConcave();
  // The concave outline of the polygon seen along its normal: hiding by parity from vueInit;
  // AjouteClipConcave hides outside the outline.
  void AjouteFaclipConcave(int32_t n, XPoint3 const* pts, CodeVoir vueInit);
  void AjouteClipConcave(int32_t n, XPoint3 const* pts) { AjouteFaclipConcave(n, pts, zun::kHidden); }
  // Drops the last member; an anomaly for a list without members.
  void EnleveLeDernier();

  void CalculTaille() const override;
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  // Fewer than two members: the global mask alone decides nothing.
  bool EstVide() const override { return fNb < 2; }
  void Copie(EqPers* dest, uint32_t limit) const override;
  // The global mask's answer when it is the complement, else '__PA'.
  CodeVoir Voir(Envelope const& box) const override;
  CodeVoir VoirP(XPoint3 const& p) const override;
  CodeVoir Voir4P(XPoint3 const* p) const override;
  CodeVoir VoirNP(int32_t n, XPoint3 const* p) const override;
  CodeVoir VoirB(XPoint3 const* seg) const override;
  CodeVoir VoirC(PCercle const& c) const override;
  // The global mask's coarse answer when it is the complement; otherwise the members in order: the
  // deciding answer at once, '__PA' when some member is partial, else the complement.
  CodeVoir ExactVoir(Envelope const& box) const override;
  CodeVoir ExactVoirP(XPoint3 const& p) const override;
  CodeVoir ExactVoir4P(XPoint3 const* p) const override;
  CodeVoir ExactVoirNP(int32_t n, XPoint3 const* p) const override;
  CodeVoir ExactVoirB(XPoint3 const* seg) const override;
  CodeVoir ExactVoirC(PCercle const& c) const override;
  // The complement, each member's cut after the global mask absorbed with the deciding answer
  // winning, until the whole record is the deciding answer.
  void Couper(XPoint3 const* seg, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* face, CoupFac& out) const override;
  void CouperNonCachee(XPoint3 const* face, CoupFac& out) const override;
  // Deciding '__VI': every member's cut hides the face; deciding '__CA': one member's does.
  bool CoupeCacheFace(XPoint3 const* face) const override;
  // As PartVisible walks the list: deciding '__VI', the list's cut; otherwise past the global
  // mask, one member that hides the surface.
  bool CacheSurface(XPoint3 const* face, Envelope const& box) const override;
  // Besides, '__VI' when PartVisible(obj, box) stops at the global mask.
  CodeVoir CacheSurfaceOuRien(XPoint3 const* face, Envelope const& box) const override;
  void PartVisible(PersObj& obj) const override;
  void PartVisible(PersObj& obj, Envelope const& box) const override;

 private:
  template <class Ask>
  CodeVoir VoirGrossier(int32_t anomaly, int32_t line, Ask const& ask) const;
  template <class Coarse, class Exact>
  CodeVoir VoirExact(int32_t anomaly, int32_t line, Coarse const& coarse, Exact const& exact) const;
  // A face's cut first asks whether one member hides it whole, but with a null `face`.
  template <class Tmp, class Out, class CutOne>
  void CouperMembres(Out& out, XPoint3 const* face, int32_t anomaly, int32_t line, CutOne const& cutOne) const;
  // A surface that one member hides whole is hidden at once; false, the surface untouched,
  // when none does.
  bool CacheSurfaceEntiere(PersObj& obj, Envelope const& box) const;

  // The complement, or '__VI' when the complement is undecided: the answer of an empty list.
  CodeVoir ReponseVide() const;
  // Room for a member of `size` bytes right after the last one.
  bool Tient(uint32_t size) const;
  // Builds a Mask of `size` bytes after the last member, fills it and has it accounted; without
  // room, anomaly `anomaly` reported from `line`.
  template <class Mask, class Fill>
  void AjouteMembre(uint32_t size, int32_t anomaly, int32_t line, Fill const& fill);

  CodeVoir fVue = zun::kHidden;
  CodeVoir fVueC = zun::kVisible;
};
