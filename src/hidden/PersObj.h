// The result objects of a hidden-line run and the group that holds them.
//
// A result object is the visible part of a segment, circle, point, facet or face of the model with
// the rendering attribute of its element. Objects are built in place in the run's arena, one after
// another, never freed one by one: a group is a header followed directly by its members, and the
// free room after its last member is where the next member (or a sub-group under construction) is
// built. Every addition is checked against the group's limit; a refusal is logged and leaves the
// group describing exactly its committed members.
#pragma once

#include <cstdint>

#include "drawing/Attribut.h"
#include "geometry/CodeVoir.h"
#include "hidden/CoupSeg.h"
#include "hidden/Envelope.h"
#include "hidden/PersElem.h"

class BaseDD;
class ColorLight;
class EqPers;
class ModifAttribut;
class PersCer;
class PersGroupe;
class PersFac;
class PersFace;
class PersPnt;
class PTexte;
class TMatrice4;
class CoupFac;
class PersSeg;
class Projection;
class TDessin;
class XPlan;

// The kind of a result object.
enum TypePersObj : int32_t {
  kTypePersObj = 0,
  kTypePersSeg = 1,
  kTypePersCer = 2,
  kTypePersPnt = 3,
  kTypePersFac = 4,
  kTypePersFace = 5,
  kTypePersGroupe = 6,
};

class PersObj : public PersElem {
 public:
  // The scratch result group of the arena, shared by the builders that need a temporary group.
  static inline PersGroupe* fAuxil = nullptr;
  // Builds the scratch group at `zone` with `room` bytes.
  static void InitAuxil(char* zone, uint32_t room);

  PersObj() = default;
  ~PersObj() override = default;

  bool IsType(TypePersObj t) const { return GetType() == t; }
  // Surfaces first, then lines.
  void TraceOrdre(TDessin* d, unsigned char flag) const;

  Attribut const& GetAttribut() const { return fAttribut; }
  Attribut& GetAttribut() { return fAttribut; }
  void SetAttribut() { fAttribut.Init(); }
  void SetAttribut(Attribut const& a) { fAttribut.Init(a); }
  void SetAttribut(PersObj const& o) { fAttribut.Init(o.fAttribut); }

  // A copy built at `place` with `room` bytes as its limit; null for a kind that cannot be copied.
  virtual PersObj* Copie(void* place, uint32_t room) const;
  virtual TypePersObj GetType() const { return kTypePersObj; }
  virtual Envelope GetVolume() const = 0;
  // Widens e by the object.
  virtual void MAJVolume(Envelope& e) const { e.Ajoute(GetVolume()); }
  virtual void Trace(TDessin*) const {}
  virtual void TraceLin(TDessin*) const {}
  virtual void TraceSur(TDessin*, unsigned char) const {}
  // Re-decides whether the object shows anything.
  virtual void TestVide() {}
  virtual bool EstVide() const { return true; }
  // Wholly visible.
  virtual bool EstPlein() const { return false; }
  virtual void Vider();
  virtual CodeVoir VisibleGlobal() const { return zun::kHidden; }
  virtual CodeVoir SetVisibleGlobal() { return VisibleGlobal(); }
  virtual void Modifier(ModifAttribut const& m);
  virtual void ModifierSeg(ModifAttribut const&) {}
  virtual void ModifierSegFixe(ModifAttribut const& m);
  virtual void LumiereSimple() {}
  // Each point of the object takes the colour the light gives it.
  virtual void Colorer(ColorLight const&) {}
  // Hides the pieces too small to be drawn.
  virtual void KillPetitSeg() {}
  virtual void CacherTout() = 0;
  // Cuts the object by the mask in place, hidden winning. Left alone when already wholly hidden.
  virtual void PartVisible(EqPers const& mask) = 0;
  // What the mask leaves visible of the object, added to vis; what it hides, added to cache.
  virtual void PartieVisible(PersGroupe&, EqPers const&) const {}
  virtual void PartieCache(PersGroupe&, EqPers const&) const {}
  virtual void PartieVisibleCache(PersGroupe&, PersGroupe&, EqPers const&) const {}
  virtual void Intersection(PersGroupe&, XPlan const&) {}
  // Bytes the conversion into elements adds to a document base.
  virtual uint32_t GetTailleBDD() const { return 0; }
  virtual uint32_t GetTailleBDDSeg() const { return GetTailleBDD(); }
  // Conversion into elements: as few elements as possible, one element per piece (Seg), with lit
  // colours (Lum), lines only (Lin) or surfaces only (Sur); with a projection, flat 2D elements.
  virtual void GetBDD(BaseDD*) const {}
  virtual void GetBDD(BaseDD*, Projection*) const {}
  virtual void GetBDDSeg(BaseDD* base) const { GetBDD(base); }
  virtual void GetBDDSeg(BaseDD* base, Projection* proj) const { GetBDD(base, proj); }
  virtual void GetBDDLum(BaseDD* base, unsigned char) const { GetBDDSeg(base); }
  virtual void GetBDDLum(BaseDD* base, Projection* proj, unsigned char) const { GetBDDSeg(base, proj); }
  virtual void GetBDDLin(BaseDD*) const {}
  virtual void GetBDDLin(BaseDD*, Projection*) const {}
  virtual void GetBDDSur(BaseDD*) const {}
  virtual void GetBDDSur(BaseDD*, Projection*) const {}

 protected:
  // Selects the attribute's line style, width and colour on the drawing's device.
  void SelectPen(TDessin* d) const;

  Attribut fAttribut;
};

class PersGroupe : public PersObj {
 public:
  // The header of an empty group.
  static constexpr uint32_t EvalueTaille();

  // An empty group without room: nothing can be added until Init(room) or SetTaille grants it.
  PersGroupe() = default;

  // Forgets every member; state '__PA', envelope not computed. The limit stays.
  void Init();
  void Init(uint32_t room) {
    Init();
    SetTaille(room);
  }
  // The members of g copied in order; a group whose only member is a group is copied from that
  // member, so that nested single groups collapse.
  void Init(PersGroupe const& g);

  int32_t GetNb() const { return fNb; }
  CodeVoir GetEtat() const { return fEtat; }
  // The first member and the one after m; neither checks the count.
  PersObj* GetFirst() const { return reinterpret_cast<PersObj*>(GetSuite(EvalueTaille())); }
  PersObj* GetNext(PersObj const* m) const {
    return reinterpret_cast<PersObj*>(const_cast<char*>(reinterpret_cast<char const*>(m)) + m->GetTaille());
  }
  // Calls f on each member, in memory order.
  template <class F>
  void ForEach(F&& f) const {
    PersObj* m = GetFirst();
    for (int32_t i = 0; i < fNb; ++i) {
      PersObj* const next = GetNext(m);
      f(*m);
      m = next;
    }
  }

  // A new empty sub-group in the free room, granted all of it; null (272) when the room is below a
  // group header. It becomes a member only through AjouteLeSuivant.
  PersGroupe* GetSGroupe();
  // Commits the object built right after the last member: 297 when it is empty, 298 when it does
  // not fit the free room.
  void AjouteLeSuivant();
  // Appends a copy of o; an empty o adds nothing, a copy larger than the free room is refused (274).
  void Ajoute(PersObj const& o);

  // An empty segment built in the free room with all of it as its limit; null (785) when the room
  // is below a default segment.
  PersSeg* GetSSeg();
  // Shrinks a segment built by GetSSeg to its size and commits it.
  void AjouteSuivantSeg(PersSeg& s);
  // Typed appenders: a segment built in the free room and committed, or the appender's own code.
  void AjouteSeg(PersSeg const& s, CoupSeg const& c);
  void AjouteSeg(PersSeg const& s);
  void AjouteSeg(XPoint3 const& a, XPoint3 const& b, Attribut const& at);
  void AjouteSeg(XPoint3 const* p, CoupSeg const& c, Attribut const& at);
  void AjouteSeg(XPoint3 const* p, Attribut const& at);
  // A circle built in the free room with all of it as its limit (null, 786, below a default
  // circle); its commit; a copy of c with the cut k (284) or with its own cut (282).
  PersCer* GetSCer();
  void AjouteSuivantCer(PersCer& c);
  void AjouteCer(PersCer const& c, CoupSeg const& k);
  void AjouteCer(PersCer const& c);
  // A copy of p, or a visible point at q with force 0 and the attribute; 287 without room.
  void AjoutePnt(PersPnt const& p);
  void AjoutePnt(XPoint3 const& q, Attribut const& at);
  // An empty facet (face) built in the free room with all of it as its limit; null (273, 787)
  // when the room is below a default one. The commits shrink it to its size and commit it when it
  // is coherent (937, 938 otherwise).
  PersFac* GetSFac();
  PersFace* GetSFace();
  void AjouteSuivantFac(PersFac& f);
  void AjouteSuivantFace(PersFace& f);
  // Facets: a copy of f carrying k; the quadrilateral p (as PersSur::InitContour); the triangle p.
  void AjouteFac(PersFac const& f, CoupFac const& k);
  void AjouteFac(XPoint3 const* p, Attribut const& at);
  void AjouteFac3(XPoint3 const* p, Attribut const& at);
  // Faces: a copy of f carrying k; a face standing for a text placed at t; one standing for a
  // dimension placed by m.
  void AjouteFace(PersFace const& f, CoupFac const& k);
  void AjouteFaceT(XPoint3 const* p, Attribut const& at, PTexte const& t);
  void AjouteFaceC(XPoint3 const* p, Attribut const& at, TMatrice4 const& m);

  // The envelope of the members, computed now.
  void CalculVolume() const;

  // ---- PersObj
  uint32_t GetTailleCopie() const override;
  void CalculTaille() const override;
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  PersObj* Copie(void* place, uint32_t room) const override;
  TypePersObj GetType() const override { return kTypePersGroupe; }
  Envelope GetVolume() const override;
  void MAJVolume(Envelope& e) const override;
  void Trace(TDessin* d) const override;
  void TraceLin(TDessin* d) const override;
  void TraceSur(TDessin* d, unsigned char flag) const override;
  void TestVide() override;
  bool EstVide() const override { return fNb == 0 || fEtat == zun::kHidden; }
  bool EstPlein() const override;
  void Vider() override;
  CodeVoir VisibleGlobal() const override;
  CodeVoir SetVisibleGlobal() override;
  void Modifier(ModifAttribut const& m) override;
  void ModifierSeg(ModifAttribut const& m) override;
  void ModifierSegFixe(ModifAttribut const& m) override;
  void LumiereSimple() override;
  void Colorer(ColorLight const& light) override;
  void KillPetitSeg() override;
  void CacherTout() override;
  // Each member cut by the mask in turn, the user's stop polled before each; nothing for a hidden
  // group or one the mask leaves wholly visible. State and envelope are left as they were.
  void PartVisible(EqPers const& mask) override;
  // What the mask leaves visible (resp. hides) appended to vis (resp. cache): one member goes
  // straight in, several in one sub-group, a group the mask wholly shows as one copy.
  void PartieVisible(PersGroupe& vis, EqPers const& mask) const override;
  void PartieCache(PersGroupe& cache, EqPers const& mask) const override;
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const override;
  // What of the members lies on the plane, appended to out.
  void Intersection(PersGroupe& out, XPlan const& plane) override;
  // Empties every segment that repeats (same ends, either order) one of the first 16 distinct
  // segments of its own group.
  void KillDoubleSeg();
  // The visible pieces of the group's own segments (at most 12, each pair of device points once)
  // drawn as one device path.
  void Trace2(TDessin* d) const;
  uint32_t GetTailleBDD() const override;
  uint32_t GetTailleBDDSeg() const override;
  void GetBDD(BaseDD* base) const override;
  void GetBDD(BaseDD* base, Projection* proj) const override;
  void GetBDDSeg(BaseDD* base) const override;
  void GetBDDSeg(BaseDD* base, Projection* proj) const override;
  void GetBDDLum(BaseDD* base, unsigned char flag) const override;
  void GetBDDLum(BaseDD* base, Projection* proj, unsigned char flag) const override;
  void GetBDDLin(BaseDD* base) const override;
  void GetBDDLin(BaseDD* base, Projection* proj) const override;
  void GetBDDSur(BaseDD* base) const override;
  void GetBDDSur(BaseDD* base, Projection* proj) const override;

 private:
  // The address where the next member goes.
  char* Libre() const { return GetSuivant(); }
  // Counts m (already built right after the last member, its limit shrunk) as the next member;
  // `widen` widens a computed envelope by it.
  template <class Widen>
  void Commit(PersObj const& m, Widen widen);
  // Counts o, built in place at the free address by GetSSeg, GetSFac or GetSFace, once it has
  // taken its true size; anything built elsewhere or grown past the room is refused (298).
  template <class T>
  void CommitEnPlace(T& o);

  int32_t fNb = 0;
  CodeVoir fEtat = zun::kPartial;
  mutable Envelope fEnveloppe;
};

constexpr uint32_t PersGroupe::EvalueTaille() { return PersElem::Aligne(sizeof(PersGroupe)); }
