// Placed 2D drawings: fields, file records, placement, fitting, picking and construction.
#include "elements/objects/Accessoire2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/FourCC.h"
#include "base/TAngle.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/blocks/RecordReader.h"
#include "model/ElemD.h"
#include "model/Historique.h"
#include "platform/Pdf.h"
#include "prefs/Acc2Param.h"

using zun::RecordReader;

namespace {

// Marks the start of the embedded drawing's block in a record. ReadBlocDessin refuses a record
// whose block starts with another value, so Write must use the same constant.
constexpr uint32_t kTagDessin = zun::FourCC("DRAR");

// How deep the embedded drawing being read lies inside others.
thread_local int gImbrication = 0;

// Counts one level for as long as it lives, so the depth comes back down however the nested read
// ends.
class Imbrication {
 public:
  Imbrication() { ++gImbrication; }
  ~Imbrication() { --gImbrication; }
  Imbrication(Imbrication const&) = delete;
  Imbrication& operator=(Imbrication const&) = delete;
};

// A failed query gives -1, which no real length can be. The 64-bit result lets callers compare and
// add positions without overflow.
int64_t LongueurFichier(TZunFile* file) {
  int32_t length = 0;
  return file->GetDataLength(length) == 0 ? int64_t{length} : int64_t{-1};
}

// Moves the mark to an absolute position, refusing one outside the file with -39. The end itself
// is allowed, since a block may be the last thing in the file. The cast loses nothing: the target
// is at most a length that came from an int32_t.
short Aller(TZunFile* file, int64_t target) {
  int64_t const length = LongueurFichier(file);
  if (target < 0 || length < 0 || target > length) return -39;
  return file->SetDataMark(static_cast<int32_t>(target), kFromStart);
}

}  // namespace

// ---------------------------------------------------------------- the clip frame

void ClipAccessoire2D::IClipAccessoire2D(uint32_t n, XPoint3 const* corners) {
  // All four places are written whatever the count, so no corner of an earlier clip survives: n =
  // 2 copies two corners and zeroes the other two, while n = 6 is cut to 4.
  fNb = std::min(n, kNbCoins);
  for (uint32_t i = 0; i < kNbCoins; ++i) fCoins[i] = corners != nullptr && i < fNb ? corners[i] : XPoint3();
}

// A failed or refused count returns before anything is changed. If the corners themselves fail,
// the count drops to 0, so GetPt gives (0, 0, 0) instead of half-read values.
short ClipAccessoire2D::Read(TZunFile* file) {
  uint32_t n = 0;
  short code = file->Read(&n);
  if (code != 0) return code;
  if (n != kNbCoins) return -1;
  code = file->Read(fCoins, kNbCoins);
  fNb = code == 0 ? kNbCoins : 0;
  return code;
}

short ClipAccessoire2D::Write(TZunFile* file) const {
  short code = file->Write(&fNb);
  if (fNb > 0) code |= file->Write(fCoins, fNb);
  return code;
}

// ---------------------------------------------------------------- life

Accessoire2D::Accessoire2D() {
  SetRoom(sizeof(Accessoire2D));
  FlagON(kCadre);
}

// fAccBase is left out of the list on purpose and starts null from its initializer. A new field
// has to be added here by hand, or copies will silently get its default.
Accessoire2D::Accessoire2D(Accessoire2D const& other)
    : Accessoire(other),
      fEchelle(other.fEchelle),
      fOrientation(other.fOrientation),
      fNumDessin(other.fNumDessin),
      fReserve(other.fReserve),
      fValParam(other.fValParam),
      fReglage(other.fReglage),
      fTexture(other.fTexture),
      fEpaisseur(other.fEpaisseur),
      fReserveD(other.fReserveD),
      fDate(other.fDate),
      fClipData(other.fClipData) {
  // The copy computes its own drawing on first use: a database has one owner.
  SetRoom(sizeof(Accessoire2D));
}

Accessoire2D::~Accessoire2D() { DetruireAccBase(); }

// Does nothing when there is no drawing, so Tuer, the readers and the destructor can each call it
// without checking. The pointer is cleared before the delete, so the element never names a
// database being destroyed.
void Accessoire2D::DetruireAccBase() const {
  BaseDD* const base = fAccBase;
  fAccBase = nullptr;
  if (base == nullptr) return;
  base->Unlock();
  delete base;
}

void Accessoire2D::IAccessoire2D(BaseDD* base, ElemParam* param, uint32_t bibID, uint32_t nbCoins) {
  IAccessoire(base, param, bibID);
  FlagON(kCadre);
  if (nbCoins == 0) {
    FlagOFF(kClip);
    fClipData.IClipAccessoire2D(0, nullptr);
  } else {
    FlagON(kClip);
    fClipData.IClipAccessoire2D(nbCoins, nullptr);
  }
}

void Accessoire2D::SetTexture(uint32_t texture) {
  // The comparison is made after the cut to 16 bits, on the value that would be stored: 65539 is
  // kept as 3, and setting it over 3 does not make the display list stale.
  auto const value = static_cast<int16_t>(texture & 0xFFFF);
  if (value == fTexture) return;
  FlagON(kElemDisplayListStale);
  fTexture = value;
}

void Accessoire2D::SetEpaisseur(uint32_t width) {
  auto const value = static_cast<int16_t>(width & 0xFFFF);
  if (value == fEpaisseur) return;
  FlagON(kElemDisplayListStale);
  fEpaisseur = value;
}

// Does not call Modified: the caller does, as FCreaAcces2DFit shows.
void Accessoire2D::SetClip(XPoint3 const corners[4]) {
  FlagON(kClip);
  fClipData.IClipAccessoire2D(ClipAccessoire2D::kNbCoins, corners);
}

// The drawing is freed when the element is killed, not when it is destroyed. The destructor then
// finds a null pointer and has nothing left to free.
void Accessoire2D::Tuer(uint32_t stamp) {
  ElemBase::Tuer(stamp);
  DetruireAccBase();
}

void Accessoire2D::MakeCln(ElemBase* room) {
  ElemBase::MakeCln(room);
  // The bytes were copied: the new place must not own this drawing too.
  static_cast<Accessoire2D*>(room)->fAccBase = nullptr;
}

// The base class copies the element into the destination under the same ID. The copy is then
// looked up there, cut off from this element's drawing, and given a clone of it. If the clone
// cannot be made, the copy keeps a null pointer and GetAccBase computes a drawing on request.
short Accessoire2D::EClone(Liste* destination) {
  short const code = ElemBase::EClone(destination);
  if (destination == nullptr) return code;
  bool const wasLocked = destination->IsLocked();
  auto* copy = static_cast<Accessoire2D*>(static_cast<ElemBase*>(destination->GetElement(GetID())));
  if (copy != nullptr) {
    // The copied bytes name this element's drawing: the copy gets a copy of its own.
    copy->fAccBase = nullptr;
    if (fAccBase != nullptr) {
      if (BaseDD* own = GetNewAccBase()) {
        if (fAccBase->LClone(own) == 0) {
          own->Unlock();
          fAccBase->Unlock();
          // The copy is looked up again instead of reusing the earlier pointer, because list
          // elements may move while the drawing is being cloned.
          copy = static_cast<Accessoire2D*>(static_cast<ElemBase*>(destination->GetElement(GetID())));
          if (copy != nullptr) {
            copy->fAccBase = own;
            // Ownership has passed to the copy. Clearing the local pointer turns the delete below
            // into a no-op, so it frees only a clone that found no owner.
            own = nullptr;
          }
        }
        delete own;
      }
    }
  }
  if (!wasLocked) destination->Unlock();
  return code;
}

// A library number means something only within its own database's list. The entry is therefore
// found in the source's list by number, added to this database's list by name, and the number that
// AddAcc returns replaces the old one.
void Accessoire2D::MajListeAnnexe(BaseDD* source) {
  ElemBase::MajListeAnnexe(source);
  BaseDD* own = GetBase();
  if (source == nullptr || own == nullptr) return;
  BddListe* from = source->GetAcc2Liste();
  BddListe* to = own->GetAcc2Liste();
  if (from == nullptr || to == nullptr) return;
  uint32_t index = 0;
  // Entry numbers start at 1 and 0 means none, so the last valid number equals the count.
  if (GetBibID() != 0 && GetBibID() <= from->GetNbElem()) {
    if (auto* entry = static_cast<ElemBddListe*>(from->GetElement(GetBibID()))) {
      char name[ElemBddListe::kNameSize + 16] = {};
      entry->GetRelatifName(name);
      index = to->AddAcc(name);
    }
  }
  // When no entry was found or added, the element falls back to entry 1, so it does not leave here
  // with number 0.
  SetBibID(index != 0 ? index : 1);
  from->Unlock();
  to->Unlock();
}

// ---------------------------------------------------------------- file records

short Accessoire2D::Read030300(TZunFile* file) {
  // This generation stops at fValParam: the layer setting, texture, width and reserved double keep
  // whatever the object already held. The codes are OR-ed together, so one test after the last
  // field covers them all.
  short code = Accessoire::Read(file);
  code |= file->Read(&fEchelle);
  code |= file->Read(&fOrientation);
  code |= file->Read(&fNumDessin);
  code |= file->Read(&fReserve);
  code |= file->Read(&fValParam);
  if (code == 0 && Is(kClip)) code = fClipData.Read(file);
  if (!Is(kClip)) fClipData.IClipAccessoire2D(0, nullptr);
  // A drawing held from before the read belongs to the old values. Dropping it makes GetAccBase
  // compute one from the source just read.
  DetruireAccBase();
  Modified();
  // A record cut short is one the database keeps unread, as any it cannot read.
  return code != 0 ? short{-1} : short{0};
}

// Read also uses this for the first part of the current record, so the field order here must stay
// that of Write, and a field added here would break the reading of older files.
short Accessoire2D::Read040600(TZunFile* file) {
  short code = Accessoire::Read(file);
  code |= file->Read(&fEchelle);
  code |= file->Read(&fOrientation);
  code |= file->Read(&fNumDessin);
  code |= file->Read(&fReserve);
  code |= file->Read(&fValParam);
  code |= file->Read(&fReglage);
  code |= file->Read(&fTexture);
  code |= file->Read(&fEpaisseur);
  code |= file->Read(&fReserveD);
  if (code == 0 && Is(kClip)) code = fClipData.Read(file);
  if (!Is(kClip)) fClipData.IClipAccessoire2D(0, nullptr);
  DetruireAccBase();
  Modified();
  // A record cut short is one the database keeps unread, as any it cannot read.
  return code != 0 ? short{-1} : short{0};
}

short Accessoire2D::Read(TZunFile* file) {
  short code = Read040600(file);
  if (code != 0) return code;
  code = fDate.Read(file);
  if (code != 0) return code;
  return ReadBlocDessin(file);
}

// The block is a tag, a 32-bit length and then the lists. Once the length has been accepted, the
// later exits aim to leave the mark at the end of the block, even when the drawing is refused, so
// that what follows can still be read.
short Accessoire2D::ReadBlocDessin(TZunFile* file) {
  if (fAccBase == nullptr) fAccBase = GetNewAccBase();
  uint32_t tag = 0;
  short code = file->Read(&tag);
  if (code != 0) return code;
  if (tag != kTagDessin) return -1;
  int32_t length = 0;
  code = file->Read(&length);
  if (code != 0) return code;
  // Positions are held in 64 bits because the sum of two large 32-bit values would overflow: a
  // start of 2,000,000,000 with a length of 1,000,000,000 must compare as 3,000,000,000.
  int64_t const start = file->Position();
  int64_t const fileLength = LongueurFichier(file);
  // A length the record cannot hold marks a damaged record: it is kept unread, as it was.
  if (length < 0 || start < 0 || fileLength < 0 || start + int64_t{length} > fileLength) return -1;
  int64_t const end = start + int64_t{length};
  // The element was saved without a drawing. It now holds an empty database, not a null pointer,
  // so GetAccBase returns that as it is and only RecalculPers fills it.
  if (length == 0) {
    if (fAccBase != nullptr) fAccBase->Vider();
    return 0;
  }
  // Without a database to read into, the block is skipped and the element is still accepted, just
  // without its drawing.
  if (fAccBase == nullptr) return Aller(file, end);
  // Reading the lists can read further placed drawings, which come back through here. The
  // outermost block sees depth 0 and the eighth sees 7; a ninth would see 8 and is refused.
  if (gImbrication >= kMaxImbrication) {
    Aller(file, end);
    return -1;
  }
  {
    Imbrication level;
    code = fAccBase->ReadListes(file, nullptr);
  }
  if (code == 0 && file->Position() == end) {
    MontreDessinCopie();
    return 0;
  }
  // The lists did not fill the block exactly: the block is passed over whole, and the record is
  // kept as the file has it rather than read in part.
  fAccBase->Vider();
  Aller(file, end);
  return code != 0 ? code : short{-1};
}

void Accessoire2D::MontreDessinCopie() const {
  // The element reader shows every element it reads; a copy of a plan shows only its drawing's,
  // and still holds the drawing list that numbers them (a computed view holds none).
  DListe* const drawings = fAccBase->GetDrawingListe();
  // Drawing numbers start at 1. With three drawings in the list, 0 and 4 both return here and
  // leave the elements' flags as they were read.
  if (drawings == nullptr || fNumDessin < 1 || static_cast<uint32_t>(fNumDessin) > drawings->GetNbElem()) return;
  uint32_t const number = static_cast<uint32_t>(fNumDessin);
  bool const wasLocked = fAccBase->IsLocked();
  uint32_t const count = fAccBase->GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) {
    if (ElemBase* e = fAccBase->ElementAt(id)) e->SetFlag(kElemInShownDrawing, e->GetDrawingFlag().IsOn(number));
  }
  if (!wasLocked) fAccBase->Unlock();
}

// Takes the 3D-object list off while measuring, just as Write does while writing. The two must
// leave out the same lists: ReadBlocDessin rejects a block whose lists do not end exactly at the
// stored length.
int32_t Accessoire2D::TailleDessin() const {
  if (fAccBase == nullptr) return 0;
  BddListe* const objects = fAccBase->GetAcc3Liste();
  fAccBase->SetAcc3BaseListe(nullptr);
  int32_t size = 0;
  fAccBase->DoNeedDiskListesSpace(size);
  fAccBase->SetAcc3BaseListe(objects);
  return size;
}

// The order must match Read: the fields, the clip if its flag is on, the date, then the drawing
// block. Errors are OR-ed together and writing goes on, so the result only says whether something
// failed.
short Accessoire2D::Write(TZunFile* file) {
  short code = Accessoire::Write(file);
  code |= file->Write(&fEchelle);
  code |= file->Write(&fOrientation);
  code |= file->Write(&fNumDessin);
  code |= file->Write(&fReserve);
  code |= file->Write(&fValParam);
  code |= file->Write(&fReglage);
  code |= file->Write(&fTexture);
  code |= file->Write(&fEpaisseur);
  code |= file->Write(&fReserveD);
  if (Is(kClip)) code |= fClipData.Write(file);
  code |= fDate.Write(file);
  uint32_t const tag = kTagDessin;
  code |= file->Write(&tag);
  // The length goes in front of the lists, so it is computed beforehand. Without a drawing it is 0
  // and no lists follow.
  int32_t const length = TailleDessin();
  code |= file->Write(&length);
  if (fAccBase != nullptr) {
    // The 3D-object library list stays with the source: the copy is drawn without it.
    BddListe* const objects = fAccBase->GetAcc3Liste();
    fAccBase->SetAcc3BaseListe(nullptr);
    code |= fAccBase->WriteListes(file);
    fAccBase->SetAcc3BaseListe(objects);
  }
  return code;
}

void Accessoire2D::DoNeedDiskSpace(int32_t& size) {
  Accessoire::DoNeedDiskSpace(size);
  // Covers the scale and orientation (16 bytes), six 16-bit fields (12) and the reserved double
  // (8), 36 in all. A field added to Write must be counted here too.
  size += kDiskSize;
  if (Is(kClip)) fClipData.DoNeedDiskSpace(size);
  // The block's tag and its length, four bytes each, are written even when there is no drawing.
  size += 8;
  size += TailleDessin();
  fDate.DoNeedDiskSpace(size);
}

void Accessoire2D::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  auto* p = static_cast<Acc2Param*>(param);
  p->Echelle.Set(fEchelle);
  p->NumDessin.Set(fNumDessin);
  // Passing through uint16_t keeps a negative value within 16 bits: -1 becomes 65535, not
  // 4294967295.
  p->IndexAux.Set(static_cast<uint32_t>(static_cast<uint16_t>(fValParam)));
  p->ReglageCalque.Set(static_cast<uint32_t>(static_cast<uint16_t>(fReglage)));
  GetElemParam(param);
}

// ---------------------------------------------------------------- PDF source

unsigned char Accessoire2D::IsImageExt() const {
  BaseDD* own = GetBase();
  BddListe* list = own != nullptr ? own->GetAcc2Liste() : nullptr;
  if (list == nullptr || GetBibID() == 0 || GetBibID() > list->GetNbElem()) return 0;
  bool const wasLocked = list->IsLocked();
  // The buffer starts zeroed, so a missing entry leaves an empty name, which fails the length test
  // below.
  char name[ElemBddListe::kNameSize + 16] = {};
  if (auto* entry = static_cast<ElemBddListe*>(list->GetElement(GetBibID()))) entry->GetRelatifName(name);
  if (!wasLocked) list->Unlock();
  std::size_t const n = std::strlen(name);
  // The length is tested first because a shorter name would put the comparison before the start of
  // the buffer. For "plan.pdf", n is 8 and the comparison starts at the fifth character.
  return n >= 4 && std::strcmp(name + n - 4, ".pdf") == 0 ? 1 : 0;
}

std::string Accessoire2D::GetURLFromImageExt() const {
  if (IsImageExt() == 0) return {};
  // GetBase and the list are used unchecked because IsImageExt has just returned 1, which it does
  // only when both exist and the number is in range.
  BddListe* list = GetBase()->GetAcc2Liste();
  bool const wasLocked = list->IsLocked();
  std::string path;
  if (auto* entry = static_cast<ElemBddListe*>(list->GetElement(GetBibID()))) path = entry->GetFSSpec();
  if (!wasLocked) list->Unlock();
  return path;
}

// Zero means the first page, and a number outside the document means the last. With 5 pages, 0
// gives 1, 3 gives 3, and both 9 and -2 give 5. The count must be at least 1, which
// GetTaillePagePdf checks beforehand.
int32_t Accessoire2D::PagePdf(int32_t p, int32_t count) {
  if (p == 0) return 1;
  if (p < 0 || p >= count) return count;
  return p;
}

double Accessoire2D::PointsEnUnites(double points) {
  // The product by 72 in single precision: stored scales were fitted to it.
  float const product = static_cast<float>(points) * 72.0F;
  return static_cast<double>(product) / 2.54;
}

bool Accessoire2D::GetTaillePagePdf(double* width, double* height) const {
  std::string const path = GetURLFromImageExt();
  if (path.empty()) return false;
  std::unique_ptr<zun::platform::PdfDocument> document = zun::platform::PdfDocument::Open(path);
  if (document == nullptr || document->PageCount() < 1) return false;
  int32_t const page = PagePdf(fNumDessin, document->PageCount());
  // The size is read into locals, so the caller's values are written only on success.
  double w = 0.0, h = 0.0;
  if (!document->PageBox(page, Is(kSansOmbre), &w, &h)) return false;
  *width = PointsEnUnites(w);
  *height = PointsEnUnites(h);
  return true;
}

// ---------------------------------------------------------------- placement and fitting

void Accessoire2D::GetMatriceTrans(TMatrice4* m) const {
  m->Identite();
  // GetAccBase may create and compute the drawing, so merely asking for this matrix can start a
  // full computation.
  if (GetAccBase() == nullptr) return;
  m->InitTranslate(fOrigine.x, fOrigine.y, fOrigine.z);
  TMatrice4 rotation;
  TAngle angle;
  angle.SetAngleRadian(fOrientation);
  rotation.InitRotZ(&angle);
  m->ProdMat(&rotation);
  // The scale is multiplied in after the translation, so the origin itself is not scaled.
  // FitToClip relies on this when it solves for the origin.
  TMatrice4 scale;
  scale.InitScale(fEchelle, fEchelle, fEchelle);
  m->ProdMat(&scale);
}

void Accessoire2D::GetMatricePlacement(TMatrice4* m) const {
  TMatrice4 local;
  GetMatriceTrans(&local);
  BaseDD* own = GetBase();
  if (own != nullptr && own->UseMatrice() != 0) {
    own->GetMatrice(m, nullptr);
    m->ProdMat(&local);
  } else {
    *m = local;
  }
}

namespace {

// The box of the four clip corners through the database's point transform.
void BoiteClip(ClipAccessoire2D const& clip, BaseDD* base, XPoint3& lo, XPoint3& hi) {
  // Each corner is transformed before it is compared, since a turned frame has a different box
  // from the one its untransformed corners give. With no corners, lo and hi stay as the caller set
  // them.
  for (uint32_t i = 0; i < clip.GetNbPt(); ++i) {
    XPoint3 p = clip.GetPt(i);
    if (base != nullptr) base->TransformePt(&p);
    if (i == 0) {
      lo = hi = p;
    } else {
      lo = XPoint3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = XPoint3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
  }
}

}  // namespace

short Accessoire2D::FitToClip() {
  if (!Is(kClip)) return -1;
  XPoint3 lo, hi;
  BoiteClip(fClipData, GetBase(), lo, hi);
  XPoint3 const c((lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, (lo.z + hi.z) / 2.0);
  double const W = hi.x - lo.x;
  double const H = hi.y - lo.y;
  if (IsImageExt() != 0) {
    double w = 0.0, h = 0.0;
    if (!GetTaillePagePdf(&w, &h)) return -1;
    double const a = std::fabs(fOrientation);
    double const w2 = std::cos(a) * w + std::sin(a) * h;
    double const h2 = std::sin(a) * w + std::cos(a) * h;
    if (w2 == 0.0 || h2 == 0.0) return -1;
    fOrigine = c;
    // The smaller ratio wins, so the page fits both ways: a clip of 400 by 100 around a turned
    // page measuring 200 by 100 gives min(2, 1) = 1.
    fEchelle = std::min(std::fabs(W / w2), std::fabs(H / h2));
    Modified();
    return 0;
  }
  BaseDD* drawing = GetAccBase();
  if (drawing == nullptr) return -1;
  // The drawing's own box under the placement at scale 1 from the origin, orientation kept.
  double const scale = fEchelle;
  XPoint3 const origin = fOrigine;
  fEchelle = 1.0;
  fOrigine = XPoint3();
  TMatrice4 m;
  GetMatricePlacement(&m);
  // The scale and origin were changed only so that GetMatricePlacement would see them. They are
  // put back before the checks below, so a failed fit leaves the element as it was.
  fEchelle = scale;
  fOrigine = origin;
  // The drawing's own matrix is borrowed for the measurement, so it and its in-use flag are saved
  // here and restored once the box has been read.
  TMatrice4 saved;
  XVecteur3 savedScale;
  drawing->GetMatrice(&saved, &savedScale);
  unsigned char const used = drawing->UseMatrice();
  drawing->SetMatrice(&m, nullptr);
  drawing->SetUseMatrice(1);
  bool const found = drawing->CalculEncombrement(1);
  XPoint3 a, b;
  drawing->GetEncombrement(&a, &b);
  drawing->SetMatrice(&saved, &savedScale);
  drawing->SetUseMatrice(used);
  // Measuring replaced the box the database keeps. It is computed again under the restored matrix
  // so that the two agree.
  drawing->CalculEncombrement(1);
  double const dx = b.x - a.x;
  double const dy = b.y - a.y;
  // Written as a negated test so that a NaN size is refused too. A drawing with no width or no
  // height also ends here, before the divisions.
  if (!found || !(dx > 0.0) || !(dy > 0.0)) return -1;
  fEchelle = std::min(W / dx, H / dy);
  // The box scales about the origin, so its middle lands at scale times middle, and the origin
  // makes up the difference. With a clip of 200 by 300 centred on (50, 50) and a box from (10, 20)
  // to (110, 120), the scale is min(2, 3) = 2 and the origin becomes (50 - 120, 50 - 140) = (-70,
  // -90). The z of the origin is kept.
  fOrigine.x = c.x - fEchelle * (a.x + b.x) / 2.0;
  fOrigine.y = c.y - fEchelle * (a.y + b.y) / 2.0;
  Modified();
  return 0;
}

// ---------------------------------------------------------------- extent and picking

short Accessoire2D::CalculEncombrement() const {
  // A clip settles the extent alone: the drawing is neither measured nor computed in that case.
  if (Is(kClip)) {
    XPoint3 lo, hi;
    BoiteClip(fClipData, GetBase(), lo, hi);
    SetEncombrement(&lo, &hi);
    return 1;
  }
  auto cube = [this]() {
    XPoint3 const lo(fOrigine.x - 1000.0, fOrigine.y - 1000.0, fOrigine.z - 1000.0);
    XPoint3 const hi(fOrigine.x + 1000.0, fOrigine.y + 1000.0, fOrigine.z + 1000.0);
    SetEncombrement(&lo, &hi);
    return short{0};
  };
  BaseDD* drawing = GetAccBase();
  if (drawing == nullptr) return cube();
  TMatrice4 m;
  GetMatricePlacement(&m);
  TMatrice4 saved;
  XVecteur3 savedScale;
  drawing->GetMatrice(&saved, &savedScale);
  unsigned char const used = drawing->UseMatrice();
  drawing->SetMatrice(&m, nullptr);
  drawing->SetUseMatrice(1);
  bool const found = drawing->CalculEncombrement(1);
  XPoint3 lo, hi;
  drawing->GetEncombrement(&lo, &hi);
  drawing->SetMatrice(&saved, &savedScale);
  drawing->SetUseMatrice(used);
  drawing->CalculEncombrement(1);
  // An empty drawing (a PDF page, a source not found yet) keeps the box of one without any: the
  // database's box would be the last one it had, wherever the element stands.
  if (!found) return cube();
  SetEncombrement(&lo, &hi);
  return 1;
}

// Point 0 is the origin and points 1 to 4 are the clip corners, so n = 3 reads corner index 2.
// CoinProche returns numbers in this same scheme.
short Accessoire2D::GetPt(XPoint3* p, uint32_t n) const {
  if (n == 0) {
    GetOrigine(p);
    return 0;
  }
  if (!Is(kClip) || n > fClipData.GetNbPt()) return -1;
  *p = fClipData.GetPt(n - 1);
  return 0;
}

short Accessoire2D::CoinProche(XPoint3* p) {
  short best = 0;
  double bestDistance = 2e20;
  uint32_t const last = Is(kClip) ? fClipData.GetNbPt() : 0;
  // The bound is inclusive because number 0 is taken by the origin: without a clip the loop runs
  // once, with four corners five times.
  for (uint32_t i = 0; i <= last; ++i) {
    XPoint3 q;
    if (GetPt(&q, i) != 0) continue;
    double const distance = (q - *p).Norme();
    // The strict comparison keeps the lower number on a tie, so the origin wins over a corner at
    // the same distance.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<short>(i);
    }
  }
  return best;
}

double Accessoire2D::DistPtElem(XPoint3* p) {
  XPoint3 lo, hi;
  GetEncombrement(&lo, &hi);
  // A point in the box or on its sides is at distance 0. Beyond it, the distance is measured to
  // the origin, not to the nearest side.
  if (p->x >= lo.x && p->x <= hi.x && p->y >= lo.y && p->y <= hi.y && p->z >= lo.z && p->z <= hi.z) return 0.0;
  XPoint3 o;
  GetOrigine(&o);
  return (o - *p).Norme();
}

XPoint3* Accessoire2D::PointProche(XPoint3* p) {
  GetOrigine(p);
  return p;
}

short Accessoire2D::ModifierElem(TMatrice4* m, unsigned char mode) {
  Modified();
  Historique* record = nullptr;
  // With a construction record, and unless mode is 1, the transformation goes into the record;
  // otherwise it is applied to the origin directly.
  if (HasHistorique() && mode != 1 && GetHistorique(&record) == 0) {
    record->Modifier(m);
  } else {
    m->Transforme(&fOrigine, 1);
  }
  // A frame taken out of the move (its flag off) stays where it is.
  for (uint32_t i = 0; Is(kClip) && i < fClipData.GetNbPt(); ++i) {
    XPoint3 corner = fClipData.GetPt(i);
    m->Transforme(&corner, 1);
    fClipData.SetPt(&corner, i);
  }
  return 1;
}

// ---------------------------------------------------------------- construction

short Accessoire2D::ExecuteHisto(Historique* h) {
  switch (h->GetNumFonction()) {
    case kFCreaAcces2D:
      return FCreaAcces2D(h);
    case kFCreaAcces2DFit:
      return FCreaAcces2DFit(h);
    default:
      return -1;
  }
}

short Accessoire2D::FCreaAcces2D(Historique* h) {
  RecordReader r(h, GetBase());
  fOrigine = r.Pt(1);
  // The record holds the scale in thousandths and the angle in thousandths of a degree: 500 gives
  // 0.5, and 90000 gives 90 degrees, about 1.5708 radians.
  fEchelle = r.Param(1) / 1000.0;
  fOrientation = r.Param(2) / 1000.0 * TAngle::kPi / 180.0;
  fNumDessin = static_cast<int16_t>(r.Int(3));
  fReglage = static_cast<int16_t>(r.Int(4));
  fValParam = static_cast<int16_t>(r.Int(5));
  Modified();
  // The reader's code is looked at only here, after the fields have been assigned, so a failing
  // record still changes the element.
  return r.Code();
}

short Accessoire2D::FCreaAcces2DFit(Historique* h) {
  RecordReader r(h, GetBase());
  XPoint3 const a = r.Pt(1);
  XPoint3 const b = r.Pt(2);
  // The corners go round the rectangle spanned by a and b, so the outline joining them in order
  // does not cross itself.
  XPoint3 const corners[4] = {XPoint3(a.x, a.y, a.z), XPoint3(a.x, b.y, a.z), XPoint3(b.x, b.y, b.z),
                              XPoint3(b.x, a.y, a.z)};
  fOrigine = XPoint3((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
  // This tool records no scale, so the angle is parameter 1 here and the later numbers are one
  // lower than in FCreaAcces2D.
  fOrientation = r.Param(1) / 1000.0 * TAngle::kPi / 180.0;
  fNumDessin = static_cast<int16_t>(r.Int(2));
  fReglage = static_cast<int16_t>(r.Int(3));
  fValParam = static_cast<int16_t>(r.Int(4));
  SetClip(corners);
  Modified();
  // Must come after SetClip, since it returns -1 without the clip flag, and after the orientation
  // and page number, which it measures with. If it fails, the origin stays at the middle of a and
  // b and the scale at its earlier value.
  FitToClip();
  return r.Code();
}
