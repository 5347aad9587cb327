/*
 * Rebuilds an accessory's origin, three axis vectors and grid of copies from a construction
 * record. ExecuteHisto picks a builder by function number, and the builder reads its points,
 * vectors and parameters through a RecordReader, whose Code gives the status to return. The axis
 * vectors carry scale in their length, so builders aim them first and set lengths afterwards.
 * Fields are written along the way, so a builder that gives up may leave the element partly
 * changed.
 */
#include <algorithm>
#include <cmath>

#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/RecordReader.h"
#include "elements/objects/Accessoire.h"
#include "model/Historique.h"

using zun::RecordReader;

namespace {

// Repetitions of spacing d along a length: floor(length / |d|) + 1, a negative quotient counting as
// 0, at most the builders' cap.
uint32_t CountAlong(double length, double d) {
  double q = std::floor(length / std::fabs(d));
  // Written as a negated test so that NaN, from 0 / 0, also becomes 0.
  if (!(q > 0.0)) q = 0.0;
  // The cap is applied before the cast, since converting an infinite or too large double to
  // uint32_t is undefined. Length 10 with spacing 3 gives 3 + 1 = 4.
  return static_cast<uint32_t>(std::min(q + 1.0, static_cast<double>(Accessoire3D::kMaxRep)));
}

bool VerticalAsked(double param) { return (zun::TruncInt(param) & 0xFF) != 0; }

}  // namespace

short Accessoire3D::ExecuteHisto(Historique* h) {
  switch (h->GetNumFonction()) {
    case 1700:
      return FCreaAcces(h);
    case 1701:
      return FCreaAccesLigne(h);
    case 1702:
      return FCreaAccesPlan(h);
    case 1703:
      return FCreaAcces2Pt(h);
    case 1704:
      return FCreaAcces3Pt(h, 1);
    case 1705:
      return FCreaAcces3Pt(h, 0);
    case 1709:
      return FCreaAccesLigneD(h);
    case 1750:
      return FCreaHuisserie(h);
    default:
      return -1;
  }
}

// Resets the element to a single copy. It also clears kHuisserie, so FCreaHuisserie, which sets
// that flag, does these resets itself.
void Accessoire3D::CommonTail() {
  fPasX = fPasY = fPasZ = XVecteur3();
  fNbX = fNbY = fNbZ = 1;
  Modified();
  FlagOFF(kHuisserie);
}

// Measures two sides of the box's base from corner 0. Either can be 0, so callers that divide by
// them test first.
void Accessoire3D::LibrarySize(double& lx, double& ly) const {
  Bloc box;
  GetBoiteAcc(&box);
  lx = (box.GetPtBas(1) - box.GetPtBas(0)).Norme();
  ly = (box.GetPtBas(3) - box.GetPtBas(0)).Norme();
}

short Accessoire3D::FCreaAcces(Historique* h) {
  RecordReader r(h, GetBase());
  fOrigine = r.Pt(1);
  fVecL = r.Vec(2);
  fVecW = r.Vec(3);
  fVecH = r.Vec(4);
  fOrientation = r.Param(1) / 1000.0;
  if (VerticalAsked(r.Param(3))) OptionVerticale();
  CommonTail();
  return r.Code();
}

short Accessoire3D::FCreaAcces2Pt(Historique* h) {
  RecordReader r(h, GetBase());
  fOrigine = r.Pt(1);
  XPoint3 const p2 = r.Pt(2);
  fVecH = r.Vec(3);
  fOrientation = r.Param(1) / 1000.0;
  bool const vertical = VerticalAsked(r.Param(3));
  short const code = r.Code();
  // A second reader keeps a failed read of parameters 4 to 6 out of the returned code. All three
  // sizes then fall back to the length of fVecH.
  RecordReader sizes(h, GetBase());
  double sx = sizes.Param(4), sy = sizes.Param(5), sz = sizes.Param(6);
  if (sizes.Code() != 0) sx = sy = sz = fVecH.Norme();
  fVecL = p2 - fOrigine;
  fVecW = fVecH ^ fVecL;
  // Coinciding points give no direction. The | 1 makes the result non-zero even when every read
  // succeeded.
  if (fVecL.EstPresqueVide()) return static_cast<short>(code | 1);
  if (vertical) OptionVerticale();
  fVecL.Normer(sx);
  fVecW.Normer(sy);
  fVecH.Normer(sz);
  CommonTail();
  return code;
}

short Accessoire3D::FCreaAcces3Pt(Historique* h, unsigned char proportional) {
  RecordReader r(h, GetBase());
  fOrigine = r.Pt(1);
  XPoint3 const p2 = r.Pt(2);
  XPoint3 const p3 = r.Pt(3);
  fVecH = r.Vec(4);
  r.Param(1);
  r.Param(2);
  double const height = r.Param(3);
  fVecL = p2 - fOrigine;
  fVecW = p3 - p2;
  double const lx = fVecL.Norme();
  XVecteur3 n = fVecH ^ fVecL;
  if (!n.EstPresqueVide()) n.Normer(1.0);
  // Signed distance of p3 from the line p1-p2. With p1 (0,0,0), p2 (4,0,0), p3 (4,3,0) and fVecH
  // along z, n is (0,1,0) and ly is 3; p3 at y = -3 gives -3.
  double const ly = fVecW * n;
  fVecW = n;
  double libX = 0.0, libY = 0.0;
  LibrarySize(libX, libY);
  // A length of 1000 means the library size: lx equal to libX gives exactly that.
  if (libX != 0.0) fVecL.Normer(1000.0 * lx / libX);
  if (proportional != 0) {
    if (libX != 0.0) fVecW.Normer(Signe(ly) * 1000.0 * lx / libX);
  } else if (libY != 0.0) {
    double const f = 1000.0 * ly / libY;
    // With ly = 3 and libY = 6, f is 500: type 3 gets 500, type 0 gets -500 and the others -1000.
    fVecW.Normer(fInsertType == 3 ? f : fInsertType == 0 ? -f : 2.0 * -f);
  }
  fVecH.Normer(height);
  if (fVecL.EstPresqueVide() || fVecW.EstPresqueVide() || fVecH.EstPresqueVide()) {
    return static_cast<short>(r.Code() | 1);
  }
  CommonTail();
  return r.Code();
}

bool Accessoire3D::AxesAlong(XPoint3 const& p2, XVecteur3 const& w, bool vertical) {
  // The old lengths are taken before the axes are overwritten, then given to the new directions.
  double const sx = fVecL.Norme(), sy = fVecW.Norme(), sz = fVecH.Norme();
  fVecL = p2 - fOrigine;
  fVecW = w ^ fVecL;
  if (fVecL.EstPresqueVide()) return false;
  if (vertical) OptionVerticale();
  fVecL.Normer(sx);
  fVecW.Normer(sy);
  fVecH.Normer(sz);
  return true;
}

short Accessoire3D::FCreaAccesPlan(Historique* h) {
  RecordReader r(h, GetBase());
  fOrigine = r.Pt(1);
  XPoint3 const p2 = r.Pt(2);
  XPoint3 const p3 = r.Pt(3);
  fVecL = r.Vec(4);
  fVecW = r.Vec(5);
  fVecH = r.Vec(6);
  // Kept apart because AxesAlong rescales fVecH, while fPasZ is built from the recorded vector.
  XVecteur3 const w = fVecH;
  fOrientation = r.Param(1) / 1000.0;
  bool const vertical = VerticalAsked(r.Param(3));
  double const dx = r.Param(4), dy = r.Param(5);
  // No count follows from a spacing of 0.
  if (dx == 0.0 || dy == 0.0) return -1;
  if (!AxesAlong(p2, w, vertical)) return static_cast<short>(r.Code() | 1);
  fPasX = p2 - fOrigine;
  fPasY = p3 - p2;
  double libX = 0.0, libY = 0.0;
  LibrarySize(libX, libY);
  // The library size is taken off to leave room for the last copy: 10 long, size 1, spacing 3
  // gives floor(9 / 3) + 1 = 4. Counting comes before Normer, which replaces the full length by
  // the step.
  fNbX = CountAlong(fPasX.Norme() - libX, dx);
  fNbY = CountAlong(fPasY.Norme() - libY, dy);
  fPasX.Normer(dx);
  fPasY.Normer(dy);
  fPasZ = w;
  fPasZ.Normer(dy);
  fNbZ = 1;
  Modified();
  FlagOFF(kHuisserie);
  return r.Code();
}

short Accessoire3D::FCreaAccesLigne(Historique* h) {
  RecordReader r(h, GetBase());
  fOrigine = r.Pt(1);
  XPoint3 const p2 = r.Pt(2);
  fVecL = r.Vec(3);
  fVecW = r.Vec(4);
  fVecH = r.Vec(5);
  XVecteur3 const w = fVecH;
  fOrientation = r.Param(1) / 1000.0;
  bool const vertical = VerticalAsked(r.Param(3));
  double d = r.Param(4);
  if (d == 0.0) return -1;
  double len = (p2 - fOrigine).Norme();
  if (!AxesAlong(p2, w, vertical)) return static_cast<short>(r.Code() | 1);
  fPasX = p2 - fOrigine;
  fPasY = w ^ fPasX;
  fPasY.Normer(d);
  double libX = 0.0, libY = 0.0;
  LibrarySize(libX, libY);
  if (h->GetNumFonction() == 1701) {
    fNbX = CountAlong(fPasX.Norme() - libX, d);
  } else {
    static constexpr short kMinSide[] = {0, 3, 4, 7, 11, 12, 15, 19, 24};
    static constexpr short kMaxSide[] = {1, 2, 5, 6, 9, 13, 14, 17, 22};
    if (std::find(std::begin(kMinSide), std::end(kMinSide), fInsertType) != std::end(kMinSide)) {
      len -= libX;
    } else if (std::find(std::begin(kMaxSide), std::end(kMaxSide), fInsertType) != std::end(kMaxSide)) {
      len += libX;
    }
    fNbX = CountAlong(len, d);
    // Stretches the spacing so the copies span len exactly: len 10 and d 3 give 4 copies 10 / 3
    // apart. A single copy has no gap, and dividing by fNbX - 1 would be a division by 0.
    if (fNbX > 1) d = len / static_cast<double>(fNbX - 1);
  }
  fNbY = 1;
  fPasX.Normer(d);
  fPasZ = w;
  fPasZ.Normer(d);
  fNbZ = 1;
  Modified();
  FlagOFF(kHuisserie);
  return r.Code();
}

short Accessoire3D::FCreaHuisserie(Historique* h) {
  PntC* point = nullptr;
  if (h->GetPntCPtr(&point, 1) != 0) return -1;
  RecordReader r(h, GetBase());
  XPoint3 const origin = r.Pt(1);
  if (r.Code() != 0) return r.Code();
  uint32_t const blockId = point->GetId1();
  if (blockId == 0) return 1;
  SetIDPere(blockId);
  BaseDD* base = GetBase();
  // Gives null for a missing element as well as for one of another kind; the father has already
  // been set by then.
  auto* block = dynamic_cast<BlocGeo*>(base->ElementAt(blockId));
  if (block == nullptr) return -1;
  fOrigine = origin;
  fOrientation = r.Param(1) / 1000.0;
  double const scale = r.Param(3);
  FlagON(kHuisserie);
  fVecL = block->GetPtBas(1) - block->GetPtBas(0);
  fVecH = block->GetPtHaut(0) - block->GetPtBas(0);
  fVecW = block->GetPtBas(3) - block->GetPtBas(0);
  fVecL.Normer(scale);
  fVecW.Normer(scale);
  fVecH.Normer(scale);
  CalculVecteurDirAuto();
  fPasX = fPasY = fPasZ = XVecteur3();
  fNbX = fNbY = fNbZ = 1;
  // The mirror is applied last, after CalculVecteurDirAuto has worked with the unmirrored axes.
  if (Is(kMiroir)) fVecL = -fVecL;
  Modified();
  return r.Code();
}
