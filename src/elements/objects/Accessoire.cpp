/*
 * Places one library entry in the model as a grid of copies, without duplicating its geometry. The
 * object stores a library id, an origin, three axis vectors, a rotation, an insertion point and
 * the grid steps. To draw, explode, pick or measure, the code sets the library database's own
 * placement for one cell, works on its elements there and moves to the next cell. BeforeLoop,
 * InLoop and AfterLoop must therefore run in that order, so that the library gets its earlier
 * placement back. Axis vector lengths are in thousandths of a scale: 1000 keeps the library size,
 * 2000 doubles it.
 */
#include "elements/objects/Accessoire.h"

#include <algorithm>
#include <cmath>

#include "base/TAngle.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "model/Historique.h"
#include "model/PAInGreen.h"
#include "model/ProcAction.h"
#include "prefs/Acc3Param.h"

// ---- Accessoire

void Accessoire::GetOrigine(XPoint3* p) const {
  *p = fOrigine;
  if (GetBase() != nullptr) GetBase()->TransformePt(p);
}

ElemBase* Accessoire::GetElem(uint32_t n) const {
  BaseDD* lib = GetAccBase();
  if (lib == nullptr || n == 0 || n > lib->GetNbElem()) return nullptr;
  return static_cast<ElemBase*>(lib->GetElement(n));
}

void Accessoire::Libere() const {
  if (BaseDD* lib = GetAccBase()) lib->Unlock();
}

uint32_t Accessoire::GetNbElem() const {
  BaseDD* lib = GetAccBase();
  return lib != nullptr ? lib->GetNbElem() : 0;
}

// Reads the fields in the order Write puts them out; the two must change together. Result codes
// are ORed, so one failure makes the total non-zero while the later reads still run.
short Accessoire::Read(TZunFile* file) {
  short code = Element3D::Read(file);
  code |= file->Read(&fBibID);
  code |= file->Read(&fOrigine, 1);
  return code;
}

short Accessoire::Write(TZunFile* file) {
  short code = Element3D::Write(file);
  code |= file->Write(&fBibID);
  code |= file->Write(&fOrigine, 1);
  return code;
}

// Each class adds only its own part to the running size. Here that is 28 bytes: 4 for the id and
// 24 for the three doubles of the origin.
void Accessoire::DoNeedDiskSpace(int32_t& size) {
  Element3D::DoNeedDiskSpace(size);
  size += kDiskSize;
}

// ---- Accessoire3D: fields and file record

void PermuteInsertPt(short& t, short a, short b) {
  // The else matters: with two separate tests, a value equal to a would become b and then at once
  // a again.
  if (t == a) {
    t = b;
  } else if (t == b) {
    t = a;
  }
}

// The id is an index into one of two lists, and kHuisserie picks which, so the same id names
// different entries with and without the flag. A non-null result also proves that GetBase() is
// non-null, which the loop methods rely on.
BaseDD* Accessoire3D::GetAccBase() const {
  BaseDD* base = GetBase();
  if (base == nullptr || GetBibID() == 0) return nullptr;
  if (Is(kHuisserie)) return base->GetHuiListe() != nullptr ? base->GetHuiBase(GetBibID()) : nullptr;
  return base->GetAcc3Liste() != nullptr ? base->GetAcc3Base(GetBibID()) : nullptr;
}

// Resets the axes to the X, Y and Z directions. Values are in thousandths: (2000, 1000, 1000)
// doubles the length and keeps the rest.
void Accessoire3D::SetLLH(double l, double w, double h) {
  fVecL = XVecteur3(l, 0.0, 0.0);
  fVecW = XVecteur3(0.0, w, 0.0);
  fVecH = XVecteur3(0.0, 0.0, h);
}

void Accessoire3D::SetRepetitions(XVecteur3 const& stepX, uint32_t nx, XVecteur3 const& stepY, uint32_t ny) {
  fPasX = stepX;
  fPasY = stepY;
  // Holds the counts to the range Read accepts, so a saved object can be loaded again: 0 becomes 1
  // and 250 becomes 100.
  fNbX = std::clamp<uint32_t>(nx, 1, kMaxRep);
  fNbY = std::clamp<uint32_t>(ny, 1, kMaxRep);
}

short Accessoire3D::Read(TZunFile* file) {
  short code = Accessoire::Read(file);
  code |= file->Read(&fVecL);
  code |= file->Read(&fVecW);
  code |= file->Read(&fVecH);
  code |= file->Read(&fOrientation);
  code |= file->Read(&fPasX);
  code |= file->Read(&fPasY);
  code |= file->Read(&fPasZ);
  code |= file->Read(&fNbX);
  code |= file->Read(&fNbY);
  code |= file->Read(&fNbZ);
  code |= file->Read(&fInsertType);
  // The counts are tested only once every read has succeeded, since a failed read leaves them
  // meaningless.
  if (code != 0) return code;
  // The counts drive the drawing, explosion and picking loops: a count no builder gives marks a
  // damaged record, which is kept unread rather than looped over.
  if (fNbX == 0 || fNbX > kMaxRep || fNbY == 0 || fNbY > kMaxRep || fNbZ == 0 || fNbZ > kMaxRep) return -1;
  Modified();
  return 0;
}

short Accessoire3D::Write(TZunFile* file) {
  short code = Accessoire::Write(file);
  code |= file->Write(&fVecL);
  code |= file->Write(&fVecW);
  code |= file->Write(&fVecH);
  code |= file->Write(&fOrientation);
  code |= file->Write(&fPasX);
  code |= file->Write(&fPasY);
  code |= file->Write(&fPasZ);
  code |= file->Write(&fNbX);
  code |= file->Write(&fNbY);
  code |= file->Write(&fNbZ);
  code |= file->Write(&fInsertType);
  return code;
}

// Adds 166 bytes to the base part: six vectors of 24, the orientation of 8, three counts of 4 and
// the insertion type of 2. A field added to Read and Write must be added to kDiskSize too.
void Accessoire3D::DoNeedDiskSpace(int32_t& size) {
  Accessoire::DoNeedDiskSpace(size);
  size += kDiskSize;
}

// ---- placement

void Accessoire3D::GetMatriceTrans(TMatrice4* m, uint32_t col, uint32_t row, XVecteur3 parentScale) const {
  XVecteur3 u = fVecL * (1.0 / 1000.0);
  XVecteur3 v = fVecW * (1.0 / 1000.0);
  XVecteur3 w = fVecH * (1.0 / 1000.0);
  XPoint3 pivot(0.0, 0.0, 0.0);
  // A negative insertion type means no insertion point: the pivot stays at the library's own zero.
  if (fInsertType >= 0) {
    Bloc box;
    if (GetBoiteAcc(&box) == 0) {
      BaseDD* own = GetBase();
      unsigned char const used = own != nullptr ? own->UseMatrice() : 0;
      // The box is attached to the document database, so its placement is switched off while the
      // point is read; the pivot has to stay in library coordinates.
      if (own != nullptr) own->SetUseMatrice(0);
      box.GetPt(&pivot, static_cast<uint32_t>(fInsertType));
      if (own != nullptr) own->SetUseMatrice(used);
    }
  }
  TMatrice4 r;
  TAngle angle;
  angle.SetAngleDegres(fOrientation);
  XVecteur3 const z(0.0, 0.0, 1.0);
  r.SetRot(&pivot, &z, &angle);
  XPoint3 q = fOrigine + fPasX * static_cast<double>(col) + fPasY * static_cast<double>(row);
  // A fixed axis cancels the parent's scale. With a parent scale of 2 and a vector of 1000, u
  // becomes 0.5, and the parent's placement brings it back to 1. A zero scale is skipped to avoid
  // the division.
  if (Is(kFixeX) && parentScale.x != 0.0) u = u * (1.0 / parentScale.x);
  if (Is(kFixeY) && parentScale.y != 0.0) v = v * (1.0 / parentScale.y);
  if (Is(kFixeZ) && parentScale.z != 0.0) w = w * (1.0 / parentScale.z);
  m->InitMatrice4(&u, &v, &w, &q);
  TMatrice4 t;
  t.InitTranslate(-pivot.x, -pivot.y, -pivot.z);
  m->ProdMat(&t);
  m->ProdMat(&r);
}

// Saves the library's placement and hands the document's colour override on to it. When there is
// no library, lib comes back null, and InLoop and AfterLoop then do nothing.
void Accessoire3D::BeforeLoop(BaseDD*& lib, unsigned char& use, TMatrice4& saved) const {
  lib = GetAccBase();
  if (lib == nullptr) return;
  use = lib->UseMatrice();
  lib->GetMatrice(&saved, nullptr);
  lib->SetUseMatrice(1);
  BaseDD* own = GetBase();
  lib->SetColourOverride(own->HasColourOverride(), own->GetOverrideColour());
  // A forced colour replaces the override just handed on. It is the grandparent's colour if there
  // is one, otherwise the object's own.
  if (Is(kCouleurForcee)) {
    uint32_t colour = GetCouleur(0);
    if (ElemBase* father = GetPere()) {
      if (ElemBase* grand = father->GetPere()) colour = grand->GetCouleur(0);
    }
    lib->SetColourOverride(true, colour);
  }
}

void Accessoire3D::InLoop(BaseDD*& lib, uint32_t col, uint32_t row) const {
  if (lib == nullptr) return;
  BaseDD* own = GetBase();
  TMatrice4 m;
  if (own->UseMatrice() == 0) {
    GetMatriceTrans(&m, col, row, XVecteur3(1.0, 1.0, 1.0));
  } else {
    // When the document is itself placed, as for a library object nested in another library, its
    // matrix is combined with the local one. Its scale goes along so that fixed axes can cancel
    // it.
    XVecteur3 scale;
    own->GetMatrice(&m, &scale);
    TMatrice4 local;
    GetMatriceTrans(&local, col, row, scale);
    m.ProdMat(&local);
  }
  XVecteur3 size(fVecL.Norme() / 1000.0, fVecW.Norme() / 1000.0, fVecH.Norme() / 1000.0);
  // The size passed with the matrix is what a nested object later receives as its parent scale.
  lib->SetMatrice(&m, &size);
  lib->CalculEncombrement(1);
}

void Accessoire3D::AfterLoop(BaseDD*& lib, unsigned char& use, TMatrice4& saved) const {
  if (lib == nullptr) return;
  lib->SetMatrice(&saved, nullptr);
  lib->SetUseMatrice(use);
  lib->SetColourOverride(false, 0);
  lib->Unlock();
}

// Gives the library's box in library coordinates, unplaced. The eight corners are cached in
// fBoxBas and fBoxHaut and worked out again only while kElemExtentStale is set.
short Accessoire3D::GetBoiteAcc(Bloc* b) const {
  if (Is(kElemExtentStale)) {
    BaseDD* lib = GetAccBase();
    if (lib == nullptr) return 1;
    TMatrice4 saved;
    XVecteur3 scale;
    lib->GetMatrice(&saved, &scale);
    unsigned char const used = lib->UseMatrice();
    // The extent has to be computed with the placement off, or the box would already contain the
    // placement that GetMatriceTrans applies later.
    lib->SetUseMatrice(0);
    lib->CalculEncombrement(1);
    XPoint3 lo, hi;
    lib->GetEncombrement(&lo, &hi);
    lib->SetMatrice(&saved, &scale);
    lib->SetUseMatrice(used);
    XPoint3 const* work = lib->Annex().workBox;
    // A work box with two distinct corners takes precedence over the computed extent. Its corners
    // may come in either order, hence the min and max.
    if (!(work[0] == work[1])) {
      lo = XPoint3(std::min(work[0].x, work[1].x), std::min(work[0].y, work[1].y), std::min(work[0].z, work[1].z));
      hi = XPoint3(std::max(work[0].x, work[1].x), std::max(work[0].y, work[1].y), std::max(work[0].z, work[1].z));
    }
    // Corner order matters to the insertion types: 0 to 1 runs along X and 0 to 3 against Y. For a
    // box from (0, 0, 0) to (900, 50, 2100), corner 0 is (0, 50, 0) and corner 2 is (900, 0, 0).
    fBoxBas[0] = XPoint3(lo.x, hi.y, lo.z);
    fBoxBas[1] = XPoint3(hi.x, hi.y, lo.z);
    fBoxBas[2] = XPoint3(hi.x, lo.y, lo.z);
    fBoxBas[3] = XPoint3(lo.x, lo.y, lo.z);
    for (int i = 0; i < 4; ++i) fBoxHaut[i] = XPoint3(fBoxBas[i].x, fBoxBas[i].y, hi.z);
  }
  b->IBloc(fBoxBas, fBoxHaut, GetBase(), nullptr, 0);
  return 0;
}

// Stretches each automatic axis so that the library box fills the parent block, changing the
// vector's length and not its direction. A parent edge of 1800 over a library size of 900 gives a
// length of 2000, a scale of 2. Without a block as parent nothing changes.
void Accessoire3D::CalculVecteurDirAuto() {
  auto const* father = dynamic_cast<BlocGeo const*>(GetPere());
  if (father == nullptr) return;
  XVecteur3 const a = father->GetPtBas(1) - father->GetPtBas(0);
  XVecteur3 const c = father->GetPtBas(3) - father->GetPtBas(0);
  XVecteur3 const b = father->GetPtHaut(0) - father->GetPtBas(0);
  BaseDD* lib = GetAccBase();
  if (lib == nullptr) return;
  XPoint3 const* work = lib->Annex().workBox;
  XVecteur3 d(std::fabs(work[1].x - work[0].x), std::fabs(work[1].y - work[0].y), std::fabs(work[1].z - work[0].z));
  // A work box that is flat along an axis borrows that size from the extent. If it is still zero,
  // the axis keeps its length, as the tests below avoid dividing by it.
  if (d.x == 0.0 || d.y == 0.0 || d.z == 0.0) {
    lib->CalculEncombrement(1);
    XPoint3 lo, hi;
    lib->GetEncombrement(&lo, &hi);
    if (d.x == 0.0) d.x = hi.x - lo.x;
    if (d.y == 0.0) d.y = hi.y - lo.y;
    if (d.z == 0.0) d.z = hi.z - lo.z;
  }
  lib->Unlock();
  if (Is(kAutoX) && d.x != 0.0) fVecL.Normer(1000.0 * a.Norme() / d.x);
  if (Is(kAutoY) && d.y != 0.0) fVecW.Normer(1000.0 * c.Norme() / d.y);
  if (Is(kAutoZ) && d.z != 0.0) fVecH.Normer(1000.0 * b.Norme() / d.z);
}

// Stands the height axis upright. An axis already parallel to Z is left alone, and one lying flat
// becomes the width. Only the last case, a slanted axis, returns 1.
short Accessoire3D::OptionVerticale() {
  double const h = fVecH.Norme();
  XVecteur3 const z(0.0, 0.0, 1.0);
  if ((fVecH ^ z).EstPresqueVide()) return 0;
  if (fVecH.z == 0.0) {
    fVecW = fVecH;
    fVecH = z;
    fVecL = fVecW ^ fVecH;
    fVecH.Normer(h);
    return 0;
  }
  fVecH = z;
  fVecW = fVecH ^ fVecL;
  fVecL = fVecW ^ fVecH;
  // The length is restored last: while fVecH is the unit Z vector, the cross products do not
  // multiply the other axes by h.
  fVecH.Normer(h);
  return 1;
}

// Mirrors the frame along its length. With bit 0 of mode set it also adds a half turn, which
// reverses X and Y; together with the mirror only Y ends up reversed.
void Accessoire3D::RotHui(uint32_t mode) {
  fVecL = -fVecL;
  FlagONOFF(kMiroir);
  if ((mode & 1) == 0) return;
  fOrientation += 180.0;
  // 270 becomes 450 and then 90, while 180 becomes 360 and stays so, because the test is strict.
  if (fOrientation > 360.0) fOrientation -= 360.0;
  Historique* record = nullptr;
  if (HasHistorique() && GetHistorique(&record) == 0 && record->GetNumFonction() == 1750) {
    // The record holds the angle in thousandths of a degree, 90 being stored as 90000, and is kept
    // in step with the field.
    record->SetParam(1000.0 * fOrientation, 1);
  }
  static constexpr short kPairs[][2] = {{0, 3}, {1, 2}, {4, 7}, {5, 6}, {8, 10}, {13, 14}, {12, 15}, {16, 18}, {21, 23}};
  // The pairs join points on opposite sides in Y, such as corners 0 and 3. No number occurs in two
  // pairs, so at most one exchange takes effect.
  for (auto const& pair : kPairs) PermuteInsertPt(fInsertType, pair[0], pair[1]);
}

void Accessoire3D::Rot2Hui(uint32_t) {
  auto* father = dynamic_cast<BlocGeo*>(GetPere());
  if (father != nullptr) {
    // All eight corners are copied first, because the calls below overwrite corners that later
    // ones still need.
    XPoint3 b[4], t[4];
    for (uint32_t i = 0; i < 4; ++i) {
      b[i] = father->GetPtBas(i);
      t[i] = father->GetPtHaut(i);
    }
    father->SetPtBas(b[1], 0);
    father->SetPtHaut(b[0], 0);
    father->SetPtHaut(t[0], 1);
    father->SetPtBas(t[1], 1);
    father->SetPtBas(b[2], 3);
    father->SetPtHaut(b[3], 3);
    father->SetPtHaut(t[3], 2);
    father->SetPtBas(t[2], 2);
    father->Modified();
  }
  XVecteur3 const oldL = fVecL;
  fVecL = -fVecH;
  fVecH = oldL;
  // Has to follow the corner changes, as it measures the parent's new edges.
  CalculVecteurDirAuto();
  static constexpr short kCycles[][4] = {{0, 4, 5, 1}, {3, 7, 6, 2}, {8, 12, 16, 13},
                                         {10, 15, 18, 14}, {11, 19, 17, 9}, {20, 24, 25, 22}};
  for (auto const& cycle : kCycles) {
    for (int k = 0; k < 4; ++k) {
      if (fInsertType == cycle[k]) {
        fInsertType = cycle[(k + 1) % 4];
        // Leaving at the first match is required: type 0 becomes 4, and going on would match 4
        // next and carry it further round the cycle.
        return;
      }
    }
  }
}

// ---- explosion, drawing, extent and picking

template <class Visit>
void Accessoire3D::ForEachRepetition(Visit visit) const {
  BaseDD* lib = nullptr;
  unsigned char use = 0;
  TMatrice4 saved;
  BeforeLoop(lib, use, saved);
  if (lib == nullptr) return;
  for (uint32_t col = 0; col < fNbX; ++col) {
    for (uint32_t row = 0; row < fNbY; ++row) {
      InLoop(lib, col, row);
      visit(lib);
    }
  }
  AfterLoop(lib, use, saved);
}

short Accessoire3D::DoExplosion(ProcAction& pa) const {
  ForEachRepetition([&pa](BaseDD* lib) { lib->Do(pa); });
  return 0;
}

namespace {

// Runs action on each displayable top-level element of a library database (its family is the
// action's concern).
template <class Action>
void ForEachLibraryRoot(BaseDD* lib, Action action) {
  uint32_t const n = lib->GetNbElem();
  for (uint32_t id = 1; id <= n; ++id) {
    auto* e = static_cast<ElemBase*>(lib->GetElement(id));
    if (e == nullptr || e->GetIDPere() != 0 || !e->Is(kElemDisplayable)) continue;
    action(e);
  }
  lib->Unlock();
}

// Draws the top-level elements of a library database, each with its family.
void TraceLibrary(BaseDD* lib, TDessin* d) {
  ForEachLibraryRoot(lib, [d](ElemBase* e) {
    e->FlagON(kElemOnScreen);
    e->TraceFamille(d);
  });
}

}  // namespace

short Accessoire3D::DoExplosionGreen(ProcDessin& pd) const {
  if (!Is(kElemDrawnOnScreen)) return 0;
  ForEachRepetition(
      [&pd](BaseDD* lib) { ForEachLibraryRoot(lib, [&pd](ElemBase* e) { e->DoExplosionGreenFamille(pd); }); });
  return 0;
}

// The answer comes back through the pointer given to the visitor, and the walk does not stop
// early.
unsigned char Accessoire3D::CoupeGreen(TDessin* d) {
  unsigned char answer = 0;
  PAInGreen visitor(d, &answer);
  DoExplosionGreen(visitor);
  return answer;
}

// The caller must pass an Acc3Param, since the cast is unchecked. Axis lengths are given as
// scales, so 2000 reads 2, while the steps are given as plain lengths.
void Accessoire3D::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  auto* object = static_cast<Acc3Param*>(param);
  object->DilatationX.Set(fVecL.Norme() / 1000.0);
  object->DilatationY.Set(fVecW.Norme() / 1000.0);
  object->DilatationZ.Set(fVecH.Norme() / 1000.0);
  object->PasX.Set(fPasX.Norme());
  object->PasY.Set(fPasY.Norme());
  object->Angle.Set(fOrientation);
  object->PtInsertion.Set(fInsertType);
  object->BibID.Set(GetBibID());
  GetElemParam(param);
}

unsigned char Accessoire3D::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  bool const selected = Is(kElemSelected);
  if (selected) TraceEncombrement(d);
  BaseDD* own = GetBase();
  if (!Is(kElemSimplified)) {
    bool const wasForced = own->HasColourOverride();
    uint32_t const forcedColour = own->GetOverrideColour();
    // The selection colour is set on the document database because BeforeLoop copies its override
    // to the library.
    if (selected) own->SetColourOverride(true, zun::SelectionColour());
    ForEachRepetition([d](BaseDD* lib) { TraceLibrary(lib, d); });
    if (selected) own->SetColourOverride(wasForced, forcedColour);
    return 1;
  }
  Bloc box;
  if (GetBoiteAcc(&box) != 0) return 1;
  TMatrice4 ownMatrix;
  XVecteur3 ownScale;
  own->GetMatrice(&ownMatrix, &ownScale);
  unsigned char const ownUse = own->UseMatrice();
  for (uint32_t col = 0; col < fNbX; ++col) {
    for (uint32_t row = 0; row < fNbY; ++row) {
      TMatrice4 m;
      if (ownUse != 0) {
        m = ownMatrix;
        TMatrice4 local;
        GetMatriceTrans(&local, col, row, ownScale);
        m.ProdMat(&local);
      } else {
        GetMatriceTrans(&m, col, row, XVecteur3(1.0, 1.0, 1.0));
      }
      XVecteur3 size(fVecL.Norme() / 1000.0, fVecW.Norme() / 1000.0, fVecH.Norme() / 1000.0);
      // The simplified box belongs to the document database, so it is that database, not the
      // library, which is moved for each cell. Its matrix was read before the loop, since each
      // pass overwrites it, and is put back afterwards.
      own->SetMatrice(&m, &size);
      own->SetUseMatrice(1);
      d->StartPath();
      d->DrawBloc(box);
      d->EndPath();
    }
  }
  own->SetMatrice(&ownMatrix, &ownScale);
  own->SetUseMatrice(ownUse);
  return 1;
}

short Accessoire3D::CalculEncombrement() const {
  BaseDD* lib = nullptr;
  unsigned char use = 0;
  TMatrice4 saved;
  BeforeLoop(lib, use, saved);
  if (lib == nullptr) return 0;
  bool found = false;
  XPoint3 lo, hi;
  // Only the end cells are visited, as the steps are constant and the extremes lie at the grid's
  // corners. Five columns give a step of 4, hence columns 0 and 4. A single column needs a step of
  // 1, as 0 would never end the loop.
  uint32_t const stepX = fNbX > 1 ? fNbX - 1 : 1;
  uint32_t const stepY = fNbY > 1 ? fNbY - 1 : 1;
  for (uint32_t col = 0; col < fNbX; col += stepX) {
    for (uint32_t row = 0; row < fNbY; row += stepY) {
      InLoop(lib, col, row);
      if (!lib->CalculEncombrement(1)) continue;
      XPoint3 a, b;
      lib->GetEncombrement(&a, &b);
      if (!found) {
        lo = a;
        hi = b;
        found = true;
      } else {
        lo = XPoint3(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
        hi = XPoint3(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
      }
    }
  }
  AfterLoop(lib, use, saved);
  if (found) {
    SetEncombrement(&lo, &hi);
  } else {
    // A library with no extent shrinks the object's extent to its origin and returns 0.
    SetEncombrement(&fOrigine, &fOrigine);
  }
  return found ? 1 : 0;
}

// The radius sums the absolute differences, which is never less than the true distance: offsets of
// 3 and 4 give 7, not 5.
short Accessoire3D::GetCentreRayonEncombrement(XPoint3* centre, double* radius) {
  XPoint3 p;
  GetPt(centre, 27);
  GetPt(&p, 1);
  *radius = std::fabs(p.x - centre->x) + std::fabs(p.y - centre->y) + std::fabs(p.z - centre->z);
  return 1;
}

// Number 0 is the origin, and 1 to 27 are the box points 0 to 26 of the first cell. An insertion
// type uses the box numbering, so type 0 corresponds to n = 1 here.
short Accessoire3D::GetPt(XPoint3* p, uint32_t n) const {
  if (n == 0) {
    GetOrigine(p);
    return 0;
  }
  if (n > 27) return -1;
  Bloc box;
  GetBoiteAcc(&box);
  TMatrice4 m;
  GetMatriceTrans(&m, 0, 0, XVecteur3(1.0, 1.0, 1.0));
  box.BlocGeo::ModifierElem(&m, 1);
  box.GetPt(p, n - 1);
  return 0;
}

// Returns a number in GetPt's numbering, from 0 to 27; on equal distances the lower one wins.
short Accessoire3D::CoinProche(XPoint3* p) {
  short best = 0;
  double bestDistance = 2e20;
  for (short i = 0; i < 28; ++i) {
    XPoint3 q;
    GetPt(&q, static_cast<uint32_t>(i));
    double const distance = (q - *p).Norme();
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// Zero inside the extent; outside, the distance is measured to point 27, not to the nearest face.
double Accessoire3D::DistPtElem(XPoint3* p) {
  XPoint3 lo, hi;
  GetEncombrement(&lo, &hi);
  if (p->x >= lo.x && p->x <= hi.x && p->y >= lo.y && p->y <= hi.y && p->z >= lo.z && p->z <= hi.z) return 0.0;
  XPoint3 c;
  GetPt(&c, 27);
  return (c - *p).Norme();
}

XPoint3* Accessoire3D::PointProche(XPoint3* p) {
  GetOrigine(p);
  return p;
}

short Accessoire3D::ModifierElem(TMatrice4* m, unsigned char mode) {
  Modified();
  Historique* record = nullptr;
  // With a record, and unless mode is 1, the change goes into the record alone and the geometric
  // fields stay as they are.
  if (HasHistorique() && mode != 1 && GetHistorique(&record) == 0) {
    record->Modifier(m);
    return 1;
  }
  XPoint3 const o = fOrigine;
  XPoint3 o2 = o;
  m->Transforme(&o2, 1);
  fOrigine = o2;
  for (XVecteur3* v : {&fVecL, &fVecW, &fVecH, &fPasX, &fPasY}) {
    // A vector is moved as the difference of two transformed points, so a translation cancels out:
    // shifting by 10 leaves a vector of 1000 unchanged. The old origin is needed here, hence the
    // copy.
    XPoint3 e = o + *v;
    m->Transforme(&e, 1);
    *v = e - o2;
  }
  return 1;
}

void Accessoire3D::EffaceHist(uint32_t stamp) {
  ElemBase* father = GetPere();
  if (father != nullptr && father->GetType() == kTypeOuv) return;
  ElemBase::EffaceHist(stamp);
}

// Translates the library id from the source document's list to this one's by way of the entry's
// name, since the same number can name another entry there. If entry 7 has a name for which AddAcc
// returns 3, the id becomes 3.
void Accessoire3D::MajListeAnnexe(BaseDD* source) {
  ElemBase::MajListeAnnexe(source);
  BaseDD* own = GetBase();
  if (source == nullptr || own == nullptr) return;
  bool const frame = Is(kHuisserie);
  BddListe* from = frame ? source->GetHuiListe() : source->GetAcc3Liste();
  BddListe* to = frame ? own->GetHuiListe() : own->GetAcc3Liste();
  if (from == nullptr || to == nullptr) return;
  uint32_t index = 0;
  if (GetBibID() != 0 && GetBibID() <= from->GetNbElem()) {
    auto* entry = static_cast<ElemBddListe*>(from->GetElement(GetBibID()));
    if (entry != nullptr) {
      char name[ElemBddListe::kNameSize + 16] = {};
      entry->GetRelatifName(name);
      index = to->AddAcc(name);
    }
  }
  // Without a usable entry or index the object falls back on entry 1.
  SetBibID(index != 0 ? index : 1);
  from->Unlock();
  to->Unlock();
}
