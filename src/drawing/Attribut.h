// How a primitive of a hidden-line run is drawn (line style, pen width, fill pattern, line and fill
// colours), its layer and the element it came from; and the override sets applied to such
// attributes, each value of which is either fixed (it replaces the attribute's own) or variable.
#pragma once

#include <cstdint>

#include "drawing/Viseur.h"
#include "hidden/PGeoRef.h"
#include "model/DFlag.h"

class BaseDD;
class ElemBase;
class ElemParam;
class TDessin;

class Attribut : public PrmP {
 public:
  // Initialised to the defaults; the drawing membership holds drawing 1.
  Attribut();

  void Init();
  // Every field but the drawing membership.
  void Init(Attribut const& a);
  // Nothing is drawn with a texture of -1 or a negative thickness.
  bool EstVide() const { return fTexture == -1 || fEpaisseur < 0; }

  // Texture, thickness and brush are one value each for lines and fills.
  void SetTextureSeg(int32_t t) { fTexture = t; }
  void SetTextureFac(int32_t t) { fTexture = t; }
  int32_t GetTextureSeg() const { return fTexture; }
  int32_t GetTextureFac() const { return fTexture; }
  void SetEpaisSeg(int32_t e) { fEpaisseur = e; }
  void SetEpaisFac(int32_t e) { fEpaisseur = e; }
  int32_t GetEpaisSeg() const { return fEpaisseur; }
  int32_t GetEpaisFac() const { return fEpaisseur; }
  void SetBrosseSeg(uint32_t b) { fBrosse = b; }
  void SetBrosseFac(uint32_t b) { fBrosse = b; }
  uint32_t GetBrosseSeg() const { return fBrosse; }
  uint32_t GetBrosseFac() const { return fBrosse; }
  void SetCouleurSeg(uint32_t c) { fCouleurSeg = c; }
  uint32_t GetCouleurSeg() const { return fCouleurSeg; }
  void SetCouleurFac(uint32_t c) { fCouleurFac = c; }
  uint32_t GetCouleurFac() const { return fCouleurFac; }
  void SetCouleur(uint32_t c) { fCouleurSeg = fCouleurFac = c; }
  void SetLayer(uint32_t l) { fLayer = l; }
  uint32_t GetLayer() const { return fLayer; }
  void SetId(uint32_t id) { fId = id; }
  uint32_t GetId() const { return fId; }
  void SetSousId(int32_t id) { fSousId = id; }
  int32_t GetSousId() const { return fSousId; }
  void SetBase(BaseDD* base) { fBase = base; }
  BaseDD* GetBase() const { return fBase; }
  // The common parameters of an element made from a primitive with this attribute: those of its
  // element of origin (layer, reference, drawing membership, plane number), or layer 1, reference
  // 0, no saved drawing and plane 0 without one; the two byte switches cleared.
  void GetElemParam(ElemParam& param) const;
  DFlag& GetDessins() { return fDessins; }
  DFlag const& GetDessins() const { return fDessins; }
  // The line style, width and segment colour (resp. the brush and face colour) on the device.
  void SelectPen(TDessin* d) const;
  void SelectBrush(TDessin* d) const;
  // The element of origin in the attribute's base, the base's list left locked for the caller;
  // null (anomaly 143 without a base) when there is none.
  ElemBase* GetElemOrigine() const;

 protected:
  int32_t fTexture = 0;
  int32_t fEpaisseur = 0;
  uint32_t fBrosse = 0;
  uint32_t fCouleurSeg = 0;
  uint32_t fCouleurFac = 0;
  uint32_t fLayer = 1;
  DFlag fDessins;
  uint32_t fId = 0;
  int32_t fSousId = 0;
  BaseDD* fBase = nullptr;
};

class ModifAttribut : public Attribut {
 public:
  // The greyscale presets that hidden or out-of-domain parts are drawn with.
  static inline int32_t fGrisailleTexture = 1;
  static inline int32_t fGrisailleEpais = 5;
  static inline uint32_t fGrisailleBrosse = 0;
  static inline uint32_t fGrisailleCouleur = 0;
  // Sets the presets: texture 1, thickness 5, brush 0, base colour 4.
  static void GrisailleStandard();

  // Default values, every flag fixed.
  ModifAttribut() { Init(); }
  void Init() {
    SetAttribut();
    SetFlags();
  }
  // Values, hatch and fixed/variable flags of another set.
  void Init(ModifAttribut const& m) {
    Attribut::Init(m);
    SetHachure(m.GetHachure(), m.GetBaseHachure());
    SetFlags(m);
  }
  void SetAttribut() { Attribut::Init(); }
  // The other set's values and hatch, not its flags.
  void SetAttribut(ModifAttribut const& m) {
    Attribut::Init(m);
    SetHachure(m.GetHachure(), m.GetBaseHachure());
  }
  void SetFlags() { SetFlagsFixe(); }
  void SetFlagsFixe() { SetAllFlags(1); }
  void SetFlagsVariable() { SetAllFlags(0); }
  void SetFlags(unsigned char t, unsigned char e, unsigned char c, unsigned char l, unsigned char b,
                unsigned char h) {
    fTextureFixe = t;
    fEpaisFixe = e;
    fCouleurSegFixe = fCouleurFacFixe = c;
    fLayerFixe = l;
    fBrosseFixe = b;
    fHachureFixe = h;
  }
  void SetFlags(ModifAttribut const& m);

  void TextureFixe() { fTextureFixe = 1; }
  void SetTextureFixe(int32_t t) {
    fTextureFixe = 1;
    fTexture = t;
  }
  void TextureFixe(unsigned char on) { fTextureFixe = on; }
  void TextureVariable() { fTextureFixe = 0; }
  bool IsTextureFixe() const { return fTextureFixe != 0; }
  int32_t GetTexture() const { return fTexture; }
  int32_t GetTexture(int32_t own) const { return IsTextureFixe() ? fTexture : own; }

  void EpaisFixe() { fEpaisFixe = 1; }
  void SetEpaisFixe(int32_t e) {
    fEpaisFixe = 1;
    fEpaisseur = e;
  }
  void EpaisFixe(unsigned char on) { fEpaisFixe = on; }
  void EpaisVariable() { fEpaisFixe = 0; }
  bool IsEpaisFixe() const { return fEpaisFixe != 0; }
  int32_t GetEpais() const { return fEpaisseur; }
  int32_t GetEpais(int32_t own) const { return IsEpaisFixe() ? fEpaisseur : own; }

  // Fixing either colour with a value fixes both flags.
  void CouleurSegFixe() { fCouleurSegFixe = 1; }
  void SetCouleurSegFixe(uint32_t c) {
    fCouleurSegFixe = fCouleurFacFixe = 1;
    fCouleurSeg = c;
  }
  void CouleurSegFixe(unsigned char on) { fCouleurSegFixe = on; }
  void CouleurSegVariable() { fCouleurSegFixe = 0; }
  bool IsCouleurSegFixe() const { return fCouleurSegFixe != 0; }
  uint32_t GetCouleurSeg() const { return fCouleurSeg; }
  uint32_t GetCouleurSeg(uint32_t own) const { return IsCouleurSegFixe() ? fCouleurSeg : own; }

  void CouleurFacFixe() { fCouleurFacFixe = 1; }
  void SetCouleurFacFixe(uint32_t c) {
    fCouleurSegFixe = fCouleurFacFixe = 1;
    fCouleurFac = c;
  }
  void CouleurFacFixe(unsigned char on) { fCouleurFacFixe = on; }
  void CouleurFacVariable() { fCouleurFacFixe = 0; }
  bool IsCouleurFacFixe() const { return fCouleurFacFixe != 0; }
  uint32_t GetCouleurFac() const { return fCouleurFac; }
  uint32_t GetCouleurFac(uint32_t own) const { return IsCouleurFacFixe() ? fCouleurFac : own; }

  void CouleurFixe() { fCouleurSegFixe = fCouleurFacFixe = 1; }
  void SetCouleurFixe(uint32_t c) {
    CouleurFixe();
    SetCouleur(c);
  }
  void CouleurFixe(unsigned char on) { fCouleurSegFixe = fCouleurFacFixe = on; }
  void CouleurVariable() { fCouleurSegFixe = fCouleurFacFixe = 0; }

  void LayerFixe() { fLayerFixe = 1; }
  void SetLayerFixe(uint32_t l) {
    fLayerFixe = 1;
    fLayer = l;
  }
  void LayerFixe(unsigned char on) { fLayerFixe = on; }
  void LayerVariable() { fLayerFixe = 0; }
  bool IsLayerFixe() const { return fLayerFixe != 0; }
  uint32_t GetLayer() const { return fLayer; }
  uint32_t GetLayer(uint32_t own) const { return IsLayerFixe() ? fLayer : own; }

  void BrosseFixe() { fBrosseFixe = 1; }
  void SetBrosseFixe(uint32_t b) {
    fBrosseFixe = 1;
    fBrosse = b;
  }
  void BrosseFixe(unsigned char on) { fBrosseFixe = on; }
  bool IsBrosseFixe() const { return fBrosseFixe != 0; }
  uint32_t GetBrosse() const { return fBrosse; }
  uint32_t GetBrosse(uint32_t own) const { return IsBrosseFixe() ? fBrosse : own; }

  void HachureFixe() { fHachureFixe = 1; }
  void HachureFixe(unsigned char on) { fHachureFixe = on; }
  bool IsHachureFixe() const { return fHachureFixe != 0; }
  void SetHachure(uint32_t hatch, BaseDD* base) { fHachure.Init(hatch, base); }
  void SetHachureFixe(uint32_t hatch, BaseDD* base) {
    HachureFixe();
    SetHachure(hatch, base);
  }
  uint32_t GetHachure() const { return fHachure.GetHachure(); }
  BaseDD* GetBaseHachure() const { return fHachure.GetBase(); }

  // Hides whatever it is applied to: texture or thickness fixed at -1.
  bool CacheTout() const { return (IsTextureFixe() && fTexture == -1) || (IsEpaisFixe() && fEpaisseur == -1); }
  // Texture, thickness, both colours and brush fixed at the greyscale presets; layer variable.
  void InitGrisaille();
  // The fixed values replace the attribute's own; the hatch is read where a section needs it.
  void Modifier(Attribut& a) const;

 private:
  void SetAllFlags(unsigned char on) {
    fTextureFixe = fEpaisFixe = fCouleurSegFixe = fCouleurFacFixe = fBrosseFixe = fLayerFixe = fHachureFixe = on;
  }

  PHachure fHachure;
  unsigned char fTextureFixe = 1;
  unsigned char fEpaisFixe = 1;
  unsigned char fCouleurSegFixe = 1;
  unsigned char fCouleurFacFixe = 1;
  unsigned char fBrosseFixe = 1;
  unsigned char fLayerFixe = 1;
  unsigned char fHachureFixe = 1;
};
