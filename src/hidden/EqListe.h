// Mask equations and mask lists of the hidden-line engine, as far as the drawing of a database
// and its screen clipping use them: a mask answers whether a box is visible ('__VI'), wholly
// hidden ('__CA') or partly hidden ('__PA').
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
  // The coarse and the exact answer for a box.
  virtual CodeVoir Voir(Envelope const& box) const = 0;
  virtual CodeVoir ExactVoir(Envelope const& box) const = 0;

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
  CodeVoir Voir(Envelope const&) const override { return fVue; }
  CodeVoir ExactVoir(Envelope const&) const override { return fVue; }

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
  // Without a target: an anomaly, and hidden.
  CodeVoir Voir(Envelope const& box) const override;
  CodeVoir ExactVoir(Envelope const& box) const override;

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
  XPlan const* GetPlans() const { return reinterpret_cast<XPlan const*>(reinterpret_cast<char const*>(this) + sizeof(Faclip)); }

  void CalculTaille() const override { fTaille = EvalueTaille(fNb); }
  uint32_t GetTailleMini() const override { return EvalueTaille(4); }
  CodeVoir Voir(Envelope const& box) const override;
  CodeVoir ExactVoir(Envelope const& box) const override { return Voir(box); }

 private:
  XPlan* Plans() { return reinterpret_cast<XPlan*>(reinterpret_cast<char*>(this) + sizeof(Faclip)); }

  CodeVoir fVue = 0;
  CodeVoir fVueDefaut = 0;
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
  void AjouteClip(int32_t n, XPlan const* planes);
  void AjouteAlias(EqPers* target);
  // Accounts the object built right after the last member, unless it is empty (dropped silently)
  // or larger than the room left (an anomaly).
  void AjouteLeSuivant();
  // Drops the last member; an anomaly for a list without members.
  void EnleveLeDernier();

  void CalculTaille() const override;
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  // Fewer than two members: the global mask alone decides nothing.
  bool EstVide() const override { return fNb < 2; }
  // The global mask's answer when it is the complement, else '__PA'.
  CodeVoir Voir(Envelope const& box) const override;
  // The global mask's coarse answer when it is the complement; otherwise the members in order: the
  // deciding answer at once, '__PA' when some member is partial, else the complement.
  CodeVoir ExactVoir(Envelope const& box) const override;

 private:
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
