// Placed 2D drawings: one saved drawing of a library document, or one page of a PDF file, shown
// scaled, turned and placed in a document, optionally clipped by a quadrilateral whose outline can
// be drawn as a frame. A drawing source is kept as a database of its own (the embedded drawing),
// computed from the source on request and stored with the element, so that a layout opens without
// recomputing anything.
#pragma once

#include <cstdint>
#include <string>

#include "base/BDate.h"
#include "elements/objects/Accessoire.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPoint3.h"

class BaseDD;
class PersParam;
namespace zun {
struct PerspectiveSettings;
}
class ProcAction;
class ProcDessin;
class TDessin;
class TZunFile;

// The clip frame: four corners in the element's own coordinates.
class ClipAccessoire2D {
 public:
  static constexpr uint32_t kNbCoins = 4;
  static constexpr int32_t kTailleMax = 4 + 24 * static_cast<int32_t>(kNbCoins);

  // The count becomes n (never more than four) and the first n corners are copied; null corners
  // are all (0, 0, 0).
  void IClipAccessoire2D(uint32_t n, XPoint3 const* corners);
  uint32_t GetNbPt() const { return fNb; }
  // Corner i (0-based); (0, 0, 0) beyond the count.
  XPoint3 GetPt(uint32_t i) const { return i < fNb ? fCoins[i] : XPoint3(); }
  void SetPt(XPoint3 const* p, uint32_t i) {
    if (i < fNb) fCoins[i] = *p;
  }
  int32_t GetTaille() const { return 4 + 24 * static_cast<int32_t>(fNb); }
  void DoNeedDiskSpace(int32_t& size) const { size += GetTaille(); }
  // A stored count other than four is refused (-1): the frame has room for four corners only.
  short Read(TZunFile* file);
  short Write(TZunFile* file) const;
  // The closed outline, each corner through the database's point transform when one is given.
  void Trace(BaseDD* base, TDessin* d) const;

 private:
  uint32_t fNb = 0;
  XPoint3 fCoins[kNbCoins];
};

class Accessoire2D : public Accessoire {
 public:
  // The fields behind the Accessoire part on file (scale to the reserved double).
  static constexpr int32_t kDiskSize = 36;
  // Kind flags.
  static constexpr uint32_t kCadre = 0x80000000u;         // the clip frame is drawn
  static constexpr uint32_t kClip = 0x4000000u;           // the clip is present
  static constexpr uint32_t kRecalculAuto = 0x10000000u;  // recomputed with the document's placed drawings
  // Drawing source: texts and dimensions hidden for the run. PDF source: multiply blending.
  static constexpr uint32_t kSansTextes = 0x20000000u;
  // Drawing source: default colour and no shadows. PDF source: the media box.
  static constexpr uint32_t kSansOmbre = 0x40000000u;
  // Construction tools.
  static constexpr uint32_t kFCreaAcces2D = 2100;
  static constexpr uint32_t kFCreaAcces2DFit = 2105;
  // Embedded drawings hold placed drawings of their own: records nested deeper are not read.
  static constexpr int kMaxImbrication = 8;

  Accessoire2D();
  Accessoire2D(Accessoire2D const& other);
  Accessoire2D& operator=(Accessoire2D const&) = delete;
  ~Accessoire2D() override;

  // IAccessoire with the database, the parameter record and the entry number, and the frame
  // flag. `nbCoins` 0 removes the clip; otherwise the clip gets four corners at (0, 0, 0).
  void IAccessoire2D(BaseDD* base, ElemParam* param, uint32_t bibID, uint32_t nbCoins);

  // ---- fields
  double GetEchelle() const { return fEchelle; }
  void SetEchelle(double scale) { fEchelle = scale; }
  double GetOrientation() const { return fOrientation; }
  void SetOrientation(double radians) { fOrientation = radians; }
  short NumPagePdf() const { return fNumDessin; }
  void SetNumDessin(short n) { fNumDessin = n; }
  short GetReglageCalque() const { return fReglage; }
  void SetReglageCalque(short n) { fReglage = n; }
  short GetValeurParam() const { return fValParam; }
  BDate const& GetDate() const { return fDate; }
  void SetDate(BDate const& date) { fDate = date; }
  int32_t GetTexture() const override { return fTexture; }
  int32_t GetEpaisseur() const override { return fEpaisseur; }
  void SetTexture(uint32_t texture) override;
  void SetEpaisseur(uint32_t width) override;
  ClipAccessoire2D* GetClipAccessoire2D() { return Is(kClip) ? &fClipData : nullptr; }
  ClipAccessoire2D const* GetClipAccessoire2D() const { return Is(kClip) ? &fClipData : nullptr; }
  // Sets the clip to the four corners (flag on).
  void SetClip(XPoint3 const corners[4]);

  // ---- the embedded drawing (Accessoire2DCalcul.cpp)
  // The embedded drawing; when there is none yet, a new one computed from the source. Null when
  // none could be made.
  BaseDD* GetAccBase() const override;
  // The embedded drawing as it is, without creating or computing one.
  BaseDD* GetAccBaseCourante() const { return fAccBase; }
  // A new, empty embedded database; null when it cannot be made.
  static BaseDD* GetNewAccBase();
  // Forgets the embedded drawing without destroying it.
  void SetAccBaseToNull() { fAccBase = nullptr; }
  // Recomputes the embedded drawing from the source; a computation that finds no source, runs
  // out of memory or is stopped keeps the drawing and its date as they were.
  void RecalculPers() const;
  // The run's parameters from a saved drawing's perspective settings, the element's flags
  // applied (0x40000000: default colour, no shadows).
  void GetPersParam(zun::PerspectiveSettings const& settings, PersParam& p) const;

  // ---- PDF source
  // 1 when the library entry's stored file name ends in ".pdf" (lower case).
  unsigned char IsImageExt() const;
  // The entry's file when it is a PDF file; empty otherwise.
  std::string GetURLFromImageExt() const;
  // The page shown of a document of `count` pages for stored number p.
  static int32_t PagePdf(int32_t p, int32_t count);
  // Model units a PDF page of `points` measures at scale 1.
  static double PointsEnUnites(double points);
  // The page's size in model units at scale 1 (crop or media box by the flag); false when the
  // file or the page cannot be had.
  bool GetTaillePagePdf(double* width, double* height) const;

  // ---- placement and fitting
  // Translation by the origin, rotation by the orientation about z, uniform scale; identity
  // without an embedded drawing.
  void GetMatriceTrans(TMatrice4* m) const;
  // Scales and centres the drawing or page into the clip: 0, or -1 with nothing changed.
  short FitToClip();

  // ---- element interface
  uint32_t GetType() const override { return kTypeAccessoire2D; }
  char* GetName(char* name) override { return zun::CopyName(name, "Accessoire2D"); }
  short Read(TZunFile* file) override;
  // The two older generations, which have neither date nor embedded drawing.
  short Read030300(TZunFile* file);
  short Read040600(TZunFile* file);
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  void GetVElemParam(ElemParam* param) override;
  short Edit(TZunDoc* doc) override;
  short DoExplosion(ProcAction& pa) const override;
  unsigned char Trace(TDessin* d) override;
  void TraceGL(ProcDessin* pd) override;
  short CalculEncombrement() const override;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  double DistPtElem(XPoint3* p) override;
  short GetPt(XPoint3* p, uint32_t n) const override;
  short CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;
  void Tuer(uint32_t stamp) override;
  void MakeCln(ElemBase* room) override;
  short EClone(Liste* destination) override;
  void MajListeAnnexe(BaseDD* source) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Accessoire2D)); }
  short ExecuteHisto(Historique* h) override;
  short FCreaAcces2D(Historique* h);
  short FCreaAcces2DFit(Historique* h);

  // The clip corners in device pixels of the drawing (rounded), in corner order; false without
  // a clip or when a corner lies beyond the device range.
  bool GetClipRgn(TDessin* d, double coords[8]) const;

 private:
  // Reads the embedded drawing's block after the date; see Read.
  short ReadBlocDessin(TZunFile* file);
  // The placement of the embedded drawing inside the document: the own database's placement
  // when it uses one, then GetMatriceTrans.
  void GetMatricePlacement(TMatrice4* m) const;
  // The embedded drawing's bytes on file without its 3D-object library list.
  int32_t TailleDessin() const;
  void DetruireAccBase() const;
  // After reading: a plan copy shows its drawing's elements only.
  void MontreDessinCopie() const;
  // Draws the PDF page through the view.
  void TracePdf(TDessin* d);

  double fEchelle = 1.0;
  double fOrientation = 0.0;
  int16_t fNumDessin = 1;
  int16_t fReserve = 0;
  int16_t fValParam = 0;
  int16_t fReglage = 0;
  int16_t fTexture = 0;
  int16_t fEpaisseur = 0;
  double fReserveD = 0.0;
  // A cache of the source: computing it is not a change of the element's value.
  mutable BDate fDate;
  mutable BaseDD* fAccBase = nullptr;
  ClipAccessoire2D fClipData;
};

namespace zun {
// Bounds on computing placed drawings, for tests: the sources whose computation is under way.
int Acc2SourcesEnCours();
}  // namespace zun
