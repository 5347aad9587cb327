/*
 * Stores a contour as a variable-length block of runs that begins inside the object and continues
 * behind it, each run being a 4-byte header followed by 24-byte points. The construction record,
 * when there is one, sits directly after the block, so growth has to move it. Runs are appended
 * through Agrandir and walked with GetSousElem, and the header alone tells how far the next run
 * lies. GetPnt answers points placed by the database, while transforms, copies and the file work
 * on the stored ones. The room contour adds its own fields and starts its block behind them.
 */
#include "elements/contours/Contour.h"

#include <algorithm>
#include <cstring>

#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "geometry/TMatrice4.h"
#include "model/Historique.h"
#include "model/PAInGreen.h"
#include "model/ProcDessin.h"
#include "model/ProcEncombrement.h"
#include "model/StyleHachure.h"
#include "prefs/ContourParam.h"

static_assert(sizeof(SousElContour) == 4);

namespace {

constexpr uint32_t kTaillePoint = 24;

// Coordinates are copied byte by byte because the 4-byte headers between runs keep the points from
// all falling on the 8-byte alignment a double wants.
XPoint3 LirePoint(unsigned char const* at) {
  XPoint3 p;
  std::memcpy(&p.x, at, 8);
  std::memcpy(&p.y, at + 8, 8);
  std::memcpy(&p.z, at + 16, 8);
  return p;
}

void EcrirePoint(unsigned char* at, XPoint3 const& p) {
  std::memcpy(at, &p.x, 8);
  std::memcpy(at + 8, &p.y, 8);
  std::memcpy(at + 16, &p.z, 8);
}

// Tests a plane against the first point of each side; stops at the first one off the plane.
class ProcActionIsPlan : public ProcAction {
 public:
  explicit ProcActionIsPlan(XPlan const& plane) : fPlan(plane) {}
  short ActionSeg(XPoint3 const& a, XPoint3 const&) override {
    if (fPlan.Voir(a) != zun::kPartial) {
      fResultat = 0;
      return 1;
    }
    return 0;
  }
  short Resultat() const { return fResultat; }

 private:
  XPlan fPlan;
  // Stays 1 when no side is ever visited, so a contour without sides passes as flat.
  short fResultat = 1;
};

}  // namespace

// ---------------------------------------------------------------- life

Contour::Contour() : fCouleurInt(gToClut[0]) { SetRoom(sizeof(Contour)); }

// The runs and their used size are left out: a copy starts without them, and Contour4 counts on
// this when it appends its own run.
Contour::Contour(Contour const& other)
    : ElementTEB(other),
      fCouleurInt(other.fCouleurInt),
      fExt0Type(other.fExt0Type),
      fExt1Type(other.fExt1Type),
      fExt2Type(other.fExt2Type),
      fExtVal(other.fExtVal),
      fNormal(other.fNormal),
      fReserveC(other.fReserveC) {
  SetRoom(sizeof(Contour));
}

// Offset of the block from the start of the object; every size computation begins from it.
uint32_t Contour::DebutBloc() const {
  return static_cast<uint32_t>(fBloc0 - reinterpret_cast<unsigned char const*>(this));
}

// The database's override colour hides the stored one without replacing it.
uint32_t Contour::GetCouleurInt() const {
  BaseDD* base = GetBase();
  if (base != nullptr && base->HasColourOverride()) return base->GetOverrideColour();
  return fCouleurInt;
}

// ---------------------------------------------------------------- the block

bool Contour::TientDans(uint64_t used, uint64_t record) const {
  uint64_t const end = FinBloc(DebutBloc(), used) + record;
  // The first header always has its bytes, even in a record without room behind the class.
  return end <= std::max<uint64_t>(GetTailleMax(), uint64_t{DebutBloc()} + sizeof(fBloc0));
}

// Makes room for more bytes at the end of the block. On refusal nothing has changed; on success
// the new bytes are not cleared, so the caller must fill them at once.
bool Contour::Agrandir(uint32_t bytes) {
  Historique* record = nullptr;
  uint32_t const recordSize = GetHistorique(&record) == 0 ? record->GetTaille() : 0;
  uint64_t const used = uint64_t{fTailleUtile} + bytes;
  if (used > UINT32_MAX || !TientDans(used, recordSize)) return false;
  // The record's address depends on the used size, so the old one must be taken before that size
  // changes.
  unsigned char* const from = reinterpret_cast<unsigned char*>(GetHistoriquePos());
  fTailleUtile = static_cast<uint32_t>(used);
  Modified();
  if (recordSize > 0) {
    // The record usually moves by less than its own length, so source and destination can overlap.
    std::memmove(GetHistoriquePos(), from, recordSize);
    SetTaille(static_cast<uint32_t>(FinBloc() + recordSize));
  } else if (GetTaille() < FinBloc()) {
    SetTaille(static_cast<uint32_t>(FinBloc()));
  }
  return true;
}

// Bytes needed by a plain contour holding one run of n stored points, never less than the class
// itself. Four points use 4 + 24 * 4 = 100 bytes of block.
uint32_t Contour::TailleUnRun(uint32_t n) {
  static uint32_t const start = Contour().DebutBloc();
  uint64_t const end = FinBloc(start, 4 + uint64_t{24} * n);
  return static_cast<uint32_t>(std::max<uint64_t>(end, sizeof(Contour)));
}

// The header announces its count before any point exists, so the matching number of AddPt calls
// must follow before another header is added: count points for a polyline, twice as many for arcs.
short Contour::AddNewType(int16_t kind, int16_t count) {
  // The write position is the used size before growth.
  uint32_t const at = fTailleUtile;
  if (!Agrandir(4)) return -1;
  SousElContour const header{kind, count};
  std::memcpy(Bloc() + at, &header, 4);
  return 0;
}

// Appends to the end of the block, hence to the last run added, and stores the point as given,
// without placement.
short Contour::AddPt(XPoint3 const* p) {
  uint32_t const at = fTailleUtile;
  if (p == nullptr || !Agrandir(kTaillePoint)) return -1;
  EcrirePoint(Bloc() + at, *p);
  return 0;
}

void Contour::ViderBloc() {
  fTailleUtile = 0;
  std::memset(fBloc0, 0, 4);
}

SousElContour* Contour::GetFirstSousElem() { return reinterpret_cast<SousElContour*>(Bloc()); }
SousElContour const* Contour::GetFirstSousElem() const { return reinterpret_cast<SousElContour const*>(Bloc()); }

// The header decides the length of a run: 3 arcs hold 6 points, and an unknown type or a count of
// zero or less holds none.
uint32_t Contour::NbPointsStockes(SousElContour const* s) {
  SousElContour header;
  std::memcpy(&header, s, 4);
  if (header.fNb <= 0) return 0;
  if (header.fType == kPolyligne) return static_cast<uint32_t>(header.fNb);
  if (header.fType == kArcs) return 2 * static_cast<uint32_t>(header.fNb);
  return 0;
}

bool Contour::GetSousElem(SousElContour const* current, SousElContour const** next) const {
  if (current == nullptr) {
    *next = GetFirstSousElem();
    // The first header is answered whatever the used size, so a walk visits at least one run.
    return true;
  }
  auto const* at = reinterpret_cast<unsigned char const*>(current);
  // A polyline of 4 points at offset 0 puts the next header at 100; with 100 bytes used, 104 is
  // beyond the end and the walk stops.
  uint64_t const offset = static_cast<uint64_t>(at - Bloc()) + 4 + uint64_t{kTaillePoint} * NbPointsStockes(current);
  // A following header must lie wholly inside the used size.
  if (offset + 4 > fTailleUtile) return false;
  *next = reinterpret_cast<SousElContour const*>(Bloc() + offset);
  return true;
}

// Counts the points the headers announce, including those of a run still being filled.
uint32_t Contour::GetNbPt() const {
  uint32_t n = 0;
  for (SousElContour const* s = nullptr; GetSousElem(s, &s);) n += NbPointsStockes(s);
  return n;
}

XPoint3* Contour::GetPnt(SousElContour const* s, XPoint3* p, uint32_t i) const {
  auto const* at = reinterpret_cast<unsigned char const*>(s) + 4 + uint64_t{kTaillePoint} * i;
  // Points of a run still being filled, or of a damaged one, that lie beyond the used size are
  // never read.
  if (i >= NbPointsStockes(s) || at + kTaillePoint > Bloc() + fTailleUtile) {
    *p = XPoint3();
    return p;
  }
  *p = LirePoint(at);
  // Placement is applied on reading only; the bytes in the block stay unplaced.
  if (GetBase() != nullptr) GetBase()->TransformePt(p);
  return p;
}

XPoint3 Contour::GetPnt(SousElContour const* s, uint32_t i) const {
  XPoint3 p;
  GetPnt(s, &p, i);
  return p;
}

void Contour::SetPnt(SousElContour* s, XPoint3 const* p, uint32_t i) {
  auto* at = reinterpret_cast<unsigned char*>(s) + 4 + uint64_t{kTaillePoint} * i;
  // An index outside the run, or a point not yet stored, is ignored without raising the modified
  // state.
  if (i >= NbPointsStockes(s) || at + kTaillePoint > Bloc() + fTailleUtile) return;
  EcrirePoint(at, *p);
  Modified();
}

// Turns an index over the whole contour into a run and an index within it. With runs of 4 and 6
// points, index 5 skips the first run and gives point 1 of the second.
bool Contour::Trouver(uint32_t i, SousElContour const** found, uint32_t* k) const {
  uint64_t start = 0;
  for (SousElContour const* s = nullptr; GetSousElem(s, &s);) {
    uint32_t const n = NbPointsStockes(s);
    if (start + n > i) {
      *found = s;
      *k = static_cast<uint32_t>(i - start);
      return true;
    }
    start += n;
  }
  return false;
}

short Contour::GetPt(XPoint3* p, uint32_t i) const {
  SousElContour const* s = nullptr;
  uint32_t k = 0;
  // An index past the last run leaves the caller's point untouched; the loops of CalculNormal end
  // on this answer.
  if (!Trouver(i, &s, &k)) return -1;
  GetPnt(s, p, k);
  return 0;
}

short Contour::SetPt(XPoint3 const* p, uint32_t i) {
  SousElContour const* s = nullptr;
  uint32_t k = 0;
  if (!Trouver(i, &s, &k)) return -1;
  SetPnt(const_cast<SousElContour*>(s), p, k);
  return 0;
}

Historique* Contour::GetHistoriquePos() { return HistoriqueApres(static_cast<std::size_t>(FinBloc())); }

// ---------------------------------------------------------------- plane

void Contour::CalculNormal() {
  XPoint3 a, b, c;
  GetPt(&a, 0);
  GetPt(&b, 1);
  // Next point to try. For points A, A, B, C the loop below takes B as the second point and leaves
  // i at 3, so C becomes the third.
  uint32_t i = 2;
  while (b == a && GetPt(&b, i) == 0) ++i;
  GetPt(&c, i);
  XPlan plane(a, b, c);
  // Points in line with the first two give an empty plane, so later ones are tried until one spans
  // a plane or the points run out.
  while (plane.EstVide() && GetPt(&c, i) == 0) {
    ++i;
    plane.Init(a, b, c);
  }
  fNormal = plane.GetNormal();
  fNormal.Normer(1.0);
}

XVecteur3 Contour::GetNormal(uint32_t) const {
  // An empty normal is computed on first use and kept, which is why this const method writes to
  // the object.
  if (fNormal.EstVide()) const_cast<Contour*>(this)->CalculNormal();
  XVecteur3 n = fNormal;
  n.Normer(1.0);
  return n;
}

XVecteur3 Contour::NormalePlacee() const {
  XVecteur3 n = GetNormal(0);
  if (GetBase() != nullptr && GetBase()->UseMatrice()) {
    GetBase()->TransformeVec(&n);
    // The placement may scale, so the length is brought back to 1.
    n.Normer(1.0);
  }
  return n;
}

void Contour::GetPlan(XPlan& plane, uint32_t) const {
  XPoint3 origin;
  GetPt(&origin, 0);
  // The first point is already placed by GetPt, so the normal has to be the placed one too.
  plane.Init(origin, NormalePlacee());
}

short Contour::IsPlan() const {
  XPlan plane;
  GetPlan(plane, 0);
  ProcActionIsPlan test(plane);
  DoExplosionContourBase(test);
  return test.Resultat();
}

// ---------------------------------------------------------------- transform, extent, drawing

short Contour::ModifierElem(TMatrice4* m, unsigned char mode) {
  Modified();
  Historique* record = nullptr;
  if (GetHistorique(&record) == 0 && mode != 1) {
    // Only the record takes the transform; the runs and the normal stay as they are until the
    // contour is rebuilt from it. Mode 1 transforms them directly.
    record->Modifier(m);
    return 1;
  }
  // The normal is carried as the difference of two transformed points, so a translation cancels
  // out: moving (0, 0, 1) by (5, 0, 0) gives (5, 0, 1) - (5, 0, 0), the same normal.
  XPoint3 ends[2] = {XPoint3(), XPoint3() + fNormal};
  m->Transforme(ends, 2);
  fNormal = ends[1] - ends[0];
  for (SousElContour const* s = nullptr; GetSousElem(s, &s);) {
    auto* run = const_cast<SousElContour*>(s);
    for (uint32_t i = 0; i < NbPointsStockes(run); ++i) {
      auto* at = reinterpret_cast<unsigned char*>(run) + 4 + uint64_t{kTaillePoint} * i;
      // A run may announce more points than have been stored so far.
      if (at + kTaillePoint > Bloc() + fTailleUtile) break;
      XPoint3 p = LirePoint(at);
      m->Transforme(&p, 1);
      EcrirePoint(at, p);
    }
  }
  return 1;
}

short Contour::CalculEncombrement() const {
  XPoint3 min, max;
  ProcEncombrement box(&min, &max);
  DoExplosionContour(box);
  SetEncombrement(&min, &max);
  return 1;
}

unsigned char Contour::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  PrepareTrace(d);
  d->DrawContour(*this);
  TraceSelection(d);
  return 0;
}

unsigned char Contour::CoupeGreen(TDessin* d) {
  unsigned char answer = 0;
  // The visitor reports through the address of the answer, which stays 0 if it never writes there.
  PACoupePlan cut(d, &answer);
  DoExplosionContourBase(cut);
  return answer;
}

void Contour::MajListeAnnexe(BaseDD* source) {
  ElemBase::MajListeAnnexe(source);
  SHachureListe* from = source != nullptr ? source->GetListeHachure() : nullptr;
  SHachureListe* to = GetBase() != nullptr ? GetBase()->GetListeHachure() : nullptr;
  if (from == nullptr || to == nullptr) return;
  uint32_t index = 0;
  // A hatch index has meaning only in its own database's list, so the style is looked up in the
  // source list, added to this one and the new index kept. A style that is not found falls back to
  // 1.
  if (auto* style = static_cast<StyleHachure*>(from->GetElement(GetBrosse()))) index = to->AddElem(style);
  SetBrosse(index == 0 ? 1 : index);
  from->Unlock();
  to->Unlock();
}

void Contour::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  // The caller must pass a ContourParam; the cast does not check it.
  auto* p = static_cast<ContourParam*>(param);
  p->Texture.Set(static_cast<int16_t>(GetTexture()));
  p->Epaisseur.Set(static_cast<int16_t>(GetEpaisseur()));
  p->Brosse.Set(GetBrosse());
  p->Ferme = Is(kFerme) ? 1 : 0;
  p->Option2 = Is(kRempli) ? 1 : 0;
  p->Option3 = Is(kOption3) ? 1 : 0;
  p->Trace = Is(kTrace) ? 1 : 0;
  p->Uni = Is(kUni) ? 1 : 0;
  // Goes through the getter, so an override colour of the database is what the parameters receive.
  p->CouleurInt.Set(GetCouleurInt());
  p->Couleur.Set(GetCouleur(1));
  GetElemParam(param);
}

// ---------------------------------------------------------------- file record

short Contour::ReadCorps(TZunFile* file, bool colour, bool ends) {
  short code = ElementTEB::Read(file);
  // A layout without this field leaves the colour the object already had.
  if (colour) code |= file->Read(&fCouleurInt);
  if (ends) {
    code |= file->Read(&fExt0Type);
    code |= file->Read(&fExt1Type);
    code |= file->Read(&fExt2Type);
    code |= file->Read(&fExtVal);
    code |= file->Read(&fNormal.x);
    code |= file->Read(&fNormal.y);
    code |= file->Read(&fNormal.z);
  } else {
    // The older layout has no end data, so fixed values stand in. The normal being non-empty,
    // GetNormal will not derive one from the points.
    fExt0Type = fExt1Type = fExt2Type = 0;
    fExtVal = 100.0;
    fNormal = XVecteur3(0.0, 0.0, 1.0);
  }
  code |= file->Read(&fReserveC);
  return code;
}

short Contour::ReadBloc(TZunFile* file) {
  uint32_t used = 0;
  short code = file->Read(&used);
  if (code != 0) return code;
  // The block and the smallest construction record must fit in the room the reader gave.
  if (!TientDans(used, 0)) return -1;
  // From here a failure leaves the used size at 0, because the new one is set only after the last
  // run has been read.
  ViderBloc();
  uint64_t offset = 0;
  for (;;) {
    SousElContour header{0, 0};
    code |= file->Read(&header.fType);
    code |= file->Read(&header.fNb);
    if (code != 0) return code;
    if (header.fNb < 0) return -1;
    std::memcpy(Bloc() + offset, &header, 4);
    uint64_t const points = NbPointsStockes(&header);
    uint64_t const end = offset + 4 + kTaillePoint * points;
    // A run may not reach past the announced size. With 100 bytes announced, a polyline of 4
    // points ends exactly at 100 and closes the block.
    if (points > 0 && end > used) return -1;
    for (uint64_t i = 0; i < points; ++i) {
      XPoint3 p;
      code |= file->Read(&p, 1);
      EcrirePoint(Bloc() + offset + 4 + kTaillePoint * i, p);
    }
    if (code != 0) return code;
    // The first header stands even in an empty block; the others start inside the used size.
    if (end >= used) break;
    // Leftover bytes too few for a header mean a damaged record: with 102 announced and a run
    // ending at 100, the next header would need 104.
    if (end + 4 > used) return -1;
    offset = end;
  }
  fTailleUtile = used;
  return code;
}

short Contour::Read(TZunFile* file) {
  short code = ReadCorps(file, true, true);
  return static_cast<short>(code | ReadBloc(file));
}

short Contour::Read190606(TZunFile* file) {
  short code = ReadCorps(file, false, true);
  return static_cast<short>(code | ReadBloc(file));
}

short Contour::Read170200(TZunFile* file) {
  short code = ReadCorps(file, false, false);
  return static_cast<short>(code | ReadBloc(file));
}

short Contour::Write(TZunFile* file) {
  short code = ElementTEB::Write(file);
  code |= file->Write(&fCouleurInt);
  code |= file->Write(&fExt0Type);
  code |= file->Write(&fExt1Type);
  code |= file->Write(&fExt2Type);
  code |= file->Write(&fExtVal);
  code |= file->Write(&fNormal.x);
  code |= file->Write(&fNormal.y);
  code |= file->Write(&fNormal.z);
  code |= file->Write(&fReserveC);
  code |= file->Write(&fTailleUtile);
  // An empty contour still writes its first header, and ReadBloc reads one in every case.
  for (SousElContour const* s = nullptr; GetSousElem(s, &s);) {
    SousElContour header;
    std::memcpy(&header, s, 4);
    code |= file->Write(&header.fType);
    code |= file->Write(&header.fNb);
    auto const* points = reinterpret_cast<unsigned char const*>(s) + 4;
    for (uint32_t i = 0; i < NbPointsStockes(s); ++i) {
      // Stored points, without the placement of a library's insertion.
      XPoint3 p = LirePoint(points + uint64_t{kTaillePoint} * i);
      code |= file->Write(&p, 1);
    }
  }
  return code;
}

// Must add up to what Write puts out; a single polyline of 4 points takes 100 bytes beyond the
// fixed part.
void Contour::DoNeedDiskSpace(int32_t& size) {
  ElementTEB::DoNeedDiskSpace(size);
  int64_t extra = kDiskSize;
  for (SousElContour const* s = nullptr; GetSousElem(s, &s);) extra += 4 + int64_t{kTaillePoint} * NbPointsStockes(s);
  size += static_cast<int32_t>(extra);
}

// ---------------------------------------------------------------- rooms

ContourPiece::ContourPiece() {
  SetRoom(sizeof(ContourPiece));
  SetNormal(XVecteur3(0.0, 0.0, 1.0));
}

ContourPiece::ContourPiece(ContourPiece const& other) : Contour(other), fHauteurMoyenne(other.fHauteurMoyenne) {
  std::memcpy(fTexteBase, other.fTexteBase, sizeof fTexteBase);
  std::memcpy(fReservePiece, other.fReservePiece, sizeof fReservePiece);
  SetRoom(sizeof(ContourPiece));
}

// The block of a room starts behind the fields this class adds, so its runs cannot overwrite them.
uint32_t ContourPiece::DebutBloc() const {
  return static_cast<uint32_t>(fBlocPiece - reinterpret_cast<unsigned char const*>(this));
}

void ContourPiece::SetTexteBase(char const* text) {
  if (text == nullptr) text = "";
  // Longer text is cut so that the terminating zero still fits; a null text becomes empty.
  std::size_t const n = strnlen(text, kTexteBaseSize - 1);
  std::memcpy(fTexteBase, text, n);
  fTexteBase[n] = '\0';
}

short ContourPiece::ReadPiece(TZunFile* file) {
  int16_t length = 0;
  short code = file->Read(&length);
  if (code != 0) return code;
  // The length counts the zero: a text that would not fit the field is a damaged record.
  if (length < 1 || length > kTexteBaseSize) return -1;
  int32_t count = length;
  code |= file->Read(fTexteBase, &count);
  // The zeros are set here whatever bytes the file held, so the text always ends within the field.
  fTexteBase[kTexteBaseSize - 1] = '\0';
  fTexteBase[std::min<int32_t>(length, kTexteBaseSize) - 1] = '\0';
  code |= file->Read(&fHauteurMoyenne);
  for (double& value : fReservePiece) code |= file->Read(&value);
  return code;
}

short ContourPiece::Read(TZunFile* file) {
  short code = Contour::Read(file);
  // The room's own fields come after the runs in the file, so they are not looked for once the
  // runs have failed.
  if (code != 0) return code;
  return ReadPiece(file);
}

short ContourPiece::Read190606(TZunFile* file) {
  short code = Contour::Read190606(file);
  if (code != 0) return code;
  return ReadPiece(file);
}

short ContourPiece::Write(TZunFile* file) {
  short code = Contour::Write(file);
  std::size_t const n = strnlen(fTexteBase, kTexteBaseSize - 1);
  // The length includes the zero, as ReadPiece expects: a text of 4 characters is written with
  // length 5.
  int16_t const length = static_cast<int16_t>(n + 1);
  code |= file->Write(&length);
  char text[kTexteBaseSize];
  std::memcpy(text, fTexteBase, n);
  text[n] = '\0';
  int32_t count = length;
  code |= file->Write(text, &count);
  code |= file->Write(&fHauteurMoyenne);
  for (double const& value : fReservePiece) code |= file->Write(&value);
  return code;
}

void ContourPiece::DoNeedDiskSpace(int32_t& size) {
  Contour::DoNeedDiskSpace(size);
  // 3 stands for the two length bytes and the zero, 40 for the height and the reserve values; a
  // text of 4 characters adds 47.
  size += static_cast<int32_t>(strnlen(fTexteBase, kTexteBaseSize - 1) + 3 + 40);
}

void ContourPiece::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  static_cast<ContourParam*>(param)->Hauteur.Set(fHauteurMoyenne);
  Contour::GetVElemParam(param);
}

// Drops the construction record and cuts both the current and the maximum size to the target,
// computed when the given size is 0. The block can then grow only within that new maximum.
void ContourPiece::EffaceHistorique(uint32_t size) {
  FlagOFF(kElemHasHistorique);
  uint32_t const target = size != 0 ? size : CalculTailleSansHist();
  SetTailleMax(target);
  SetTaille(target);
}

// ---------------------------------------------------------------- four-point contours

Contour4::Contour4() {
  // The room is set before the run is added, since Agrandir refuses bytes that do not fit.
  SetRoom(sizeof(Contour4));
  AddNewType(kPolyligne, 4);
  XPoint3 const zero;
  // The four points exist from the start, so the corners can be set by index in any order.
  for (int i = 0; i < 4; ++i) AddPt(&zero);
}

Contour4::Contour4(Contour4 const& other) : Contour(other) {
  SetRoom(sizeof(Contour4));
  // The base copy brings no runs, so the single polyline is built again here. The other contour is
  // taken to hold its four points in its first run, as the constructor lays them out.
  AddNewType(kPolyligne, 4);
  // The stored points, without the placement of the other's database.
  auto const* from = reinterpret_cast<unsigned char const*>(other.GetFirstSousElem()) + 4;
  for (uint32_t i = 0; i < 4; ++i) {
    XPoint3 const p = LirePoint(from + uint64_t{kTaillePoint} * i);
    AddPt(&p);
  }
}
