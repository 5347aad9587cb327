/*
 * Keeps a mesh of points, segments, triangles and quadrilaterals in tables inside the element's
 * reserved room, with the construction record behind them. Segments and facets hold 0-based
 * indices into the point table, and each facet carries a flag as well. The four counts determine
 * the size and the place of the record, so they are checked against the room and set before the
 * tables are filled, whether by a caller or by the file readers. The index and flag accessors do
 * not check their arguments; IsCoherent checks the stored indices afterwards.
 */
#include "elements/multifaces/MultiFace.h"

#include <algorithm>

#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "model/Historique.h"

namespace {

constexpr uint32_t kToolCreation = 1800;

}  // namespace

MultiFace::MultiFace() {
  SetRoom(Fixe());
  FlagOFF(kDrawFacets);
}

MultiFace::MultiFace(MultiFace const& other)
    : Element3D(other), fTexture(other.fTexture), fEpaisseur(other.fEpaisseur), fTypeMF(other.fTypeMF) {
  // The copy gets the room of a bare element: this constructor takes over neither the counts nor
  // the tables.
  SetRoom(Fixe());
}

void MultiFace::IMultiFace(BaseDD* base, ElemParam* prm, uint32_t nPt, uint32_t nSeg, uint32_t nTri,
                           uint32_t nQuad) {
  IElemBase(base, prm);
  // Counts the room cannot hold would send every table access past it: the multiface stays empty.
  if (FinTables(nPt, nSeg, nTri, nQuad) > GetTailleMax()) nPt = nSeg = nTri = nQuad = 0;
  fNbPoint = nPt;
  fNbSegment = nSeg;
  fNbFac3 = nTri;
  fNbFac4 = nQuad;
  SetTaille(static_cast<uint32_t>(FinTables(nPt, nSeg, nTri, nQuad)));
  // Only the flags are cleared here; points and indices are left for the caller to fill.
  for (uint32_t i = 0; i < nTri; ++i) SetFlag3(i, 0);
  for (uint32_t i = 0; i < nQuad; ++i) SetFlag4(i, 0);
}

uint32_t MultiFace::EvalueTaille(uint32_t nPt, uint32_t nSeg, uint32_t nTri, uint32_t nQuad) {
  uint64_t const size = FinTables(nPt, nSeg, nTri, nQuad) + Historique::Taille(0, 0);
  // The sum is formed in 64 bits and capped, so counts that are too large give a size no room can
  // meet instead of wrapping to a small one.
  return static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX));
}

bool MultiFace::TientDans(uint64_t nPt, uint64_t nSeg, uint64_t nTri, uint64_t nQuad) const {
  // Asks for the tables and a record behind them, so it is stricter than the test in IMultiFace,
  // which counts the tables alone.
  return FinTables(nPt, nSeg, nTri, nQuad) + Historique::Taille(0, 0) <= GetTailleMax();
}

void MultiFace::CalculTaille(uint32_t fn) {
  uint32_t size = static_cast<uint32_t>(FinTables(fNbPoint, fNbSegment, fNbFac3, fNbFac4));
  // The creation tool's record is larger than that of the other tools, and fn = 0 stands for no
  // record at all.
  if (fn == kToolCreation) {
    size += Historique::Taille(2, 1);
  } else if (fn != 0) {
    size += Historique::Taille(0, 0);
  }
  SetTaille(size);
}

short MultiFace::SetNbPointSegFac3Fac4(uint32_t nPt, uint32_t nSeg, uint32_t nTri, uint32_t nQuad) {
  // A refusal leaves the old counts in place. On success only counts and size change: no table
  // entry is moved, so the caller fills the tables afterwards.
  if (!TientDans(nPt, nSeg, nTri, nQuad)) return -1;
  fNbPoint = nPt;
  fNbSegment = nSeg;
  fNbFac3 = nTri;
  fNbFac4 = nQuad;
  SetTaille(EvalueTaille(nPt, nSeg, nTri, nQuad));
  return 0;
}

void MultiFace::SetTexture(uint32_t texture) {
  // Compared after narrowing to the stored 16 bits, so that setting the same value again does not
  // make the display list stale.
  if (static_cast<int16_t>(texture) == fTexture) return;
  FlagON(kElemDisplayListStale);
  fTexture = static_cast<int16_t>(texture);
}

void MultiFace::SetEpaisseur(uint32_t width) {
  if (static_cast<int16_t>(width) == fEpaisseur) return;
  FlagON(kElemDisplayListStale);
  fEpaisseur = static_cast<int16_t>(width);
}

// ---------------------------------------------------------------- tables

XPoint3 MultiFace::GetPoint(uint32_t i) const {
  if (i >= fNbPoint) return XPoint3();
  XPoint3 p = Points()[i];
  // The answer is the placed point, whereas SetPoint stores its argument as given; writing back a
  // point read here would apply the transform twice.
  if (GetBase() != nullptr) GetBase()->TransformePt(&p);
  return p;
}

void MultiFace::SetPoint(uint32_t i, XPoint3 const& p) {
  if (i < fNbPoint) Points()[i] = p;
}

void MultiFace::GetSegment(uint32_t i, uint32_t& a, uint32_t& b) const {
  // Two indices per segment. The offset is computed in 64 bits so that a large i cannot wrap.
  uint32_t const* s = Segments() + 2 * uint64_t{i};
  a = s[0];
  b = s[1];
}

void MultiFace::SetSegment(uint32_t i, uint32_t a, uint32_t b) {
  uint32_t* s = Segments() + 2 * uint64_t{i};
  s[0] = a;
  s[1] = b;
}

void MultiFace::GetFacette3(uint32_t i, uint32_t& a, uint32_t& b, uint32_t& c) const {
  // Four numbers per triangle, three indices and the flag: triangle 2 starts at 8 and has its flag
  // at 11.
  uint32_t const* f = Facettes3() + 4 * uint64_t{i};
  a = f[0];
  b = f[1];
  c = f[2];
}

void MultiFace::GetFacette4(uint32_t i, uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d) const {
  // Five numbers per quadrilateral, the flag last: number 2 starts at 10 and has its flag at 14.
  uint32_t const* f = Facettes4() + 5 * uint64_t{i};
  a = f[0];
  b = f[1];
  c = f[2];
  d = f[3];
}

void MultiFace::SetFacette3(uint32_t i, uint32_t a, uint32_t b, uint32_t c) {
  uint32_t* f = Facettes3() + 4 * uint64_t{i};
  f[0] = a;
  f[1] = b;
  f[2] = c;
  // Setting the corners clears the flag, so SetFlag3 has to come after this call; the same holds
  // for SetFacette4 and SetFlag4.
  f[3] = 0;
}

void MultiFace::SetFacette4(uint32_t i, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t* f = Facettes4() + 5 * uint64_t{i};
  f[0] = a;
  f[1] = b;
  f[2] = c;
  f[3] = d;
  f[4] = 0;
}

void MultiFace::SetFlag3(uint32_t i, uint32_t v) { Facettes3()[4 * uint64_t{i} + 3] = v; }
void MultiFace::SetFlag4(uint32_t i, uint32_t v) { Facettes4()[5 * uint64_t{i} + 4] = v; }
uint32_t MultiFace::GetFlag3(uint32_t i) const { return Facettes3()[4 * uint64_t{i} + 3]; }
uint32_t MultiFace::GetFlag4(uint32_t i) const { return Facettes4()[5 * uint64_t{i} + 4]; }

void MultiFace::GetSegment(uint32_t i, XPoint3& a, XPoint3& b) const {
  uint32_t ia = 0, ib = 0;
  GetSegment(i, ia, ib);
  a = GetPoint(ia);
  b = GetPoint(ib);
}

void MultiFace::GetFacette3(uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c) const {
  uint32_t ia = 0, ib = 0, ic = 0;
  GetFacette3(i, ia, ib, ic);
  a = GetPoint(ia);
  b = GetPoint(ib);
  c = GetPoint(ic);
}

void MultiFace::GetFacette4(uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c, XPoint3& d) const {
  uint32_t ia = 0, ib = 0, ic = 0, id = 0;
  GetFacette4(i, ia, ib, ic, id);
  a = GetPoint(ia);
  b = GetPoint(ib);
  c = GetPoint(ic);
  d = GetPoint(id);
}

Historique* MultiFace::GetHistoriquePos() {
  // The place follows from the current counts, so changing them changes where the record is looked
  // for.
  return HistoriqueApres(static_cast<std::size_t>(FinTables(fNbPoint, fNbSegment, fNbFac3, fNbFac4)));
}

bool MultiFace::IsCoherent() const {
  bool coherent = true;
  for (uint32_t i = 0; i < fNbSegment; ++i) {
    uint32_t a = 0, b = 0;
    GetSegment(i, a, b);
    // The indices are unsigned, so the upper bound is the only test needed. A multiface without
    // segments and facets is coherent.
    if (a >= fNbPoint || b >= fNbPoint) coherent = false;
  }
  for (uint32_t i = 0; i < fNbFac3; ++i) {
    uint32_t a = 0, b = 0, c = 0;
    GetFacette3(i, a, b, c);
    if (std::max({a, b, c}) >= fNbPoint) coherent = false;
  }
  for (uint32_t i = 0; i < fNbFac4; ++i) {
    uint32_t a = 0, b = 0, c = 0, d = 0;
    GetFacette4(i, a, b, c, d);
    if (std::max({a, b, c, d}) >= fNbPoint) coherent = false;
  }
  return coherent;
}

bool MultiFace::EstVide() const {
  XPoint3 min, max;
  GetEncombrement(&min, &max);
  // Points that all coincide count as empty, whatever joins them, and so do points that nothing
  // joins.
  if (min == max) return true;
  return fNbSegment == 0 && fNbFac3 == 0 && fNbFac4 == 0;
}

short MultiFace::ChangeTaille() {
  Historique const* record = nullptr;
  if (GetHistorique(&record) != 0 || record->GetNumFonction() != 1899) return 0;
  return static_cast<short>(CalculTailleMax() > GetTaille() ? CalculTailleMax() - GetTaille() : 0);
}

// ---------------------------------------------------------------- file record

short MultiFace::ReadTables(TZunFile* file, uint32_t const (&counts)[4], bool narrow) {
  // Counts of a damaged record may need more than the room: it is refused before any table is
  // written.
  if (!TientDans(counts[0], counts[1], counts[2], counts[3])) return -1;
  fNbPoint = counts[0];
  fNbSegment = counts[1];
  fNbFac3 = counts[2];
  fNbFac4 = counts[3];
  short code = 0;
  // Widens the 16-bit indices of the older record to the 32 bits of the tables. Error codes are
  // gathered and reading goes on, so the caller has to look at the final code.
  auto index = [&](uint32_t& value) {
    if (narrow) {
      uint16_t small = 0;
      code |= file->Read(&small);
      value = small;
    } else {
      code |= file->Read(&value);
    }
  };
  if (fNbPoint > 0) code |= file->Read(Points(), fNbPoint);
  for (uint32_t i = 0; i < fNbSegment; ++i) {
    uint32_t a = 0, b = 0;
    index(a);
    index(b);
    SetSegment(i, a, b);
  }
  for (uint32_t i = 0; i < fNbFac3; ++i) {
    uint32_t a = 0, b = 0, c = 0;
    index(a);
    index(b);
    index(c);
    // The record holds no flags; they come out as 0 through SetFacette3 and SetFacette4.
    SetFacette3(i, a, b, c);
  }
  for (uint32_t i = 0; i < fNbFac4; ++i) {
    uint32_t a = 0, b = 0, c = 0, d = 0;
    index(a);
    index(b);
    index(c);
    index(d);
    SetFacette4(i, a, b, c, d);
  }
  return code;
}

short MultiFace::Read(TZunFile* file) {
  short code = Element3D::Read(file);
  code |= file->Read(&fTexture);
  code |= file->Read(&fEpaisseur);
  code |= file->Read(&fTypeMF);
  uint32_t counts[4] = {0, 0, 0, 0};
  for (uint32_t& count : counts) code |= file->Read(&count);
  return static_cast<short>(code | ReadTables(file, counts, false));
}

short MultiFace::Read151099(TZunFile* file) {
  short code = Element3D::Read(file);
  // This older record has neither texture nor thickness, which keep the values they had, and both
  // its counts and its indices are 16 bits wide.
  code |= file->Read(&fTypeMF);
  uint32_t counts[4] = {0, 0, 0, 0};
  for (uint32_t& count : counts) {
    uint16_t narrow = 0;
    code |= file->Read(&narrow);
    count = narrow;
  }
  return static_cast<short>(code | ReadTables(file, counts, true));
}

short MultiFace::Write(TZunFile* file) {
  short code = Element3D::Write(file);
  code |= file->Write(&fTexture);
  code |= file->Write(&fEpaisseur);
  code |= file->Write(&fTypeMF);
  for (uint32_t const* count : {&fNbPoint, &fNbSegment, &fNbFac3, &fNbFac4}) code |= file->Write(count);
  for (uint32_t i = 0; i < fNbPoint; ++i) {
    // Written through GetPoint, so the file receives placed points and not the stored ones.
    XPoint3 const p = GetPoint(i);
    code |= file->Write(&p, 1);
  }
  for (uint32_t i = 0; i < fNbSegment; ++i) {
    uint32_t a = 0, b = 0;
    GetSegment(i, a, b);
    code |= file->Write(&a);
    code |= file->Write(&b);
  }
  for (uint32_t i = 0; i < fNbFac3; ++i) {
    uint32_t v[3];
    GetFacette3(i, v[0], v[1], v[2]);
    for (uint32_t const& k : v) code |= file->Write(&k);
  }
  for (uint32_t i = 0; i < fNbFac4; ++i) {
    uint32_t v[4];
    GetFacette4(i, v[0], v[1], v[2], v[3]);
    for (uint32_t const& k : v) code |= file->Write(&k);
  }
  return code;
}

void MultiFace::DoNeedDiskSpace(int32_t& size) {
  Element3D::DoNeedDiskSpace(size);
  // Matches what Write emits after the fixed part: three doubles per point and 4 bytes per index,
  // without flags. Four points and one quadrilateral add 96 + 16 = 112 bytes.
  size += static_cast<int32_t>(kDiskSize + 24 * int64_t{fNbPoint} + 8 * int64_t{fNbSegment} +
                               12 * int64_t{fNbFac3} + 16 * int64_t{fNbFac4});
}

short MultiFace::ExecuteHisto(Historique* h) {
  switch (h->GetNumFonction()) {
    case 331:
    case 1899:
      return FaceDeBloc(h);
    default:
      // The creation tool's record (1800) among them: it adds no element.
      return -1;
  }
}
