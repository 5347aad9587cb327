// What every spatial element shares: a cached extent and a colour. The extent is valid while the
// extent-stale flag is off; the kinds compute it in CalculEncombrement.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "model/ElemBase.h"

class PVec3;

class Element3D : public ElemBase {
 public:
  static constexpr int32_t kDiskSize = 6;

  Element3D();
  Element3D(Element3D const& other);
  Element3D& operator=(Element3D const& other) = default;

  void IElement3D(BaseDD* base, ElemParam* param) { IElemBase(base, param); }
  // Stores both corners and marks the extent valid.
  void SetEncombrement(XPoint3 const* min, XPoint3 const* max) const;
  uint32_t GetStoredCouleur() const { return fCouleur; }

  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  uint32_t GetCouleur(unsigned char stored) const override;
  void SetCouleur(uint32_t colour) override;
  void TraceEncombrement(TDessin* d) override;
  short GetEncombrement(XPoint3* min, XPoint3* max) const override;
  bool EstVide() const override;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  bool IsIn(EqListe* masks) override;

 protected:
  // This class's fields in a kind's one transfer of its record (ElemBase::WriteRecord and
  // ElemBase::TakeCommonFields), after the common fields.
  template <class Fields>
  void Take3DFields(Fields& fields) {
    // One check for both fields.
    if (const unsigned char* bytes = fields.Take(kDiskSize)) {
      // Little-endian, whatever the host's order: one load each on ours.
      fReserve = static_cast<int16_t>(uint16_t{bytes[0]} | uint16_t{bytes[1]} << 8);
      fCouleur = uint32_t{bytes[2]} | uint32_t{bytes[3]} << 8 | uint32_t{bytes[4]} << 16 | uint32_t{bytes[5]} << 24;
    }
  }
  template <class Record>
  void Put3DFields(Record& record) const {
    record.Put(fReserve);
    record.Put(fCouleur);
  }

 private:
  mutable XPoint3 fMin;
  mutable XPoint3 fMax;
  int16_t fReserve = 0;
  uint32_t fCouleur;
};

// Flat elements: they carry the line-end marks.
class ElementPlat : public Element3D {
 public:
  ElementPlat();
  ElementPlat(ElementPlat const& other);
  ElementPlat& operator=(ElementPlat const& other) = default;

  // The line-end mark of `kind` at p: d gives its direction and size, n the normal of the drawing
  // plane. Kinds: 1 and 2 arrows of 30 degrees (2 reversed), 3 and 4 of 45 degrees, 5 a cross
  // stroke, 6 a circle, 7 and 8 oblique ticks; 0 and others nothing. Answers 0.
  static short DoExtremite(XPoint3 const& p, XVecteur3 const& d, XVecteur3 const& n, short kind, ProcAction& a);
  static short TraceExtremite(TDessin& d, XPoint3 const& p, XVecteur3 const& dir, XVecteur3 const& n, short kind);

  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const override;
  // A flat element lying in a plane is drawn whole by CreeObjCoupe, as one of its objects.
  uint32_t GetTailleFaceCoupe(PrmPers&) const override { return 0; }
  // Every corner of the extent, brought onto the element's own plane, lies in `plane`.
  bool IsOnPlan(XPlan const& plane) const;
  // Seen edge-on from the observer.
  bool VueDeProfil(PVec3& eye) const;
};

// Elements drawn with a line texture and a thickness.
class ElementTE : public ElementPlat {
 public:
  static constexpr int32_t kDiskSize = 4;

  ElementTE();
  ElementTE(ElementTE const& other);
  ElementTE& operator=(ElementTE const& other) = default;

  // Selects the pen the element draws with.
  void PrepareTrace(TDessin* d);
  // Marks the characteristic points (and the extent, when asked) of a selected element.
  void TraceSelection(TDessin* d);

  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  int32_t GetEpaisseur() const override { return fEpaisseur; }
  int32_t GetTexture() const override { return fTexture; }
  void SetTexture(uint32_t texture) override;
  void SetEpaisseur(uint32_t width) override;
  short IsPlan() const override { return 0; }

 private:
  int16_t fTexture = 0;
  int16_t fEpaisseur = 0;
};

// Elements that also fill with a brush (a fill-style id).
class ElementTEB : public ElementTE {
 public:
  static constexpr int32_t kDiskSize = 4;

  ElementTEB();
  ElementTEB(ElementTEB const& other);
  ElementTEB& operator=(ElementTEB const& other) = default;

  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  uint32_t GetBrosse() const override { return fBrosse; }
  void SetBrosse(uint32_t brush) override;

 private:
  uint32_t fBrosse = 1;
};

namespace zun {

// The application preferences' switch that draws the extent box of selected flat elements.
bool ShowsSelectedExtent();

}  // namespace zun
