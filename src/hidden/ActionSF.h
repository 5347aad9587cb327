// Converters that turn the visible sub-facets of a result face into document elements: one hatched
// closed contour per sub-facet (section faces), or multifaces holding the sub-facets as
// quadrilaterals (plain faces). The P variants first bring every point into the drawing plane of
// a projection, with height 0.
//
// Calling order: Init (for the multiface converters with n, the number of visible sub-facets),
// the face's explosion into ActionFace4, then, for the multiface converters and only when Init
// succeeded and the explosion ran to its end, Termine.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "hidden/PersProc.h"

class Attribut;
class BaseDD;
class MultiFace;
class Projection;

class ActionSF : public ActionBase {
 public:
  virtual ~ActionSF() = default;
  // One sub-facet as four points; false stops the face's explosion.
  virtual bool ActionFace4(XPoint3* p) = 0;
};

class ActionSFHachure : public ActionSF {
 public:
  void Init(BaseDD* base, Attribut const* attr, uint32_t hatch) {
    fBase = base;
    fAttr = attr;
    fHachure = hatch;
  }
  // A closed three- or four-point contour with the face's attribute and hatch.
  bool ActionFace4(XPoint3* p) override;

 protected:
  bool Ajoute(XPoint3* p, int32_t anomaly, char const* label);

  BaseDD* fBase = nullptr;
  Attribut const* fAttr = nullptr;
  uint32_t fHachure = 0;
};

class ActionSFPHachure : public ActionSFHachure {
 public:
  void Init(BaseDD* base, Projection* proj, Attribut const* attr, uint32_t hatch) {
    ActionSFHachure::Init(base, attr, hatch);
    fProj = proj;
  }
  bool ActionFace4(XPoint3* p) override;

 private:
  Projection* fProj = nullptr;
};

// Collects quadrilaterals into multifaces of the base. A multiface counts its points in 16 bits,
// so it holds at most PersSur::kMaxFacettesMultiFace quadrilaterals: past that the full one is
// added to the base and the next one reserved, each sized for what it will hold.
class ActionSFMultiFace : public ActionSF {
 public:
  ~ActionSFMultiFace() override;
  // Reserves a multiface for n quadrilaterals (the first of several beyond the limit); false,
  // with an anomaly, when none is obtained.
  bool Init(BaseDD* base, Attribut const* attr, int32_t n);
  // Appends the quadrilateral (points close to existing ones merged); true.
  bool ActionFace4(XPoint3* p) override;
  // Adds the multiface being filled to the base.
  void Termine();
  // How many multifaces were added to the base.
  int32_t GetNbMultiFace() const { return fNbAjoutees; }

  // What to do without a multiface: the anomalies, the label, whether the made multifaces are
  // marked (flag 0x80000000) and whether their maximum size is shrunk to their size.
  struct Reglage {
    int32_t pasDePlace = 815;
    int32_t pasDeFace = 816;
    char const* classe = "ActionSFMultiFace";
    bool marque = false;
    bool ajuste = false;
  };
  void SetReglage(Reglage const& r) { fReglage = r; }

 protected:
  bool Init(BaseDD* base, Projection* proj, Attribut const* attr, int32_t n);

 private:
  // Reserves the next multiface for min(left, the limit) quadrilaterals.
  bool Reserve();
  // Adds the current multiface to the base and releases the base's list.
  void Ajoute();

  BaseDD* fBase = nullptr;
  Projection* fProj = nullptr;
  Attribut const* fAttr = nullptr;
  MultiFace* fFace = nullptr;
  bool fVerrouillee = false;
  // Quadrilaterals announced but not yet in a multiface, and room left in the current one.
  int32_t fReste = 0;
  int32_t fPlace = 0;
  int32_t fNbAjoutees = 0;
  Reglage fReglage;
};

class ActionSFPMultiFace : public ActionSFMultiFace {
 public:
  ActionSFPMultiFace();
  bool Init(BaseDD* base, Projection* proj, Attribut const* attr, int32_t n) {
    return ActionSFMultiFace::Init(base, proj, attr, n);
  }
};
